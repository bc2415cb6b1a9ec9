#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The plug-in's own part at the start of its component state: the magic "VC2!", the XML text's length as a
// little-endian 32-bit number, the XML text, a zero byte. The VST3 wrapper's private block follows it.
// Returns the XML text, or nothing when the state does not start that way.
std::optional<std::string> pluginStateXml (const std::vector<std::uint8_t>& componentState);

// The plug-in's own part of a component state holding the XML text, without the wrapper's block: what a host
// restores from a project saved before the wrapper added one.
std::vector<std::uint8_t> pluginStateBlob (const std::string& xml);
