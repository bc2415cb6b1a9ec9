/*
 * Measures rendered audio: each channel's peak and RMS level in dBFS, the number of NaN or
 * infinite samples, and a reverberation time taken from the energy integrated backwards from the
 * end. The functions share no state. Each reads only the channels and sample rate of the AudioData
 * it is given.
 */
#include "RenderAnalysis.h"

#include <cmath>
#include <limits>

namespace
{
double toDecibels (double amplitude)
{
    // Zero amplitude, which is digital silence, gives minus infinity here and never reaches log10.
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : -std::numeric_limits<double>::infinity();
}
} // namespace

std::vector<ChannelLevels> measureLevels (const AudioData& audio)
{
    std::vector<ChannelLevels> levels;

    for (const auto& samples : audio.channels)
    {
        double peak = 0.0, sumOfSquares = 0.0;

        for (const auto sample : samples)
        {
            peak = std::max (peak, static_cast<double> (std::abs (sample)));
            // The squares are summed in double, so that a long channel's total keeps its
            // precision.
            sumOfSquares += static_cast<double> (sample) * sample;
        }

        // An empty channel gets a mean square of 0, not a division by zero, so both its levels
        // come out as minus infinity.
        const auto meanSquare = samples.empty() ? 0.0 : sumOfSquares / static_cast<double> (samples.size());
        levels.push_back ({ toDecibels (peak), toDecibels (std::sqrt (meanSquare)) });
    }

    return levels;
}

std::size_t countNonFiniteSamples (const AudioData& audio)
{
    std::size_t count = 0;

    for (const auto& samples : audio.channels)
        for (const auto sample : samples)
            if (! std::isfinite (sample))
                ++count;

    return count;
}

std::optional<double> estimateRt60 (const AudioData& audio, std::size_t decayStart)
{
    const auto numFrames = audio.numFrames();

    if (decayStart >= numFrames || audio.sampleRate <= 0.0)
        return std::nullopt;

    // remaining[i]: the energy from frame decayStart + i to the end.
    std::vector<double> remaining (numFrames - decayStart + 1, 0.0);

    // The walk runs backwards, so each entry is its own frame's energy plus the entry after it.
    // The extra last entry stays 0, the energy past the end. Frame energies 4, 1, 0 give 5, 1, 0,
    // 0.
    for (auto frame = numFrames; frame-- > decayStart;)
    {
        double energy = 0.0;

        for (const auto& samples : audio.channels)
            energy += static_cast<double> (samples[frame]) * samples[frame];

        remaining[frame - decayStart] = remaining[frame - decayStart + 1] + energy;
    }

    const auto total = remaining.front();

    // A silent decay gives a total of 0, and a NaN or infinite sample makes the total non-finite.
    // Neither can be timed.
    if (! (total > 0.0) || ! std::isfinite (total))
        return std::nullopt;

    auto firstFrameBelow = [&] (double decibels)
    {
        // The threshold is strictly positive and the last entry is 0, so the loop always stops
        // inside the vector. At -5 dB the threshold is about 0.316 of the total.
        const auto threshold = total * std::pow (10.0, decibels / 10.0);
        std::size_t i = 0;

        while (remaining[i] > threshold)
            ++i;

        return i;
    };

    const auto at5 = firstFrameBelow (-5.0);
    const auto at25 = firstFrameBelow (-25.0);
    // With 1001 entries, a -25 dB crossing after entry 900 is rejected.
    const auto latestUsableCrossing = (remaining.size() - 1) * 9 / 10;

    if (at25 > latestUsableCrossing)
        return std::nullopt;

    // The 20 dB span is tripled to give 60 dB. At 48000 Hz, crossings at 4800 and 14400 give 9600
    // frames, which is 0.2 s, so the result is 0.6 s.
    return 3.0 * static_cast<double> (at25 - at5) / audio.sampleRate;
}
