#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

// tanh, exp and powers of ten in single precision, written out in plain arithmetic so that every compiler
// and C library gives the same bits. Each one reproduces the bits of the GNU C library's tanhf, expf and
// powf (10, x) that the signal path was first built on:
// - tanh is the classic expm1-based algorithm (tanh x = -t / (t + 2) with t = expm1 (-2|x|) below 1,
//   1 - 2 / (expm1 (2|x|) + 2) from 1 up to 22), in float, within 2 ulp;
// - exp and powerOfTen scale a 32-entry table of 2^(i/32) by a cubic in double precision, within 1 ulp.
// tanh has no branches, so a loop over a block of samples compiles to vector instructions.
namespace portable
{
// The bits of a value read as another type of the same size.
template <typename To, typename From>
inline To bitCast (From value) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To result;
    std::memcpy (&result, &value, sizeof result);
    return result;
}

inline std::uint32_t bitsOf (float x) noexcept { return bitCast<std::uint32_t> (x); }
inline float floatWithBits (std::uint32_t bits) noexcept { return bitCast<float> (bits); }
inline std::uint64_t bitsOf (double x) noexcept { return bitCast<std::uint64_t> (x); }
inline double doubleWithBits (std::uint64_t bits) noexcept { return bitCast<double> (bits); }

// whenTrue if condition holds, else whenFalse, by masking bits: both values are computed, and compilers
// keep this as data flow rather than a branch, which lets loops over it vectorise.
inline float select (bool condition, float whenTrue, float whenFalse) noexcept
{
    const std::uint32_t mask = 0u - static_cast<std::uint32_t> (condition);
    return floatWithBits ((bitsOf (whenTrue) & mask) | (bitsOf (whenFalse) & ~mask));
}

inline int select (bool condition, int whenTrue, int whenFalse) noexcept
{
    const int mask = -static_cast<int> (condition);
    return (whenTrue & mask) | (whenFalse & ~mask);
}

namespace detail
{
// 2^(i/32) rounded to double, less i/32 in the exponent field, so that adding k << 47 to entry k % 32 gives
// the bits of 2^(k/32) for any integer k.
// clang-format off
constexpr std::uint64_t exp2Table[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};
// clang-format on

// 2^(z/32) = 2^(k/32) * 2^(r/32) with k the nearest integer to z and |r| <= 1/2: the first factor comes from
// the table, the second is a cubic in r.
constexpr double roundingShift = 0x1.8p+52; // adding and removing it rounds to the nearest integer

// 2^(z/32) rounded to float, for z well inside the range of float results.
inline float exp2OfThirtySeconds (double z) noexcept
{
    constexpr double c3 = 0x1.c6af84b912394p-5 / (32.0 * 32.0 * 32.0);
    constexpr double c2 = 0x1.ebfce50fac4f3p-3 / (32.0 * 32.0);
    constexpr double c1 = 0x1.62e42ff0c52d6p-1 / 32.0;

    const double shifted = z + roundingShift;
    const std::uint64_t nearestBits = bitsOf (shifted);
    const double scale = doubleWithBits (exp2Table[nearestBits % 32] + (nearestBits << 47));
    const double r = z - (shifted - roundingShift);

    const double upper = c3 * r + c2;
    const double lower = c1 * r + 1.0;
    return static_cast<float> ((upper * (r * r) + lower) * scale);
}

constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+0 * 32.0;
constexpr float lowestExpArgument = -0x1.9fe368p6f; // below it e^x is under half the smallest subnormal
constexpr float highestExpArgument = 0x1.62e42ep6f; // above it e^x exceeds the largest float

// expm1 for the arguments that tanh gives it, |a| < 44, without branches: one reduction a = k ln2 + r with
// the error term of r carried separately, one rational approximation of expm1 (r), then the recombination
// that suits k. The selects pick what the classic algorithm's branches would. Without wholeRange, |a| stays
// below 15.5, where k is at most 22 and two of the recombinations never apply.
template <bool wholeRange>
inline float expm1ForTanh (float a, bool positive) noexcept
{
    const float ln2High = floatWithBits (0x3f317180), ln2Low = floatWithBits (0x3717f7d1);
    const float inverseLn2 = floatWithBits (0x3fb8aa3b);
    const float q1 = floatWithBits (0xbd088889), q2 = floatWithBits (0x3ad00d01), q3 = floatWithBits (0xb8a670cd);
    const float q4 = floatWithBits (0x36867e54), q5 = floatWithBits (0xb457edbb);

    const std::uint32_t magnitudeBits = bitsOf (a) & 0x7fffffffu;
    const std::uint32_t aSign = bitsOf (a) & 0x80000000u;
    int k = static_cast<int> (inverseLn2 * a + floatWithBits (bitsOf (0.5f) | aSign)); // |a| <= 44: in range
    k = select (magnitudeBits < 0x3f851592u, select (positive, 1, -1), k); // below 1.5 ln2
    k = select (magnitudeBits <= 0x3eb17218u, 0, k); // up to 0.5 ln2: no reduction

    const float kf = static_cast<float> (k);
    const float high = a - kf * ln2High;
    const float low = kf * ln2Low;
    const float r = high - low;
    const float correction = (high - r) - low;

    const float halfR = 0.5f * r;
    const float halfRSquared = r * halfR;
    const float r1 =
        1.0f
        + halfRSquared * (q1 + halfRSquared * (q2 + halfRSquared * (q3 + halfRSquared * (q4 + halfRSquared * q5))));
    const float t = 3.0f - r1 * halfR;
    const float e = halfRSquared * ((r1 - t) / (6.0f - r * t));
    const float ek = (r * (e - correction) - correction) - halfRSquared;

    // Scaling by 2^k adds k to the exponent field.
    const std::uint32_t kExponent = static_cast<std::uint32_t> (k) << 23;
    const float twoToMinusK = floatWithBits (static_cast<std::uint32_t> (0x7f - k) << 23);
    const float forKZero = r - (r * e - halfRSquared);
    const float forKMinusOne = 0.5f * (r - ek) - 0.5f;
    const float forKFarOut = floatWithBits (bitsOf (1.0f - (ek - r)) + kExponent) - 1.0f;
    const float forKSmall = floatWithBits (bitsOf ((1.0f - twoToMinusK) - (ek - r)) + kExponent);
    if constexpr (wholeRange)
    {
        const float forKLarge = floatWithBits (bitsOf ((r - (ek + twoToMinusK)) + 1.0f) + kExponent);
        float result = select (k < 23, forKSmall, forKLarge);
        result = select ((k <= -2) | (k > 56), forKFarOut, result);
        result = select (k == -1, forKMinusOne, result);
        return select (k == 0, forKZero, result);
    }
    else
    {
        float result = select (k <= -2, forKFarOut, forKSmall);
        result = select (k == -1, forKMinusOne, result);
        return select (k == 0, forKZero, result);
    }
}

template <bool wholeRange>
inline float tanhOf (float x) noexcept
{
    const std::uint32_t signBit = bitsOf (x) & 0x80000000u;
    const std::uint32_t magnitudeBits = bitsOf (x) & 0x7fffffffu;
    const float magnitude = floatWithBits (magnitudeBits);

    // From 22 on (and for NaN) the result is chosen below; there expm1 works on 22 instead, so that its
    // conversion to an integer stays in range.
    const float bounded = select (magnitude < 22.0f, magnitude, 22.0f);
    const bool fromOne = magnitudeBits >= 0x3f800000u;
    const std::uint32_t belowOneSign = fromOne ? 0u : 0x80000000u; // expm1 of -2|x| below 1, of 2|x| above
    const float em1 = expm1ForTanh<wholeRange> (floatWithBits (bitsOf (2.0f * bounded) | belowOneSign), fromOne);
    const float quotient = select (fromOne, 2.0f, -em1) / (em1 + 2.0f);

    float result = select (fromOne, 1.0f - quotient, quotient);
    if constexpr (wholeRange)
    {
        result = select (magnitudeBits >= 0x41b00000u, 1.0f, result); // from 22 on
        result = select (magnitudeBits < 0x24000000u, magnitude * (1.0f + magnitude), result); // below 2^-55
        return select (magnitudeBits > 0x7f800000u, x, floatWithBits (bitsOf (result) | signBit));
    }
    else
    {
        return floatWithBits (bitsOf (result) | signBit);
    }
}
} // namespace detail

// Hyperbolic tangent, for every float including infinities (+-1) and NaN (NaN).
inline float tanh (float x) noexcept { return detail::tanhOf<true> (x); }

// The same bits as tanh for |x| below moderateTanhLimit (and for anything else, nothing that means anything)
// with about a quarter fewer operations: what the far range and the special values need is left out.
constexpr float moderateTanhLimit = 7.75f;

inline float moderateTanh (float x) noexcept { return detail::tanhOf<false> (x); }

// e^x: 0 below -103.97 (where even the smallest subnormal is out of reach), infinity above 88.72.
inline float exp (float x) noexcept
{
    if (! (x >= detail::lowestExpArgument))
        return x != x ? x : 0.0f;

    if (x > detail::highestExpArgument)
        return std::numeric_limits<float>::infinity();

    return detail::exp2OfThirtySeconds (detail::thirtyTwoOverLn2 * static_cast<double> (x));
}

// 10^x: 0 where the result is below the smallest subnormal, infinity where it exceeds the largest float.
inline float powerOfTen (float x) noexcept
{
    // log2 (10) as the reference library's powf (10, x) evaluates it (2^-40 above the true value).
    constexpr double log2Of10 = 0x1.a934f0979b22dp+1;
    const double exponent = static_cast<double> (x) * log2Of10;

    if (! (exponent > -150.0))
        return x != x ? x : 0.0f;

    if (exponent > 0x1.fffffffd1d571p+6)
        return std::numeric_limits<float>::infinity();

    return detail::exp2OfThirtySeconds (exponent * 32.0);
}
} // namespace portable
