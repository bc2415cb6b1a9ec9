/*
 * Finds the unit shown after a parameter's value text. The parameter's own label comes first, then
 * a fixed table keyed by parameter ID. Any other parameter, the switches included, gets an empty
 * string.
 */
#include "Editor/ParameterUnits.h"

#include "Processor/ParameterLayout.h"

#include <utility>

juce::String unitOf (const juce::RangedAudioParameter& parameter)
{
    if (const auto label = parameter.getLabel(); label.isNotEmpty())
        return label;

    using namespace ParameterIds;
    static constexpr std::pair<const char*, const char*> units[] = {
        { input, "dB" }, { predelay, "ms" }, { decay, "s" },   { tone, "%" },
        { spread, "%" }, { mix, "%" },       { output, "dB" }, { cut80, "dB" },
    };

    for (const auto& [id, unit] : units)
        if (parameter.getParameterID() == id)
            return unit;

    return {};
}
