/*
 * Tests UntrustedXml::parse, which returns null for any text it refuses, and
 * withInvalidCharactersReplaced, which repairs bytes that are not valid UTF-8. A table of byte
 * strings marks which ones parse; the cases include the nesting limit at its edge, document types,
 * malformed attributes, references, bad UTF-8 and zero bytes. A second table gives the exact bytes
 * expected after repair, and a repaired preset list must then parse. The String overload of parse
 * must refuse what the byte version refuses.
 */
#include "Processor/UntrustedXml.h"

#include <gtest/gtest.h>

namespace
{
// Opens depth elements and then closes them all, for example depth 2 gives "<a><a></a></a>".
std::string nested (const std::string& open, const std::string& close, int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST (UntrustedXml, AcceptsWhatXmlWritersProduceAndRefusesWhatTheParserCannotTakeSafely)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool plain;
    };
    // Nesting is accepted exactly at maxNestingDepth and refused one level deeper; the other
    // refused cases cover document types, malformed markup and bytes that are not valid UTF-8.
    const Case cases[] {
        { "single element", "<a/>", true },
        { "prolog, references, CDATA, comments and instructions",
          "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><a b=\"1 &amp; &#60;\" "
          "c='&#x3c;&quot;'>t&lt;"
          "<![CDATA[<x>]]><!--<y>--><?pi <z>?><b\r\n  d=\"&apos;\"/>\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5</a>\r\n",
          true },
        { "nested to the limit", nested ("<a>", "</a>", UntrustedXml::maxNestingDepth), true },
        { "nested past the limit", nested ("<a>", "</a>", UntrustedXml::maxNestingDepth + 1), false },
        { "self-closing markup inside quotes does not hide nesting", nested ("<a x=\"/>\">", "</a>", 40), false },
        { "empty", "", false },
        { "text only", "text", false },
        { "unclosed element", "<a><b/>", false },
        { "content after the root", "<a/><b/>", false },
        { "document type", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        { "markup in an attribute", "<a x=\"<b>\"/>", false },
        { "unquoted attribute", "<a x=1/>", false },
        { "attributes without space", "<a x=\"1\"y=\"2\"/>", false },
        { "unterminated reference", "<a>&amp</a>", false },
        { "reference past any code point", "<a>&#12345678;</a>", false },
        { "unterminated comment", "<a><!-- </a>", false },
        { "non-ASCII name", "<\xc3\xa9/>", false },
        { "control character", "<a>\x01</a>", false },
        { "truncated UTF-8", "<a>\xe2\x82</a>", false },
        { "UTF-8 surrogate", "<a>\xed\xa0\x80</a>", false },
        { "UTF-8 past U+10FFFF", "<a>\xf4\x90\x80\x80</a>", false },
        { "overlong UTF-8", "<a>\xe0\x80\xaf</a>", false },
        { "zero byte", std::string ("<a>\0</a>", 8), false },
    };

    for (const auto& c : cases)
    {
        const juce::MemoryBlock bytes (c.text.data(), c.text.size());
        // Only whether parse returns an element matters here, not what the element holds.
        EXPECT_EQ (UntrustedXml::parse (bytes) != nullptr, c.plain) << c.what;
    }
}

TEST (UntrustedXml, InvalidCharactersAreReplacedOneByOneAndValidTextStays)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Following the case names, valid UTF-8 passes through unchanged, while a byte that does not
    // start a valid sequence is replaced on its own, either as its Latin-1 character or as U+FFFD,
    // and the bytes after it are then read afresh.
    const Case cases[] {
        { "valid text with every kind of character", "<a>\t\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\r\n</a>",
          "<a>\t\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\r\n</a>" },
        { "a Latin-1 letter", "Caf\xe9", "Caf\xc3\xa9" },
        { "a Latin-1 no-break space and y with diaeresis", "\xa0\xff", "\xc2\xa0\xc3\xbf" },
        { "a byte below the Latin-1 letters",
          "a\x85"
          "b",
          "a\xef\xbf\xbd"
          "b" },
        { "control characters and a zero byte", std::string ("\x01\x1f\0", 3), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },
        { "a truncated sequence: its lead byte, then the rest as it is", "\xe2\x82", "\xc3\xa2\xef\xbf\xbd" },
        { "an overlong form", "\xc0\xbc", "\xc3\x80\xc2\xbc" },
        { "a surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xef\xbf\xbd" },
    };

    for (const auto& c : cases)
    {
        const auto repaired =
            UntrustedXml::withInvalidCharactersReplaced (juce::MemoryBlock (c.text.data(), c.text.size()));
        EXPECT_EQ (std::string (static_cast<const char*> (repaired.getData()), repaired.getSize()), c.expected)
            << c.what;
    }

    // A preset list with one Latin-1 name and one control character must parse after repair, the
    // control character becoming U+FFFD.
    const std::string damaged = "<UserPresets><Preset name=\"Caf\xe9\"/><Preset name=\"\x01\"/></UserPresets>";
    const auto root =
        UntrustedXml::parse (UntrustedXml::withInvalidCharactersReplaced ({ damaged.data(), damaged.size() }));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("name"), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("name"), juce::String::charToString (0xfffd));
}

TEST (UntrustedXml, ParsingAStringAppliesTheSameChecks)
{
    EXPECT_NE (UntrustedXml::parse (juce::String ("<a b=\"c\"/>")), nullptr);
    // 100000 nested levels far exceed the nesting limit, so the String overload must refuse the
    // text as well.
    EXPECT_EQ (UntrustedXml::parse (juce::String (nested ("<a>", "</a>", 100000))), nullptr);
}
} // namespace
