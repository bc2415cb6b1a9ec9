/*
 * Decides whether text from outside is plain XML before the framework's parser sees it, and
 * repairs text whose bytes are not valid. parse removes a leading byte order mark and refuses text
 * longer than an int can count. It then checks every character with isXmlCharacterText and walks
 * the markup with PlainXmlWalker. Only when both pass does juce::parseXML run.
 * withInvalidCharactersReplaced uses the same per-character test to copy good sequences and to
 * substitute the bytes that fail it.
 */
#include "Processor/UntrustedXml.h"

#include <limits>
#include <string_view>

namespace UntrustedXml
{
namespace
{
// The UTF-8 encoding of U+FEFF; a leading one is removed before any check.
constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";

// Length of the valid UTF-8 sequence at text[pos], or 0 for an invalid one (overlong forms, surrogates and
// code points past U+10FFFF included).
size_t utf8SequenceLength (std::string_view text, size_t pos)
{
    const auto byteAt = [&text] (size_t i)
    {
        return static_cast<unsigned char> (text[i]);
    };
    const auto lead = byteAt (pos);

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 codePoint = 0, smallestCodePoint = 0;

    // Continuation bytes 0x80 to 0xBF and lead bytes 0xF8 to 0xFF match no branch and fall through
    // to the rejection.
    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        codePoint = lead & 0x1fu;
        smallestCodePoint = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        codePoint = lead & 0x0fu;
        smallestCodePoint = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        codePoint = lead & 0x07u;
        smallestCodePoint = 0x10000;
    }
    else
    {
        return 0;
    }

    // The text is checked for room before the continuation bytes are read, so a sequence cut off
    // at the end of the text is rejected instead of read past.
    if (pos + length > text.size())
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        const auto continuation = byteAt (pos + i);

        if ((continuation & 0xc0) != 0x80)
            return 0;

        // Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is at least 0x800, so the
        // length is 3. C0 80 gives 0, which is below 0x80, so it is rejected as overlong.
        codePoint = (codePoint << 6) | (continuation & 0x3fu);
    }

    const bool isSurrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
    // F4 90 80 80 decodes to 0x110000 and is refused here; lead bytes F5 to F7 pass the mask above
    // and are refused here too.
    return codePoint < smallestCodePoint || codePoint > 0x10ffff || isSurrogate ? 0 : length;
}

bool isForbiddenControlCharacter (unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// Length of the valid XML character at text[pos], or 0 for a byte that does not start one.
size_t xmlCharacterLength (std::string_view text, size_t pos)
{
    // The control test runs first because utf8SequenceLength would accept any byte below 0x80,
    // such as 0x01.
    return isForbiddenControlCharacter (static_cast<unsigned char> (text[pos])) ? 0 : utf8SequenceLength (text, pos);
}

// Valid UTF-8 without the control characters that XML forbids (all below U+0020 except tab, LF and CR).
bool isXmlCharacterText (std::string_view text)
{
    for (size_t pos = 0; pos < text.size();)
    {
        const auto length = xmlCharacterLength (text, pos);

        if (length == 0)
            return false;

        pos += length;
    }

    return true;
}

// Walks the markup the way the framework's parser does, but refuses everything outside plain XML and counts
// the nesting depth. Bytes of multi-byte characters never match markup, so the walk can go byte by byte.
class PlainXmlWalker
{
public:
    PlainXmlWalker (std::string_view textToWalk, int maxDepthToAllow) : text (textToWalk), maxDepth (maxDepthToAllow) {}

    // A self-closing root leaves depth at 0, so the loop is skipped. For "<a><b/></a>", the a tag
    // raises depth to 1. The b tag returns at "/>" without changing depth, and "</a>" brings depth
    // back to 0.
    bool walkDocument()
    {
        if (! skipMisc() || ! lookingAt ("<") || ! readStartTag())
            return false;

        while (depth > 0)
            if (! readContent())
                return false;

        // After the root only white space, comments and processing instructions may follow, so a
        // second root or stray text is refused.
        return skipMisc() && pos == text.size();
    }

private:
    bool lookingAt (std::string_view token) const { return text.substr (pos, token.size()) == token; }

    bool atNameStart() const
    {
        if (pos == text.size())
            return false;

        const auto c = text[pos];
        return juce::CharacterFunctions::isLetter (c) || c == '_' || c == ':';
    }

    bool atNameChar() const
    {
        if (pos == text.size())
            return false;

        const auto c = text[pos];
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == ':' || c == '-' || c == '.';
    }

    // ASCII names only: the preset files use no others.
    bool readName()
    {
        if (! atNameStart())
            return false;

        while (atNameChar())
            ++pos;

        return true;
    }

    bool skipSpaces()
    {
        const auto start = pos;

        // These four are XML's white space characters.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
            ++pos;

        return pos > start;
    }

    bool skipSection (std::string_view opening, std::string_view closing)
    {
        // The search for the closing token starts after the opening token, so "<!-->" and "<?>" do
        // not close themselves. A section with no closing token refuses the whole document.
        const auto end = text.find (closing, pos + opening.size());

        if (end == std::string_view::npos)
            return false;

        pos = end + closing.size();
        return true;
    }

    // White space, comments and processing instructions (the XML declaration among them).
    bool skipMisc()
    {
        // The loop runs because comments and processing instructions may alternate with white
        // space any number of times.
        for (;;)
        {
            skipSpaces();

            if (lookingAt ("<!--"))
            {
                if (! skipSection ("<!--", "-->"))
                    return false;
            }
            else if (lookingAt ("<?"))
            {
                if (! skipSection ("<?", "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool readDigits (bool hexadecimal, size_t maxDigits)
    {
        const auto start = pos;

        // Digits are read up to maxDigits and a ';' must come next. So "&#12345678;" stops after
        // seven digits at '8' and is refused.
        while (pos < text.size() && pos - start < maxDigits
               && (hexadecimal ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[pos]) >= 0
                               : juce::CharacterFunctions::isDigit (text[pos])))
            ++pos;

        return pos > start;
    }

    // "&name;", "&#digits;" or "&#xhex;"; no code point needs more than seven decimal or six hex digits.
    bool readReference()
    {
        // This skips the '&'. "#x" is tested before "#", which would match both. An uppercase
        // "&#X41;" goes to the decimal branch and fails at the 'X'.
        ++pos;
        bool wellFormed = false;

        if (lookingAt ("#x"))
        {
            pos += 2;
            wellFormed = readDigits (true, 6);
        }
        else if (lookingAt ("#"))
        {
            ++pos;
            wellFormed = readDigits (false, 7);
        }
        else
        {
            wellFormed = readName();
        }

        if (! wellFormed || ! lookingAt (";"))
            return false;

        ++pos;
        return true;
    }

    bool readAttribute()
    {
        if (! readName())
            return false;

        skipSpaces();

        if (! lookingAt ("="))
            return false;

        ++pos;
        skipSpaces();

        if (! lookingAt ("\"") && ! lookingAt ("'"))
            return false;

        // The opening quote is kept, so the other kind of quote may appear inside the value.
        const auto quote = text[pos++];

        while (pos < text.size() && text[pos] != quote)
        {
            // A '<' inside an attribute value is not XML and is refused.
            if (text[pos] == '<')
                return false;

            if (text[pos] == '&')
            {
                if (! readReference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }

        // The value reached the end of the text without a closing quote.
        if (pos == text.size())
            return false;

        ++pos;
        return true;
    }

    bool readStartTag()
    {
        ++pos;

        if (! readName())
            return false;

        for (;;)
        {
            // An attribute must have white space before it, so <a b="1"c="2"> is refused.
            const bool spaceBefore = skipSpaces();

            if (lookingAt ("/>"))
            {
                pos += 2;
                return true;
            }

            if (lookingAt (">"))
            {
                ++pos;
                // Only elements that stay open count toward depth. With maxDepth 32, the 33rd
                // nested open tag fails.
                return ++depth <= maxDepth;
            }

            if (! spaceBefore || ! readAttribute())
                return false;
        }
    }

    bool readEndTag()
    {
        // This skips "</"; the name is checked only for its form.
        pos += 2;

        if (! readName())
            return false;

        skipSpaces();

        if (! lookingAt (">"))
            return false;

        ++pos;
        --depth;
        return true;
    }

    // The walk takes one step per call, and each character of text content advances a single byte.
    // The longer tokens are tested before "<", which would match all of them. "<!DOCTYPE" reaches
    // readStartTag and fails in readName, so a DTD is refused both here and in the prolog.
    bool readContent()
    {
        // Reaching the end of the text while depth is above 0 means an element was never closed.
        if (pos == text.size())
            return false;

        if (lookingAt ("</"))
            return readEndTag();

        if (lookingAt ("<!--"))
            return skipSection ("<!--", "-->");

        if (lookingAt ("<![CDATA["))
            return skipSection ("<![CDATA[", "]]>");

        if (lookingAt ("<?"))
            return skipSection ("<?", "?>");

        if (lookingAt ("<"))
            return readStartTag();

        if (lookingAt ("&"))
            return readReference();

        ++pos;
        return true;
    }

    std::string_view text;
    int maxDepth;
    size_t pos = 0;
    int depth = 0;
};

std::unique_ptr<juce::XmlElement> parsePlainXml (std::string_view utf8Text)
{
    if (utf8Text.substr (0, utf8ByteOrderMark.size()) == utf8ByteOrderMark)
        utf8Text.remove_prefix (utf8ByteOrderMark.size());

    // The size test comes first so that the int casts below stay in range. The character test
    // precedes the walker so that the walker only ever sees valid UTF-8.
    const bool isPlainXml = utf8Text.size() <= (size_t) std::numeric_limits<int>::max() && isXmlCharacterText (utf8Text)
                            && PlainXmlWalker (utf8Text, maxNestingDepth).walkDocument();

    if (! isPlainXml)
        return {};

    return juce::parseXML (juce::String::fromUTF8 (utf8Text.data(), (int) utf8Text.size()));
}
} // namespace

std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& utf8Text)
{
    // A MemoryBlock need not end in a zero byte, so the view takes its size explicitly.
    return parsePlainXml ({ static_cast<const char*> (utf8Text.getData()), utf8Text.getSize() });
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // getNumBytesAsUTF8 leaves out the terminating zero, which would otherwise fail the
    // control-character test.
    return parsePlainXml ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
}

juce::MemoryBlock withInvalidCharactersReplaced (const juce::MemoryBlock& utf8Text)
{
    const std::string_view text { static_cast<const char*> (utf8Text.getData()), utf8Text.getSize() };
    // The given size is only a starting capacity. A replaced byte takes two or three bytes of
    // UTF-8, so the output can grow longer than the input.
    juce::MemoryOutputStream repaired (text.size());

    for (size_t pos = 0; pos < text.size();)
    {
        if (const auto length = xmlCharacterLength (text, pos); length > 0)
        {
            repaired.write (text.data() + pos, length);
            pos += length;
            continue;
        }

        // Only the one failing byte is consumed, so a bad lead byte followed by good text resumes
        // at the next byte. For example, a lone 0xE9 becomes U+00E9, written as C3 A9. The bytes
        // 0x85 and 0x01 each become U+FFFD.
        const auto byte = static_cast<unsigned char> (text[pos++]);
        const auto replacement = byte >= 0xa0 ? (juce::juce_wchar) byte : (juce::juce_wchar) 0xfffd;
        repaired << juce::String::charToString (replacement);
    }

    return repaired.getMemoryBlock();
}
} // namespace UntrustedXml
