/*
 * Checks the project's float tanh, exp and powerOfTen: their error in ulps against
 * double-precision results over the ranges the signal path uses, their special values, that
 * moderateTanh matches tanh bit for bit inside its limit, and, on the GNU C library only, that all
 * three give that library's bits. Inputs come from sweep, which steps through bit patterns so that
 * tiny and huge magnitudes get the same coverage. ulpsFrom then scales each error by the float
 * spacing at the exact result.
 */
#include "Dsp/PortableMaths.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using portable::bitsOf;
using portable::floatWithBits;

const float infinity = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// Floats spread evenly through [low, high] by their bit patterns, negative ones included.
std::vector<float> sweep (float low, float high, std::uint32_t step)
{
    // For non-negative floats the bit pattern grows with the value from zero. Negative floats
    // start at 0x80000000 (minus zero) and grow with magnitude. So each half is walked upward by
    // step and filtered to [low, high]; a range that spans zero yields both signed zeros.
    std::vector<float> values;
    if (high > 0.0f)
        for (std::uint32_t bits = 0; bits <= bitsOf (high); bits += step)
            if (floatWithBits (bits) >= low)
                values.push_back (floatWithBits (bits));
    if (low < 0.0f)
        for (std::uint32_t bits = 0x80000000u; bits <= bitsOf (low); bits += step)
            if (floatWithBits (bits) <= high)
                values.push_back (floatWithBits (bits));
    return values;
}

// Distance of a float result from the exact value, in units of the float spacing at the exact value.
double ulpsFrom (float result, double exact)
{
    int exponent = 0;
    // frexp puts exact in [0.5, 1) × 2^exponent, so a float there is spaced 2^(exponent - 24)
    // apart. The floor at 2^-149 is the spacing of subnormals. For example, exact 1.5 gives
    // exponent 1 and spacing 2^-23.
    std::frexp (exact, &exponent);
    const double spacing = std::ldexp (1.0, std::max (exponent - 24, -149));
    return std::fabs (static_cast<double> (result) - exact) / spacing;
}

// The loop the chain runs over a block: compilers vectorise it, so a test through it covers the vector code.
std::vector<float> tanhOfEach (const std::vector<float>& inputs)
{
    std::vector<float> outputs (inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        outputs[i] = portable::tanh (inputs[i]);
    return outputs;
}

// Any two NaNs count as equal whatever their sign or payload, since the NaN cases only ask for a
// NaN.
bool sameBits (float a, float b) { return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b)); }

TEST (PortableMaths, StayWithinTheirErrorBoundsOverTheRangesTheSignalPathUses)
{
    // The special values below show tanh already rounds to 1 at 9.1, so ±12 covers every input
    // that gives less than ±1.
    const auto tanhInputs = sweep (-12.0f, 12.0f, 997);
    const auto tanhOutputs = tanhOfEach (tanhInputs);
    double worstTanh = 0.0;
    for (size_t i = 0; i < tanhInputs.size(); ++i)
        worstTanh = std::max (worstTanh, ulpsFrom (tanhOutputs[i], std::tanh (static_cast<double> (tanhInputs[i]))));

    double worstExp = 0.0;
    // The range runs from -103, where results are subnormal, up to 88, just under the overflow
    // that 88.73 reaches.
    for (float x : sweep (-103.0f, 88.0f, 997))
        worstExp = std::max (worstExp, ulpsFrom (portable::exp (x), std::exp (static_cast<double> (x))));

    double worstPower = 0.0;
    // 10^x stays normal and finite from -37 to 38; 39 overflows.
    for (float x : sweep (-37.0f, 38.0f, 997))
        worstPower =
            std::max (worstPower, ulpsFrom (portable::powerOfTen (x), std::pow (10.0, static_cast<double> (x))));

    // tanh may be off by about two ulps. exp and powerOfTen must be within 0.51 ulp, that is,
    // correctly rounded apart from a sliver.
    EXPECT_LT (worstTanh, 2.2);
    EXPECT_LT (worstExp, 0.51);
    EXPECT_LT (worstPower, 0.51);
}

TEST (PortableMaths, SpecialValues)
{
    const struct
    {
        float x, tanh;
    } tanhCases[] = {
        { 0.0f, 0.0f },       { -0.0f, -0.0f },     { 1.0e-30f, 1.0e-30f }, { -1.0e-30f, -1.0e-30f },
        { FLT_MIN, FLT_MIN }, { 9.1f, 1.0f },       { -22.0f, -1.0f },      { FLT_MAX, 1.0f },
        { infinity, 1.0f },   { -infinity, -1.0f }, { nan, nan },
    };
    for (const auto& c : tanhCases)
        EXPECT_TRUE (sameBits (portable::tanh (c.x), c.tanh)) << "tanh " << c.x << " gives " << portable::tanh (c.x);

    const struct
    {
        float x, exp;
    } expCases[] = {
        { 0.0f, 1.0f },         { -0.0f, 1.0f },           { 1.0e-30f, 1.0f },   { 1.0f, 2.7182817f },
        { -1.0f, 0.36787945f }, { 88.72f, 3.3931806e38f }, { 88.73f, infinity }, { -103.9f, floatWithBits (1) },
        { -104.0f, 0.0f },      { infinity, infinity },    { -infinity, 0.0f },  { nan, nan },
    };
    for (const auto& c : expCases)
        EXPECT_TRUE (sameBits (portable::exp (c.x), c.exp) || std::fabs (portable::exp (c.x) / c.exp - 1.0f) < 1.0e-6f)
            << "exp " << c.x << " gives " << portable::exp (c.x);

    const struct
    {
        float x, power;
    } powerCases[] = {
        { 0.0f, 1.0f },   { -0.0f, 1.0f },        { 1.0f, 10.0f },     { 2.0f, 100.0f },
        { 6.0f, 1.0e6f }, { -1.0f, 0.1f },        { -3.0f, 0.001f },   { 39.0f, infinity },
        { -46.0f, 0.0f }, { infinity, infinity }, { -infinity, 0.0f }, { nan, nan },
    };
    for (const auto& c : powerCases)
        EXPECT_TRUE (sameBits (portable::powerOfTen (c.x), c.power))
            << "10^" << c.x << " gives " << portable::powerOfTen (c.x);
}

TEST (PortableMaths, ModerateTanhGivesTheBitsOfTanhWithinItsLimit)
{
    // A finer step of 101 than the other sweeps. The reference runs through the same loop as the
    // error-bound test, so both sides of the comparison come from tanh applied over a block.
    const auto inputs = sweep (-portable::moderateTanhLimit, portable::moderateTanhLimit, 101);
    std::vector<float> outputs (inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        outputs[i] = portable::moderateTanh (inputs[i]);

    const auto expected = tanhOfEach (inputs);
    for (size_t i = 0; i < inputs.size(); ++i)
        ASSERT_EQ (bitsOf (outputs[i]), bitsOf (expected[i])) << inputs[i];
}

// The signal path was first built on the GNU C library's functions; these give the same bits, so the sound did
// not change. Other C libraries round their own way, so the comparison means something only here.
TEST (PortableMaths, GiveTheBitsOfTheGnuCLibrary)
{
#if defined(__GLIBC__)
    // The whole finite float range with a coarser step, so that the bit comparison stays
    // affordable.
    const auto tanhInputs = sweep (-FLT_MAX, FLT_MAX, 9973);
    const auto tanhOutputs = tanhOfEach (tanhInputs);
    for (size_t i = 0; i < tanhInputs.size(); ++i)
        ASSERT_TRUE (sameBits (tanhOutputs[i], tanhf (tanhInputs[i]))) << "tanh " << tanhInputs[i];

    // The ranges stay where expf and powf give results that are neither infinite nor flushed to
    // zero.
    for (float x : sweep (-103.9f, 88.7f, 997))
        ASSERT_TRUE (sameBits (portable::exp (x), expf (x))) << "exp " << x;

    for (float x : sweep (-37.9f, 38.5f, 997))
        ASSERT_TRUE (sameBits (portable::powerOfTen (x), powf (10.0f, x))) << "10^" << x;
#else
    GTEST_SKIP() << "the C library here is not the GNU one";
#endif
}
} // namespace
