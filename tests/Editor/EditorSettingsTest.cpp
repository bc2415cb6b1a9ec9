/*
 * Tests how EditorSettings loads and saves the stored window width, and how PanelLayout picks the
 * opening width. Each case runs in its own ScopedHome, so the settings file and its folder start
 * absent. Loads are checked against hand-written, malformed and special files placed at the
 * settings path. Saves are checked for creating the folder, changing only the width, leaving a
 * file that already holds the same width alone, and failing quietly when the folder cannot be
 * made.
 */
#include "Editor/EditorSettings.h"
#include "Editor/PanelLayout.h"

#include "EditorTestSupport.h"

#include <sys/stat.h>

// The stored text is read by its leading digits, minus sign included. "1500px" gives 1500 and
// "-20" gives -20. Text with no leading digits, such as "wide" or an empty value, gives 0, while
// no file at all gives the default of 1000.
TEST (EditorSettings, StoredWidthIsReadByItsLeadingDigits)
{
    struct Case
    {
        // No file is written at all, which is not the same as the empty-string case: that one
        // writes a well-formed file whose value is empty.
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

// Unlike an empty stored value, which reads as 0, a file that is not a complete PROPERTIES
// document reads as the default width. This covers an empty file, key=value text, XML cut off
// before its closing tag and binary bytes.
TEST (EditorSettings, FilesThatAreNotSettingsReadAsNoStoredWidth)
{
    for (const auto* content :
         { "", "windowWidth=1500", "<PROPERTIES><VALUE name=\"windowWidth\" val=\"1500\"", "\x89PNG\r\n" })
    {
        ScopedHome home;
        home.writeSettings (content);
        EXPECT_EQ (EditorSettings::loadWindowWidth(), EditorSettings::defaultWindowWidth) << content;
    }

    ScopedHome home;
    // A directory at the file's own path must read like a missing file.
    home.settingsFile().createDirectory(); // a folder where the file should be
    EXPECT_EQ (EditorSettings::loadWindowWidth(), EditorSettings::defaultWindowWidth);
}

TEST (EditorSettings, FirstSaveCreatesTheFolderAndTheFileAndLaterSavesReplaceTheWidth)
{
    ScopedHome home;
    // The first save has to create the settings folder itself, because a fresh home has none.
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

// The hand-written text has no XML declaration or indentation, unlike what the framework writes.
TEST (EditorSettings, SavingTheStoredWidthAgainLeavesTheFileUntouched)
{
    ScopedHome home;
    // Written by hand, so that any rewrite by the framework would change its bytes.
    const juce::String handWritten =
        "<PROPERTIES><VALUE name=\"windowWidth\" val=\"1500\"/><VALUE name=\"other\" val=\"kept\"/></PROPERTIES>";
    home.writeSettings (handWritten);

    EditorSettings::saveWindowWidth (1500);
    EXPECT_EQ (home.settingsFile().loadFileAsString(), handWritten);

    // A different width does rewrite the file, but the unrelated "other" entry must survive the
    // rewrite.
    EditorSettings::saveWindowWidth (1600);
    EXPECT_EQ (EditorSettings::loadWindowWidth(), 1600);
    const auto xml = juce::parseXML (home.settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByAttribute ("name", "other")->getStringAttribute ("val"), "kept");
}

// A settings file is outside data: one that is not a small regular file of plain XML reads as no stored width,
// at once, and the next save replaces it only where it is a regular file.
TEST (EditorSettings, HostileSettingsFilesReadAsNoStoredWidth)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        // The pipe and the link keep reading as the default of 1000 even after saving 1200, so the
        // save must leave them in place.
        int widthAfterSave; // a regular file is replaced; anything else stays as it is
    };
    const Case cases[] {
        { "nested 50,000 elements deep",
          [] (const juce::File& file)
          {
              // A valid width entry comes first; the 50,000 nested elements after it must still
              // make the whole file read as the default rather than 1500.
              file.replaceWithText ("<PROPERTIES><VALUE name=\"windowWidth\" val=\"1500\"/>"
                                    + juce::String::repeatedString ("<a>", 50000)
                                    + juce::String::repeatedString ("</a>", 50000) + "</PROPERTIES>");
          },
          1200 },
        { "larger than any settings file",
          [] (const juce::File& file)
          {
              // More than 70,000 characters inside a comment; the width entry before it must not
              // be read.
              file.replaceWithText ("<PROPERTIES><VALUE name=\"windowWidth\" val=\"1500\"/><!--"
                                    + juce::String::repeatedString ("x", 70000) + "--></PROPERTIES>");
          },
          1200 },
        { "a pipe with no writer",
          [] (const juce::File& file) { ASSERT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0); }, 1000 },
        { "a link to an endless device",
          [] (const juce::File& file) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true)); },
          1000 },
    };

    for (const auto& c : cases)
    {
        ScopedHome home;
        home.settingsFolder().createDirectory();
        c.make (home.settingsFile());

        EXPECT_EQ (EditorSettings::loadWindowWidth(), EditorSettings::defaultWindowWidth) << c.what;
        EditorSettings::saveWindowWidth (1200);
        EXPECT_EQ (EditorSettings::loadWindowWidth(), c.widthAfterSave) << c.what;
    }
}

// A window opens within the screen's work area where the minimum width allows, so its corner can be reached.
TEST (EditorSettings, TheOpeningWidthFitsTheScreen)
{
    struct Case
    {
        int stored, workAreaWidth, workAreaHeight, expected;
    };
    // 2000 on a 1024-wide area is cut to 1024, but the 500-pixel-high area cuts 1500 to 1226 by
    // height. The 800 minimum wins over a 640-wide area and lifts a stored 500.
    const Case cases[] {
        { 2000, 2560, 1600, 2000 }, { 2000, 1024, 768, 1024 },  { 1500, 1920, 500, 1226 }, { 2000, 640, 480, 800 },
        { 500, 2560, 1600, 800 },   { 1234, 1920, 1040, 1234 }, { 5000, 1366, 728, 1366 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PanelLayout::openingWidth (c.stored, c.workAreaWidth, c.workAreaHeight), c.expected)
            << c.stored << " on " << c.workAreaWidth << " x " << c.workAreaHeight;
}

// A save that cannot make its folder must not throw, and must leave the blocking file as it was.
// Once that file is gone, the next save succeeds, so the failure leaves no state behind.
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
