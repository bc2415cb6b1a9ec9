#include "Editor/EditorSettings.h"

#include "EditorTestSupport.h"

TEST (EditorSettings, StoredWidthIsReadByItsLeadingDigits)
{
    struct Case
    {
        const char* stored; // nullptr: no file
        int width;
    };

    const Case cases[] = {
        { nullptr, 1000 }, { "1500", 1500 }, { "1500px", 1500 }, { "wide", 0 }, { "-20", -20 }, { "", 0 },
    };

    for (const auto& c : cases)
    {
        ScopedHome home;

        if (c.stored != nullptr)
            home.storeWidthText (c.stored);

        EXPECT_EQ (EditorSettings::loadWindowWidth(), c.width) << (c.stored != nullptr ? c.stored : "no file");
    }
}

TEST (EditorSettings, FilesThatAreNotSettingsReadAsNoStoredWidth)
{
    for (const auto* content : { "", "windowWidth=1500", "<PROPERTIES><VALUE name=\"windowWidth\" val=\"1500\"", "\x89PNG\r\n" })
    {
        ScopedHome home;
        home.writeSettings (content);
        EXPECT_EQ (EditorSettings::loadWindowWidth(), EditorSettings::defaultWindowWidth) << content;
    }

    ScopedHome home;
    home.settingsFile().createDirectory(); // a folder where the file should be
    EXPECT_EQ (EditorSettings::loadWindowWidth(), EditorSettings::defaultWindowWidth);
}

TEST (EditorSettings, FirstSaveCreatesTheFolderAndTheFileAndLaterSavesReplaceTheWidth)
{
    ScopedHome home;
    ASSERT_FALSE (home.settingsFolder().exists());

    EditorSettings::saveWindowWidth (1234);
    ASSERT_TRUE (home.settingsFile().existsAsFile());
    EXPECT_EQ (EditorSettings::loadWindowWidth(), 1234);

    const auto xml = juce::parseXML (home.settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    EXPECT_EQ (xml->getChildByAttribute ("name", "windowWidth")->getStringAttribute ("val"), "1234");

    EditorSettings::saveWindowWidth (800);
    EXPECT_EQ (EditorSettings::loadWindowWidth(), 800);
}

TEST (EditorSettings, SavingTheStoredWidthAgainLeavesTheFileUntouched)
{
    ScopedHome home;
    // Written by hand, so that any rewrite by the framework would change its bytes.
    const juce::String handWritten = "<PROPERTIES><VALUE name=\"windowWidth\" val=\"1500\"/><VALUE name=\"other\" val=\"kept\"/></PROPERTIES>";
    home.writeSettings (handWritten);

    EditorSettings::saveWindowWidth (1500);
    EXPECT_EQ (home.settingsFile().loadFileAsString(), handWritten);

    EditorSettings::saveWindowWidth (1600);
    EXPECT_EQ (EditorSettings::loadWindowWidth(), 1600);
    EXPECT_EQ (EditorSettings::openEditorSettings()->getValue ("other"), "kept");
}

TEST (EditorSettings, AFolderThatCannotBeMadeLosesTheWriteQuietlyAndTheNextWriteSucceeds)
{
    ScopedHome home;
    // A regular file where the folder should be; root may write anywhere else.
    home.settingsFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (home.settingsFolder().replaceWithText ("not a folder"));

    EditorSettings::saveWindowWidth (1500);
    EXPECT_EQ (EditorSettings::loadWindowWidth(), EditorSettings::defaultWindowWidth);
    EXPECT_EQ (home.settingsFolder().loadFileAsString(), "not a folder");

    ASSERT_TRUE (home.settingsFolder().deleteFile());
    EditorSettings::saveWindowWidth (1500);
    EXPECT_EQ (EditorSettings::loadWindowWidth(), 1500);
}
