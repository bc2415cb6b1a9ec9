/*
 * Saves and restores component state between two instances of the bundle that are loaded once per
 * suite. The plug-in's XML is wrapped by pluginStateBlob and set on the source, then checked both
 * through the parameter texts and in the saved XML. The second test also turns on the bypass,
 * which is stored in the wrapper's trailing block. It restores the saved state into the
 * destination and expects every value, every text, the preset name and the resaved bytes to match.
 * Because both instances are shared, each test first sets the full state it depends on.
 */
#include "HostTestSupport.h"
#include "StateBlob.h"

#include <algorithm>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Every parameter away from its default, and a preset name, as the plug-in itself writes its state.
const std::string nonDefaultStateXml = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                       R"(<Parlotta currentPreset="Hall of Tests">)"
                                       R"(<PARAM id="input" value="-3.5"/><PARAM id="predelay" value="42.5"/>)"
                                       R"(<PARAM id="decay" value="6.25"/><PARAM id="tone" value="12.5"/>)"
                                       R"(<PARAM id="spread" value="37.5"/><PARAM id="mix" value="80.0"/>)"
                                       R"(<PARAM id="output" value="2.25"/><PARAM id="cut80" value="2.0"/>)"
                                       R"(<PARAM id="character" value="0.0"/><PARAM id="vu" value="1.0"/>)"
                                       R"(<PARAM id="power" value="0.0"/></Parlotta>)";

// These are the texts the host shows for the XML values. cut80's value 2.0 is its third step,
// "-10"; character 0.0 reads Off and vu 1.0 reads On.
const std::pair<const char*, const char*> nonDefaultTexts[] = {
    { "input", "-3.50" },   { "predelay", "42.5" }, { "decay", "6.25" },  { "tone", "12.5" },
    { "spread", "37.5" },   { "mix", "80.0" },      { "output", "2.25" }, { "cut80", "-10" },
    { "character", "Off" }, { "vu", "On" },         { "power", "Off" },
};

// A state that includes the wrapper's block ends with these bytes.
constexpr const char* wrapperBlockMarker = "JUCEPrivateData";

bool endsWith (const Bytes& bytes, const std::string& suffix)
{
    // Checking the size first keeps the iterator subtraction from reaching before begin().
    return bytes.size() >= suffix.size()
           && std::equal (suffix.begin(), suffix.end(), bytes.end() - static_cast<std::ptrdiff_t> (suffix.size()));
}

// Two instances: a state saved by one is restored into the other.
class HostedStateTest : public testing::Test
{
protected:
    // Both instances are created once for the whole suite, so state set by one test stays for the
    // next.
    static void SetUpTestSuite()
    {
        source = std::make_unique<HostedPlugin> (bundlePath, testSampleRate, testBlockSize);
        destination = std::make_unique<HostedPlugin> (bundlePath, testSampleRate, testBlockSize);
    }

    static void TearDownTestSuite()
    {
        // The instances are destroyed in reverse order of their creation.
        destination.reset();
        source.reset();
    }

    void SetUp() override
    {
        // Asserting here stops each test before it can dereference an instance that failed to
        // load.
        ASSERT_NE (source, nullptr) << "the bundle did not load: " << bundlePath;
        ASSERT_NE (destination, nullptr);
    }

    static inline std::unique_ptr<HostedPlugin> source, destination;
};
} // namespace

TEST_F (HostedStateTest, RestoresThePluginsOwnStateWithoutTheWrappersBlock)
{
    // The blob holds only the plug-in's own state, with no wrapper block after it.
    source->setComponentState (pluginStateBlob (nonDefaultStateXml));

    for (const auto& [id, text] : nonDefaultTexts)
        EXPECT_EQ (source->parameter (id).text, text) << id;

    const auto saved = pluginStateXml (source->componentState());
    ASSERT_TRUE (saved.has_value());
    // The preset name is not a parameter, so it can only be checked in the saved XML.
    EXPECT_NE (saved->find (R"(currentPreset="Hall of Tests")"), std::string::npos) << *saved;
}

TEST_F (HostedStateTest, SavedStateRestoresAnotherInstanceExactly)
{
    source->setComponentState (pluginStateBlob (nonDefaultStateXml));
    source->setParameterText (HostedPlugin::bypassId, "On");

    const auto saved = source->componentState();

    // The plug-in's blob comes first; the wrapper's private block, holding the bypass state, follows it.
    const auto xml = pluginStateXml (saved);
    ASSERT_TRUE (xml.has_value());
    // The plug-in's blob is 8 bytes before the XML, then the XML, then a zero byte. For example,
    // 500 characters of XML give 509 bytes, so saved[508] must be 0.
    const auto blobSize = 8 + xml->size() + 1;
    // Strictly greater, because the wrapper's block must follow the plug-in's blob.
    ASSERT_GT (saved.size(), blobSize);
    EXPECT_EQ (saved[blobSize - 1], 0);
    EXPECT_TRUE (endsWith (saved, wrapperBlockMarker));

    // The whole saved state is restored, wrapper block included, so the bypass travels with it.
    destination->setComponentState (saved);

    const auto expected = source->parameters();
    const auto restored = destination->parameters();
    ASSERT_EQ (restored.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        // Normalised values must match exactly, not within a tolerance.
        EXPECT_EQ (restored[i].value, expected[i].value) << expected[i].name;
        EXPECT_EQ (restored[i].text, expected[i].text) << expected[i].name;
    }

    EXPECT_EQ (destination->parameter (HostedPlugin::bypassId).text, "On");

    const auto resaved = destination->componentState();
    const auto resavedXml = pluginStateXml (resaved);
    ASSERT_TRUE (resavedXml.has_value());
    EXPECT_NE (resavedXml->find (R"(currentPreset="Hall of Tests")"), std::string::npos) << *resavedXml;
    // The resaved bytes must equal the saved ones, so a restore followed by a save loses nothing.
    EXPECT_EQ (resaved, saved);
}
