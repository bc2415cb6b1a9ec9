#include "HostTestSupport.h"

#include <cstdint>

namespace
{
constexpr std::uint32_t fourCharCode (const char (&code)[5])
{
    return static_cast<std::uint32_t> (code[0]) << 24 | static_cast<std::uint32_t> (code[1]) << 16
           | static_cast<std::uint32_t> (code[2]) << 8 | static_cast<std::uint32_t> (code[3]);
}

// Hosts identify the module by a hash of its 16-byte class ID, which the VST3 wrapper builds from a fixed
// eight-byte prefix followed by the manufacturer code and the plug-in code.
int expectedUniqueId()
{
    const std::uint32_t classIdWords[] = { 0xABCDEF01, 0x9182FAEB, fourCharCode ("Qvrn"), fourCharCode ("Prlt") };
    std::uint32_t hash = 0;

    for (const auto word : classIdWords)
        hash = hash * 31 + word;

    return static_cast<int> (hash);
}

using HostedIdentityTest = LoadedPluginTest;
} // namespace

TEST_F (HostedIdentityTest, IdentifiesItselfAsTheParlottaEffect)
{
    const auto identity = plugin->identity();

    EXPECT_EQ (identity.name, "Parlotta");
    EXPECT_EQ (identity.vendor, "Quorvane");
    EXPECT_EQ (identity.version, PARLOTTA_VERSION);
    EXPECT_EQ (identity.category, "Fx");
    EXPECT_EQ (identity.format, "VST3");
    EXPECT_EQ (identity.uniqueId, expectedUniqueId());
    EXPECT_FALSE (identity.isInstrument);
    EXPECT_FALSE (identity.acceptsMidi);
    EXPECT_FALSE (identity.producesMidi);
}

TEST_F (HostedIdentityTest, OffersOneStereoInputAndOneStereoOutput)
{
    const auto buses = plugin->buses();

    ASSERT_EQ (buses.size(), 2u);
    EXPECT_TRUE (buses[0].isInput);
    EXPECT_EQ (buses[0].name, "Input");
    EXPECT_EQ (buses[0].numChannels, 2);
    EXPECT_FALSE (buses[1].isInput);
    EXPECT_EQ (buses[1].name, "Output");
    EXPECT_EQ (buses[1].numChannels, 2);
}

TEST_F (HostedIdentityTest, AcceptsStereoToStereoOnly)
{
    const auto checks = plugin->layoutChecks();

    ASSERT_FALSE (checks.empty());

    for (const auto& check : checks)
        EXPECT_EQ (check.accepted, check.input == "Stereo" && check.output == "Stereo")
            << check.input << " -> " << check.output;
}

TEST_F (HostedIdentityTest, ReportsTailLatencyAndItsSingleProgram)
{
    // The tail covers the longest decay (8 s) behind the longest pre-delay (100 ms).
    EXPECT_NEAR (plugin->tailSeconds(), 8.1, 1.0e-3);
    EXPECT_EQ (plugin->latencySamples(), 0);

    const auto programs = plugin->programNames();
    ASSERT_EQ (programs.size(), 1u);
    EXPECT_FALSE (programs.front().empty());
}
