#pragma once

#include <array>

// The eleven parameters as plain data, free of the framework: the plug-in's parameter layout, the factory
// preset table and the command-line host all take the IDs (and the layout its names, ranges and defaults) from
// here. The IDs are what automation, presets and saved states refer to, so they never change.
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
} // namespace ParameterIds

// Ranges the signal path and the reported tail length depend on.
namespace ParameterRanges
{
inline constexpr float maxDecaySeconds = 8.0f;
inline constexpr float maxPredelayMs = 100.0f;
} // namespace ParameterRanges

enum class ParameterKind
{
    continuous, // a stepped float range
    choice, // an index into the choice names
    onOff // 0 or 1
};

// Values in the parameter's plain units: decibels, milliseconds, seconds, percent, the choice index, or 0 and 1.
struct ParameterDefinition
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float minimum, maximum, step, defaultValue;
    const char* choiceNames = nullptr; // for choices: the names of indices 0, 1, ... separated by spaces
};

// In the order the host numbers them.
// clang-format off
inline constexpr std::array<ParameterDefinition, 11> parameterDefinitions { {
    { ParameterIds::input,     "Input",     ParameterKind::continuous, -12.0f, 12.0f,                            0.01f, 0.0f },
    { ParameterIds::predelay,  "Predelay",  ParameterKind::continuous, 0.0f,   ParameterRanges::maxPredelayMs,   0.1f,  0.0f },
    { ParameterIds::decay,     "Decay",     ParameterKind::continuous, 0.5f,   ParameterRanges::maxDecaySeconds, 0.01f, 2.5f },
    { ParameterIds::tone,      "Tone",      ParameterKind::continuous, 0.0f,   100.0f,                           0.1f,  50.0f },
    { ParameterIds::spread,    "Spread",    ParameterKind::continuous, 0.0f,   100.0f,                           0.1f,  100.0f },
    { ParameterIds::mix,       "Mix",       ParameterKind::continuous, 0.0f,   100.0f,                           0.1f,  35.0f },
    { ParameterIds::output,    "Output",    ParameterKind::continuous, -12.0f, 12.0f,                            0.01f, 0.0f },
    { ParameterIds::cut80,     "80Hz Cut",  ParameterKind::choice,     0.0f,   3.0f,                             1.0f,  0.0f,  "0 -4 -10 -16" },
    { ParameterIds::character, "Character", ParameterKind::onOff,      0.0f,   1.0f,                             1.0f,  1.0f },
    { ParameterIds::vu,        "VU",        ParameterKind::onOff,      0.0f,   1.0f,                             1.0f,  0.0f },
    { ParameterIds::power,     "Power",     ParameterKind::onOff,      0.0f,   1.0f,                             1.0f,  1.0f },
} };
// clang-format on
