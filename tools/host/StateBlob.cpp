/*
 * Reads and writes the plug-in's own header at the front of a component state: the four-byte
 * magic, the XML length as a little-endian 32-bit number, then the text. pluginStateXml accepts
 * only a length that fits in the bytes after the header. pluginStateBlob builds the same layout
 * and ends it with a zero byte.
 */
#include "StateBlob.h"

#include <algorithm>

namespace
{
constexpr std::size_t headerSize = 8;

std::uint32_t readLittleEndian32 (const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t> (bytes[0]) | static_cast<std::uint32_t> (bytes[1]) << 8
           | static_cast<std::uint32_t> (bytes[2]) << 16 | static_cast<std::uint32_t> (bytes[3]) << 24;
}
} // namespace

std::optional<std::string> pluginStateXml (const std::vector<std::uint8_t>& componentState)
{
    // The state must hold at least one byte past the header. Only the four magic characters are
    // compared, never the literal's terminating zero.
    if (componentState.size() <= headerSize
        || ! std::equal (componentState.begin(), componentState.begin() + 4, "VC2!"))
        return std::nullopt;

    const auto textLength = readLittleEndian32 (componentState.data() + 4);

    // The length may run up to the last byte, so the trailing zero is not checked. A 20-byte state
    // allows at most 12 characters.
    if (textLength == 0 || textLength > componentState.size() - headerSize)
        return std::nullopt;

    const auto* text = reinterpret_cast<const char*> (componentState.data() + headerSize);
    return std::string (text, textLength);
}

std::vector<std::uint8_t> pluginStateBlob (const std::string& xml)
{
    std::vector<std::uint8_t> blob { 'V', 'C', '2', '!' };

    // The shifts 0, 8, 16 and 24 write the lowest byte first, so a length of 300 becomes 2C 01 00
    // 00.
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back (static_cast<std::uint8_t> (xml.size() >> shift));

    blob.insert (blob.end(), xml.begin(), xml.end());
    blob.push_back (0);
    return blob;
}
