#pragma once

#include "HostTestSupport.h"
#include "RawVst3Plugin.h"

#include "Dsp/WhiteNoise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The built bundle's module, loaded once for the whole test program as a host loads it.
inline RawVst3Module& rawModule()
{
    static RawVst3Module module (bundlePath);
    return module;
}

// Two channels of audio with the pointer arrays the VST3 interfaces take.
struct StereoBuffer
{
    explicit StereoBuffer (int numSamples = 0) : left ((size_t) numSamples), right ((size_t) numSamples) {}

    int size() const { return (int) left.size(); }
    float* const* channels()
    {
        pointers = { left.data(), right.data() };
        return pointers.data();
    }

    bool operator== (const StereoBuffer& other) const
    {
        return left.size() == other.left.size()
               && std::memcmp (left.data(), other.left.data(), left.size() * sizeof (float)) == 0
               && std::memcmp (right.data(), other.right.data(), right.size() * sizeof (float)) == 0;
    }

    bool operator!= (const StereoBuffer& other) const { return ! (*this == other); }

    bool isFinite() const
    {
        const auto finite = [] (float x)
        {
            return std::isfinite (x);
        };
        return std::all_of (left.begin(), left.end(), finite) && std::all_of (right.begin(), right.end(), finite);
    }

    float peak() const
    {
        float result = 0.0f;
        for (const auto* channel : { &left, &right })
            for (float x : *channel)
                result = std::max (result, std::fabs (x));
        return result;
    }

    std::vector<float> left, right;
    std::array<float*, 2> pointers {};
};

inline StereoBuffer noiseBlock (int numSamples, unsigned seed, float amplitude = 0.5f)
{
    StereoBuffer buffer (numSamples);
    WhiteNoise source (seed, amplitude);
    for (auto* channel : { &buffer.left, &buffer.right })
        for (auto& x : *channel)
            x = source.next();
    return buffer;
}

// Processes the input into a new output buffer (not in place) and returns it.
inline StereoBuffer processed (RawVst3Plugin& plugin, StereoBuffer input,
                               const std::vector<RawVst3Plugin::ParameterChange>& changes = {})
{
    StereoBuffer output (input.size());
    EXPECT_TRUE (
        plugin.process (input.channels(), output.channels(), input.size(), changes.data(), (int) changes.size()));
    return output;
}

// A plug-in set up, activated and processing at the test rate, as a well-behaved host leaves it.
inline std::unique_ptr<RawVst3Plugin> runningPlugin (double sampleRate = testSampleRate,
                                                     int maxBlockSize = testBlockSize)
{
    auto plugin = std::make_unique<RawVst3Plugin> (rawModule());
    EXPECT_TRUE (plugin->setupProcessing (sampleRate, maxBlockSize));
    EXPECT_TRUE (plugin->setActive (true));
    EXPECT_TRUE (plugin->setProcessing (true));
    return plugin;
}

inline const std::vector<std::string>& allParameterIds()
{
    static const std::vector<std::string> ids { "input",  "predelay", "decay",     "tone", "spread", "mix",
                                                "output", "cut80",    "character", "vu",   "power" };
    return ids;
}
