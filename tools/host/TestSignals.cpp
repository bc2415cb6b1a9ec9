/*
 * Builds the stereo test inputs. testSignalNamed maps a name to a TestSignal. makeTestSignal fills
 * one channel of the requested length and copies it to both channels.
 */
#include "TestSignals.h"

#include "Dsp/WhiteNoise.h"

#include <cmath>

namespace
{
// An amplitude of 0.5 is about -6.02 dBFS.
constexpr float level = 0.5f; // -6 dBFS
constexpr double sineFrequency = 440.0;
constexpr unsigned int noiseSeed = 1; // fixed, so that renders of noise can be compared
constexpr double twoPi = 6.283185307179586;
} // namespace

std::optional<TestSignal> testSignalNamed (const std::string& name)
{
    if (name == "impulse")
        return TestSignal::impulse;
    if (name == "noise")
        return TestSignal::noise;
    if (name == "sine")
        return TestSignal::sine;
    if (name == "silence")
        return TestSignal::silence;
    // Names are matched exactly, so "Sine" or any other name gives no signal.
    return std::nullopt;
}

AudioData makeTestSignal (TestSignal signal, double sampleRate, double seconds)
{
    // The length is rounded to the nearest frame: 0.5 s at 44100 Hz gives 22050 samples.
    std::vector<float> samples (static_cast<std::size_t> (std::llround (seconds * sampleRate)), 0.0f);

    switch (signal)
    {
        case TestSignal::impulse:
            // A length of zero leaves no sample for the impulse.
            if (! samples.empty())
                samples.front() = 1.0f;
            break;

        case TestSignal::noise:
        {
            // Each call makes a new source with the same seed, so every noise render gets
            // identical input.
            WhiteNoise source (noiseSeed, level);

            for (auto& sample : samples)
                sample = source.next();
            break;
        }

        case TestSignal::sine:
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] =
                    level
                    * static_cast<float> (std::sin (twoPi * sineFrequency * static_cast<double> (i) / sampleRate));
            break;

        case TestSignal::silence: break;
    }

    return { sampleRate, { samples, samples } };
}
