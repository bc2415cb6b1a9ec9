#pragma once

#include "Dsp/ReverbChain.h"
#include "Dsp/WhiteNoise.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Flush-to-zero and denormals-are-zero for the scope, as the processor runs every block.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() : previous (_mm_getcsr()) { _mm_setcsr (previous | flushBits); }
    ~ScopedFlushDenormals() { _mm_setcsr (previous); }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned int flushBits = 0x8040;
    unsigned int previous;
};

inline std::vector<float> whiteNoise (size_t numSamples, unsigned int seed, float amplitude = 1.0f)
{
    WhiteNoise source (seed, amplitude);
    std::vector<float> noise (numSamples);
    for (auto& sample : noise)
        sample = source.next();
    return noise;
}

struct StereoSignal
{
    std::vector<float> left, right;
};

inline StereoSignal stereoNoise (size_t numSamples, unsigned int seed, float amplitude = 1.0f)
{
    return { whiteNoise (numSamples, seed, amplitude), whiteNoise (numSamples, seed + 1000, amplitude) };
}

// Runs the whole signal through the chain in place, in blocks of blockSize samples (the last one shorter).
inline void processInBlocks (ReverbChain& chain, StereoSignal& signal, const ChainSettings& settings, int blockSize)
{
    const int total = static_cast<int> (signal.left.size());
    for (int start = 0; start < total; start += blockSize)
        chain.process (signal.left.data() + start, signal.right.data() + start, std::min (blockSize, total - start),
                       settings);
}

inline uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// Index of the first sample whose bits differ, or the common length when none does.
inline size_t firstDifferentBits (const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t length = std::min (a.size(), b.size());
    for (size_t i = 0; i < length; ++i)
        if (bitsOf (a[i]) != bitsOf (b[i]))
            return i;
    return length;
}
