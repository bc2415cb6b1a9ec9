#pragma once

#include "AudioFile.h"

#include <cstddef>
#include <optional>
#include <vector>

// Levels of one channel in dBFS (1.0 is 0 dBFS); minus infinity for digital silence.
struct ChannelLevels
{
    double peakDb = 0.0;
    double rmsDb = 0.0;
};

std::vector<ChannelLevels> measureLevels (const AudioData& audio);

std::size_t countNonFiniteSamples (const AudioData& audio);

// A crude reverberation time of the decay that starts at frame decayStart: the backward-integrated energy
// of all channels (Schroeder's method) is timed from -5 to -25 dB and the time multiplied by three.
// Empty when there is no energy, or when the decay does not reach -25 dB well before the audio ends (the
// integral drops to nothing at the end of any audio, so a late crossing says nothing about the decay).
std::optional<double> estimateRt60 (const AudioData& audio, std::size_t decayStart);
