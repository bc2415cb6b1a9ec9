#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// String IDs of the eleven parameters: the names that automation, presets and saved states refer to.
namespace ParameterIds
{
inline constexpr const char* input = "input";
inline constexpr const char* predelay = "predelay";
inline constexpr const char* decay = "decay";
inline constexpr const char* tone = "tone";
inline constexpr const char* spread = "spread";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";
inline constexpr const char* cut80 = "cut80";
inline constexpr const char* character = "character";
inline constexpr const char* vu = "vu";
inline constexpr const char* power = "power";

inline constexpr std::array<const char*, 11> all { input, predelay, decay, tone, spread, mix, output, cut80, character, vu, power };
} // namespace ParameterIds

// Ranges the signal path and the reported tail length depend on.
namespace ParameterRanges
{
inline constexpr float maxDecaySeconds = 8.0f;
inline constexpr float maxPredelayMs = 100.0f;
} // namespace ParameterRanges

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
