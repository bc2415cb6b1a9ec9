#include "Presets/Model/PresetExchangeFile.h"
#include "Presets/Model/PresetTestSupport.h"
#include "Presets/Model/UserPresetStore.h"
#include "Support/GrowthCheck.h"

// Preset files come from other people and the store from other processes: each is read in time linear in its
// size, so a hostile file or a store of many presets never freezes the host.
namespace
{
using PresetFileGrowthTest = PresetTest;

juce::String storeOfPresets (size_t count)
{
    juce::String text ("<UserPresets>");

    for (size_t i = 0; i < count; ++i)
        text << "<Preset name=\"Preset " << (int) i << "\" state=\"&lt;Parlotta/&gt;\"/>";

    return text + "</UserPresets>";
}

TEST_F (PresetFileGrowthTest, ExchangeFilesDenseWithCharacterReferences)
{
    const auto file = exchangeFile ("Dense.qvpreset");
    const GrowthCheck growth { [&] (size_t bytes)
                               {
                                   file.replaceWithText ("<QuorvanePreset name=\"Dense\" state=\""
                                                         + juce::String::repeatedString ("x&amp;", (int) (bytes / 6))
                                                         + "\"/>");
                               },
                               [&]
                               {
                                   EXPECT_FALSE (PresetExchangeFile::read (file).has_value());
                               } };

    EXPECT_EQ (growth.steepSteps (480 * 1024, 3), "") << "up to the largest exchange file read";
}

TEST_F (PresetFileGrowthTest, AStoreOfManyPresets)
{
    const GrowthCheck growth { [] (size_t count) { writeStore (storeOfPresets (count)); },
                               []
                               {
                                   EXPECT_FALSE (UserPresetStore (storeFile()).getPresets().empty());
                               } };

    EXPECT_EQ (growth.steepSteps (1000, 3), "");
}

// An instance takes in what another instance changed before its own change: matching its list to the new one.
TEST_F (PresetFileGrowthTest, FollowingAnotherInstancesChange)
{
    const GrowthCheck growth { [] (size_t count) { writeStore (storeOfPresets (count)); },
                               []
                               {
                                   UserPresetStore stale (storeFile());
                                   UserPresetStore other (storeFile());
                                   {
                                       UserPresetStore::Update change (other);
                                       change.presets().push_back ({ "Added", "<Parlotta/>" });
                                       ASSERT_TRUE (change.commit());
                                   }
                                   UserPresetStore::Update following (stale);
                                   EXPECT_EQ (following.whereIsNow (0), 0);
                               } };

    EXPECT_EQ (growth.steepSteps (1000, 3), "");
}
} // namespace
