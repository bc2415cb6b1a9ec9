#pragma once

#include <algorithm>
#include <vector>

// Circular delay line with a whole-sample delay, usable as a plain delay (tick) or as a
// Schroeder all-pass (processAllPass). Defined inline: both operations run per sample.
class DelayLine
{
public:
    std::vector<float> buffer;
    int writeIndex = 0;
    int delaySamples = 1;   // kept within 1 .. buffer size by whoever writes it

    // Replaces the contents with max (numSamples, 1) zeros; delaySamples is left as it is.
    void resize (int numSamples)
    {
        buffer.assign (static_cast<size_t> (std::max (numSamples, 1)), 0.0f);
        writeIndex = 0;
    }

    int size() const noexcept { return static_cast<int> (buffer.size()); }

    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }

    // Returns the sample written delaySamples calls ago, then stores input.
    float tick (float input) noexcept
    {
        const float delayed = buffer[static_cast<size_t> (readIndex())];
        write (input);
        return delayed;
    }

    // All-pass (z^-D - gain) / (1 - gain z^-D) with D = delaySamples.
    float processAllPass (float input, float gain) noexcept
    {
        const float output = buffer[static_cast<size_t> (readIndex())] - gain * input;
        write (input + gain * output);
        return output;
    }

private:
    int readIndex() const noexcept
    {
        const int index = writeIndex - delaySamples;
        return index < 0 ? index + size() : index;
    }

    void write (float input) noexcept
    {
        buffer[static_cast<size_t> (writeIndex)] = input;
        if (++writeIndex == size())
            writeIndex = 0;
    }
};

// A time in milliseconds as whole samples: the single-precision product milliseconds * 0.001 * sampleRate,
// truncated and held within 1 .. capacity. Comparing before converting keeps NaN and huge values defined.
inline int delayInSamples (float milliseconds, float sampleRate, int capacity) noexcept
{
    const float samples = milliseconds * 0.001f * sampleRate;
    if (! (samples >= 1.0f))
        return 1;
    if (samples >= static_cast<float> (capacity))
        return capacity;
    return static_cast<int> (samples);
}
