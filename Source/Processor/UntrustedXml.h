#pragma once

#include <juce_core/juce_core.h>

// Parsing XML that comes from outside: host states, preset stores, exchange files.
namespace UntrustedXml
{
// The deepest element nesting accepted; states and preset files nest two levels.
inline constexpr int maxNestingDepth = 32;

// The document's root element, or nullptr when the text does not parse or is not plain XML: valid UTF-8 made
// only of a prolog (declaration, comments, processing instructions) and one root element with quoted
// attributes, text, comments, CDATA and well-formed references, nested at most maxNestingDepth deep. The
// framework's parser recurses once per nesting level and expands DTD entities, so other text never reaches it.
std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& utf8Text);
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
} // namespace UntrustedXml
