#include "Dsp/DampingCurve.h"
#include "Dsp/PortableMaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// 1 - e^x in double precision, clamped as the loops' coefficient is.
double trueCoefficient (double exponentInCells)
{
    return std::clamp (1.0 - std::exp (exponentInCells / DampingCurve::cellsPerUnit), 0.0001, 0.999);
}

float clampedCoefficientAt (float cutOff, float rate)
{
    return std::clamp (1.0f - portable::exp (cutOff * -6.2831855f / rate), 0.0001f, 0.999f);
}

const double rates[] = { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 768000.0 };
const float topCutOffs[] = { 500.0f, 4750.0f, 9000.0f };

// Within its limits the curve is 1 - e^x to about a float's rounding, anywhere in a cell, and for moves of a
// few cells from where a start's cell is; beyond them it holds the coefficient of 400 Hz or of the tone's limit,
// computed as the cut-off's own.
TEST (DampingCurve, FollowsTheExponentialWithinItsLimitsAndHoldsBeyond)
{
    for (double rate : rates)
        for (float top : topCutOffs)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, up to " << top << " Hz");
            DampingCurve curve;
            curve.prepare (rate);
            const auto segment = curve.segmentFor (top);
            ASSERT_LT (segment.brightLimit, segment.darkLimit);
            ASSERT_EQ (segment.darkCoefficient, clampedCoefficientAt (400.0f, static_cast<float> (rate)));
            ASSERT_EQ (segment.brightCoefficient, clampedCoefficientAt (top, static_cast<float> (rate)));

            const float span = segment.darkLimit - segment.brightLimit;
            double largestError = 0.0;
            for (int i = -200; i <= 10200; ++i)
            {
                const float exponent = segment.brightLimit + span * static_cast<float> (i) / 10000.0f;
                const float coefficient = curve.coefficient (exponent, segment);
                if (exponent <= segment.brightLimit)
                    ASSERT_EQ (coefficient, segment.brightCoefficient) << exponent;
                else if (exponent >= segment.darkLimit)
                    ASSERT_EQ (coefficient, segment.darkCoefficient) << exponent;
                else
                    largestError = std::max (largestError, std::fabs (coefficient - trueCoefficient (exponent)));

                // The same exponent reached by a move of up to four cells towards the bright end, from a start
                // that lies between the bright limit and zero, as a falling envelope's does.
                for (float move : { 0.7f, 4.0f })
                {
                    const float start = exponent + move;
                    if (start >= 0.0f || ! (exponent > segment.brightLimit && exponent < segment.darkLimit))
                        continue;
                    const float moved = curve.coefficient (start, 2.0f, -move / 2.0f, segment);
                    ASSERT_LT (std::fabs (moved - trueCoefficient (start - move)), 1.2e-7) << start << " by " << move;
                }
            }
            EXPECT_LT (largestError, 1.2e-7); // two steps of a float just below 1
        }
}

TEST (DampingCurve, NeverLeavesTheCoefficientsRange)
{
    DampingCurve curve;
    curve.prepare (8000.0); // the highest cut-off lies beyond the clamp at 0.999
    const auto segment = curve.segmentFor (9000.0f);
    EXPECT_EQ (segment.brightCoefficient, 0.999f);

    for (float exponent = -2000.0f; exponent < 10.0f; exponent += 0.37f)
    {
        const float coefficient = curve.coefficient (exponent, segment);
        ASSERT_GE (coefficient, 0.0001f) << exponent;
        ASSERT_LE (coefficient, 0.999f) << exponent;
    }
    EXPECT_EQ (curve.coefficient (std::numeric_limits<float>::quiet_NaN(), segment), segment.brightCoefficient);
}
} // namespace
