#pragma once

#include "Processor/ParameterIds.h"

#include <array>
#include <string_view>

// The factory bank as plain data, free of the framework so that the command-line host can use it too.
// Values are plain parameter values: decibels (input, output), milliseconds (predelay), seconds (decay),
// percent (tone, spread, mix) and the index of the 80 Hz cut choice (0, 1, 2, 3 for 0, -4, -10, -16 dB).
struct FactoryPresetValues
{
    const char* name;
    float input, predelay, decay, tone, spread, mix, output, cut80;
    bool tubeCharacter;
};

// clang-format off
inline constexpr std::array<FactoryPresetValues, 30> factoryPresetTable { {
    //  name                 input predelay decay  tone    spread  mix     output cut80 tube
    { "Default",             0.0f, 0.0f,    6.53f, 73.6f,  100.0f, 71.6f,  0.0f,  3.0f, true },
    { "Send Return",         0.0f, 0.0f,    6.53f, 73.6f,  100.0f, 100.0f, 0.0f,  3.0f, true },
    { "Insert Wash",         0.0f, 0.0f,    6.53f, 73.6f,  100.0f, 28.0f,  0.0f,  3.0f, true },
    { "Vocal Plate",         0.0f, 0.0f,    3.2f,  60.0f,  100.0f, 35.0f,  0.0f,  3.0f, true },
    { "Drum Room",           0.0f, 0.0f,    2.0f,  45.0f,  100.0f, 40.0f,  0.0f,  2.0f, false },
    { "Snare Slap",          0.0f, 0.0f,    1.4f,  55.0f,  70.0f,  55.0f,  0.0f,  3.0f, false },
    { "Long Tail",           0.0f, 0.0f,    8.0f,  80.0f,  100.0f, 65.0f,  0.0f,  3.0f, true },
    { "Cathedral",           0.0f, 0.0f,    8.0f,  90.0f,  100.0f, 80.0f,  0.0f,  2.0f, true },
    { "Tight Plate",         0.0f, 0.0f,    1.8f,  50.0f,  85.0f,  45.0f,  0.0f,  3.0f, false },
    { "Dark Chamber",        0.0f, 0.0f,    5.0f,  25.0f,  90.0f,  55.0f,  0.0f,  3.0f, true },
    { "Bright Hall",         0.0f, 0.0f,    5.5f,  95.0f,  100.0f, 60.0f,  0.0f,  2.0f, false },
    { "Mono Slap",           0.0f, 0.0f,    2.2f,  55.0f,  0.0f,   50.0f,  0.0f,  3.0f, true },
    { "Wide Ambience",       0.0f, 0.0f,    6.0f,  70.0f,  100.0f, 85.0f,  0.0f,  2.0f, true },
    { "Subtle Glue",         0.0f, 0.0f,    4.0f,  60.0f,  100.0f, 15.0f,  0.0f,  3.0f, true },
    { "Driven Tube",         8.0f, 0.0f,    6.53f, 65.0f,  100.0f, 60.0f,  0.0f,  3.0f, true },
    { "Clean Solid State",   0.0f, 0.0f,    6.53f, 80.0f,  100.0f, 65.0f,  0.0f,  3.0f, false },
    { "Old Radio Plate",     0.0f, 0.0f,    3.5f,  20.0f,  40.0f,  50.0f,  0.0f,  3.0f, true },
    { "Guitar Spring",       0.0f, 0.0f,    2.6f,  45.0f,  60.0f,  40.0f,  0.0f,  1.0f, true },
    { "Piano Hall",          0.0f, 0.0f,    7.0f,  68.0f,  100.0f, 55.0f,  0.0f,  2.0f, true },
    { "Full Mix Bus",        0.0f, 0.0f,    3.0f,  55.0f,  100.0f, 12.0f,  0.0f,  3.0f, true },
    { "Massive Tail",        0.0f, 0.0f,    8.0f,  85.0f,  100.0f, 90.0f,  0.0f,  3.0f, true },
    { "Short Punch",         0.0f, 0.0f,    0.8f,  50.0f,  75.0f,  35.0f,  0.0f,  3.0f, false },
    { "Vocal Air",           0.0f, 0.0f,    4.5f,  95.0f,  100.0f, 30.0f,  0.0f,  3.0f, false },
    { "Warm Narrow",         0.0f, 0.0f,    4.0f,  50.0f,  20.0f,  45.0f,  0.0f,  3.0f, true },
    { "Gated Blast",         0.0f, 0.0f,    1.2f,  60.0f,  90.0f,  60.0f,  0.0f,  2.0f, false },
    { "Ethereal Pad",        0.0f, 0.0f,    8.0f,  75.0f,  100.0f, 95.0f,  0.0f,  3.0f, true },
    { "Podcast Room",        0.0f, 0.0f,    1.5f,  40.0f,  50.0f,  10.0f,  0.0f,  3.0f, false },
    { "Retro Console",       0.0f, 0.0f,    3.8f,  35.0f,  65.0f,  50.0f,  0.0f,  1.0f, true },
    { "Bright Send",         0.0f, 0.0f,    5.0f,  100.0f, 100.0f, 100.0f, 0.0f,  3.0f, false },
    { "Dub Chamber",         0.0f, 0.0f,    6.5f,  30.0f,  100.0f, 70.0f,  0.0f,  3.0f, true },
} };
// clang-format on

// The factory preset with exactly this name (case-sensitive), or nullptr.
constexpr const FactoryPresetValues* findFactoryPreset (std::string_view name)
{
    for (const auto& preset : factoryPresetTable)
        if (name == preset.name)
            return &preset;

    return nullptr;
}

struct PresetParameterValue
{
    const char* parameterId;
    float plainValue;
};

// The eleven plain values a factory preset writes, by parameter ID and in the order they are written:
// besides its own values, every factory preset meters the output ("vu" off) and switches "power" on.
constexpr std::array<PresetParameterValue, 11> parameterValuesOf (const FactoryPresetValues& preset)
{
    return { {
        { ParameterIds::input, preset.input },
        { ParameterIds::predelay, preset.predelay },
        { ParameterIds::decay, preset.decay },
        { ParameterIds::tone, preset.tone },
        { ParameterIds::spread, preset.spread },
        { ParameterIds::mix, preset.mix },
        { ParameterIds::output, preset.output },
        { ParameterIds::cut80, preset.cut80 },
        { ParameterIds::character, preset.tubeCharacter ? 1.0f : 0.0f },
        { ParameterIds::vu, 0.0f },
        { ParameterIds::power, 1.0f },
    } };
}
