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

// The text with each byte that is not part of valid UTF-8, and each control character that XML forbids,
// replaced by a character: a byte from 0xA0 up by the Latin-1 character of that value (as an editor that saves
// Latin-1 meant it), any other by U+FFFD. Markup is plain ASCII and stays as it was, so a damaged byte spoils
// only the name or value it is in, and parse accepts the rest.
juce::MemoryBlock withInvalidCharactersReplaced (const juce::MemoryBlock& utf8Text);
} // namespace UntrustedXml
