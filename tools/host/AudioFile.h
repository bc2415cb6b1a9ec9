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

// Reads a WAV file of any sample format the framework reads; throws HostError when it cannot.
AudioData readWavFile (const std::string& path);

// Writes 32-bit float WAV, replacing any existing file; throws HostError when it cannot.
void writeFloatWavFile (const std::string& path, const AudioData& audio);
