/*
 * Checks the hosted plug-in's parameters as a VST3 host sees them: the eleven own parameters in
 * order, each with its automation number, name, default text and step count, followed by the
 * wrapper's bypass. Further tests check that normalised host values show as the plug-in's text,
 * that text sets and settles values, and that unknown IDs or unreadable text throw HostError. The
 * expected automation numbers are computed here from the string IDs, so they follow any change to
 * an ID. The value tests share one loaded plug-in and change it, so each case sets what it then
 * reads.
 */
#include "HostTestSupport.h"

#include <cstdint>

namespace
{
// Hosts store automation by parameter number. The VST3 wrapper derives each number from the string ID:
// the ID's 32-bit string hash (h = 31 h + c) with the top bit cleared.
std::uint32_t expectedVst3Number (const std::string& id)
{
    std::uint32_t hash = 0;

    // Casting to unsigned char adds each byte as 0 to 255, so bytes above 127 cannot subtract. For
    // "vu": h = 118, then 118 * 31 + 117 = 3775, and the mask leaves it as is.
    for (const auto c : id)
        hash = hash * 31 + static_cast<unsigned char> (c);

    // Clearing the top bit keeps every number in 0 to 0x7fffffff.
    return hash & 0x7fffffffu;
}

// A step count of zero marks a continuous parameter; discrete ones carry their real count.
constexpr int continuous = 0;

struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* defaultText;
    int numSteps;
};

// The order here must match the plug-in's parameter indices, which the test checks one by one.
const ExpectedParameter expectedParameters[] = {
    { "input", "Input", "0.00", continuous },
    { "predelay", "Predelay", "0.0", continuous },
    { "decay", "Decay", "2.50", continuous },
    { "tone", "Tone", "50.0", continuous },
    { "spread", "Spread", "100.0", continuous },
    { "mix", "Mix", "35.0", continuous },
    { "output", "Output", "0.00", continuous },
    { "cut80", "80Hz Cut", "0", 4 },
    { "character", "Character", "On", 2 },
    { "vu", "VU", "Off", 2 },
    { "power", "Power", "On", 2 },
};

using HostedParameterTest = LoadedPluginTest;
// Its tests change values; each sets what it checks.
using HostedParameterValueTest = LoadedPluginTest;
} // namespace

TEST_F (HostedParameterTest, ElevenParametersInOrderThenTheWrappersBypass)
{
    const auto parameters = plugin->parameters();
    constexpr auto numOwn = std::size (expectedParameters);

    // The one extra entry is the wrapper's bypass, which must come after all of the plug-in's own
    // parameters.
    ASSERT_EQ (parameters.size(), numOwn + 1);

    for (std::size_t i = 0; i < numOwn; ++i)
    {
        const auto& expected = expectedParameters[i];
        const auto& parameter = parameters[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter.vst3Id, expectedVst3Number (expected.id));
        EXPECT_EQ (parameter.name, expected.name);
        EXPECT_EQ (parameter.label, "");
        EXPECT_EQ (parameter.defaultText, expected.defaultText);
        // The current text must still equal the default, so nothing in this suite may move these
        // parameters before this test runs.
        EXPECT_EQ (parameter.text, expected.defaultText);
        EXPECT_EQ (parameter.isDiscrete, expected.numSteps != continuous);

        // The step count is compared only for discrete parameters; the count a continuous one
        // reports is not checked.
        if (expected.numSteps != continuous)
        {
            EXPECT_EQ (parameter.numSteps, expected.numSteps);
        }

        EXPECT_TRUE (parameter.isAutomatable);
        EXPECT_FALSE (parameter.isBypass);
        EXPECT_EQ (plugin->parameter (expected.id).index, static_cast<int> (i));
    }

    const auto& bypass = parameters.back();
    EXPECT_EQ (bypass.name, "Bypass");
    EXPECT_TRUE (bypass.isBypass);
    EXPECT_EQ (bypass.text, "Off");
    EXPECT_EQ (bypass.numSteps, 2);
    EXPECT_TRUE (bypass.isAutomatable);
    // The bypass is looked up by the wrapper's ID and must sit at index 11, just past the own
    // parameters.
    EXPECT_EQ (plugin->parameter (HostedPlugin::bypassId).index, static_cast<int> (numOwn));
}

TEST_F (HostedParameterValueTest, HostValuesShowAsThePluginsText)
{
    struct Case
    {
        const char* id;
        float normalisedValue;
        const char* text;
    };

    // The four steps of cut80 lie at 0, 1/3, 2/3 and 1, and each shows one of its four texts.
    // Decay's range runs from 0.50 to 8.00. The middle of input's range shows 0.00. Mix shows one
    // decimal place.
    const Case cases[] = {
        { "cut80", 0.0f, "0" },    { "cut80", 1.0f / 3.0f, "-4" }, { "cut80", 2.0f / 3.0f, "-10" },
        { "cut80", 1.0f, "-16" },  { "decay", 0.0f, "0.50" },      { "decay", 1.0f, "8.00" },
        { "input", 0.5f, "0.00" }, { "mix", 0.1234f, "12.3" },     { "power", 0.0f, "Off" },
    };

    for (const auto& c : cases)
    {
        plugin->setParameterValue (c.id, c.normalisedValue);
        EXPECT_EQ (plugin->parameter (c.id).text, c.text) << c.id << " at " << c.normalisedValue;
    }
}

TEST_F (HostedParameterValueTest, TextSetsTheValueItNames)
{
    struct Case
    {
        const char* id;
        const char* text;
        const char* settledText;
    };

    // Out-of-range text is clamped rather than refused: decay 20 settles at the 8.00 maximum and
    // predelay -5 at 0.0. "on" is read as "On".
    const Case cases[] = {
        { "mix", "12", "12.0" },   { "decay", "20", "8.00" }, { "predelay", "-5", "0.0" }, { "cut80", "-10", "-10" },
        { "power", "Off", "Off" }, { "power", "on", "On" },   { "bypass", "On", "On" },    { "bypass", "Off", "Off" },
    };

    for (const auto& c : cases)
    {
        // setParameterText returns the settled text, and that text is then read back through
        // parameter() as well.
        EXPECT_EQ (plugin->setParameterText (c.id, c.text), c.settledText) << c.id << " = " << c.text;
        EXPECT_EQ (plugin->parameter (c.id).text, c.settledText) << c.id << " = " << c.text;
    }
}

TEST_F (HostedParameterValueTest, RefusesUnknownIdsAndUnreadableText)
{
    // Text that names no step, such as "-3" for cut80, is refused rather than snapped to a nearby
    // step.
    const std::pair<const char*, const char*> refused[] = {
        { "reverb", "1" }, { "mix", "lots" }, { "mix", "" }, { "cut80", "-3" }, { "power", "maybe" },
    };

    for (const auto& [id, text] : refused)
        EXPECT_THROW (plugin->setParameterText (id, text), HostError) << id << " = " << text;
}
