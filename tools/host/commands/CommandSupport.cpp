/*
 * Parses and checks the option values the host's commands take, formats numbers, applies --set
 * settings to a hosted plug-in and prints its parameter table. Every parse function goes through
 * parsePositiveNumber and then adds a range of its own, so bad text becomes a UsageError that
 * names the option. applySettings splits each ID=VALUE with parseSetting, lets the plug-in read
 * the value text, and turns the plug-in's HostError into a UsageError. printParameters matches
 * each parameter's index to a known ID through knownIdsByIndex, so parameters that carry none of
 * the known IDs print as "-".
 */
#include "CommandSupport.h"

#include "AudioFile.h"
#include "HostedPlugin.h"
#include "StateBlob.h"

#include "Processor/ParameterIds.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

namespace
{
// The plug-in's parameter IDs and the wrapper's bypass, to name the parameters in the lists that "info" and
// "state-load" print.
std::vector<std::string> knownParameterIds()
{
    std::vector<std::string> ids;

    for (const auto& definition : parameterDefinitions)
        ids.emplace_back (definition.id);

    // The bypass ID is appended after the plug-in's own IDs, so both the help text and the index
    // map take it last.
    ids.emplace_back (HostedPlugin::bypassId);
    return ids;
}

std::map<int, std::string> knownIdsByIndex (const HostedPlugin& plugin)
{
    std::map<int, std::string> ids;

    for (const auto& id : knownParameterIds())
    {
        try
        {
            // plugin.parameter throws HostError for an ID the loaded plug-in lacks. If two IDs
            // resolve to the same index, the one later in knownParameterIds overwrites the
            // earlier.
            ids[plugin.parameter (id).index] = id;
        }
        catch (const HostError&)
        {
            // Another plug-in, or one without this parameter: the parameter is listed without an ID.
        }
    }

    return ids;
}
} // namespace

std::string parameterHelp()
{
    std::string ids;

    // Each ID gets a leading space, which separates it from "IDs:" and from the ID before it.
    for (const auto& id : knownParameterIds())
        ids += " " + id;

    return "Parameters are set by ID with the plug-in's own text for the value, e.g.\n"
           "--set decay=4 --set cut80=-10 --set power=Off; --set is applied after --preset.\nIDs:"
           + ids;
}

double parsePositiveNumber (const std::string& option, const std::string& text, bool zeroAllowed)
{
    char* end = nullptr;
    // end marks where strtod stopped reading, so it shows whether the whole text was a number.
    const auto value = std::strtod (text.c_str(), &end);

    // Refuses text with no number at all (end unmoved), trailing characters such as "4s", inf and
    // nan, negatives, and zero unless zeroAllowed. "-0" compares equal to 0.0, so it counts as
    // zero and not as a negative.
    if (end == text.c_str() || *end != '\0' || ! std::isfinite (value) || value < 0.0
        || (value == 0.0 && ! zeroAllowed))
        throw UsageError ("--" + option + " takes a " + (zeroAllowed ? "non-negative" : "positive") + " number, not \""
                          + text + "\"");

    return value;
}

double parseSampleRate (const std::string& text)
{
    const auto value = parsePositiveNumber ("rate", text);

    // Zero is already refused by parsePositiveNumber; only the bounds minSampleRate and
    // maxSampleRate are checked here.
    if (value < minSampleRate || value > maxSampleRate)
        throw UsageError ("--rate takes a sample rate from " + formatNumber (minSampleRate, 0) + " to "
                          + formatNumber (maxSampleRate, 0) + " Hz, the plug-in's range, not \"" + text + "\"");

    return value;
}

double parseRenderSeconds (const std::string& option, const std::string& text, bool zeroAllowed)
{
    const auto value = parsePositiveNumber (option, text, zeroAllowed);

    if (value > longestRenderSeconds)
        throw UsageError ("--" + option + " takes at most " + formatNumber (longestRenderSeconds, 0)
                          + " seconds, not \"" + text + "\"");

    return value;
}

int parseBlockSize (const std::string& text)
{
    const auto value = parsePositiveNumber ("block", text);

    // Fractions such as 256.5 are refused. Zero is refused earlier, so the range is 1 to 65536 and
    // the cast below stays within int.
    if (value != std::floor (value) || value > 65536.0)
        throw UsageError ("--block takes a whole number of samples from 1 to 65536, not \"" + text + "\"");

    return static_cast<int> (value);
}

std::pair<std::string, std::string> parseSetting (const std::string& setting)
{
    const auto equals = setting.find ('=');

    // Only the first '=' splits, so "a=b=c" gives ID "a" and value "b=c". An empty ID is refused,
    // but an empty value such as "decay=" passes through to the plug-in.
    if (equals == std::string::npos || equals == 0)
        throw UsageError ("--set takes ID=VALUE, not \"" + setting + "\"");

    return { setting.substr (0, equals), setting.substr (equals + 1) };
}

std::string formatNumber (double value, int decimals)
{
    std::ostringstream text;
    // With std::fixed, decimals counts the digits after the point: (48000, 0) gives "48000" and
    // (0.1234, 3) gives "0.123".
    text << std::fixed << std::setprecision (decimals) << value;
    return text.str();
}

void applySettings (HostedPlugin& plugin, const std::vector<std::string>& settings)
{
    for (const auto& setting : settings)
    {
        // A malformed setting throws here; settings applied before it stay applied.
        const auto [id, text] = parseSetting (setting);

        try
        {
            std::cout << "set " << id << " = " << plugin.setParameterText (id, text) << '\n';
        }
        catch (const HostError& error)
        {
            // The HostError message is kept but rethrown as a UsageError, so a refused value is
            // reported as a command-line mistake.
            throw UsageError (error.what());
        }
    }
}

void printParameters (const HostedPlugin& plugin)
{
    const auto parameters = plugin.parameters();
    const auto ids = knownIdsByIndex (plugin);

    std::cout << "Parameters (" << parameters.size() << "):\n"
              << "  index  ID         VST3 number  name          value     default   steps       label  flags\n";

    for (const auto& parameter : parameters)
    {
        // A parameter whose index no known ID maps to is shown as "-".
        const auto id = ids.count (parameter.index) != 0 ? ids.at (parameter.index) : "-";
        const auto steps = parameter.isDiscrete ? std::to_string (parameter.numSteps) : "continuous";
        std::string flags = parameter.isAutomatable ? "automatable" : "";

        if (parameter.isBypass)
            flags += " bypass";

        // std::left sticks for the whole line, so each column is left-aligned and padded to its
        // width. A value longer than its width is not cut and pushes the later columns to the
        // right.
        std::cout << "  " << std::left << std::setw (7) << parameter.index << std::setw (11) << id << std::setw (13)
                  << parameter.vst3Id << std::setw (14) << parameter.name << std::setw (10) << parameter.text
                  << std::setw (10) << parameter.defaultText << std::setw (12) << steps << std::setw (7)
                  << (parameter.label.empty() ? "-" : parameter.label) << flags << '\n';
    }
}

void printPluginState (const std::vector<std::uint8_t>& state)
{
    // Prints nothing when the state does not start with the plug-in's XML.
    if (const auto xml = pluginStateXml (state))
        std::cout << "plug-in state: " << *xml << '\n';
}
