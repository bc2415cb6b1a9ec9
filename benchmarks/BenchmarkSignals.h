#pragma once

#include "Dsp/WhiteNoise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// The stereo signals that the benchmarks time the plug-in on. The reverb's cost depends on what it hears (the
// damping follows the level of the tail), so there are four kinds, each long enough that no two blocks of a
// run are alike; the timing loops step through them block by block and wrap at the end.
struct BenchmarkSignal
{
    std::string name;
    std::string description;
    std::vector<float> left, right;
};

namespace benchmarkSignals
{
constexpr double seconds = 16.0;
constexpr double burstSeconds = 0.25;
constexpr double burstPeriodSeconds = 2.0;

// Peak of uniform white noise whose RMS level is -36 dBFS: the RMS of noise within +-a is a / sqrt (3).
inline const float quietPeak = static_cast<float> (std::sqrt (3.0) * std::pow (10.0, -36.0 / 20.0));

inline BenchmarkSignal whiteNoise (std::string name, std::string description, std::size_t numSamples, float peak,
                                   unsigned int seed)
{
    WhiteNoise source (seed, peak);
    BenchmarkSignal signal { std::move (name), std::move (description), std::vector<float> (numSamples),
                             std::vector<float> (numSamples) };

    for (std::size_t i = 0; i < numSamples; ++i)
    {
        signal.left[i] = source.next();
        signal.right[i] = source.next();
    }

    return signal;
}

// Full-scale noise, noise at half scale, quiet noise, and bursts of full-scale noise with silence between them,
// in which the reverb spends most of its time on a decaying tail.
inline std::vector<BenchmarkSignal> make (double sampleRate)
{
    const auto numSamples = static_cast<std::size_t> (seconds * sampleRate);

    std::vector<BenchmarkSignal> signals;
    signals.push_back (whiteNoise ("noise", "white noise, full scale", numSamples, 1.0f, 1));
    signals.push_back (whiteNoise ("noise-6dB", "white noise within +-0.5", numSamples, 0.5f, 2));
    signals.push_back (whiteNoise ("quiet", "white noise at -36 dBFS RMS", numSamples, quietPeak, 3));

    auto bursts = whiteNoise ("bursts", "0.25 s of full-scale noise every 2 s, silence between", numSamples, 1.0f, 4);
    const auto period = static_cast<std::size_t> (burstPeriodSeconds * sampleRate);
    const auto burst = static_cast<std::size_t> (burstSeconds * sampleRate);

    for (std::size_t i = 0; i < numSamples; ++i)
        if (i % period >= burst)
            bursts.left[i] = bursts.right[i] = 0.0f;

    signals.push_back (std::move (bursts));
    return signals;
}
} // namespace benchmarkSignals

// Hands out consecutive blocks of a signal, wrapping at its end.
class BenchmarkBlocks
{
public:
    BenchmarkBlocks (const BenchmarkSignal& signalToStep, int blockSize)
        : signal (signalToStep),
          size (static_cast<std::size_t> (blockSize))
    {}

    // Copies the next block into left and right, which hold blockSize samples each.
    void next (float* left, float* right)
    {
        for (std::size_t done = 0; done < size;)
        {
            const auto length = std::min (size - done, signal.left.size() - position);
            std::copy_n (signal.left.begin() + static_cast<std::ptrdiff_t> (position), length, left + done);
            std::copy_n (signal.right.begin() + static_cast<std::ptrdiff_t> (position), length, right + done);
            done += length;
            position = (position + length) % signal.left.size();
        }
    }

private:
    const BenchmarkSignal& signal;
    std::size_t size;
    std::size_t position = 0;
};
