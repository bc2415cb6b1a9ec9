#pragma once

#include "HostError.h"

#include <cstddef>
#include <string>
#include <vector>

// Audio held in memory: one vector of samples per channel, all of the same length.
struct AudioData
{
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;

    std::size_t numFrames() const { return channels.empty() ? 0 : channels.front().size(); }
};

// What the host reads and writes: the plug-in's sample rates, and audio it can hold in memory.
inline constexpr int maxWavChannels = 64;
inline constexpr double minSampleRate = 8000.0;
inline constexpr double maxSampleRate = 768000.0;
inline constexpr long long maxFrames = 768000LL * 60 * 10; // ten minutes at the highest rate

// Reads a WAV file of any sample format the framework reads, from a regular file only, after checking its header:
// 1 to maxWavChannels channels, a rate the plug-in runs at, no more frames than the file holds. Throws HostError,
// saying what is wrong, when it cannot.
AudioData readWavFile (const std::string& path);

// Writes 32-bit float WAV to a new path or over a regular file, through a temporary file beside it that replaces
// it only once complete; a device, a pipe, a folder or a link is refused. Throws HostError when it cannot.
void writeFloatWavFile (const std::string& path, const AudioData& audio);
