#include "Processor/UntrustedXml.h"

#include <gtest/gtest.h>

namespace
{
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
    const Case cases[] {
        { "single element", "<a/>", true },
        { "prolog, references, CDATA, comments and instructions",
          "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><a b=\"1 &amp; &#60;\" c='&#x3c;&quot;'>t&lt;"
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
        EXPECT_EQ (UntrustedXml::parse (bytes) != nullptr, c.plain) << c.what;
    }
}

TEST (UntrustedXml, ParsingAStringAppliesTheSameChecks)
{
    EXPECT_NE (UntrustedXml::parse (juce::String ("<a b=\"c\"/>")), nullptr);
    EXPECT_EQ (UntrustedXml::parse (juce::String (nested ("<a>", "</a>", 100000))), nullptr);
}
} // namespace
