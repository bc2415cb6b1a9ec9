#pragma once

#include "Dsp/PortableMaths.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A one-pole low-pass coefficient kept within 0.0001 .. 0.999.
inline float clampedOnePoleCoefficient (float coefficient) noexcept
{
    return coefficient < 0.0001f ? 0.0001f : std::min (coefficient, 0.999f);
}

// The loops' damping coefficient 1 - e^x, x = -2 pi cutOff / rate, for cut-offs that follow the tail's
// envelope, arranged so that a sample's work is a short chain of steps. The tank follows the envelope through
// its exponent in cells (x * cellsPerUnit, a linear map of the envelope), and the curve is a table with one
// cubic per cell, accurate to about 1e-9 within a few cells of the centre (the float rounding of the result
// is larger).
class DampingCurve
{
public:
    static constexpr float cellsPerUnit = 256.0f;

    // What a block needs: the map from envelope to exponent for the tone's upper cut-off, and the limits outside
    // which the cut-off stays at 400 Hz or at the tone's limit (or the coefficient at its clamp).
    struct Segment
    {
        float slope = 0.0f, offset = 0.0f; // exponent = envelope * slope + offset
        float darkLimit = 0.0f, brightLimit = 0.0f;
        float darkCoefficient = 0.0f, brightCoefficient = 0.0f;
    };

    // Fills the table for every cut-off up to 9000 Hz (allocates).
    void prepare (double sampleRate);

    Segment segmentFor (float topCutOff) const noexcept;

    float coefficient (float exponent, const Segment& segment) const noexcept
    {
        if (! (exponent < segment.darkLimit && exponent > segment.brightLimit)) // NaN too
            return exponent >= segment.darkLimit ? segment.darkCoefficient : segment.brightCoefficient;

        const auto [cell, withinCell] = nearestCell (exponent);
        return cell.at (withinCell);
    }

    // The coefficient at start + amount * perAmount, for moves of a few cells at most towards the bright end
    // from a start below zero (so the start lies between the exponent and zero, inside the table). The cell
    // is the one nearest start, so that amount, which arrives last, meets only the polynomial.
    float coefficient (float start, float amount, float perAmount, const Segment& segment) const noexcept
    {
        const float exponent = start + amount * perAmount;
        if (! (exponent < segment.darkLimit && exponent > segment.brightLimit))
            return exponent >= segment.darkLimit ? segment.darkCoefficient : segment.brightCoefficient;

        const auto [cell, withinCell] = nearestCell (start);
        return cell.at (withinCell + amount * perAmount);
    }

private:
    // The curve around the centre of a cell as a cubic in the distance from it, in cells.
    struct Cell
    {
        float constant, linear, quadratic, cubic;

        float at (float distance) const noexcept
        {
            return (constant + distance * linear) + (distance * distance) * (quadratic + distance * cubic);
        }
    };

    std::vector<Cell> cells; // cell k is centred on the exponent -k

    struct Nearest
    {
        const Cell& cell;
        float distance;
    };

    Nearest nearestCell (float exponent) const noexcept
    {
        // Adding and removing the shift rounds to the nearest whole cell; the sum's bits count the cells.
        constexpr float roundingShift = 0x1.8p+23f;
        const float shifted = exponent + roundingShift;
        return { cells[portable::bitsOf (roundingShift) - portable::bitsOf (shifted)],
                 exponent - (shifted - roundingShift) };
    }

    float rate = 44100.0f;
};
