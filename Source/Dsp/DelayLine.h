#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Circular delay line with a whole-sample delay, usable as a plain delay (tick) or as a
// Schroeder all-pass (processAllPass). Defined inline: both operations run per sample.
// For runs of samples it also hands out its read and write positions as pointers: up to samplesBeforeWrap()
// samples, the sample that tick would read at step i is readPointer()[i] and the one it would write is
// writePointer()[i] (read before written, as tick does); advance() then moves on by the samples used.
class DelayLine
{
public:
    std::vector<float> buffer;
    int writeIndex = 0;
    int delaySamples = 1; // kept within 1 .. buffer size by whoever writes it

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
        const float output =
            allPass (buffer[static_cast<size_t> (readIndex())], buffer[static_cast<size_t> (writeIndex)], input, gain);
        advance (1);
        return output;
    }

    // The all-pass step on a delayed sample and the slot that takes the new one.
    static float allPass (float delayed, float& slot, float input, float gain) noexcept
    {
        const float output = delayed - gain * input;
        slot = input + gain * output;
        return output;
    }

    int samplesBeforeWrap() const noexcept { return size() - std::max (writeIndex, readIndex()); }
    float* readPointer() noexcept { return buffer.data() + readIndex(); }
    float* writePointer() noexcept { return buffer.data() + writeIndex; }

    // Moves on by numSamples, at most samplesBeforeWrap().
    void advance (int numSamples) noexcept
    {
        writeIndex += numSamples;
        if (writeIndex == size())
            writeIndex = 0;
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
        advance (1);
    }
};

// Calls body (start, length) for consecutive runs that together cover numSamples samples, none of which takes
// any of the lines across a wrap, and moves the lines on after each run.
template <size_t numLines, typename Body>
void inRunsWithoutWrap (DelayLine* const (&lines)[numLines], int numSamples, Body&& body) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        int length = numSamples - done;
        for (const DelayLine* line : lines)
            length = std::min (length, line->samplesBeforeWrap());

        body (done, length);

        for (DelayLine* line : lines)
            line->advance (length);
        done += length;
    }
}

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
