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
    if (componentState.size() <= headerSize || ! std::equal (componentState.begin(), componentState.begin() + 4, "VC2!"))
        return std::nullopt;

    const auto textLength = readLittleEndian32 (componentState.data() + 4);

    if (textLength == 0 || textLength > componentState.size() - headerSize)
        return std::nullopt;

    const auto* text = reinterpret_cast<const char*> (componentState.data() + headerSize);
    return std::string (text, textLength);
}
