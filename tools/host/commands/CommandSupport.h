#pragma once

// What the host's commands share: their defaults, the conversion of option values, and the parameter list.

#include "CommandLine.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class HostedPlugin;

inline constexpr double defaultSampleRate = 48000.0;
inline constexpr int defaultBlockSize = 512;
// The longest signal and tail a render makes: ten minutes, which at the highest rate still fits in memory.
inline constexpr double longestRenderSeconds = 600.0;

// Each command adds its subcommand to the host.
CommandLine::Command addInfoCommand (CLI::App& host);
CommandLine::Command addRenderCommand (CLI::App& host);
CommandLine::Command addStateSaveCommand (CLI::App& host);
CommandLine::Command addStateLoadCommand (CLI::App& host);
CommandLine::Command addEditorCommand (CLI::App& host);
CommandLine::Command addBenchCommand (CLI::App& host);

// How parameters are set, with the IDs the plug-in knows: for the help of the commands that take --set.
std::string parameterHelp();

// Option values. Each throws UsageError naming the option and the text when the text is not one.
double parsePositiveNumber (const std::string& option, const std::string& text, bool zeroAllowed = false);
double parseSampleRate (const std::string& text);
// --seconds and --tail: at most longestRenderSeconds.
double parseRenderSeconds (const std::string& option, const std::string& text, bool zeroAllowed);
int parseBlockSize (const std::string& text);
std::pair<std::string, std::string> parseSetting (const std::string& setting);

std::string formatNumber (double value, int decimals);

// Applies --set options in the order given and reports what the plug-in made of each; a setting the plug-in
// refuses is a UsageError.
void applySettings (HostedPlugin& plugin, const std::vector<std::string>& settings);

// The parameter table that "info" and "state-load" print.
void printParameters (const HostedPlugin& plugin);

// The plug-in's own XML in a component state, when it starts with one.
void printPluginState (const std::vector<std::uint8_t>& state);
