#include "Dsp/DampingCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float highestCutOff = 9000.0f;
constexpr float radiansPerHertz = -6.2831855f; // times the cut-off over the rate gives x

// The clamp of the coefficient to 0.0001 .. 0.999, as limits on the exponent: ln (0.9999) and ln (0.001).
constexpr float leastExponent = -0.000100005f * DampingCurve::cellsPerUnit;
constexpr float mostExponent = -6.9077554f * DampingCurve::cellsPerUnit;

float clampedCoefficient (float cutOff, float rate) noexcept
{
    return clampedOnePoleCoefficient (1.0f - portable::exp (cutOff * radiansPerHertz / rate));
}
} // namespace

void DampingCurve::prepare (double sampleRate)
{
    rate = static_cast<float> (sampleRate);
    const double lastCell = std::ceil (highestCutOff * -radiansPerHertz / sampleRate * cellsPerUnit) + 1.0;
    cells.resize (static_cast<size_t> (lastCell) + 1);

    // e^(-1/256) as a series, then its powers one after another: plain double arithmetic, the same everywhere,
    // within about 1e-13 of the true values over the whole table.
    constexpr double step = 1.0 / cellsPerUnit;
    double stepFactor = 1.0, term = 1.0;
    for (int n = 1; n <= 8; ++n)
    {
        term *= -step / n;
        stepFactor += term;
    }

    double e = 1.0; // e^(-k / 256) for cell k
    for (auto& cell : cells)
    {
        cell = { static_cast<float> (1.0 - e), static_cast<float> (-e * step),
                 static_cast<float> (-e * step * step / 2.0), static_cast<float> (-e * step * step * step / 6.0) };
        e *= stepFactor;
    }
}

DampingCurve::Segment DampingCurve::segmentFor (float topCutOff) const noexcept
{
    const float perHertz = radiansPerHertz / rate * cellsPerUnit;
    const float tableEnd = 1.5f - static_cast<float> (cells.size()); // beyond it the last cell would not round in

    Segment segment;
    segment.slope = topCutOff * 40.0f * perHertz;
    segment.offset = 200.0f * perHertz;
    segment.darkLimit = std::min (400.0f * radiansPerHertz / rate * cellsPerUnit, leastExponent);
    segment.brightLimit = std::max ({ topCutOff * radiansPerHertz / rate * cellsPerUnit, mostExponent, tableEnd });
    segment.darkCoefficient = clampedCoefficient (400.0f, rate);
    segment.brightCoefficient = clampedCoefficient (topCutOff, rate);
    return segment;
}
