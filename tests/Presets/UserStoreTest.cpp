/*
 * Tests the user preset store through PresetManager. Each test starts from the fixture's deleted
 * store file, drives one or more managers the way the editor does, and then checks both the
 * manager's in-memory list and the XML file on disk. The helpers below re-read that file on every
 * call, independently of any manager, so the assertions see exactly what another process would
 * find. The cases cover saving, overwriting, copying, deleting with index clamping, damaged stores
 * that must stay byte-for-byte as they were, a file or folder blocking the store, failing writes,
 * and two managers sharing one file.
 */
#include "Presets/PresetTestSupport.h"

#if JUCE_LINUX || JUCE_MAC
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
using UserPresetStoreTest = PresetTest;

// User presets follow the factory bank, so the user ones are the indices from
// getNumFactoryPresets() up to getNumPresets(), in the manager's own order.
std::vector<juce::String> userPresetNames (const PresetManager& manager)
{
    std::vector<juce::String> names;
    for (int index = manager.getNumFactoryPresets(); index < manager.getNumPresets(); ++index)
        names.push_back (manager.getPresetName (index));
    return names;
}

// The "Preset" elements of the store file, in order.
std::vector<juce::XmlElement> storedPresets()
{
    std::vector<juce::XmlElement> presets;
    // parseXML gives null for a missing or unparsable file, so an absent store yields an empty
    // list instead of a failure. Every child of the root is copied, whatever its tag.
    if (const auto root = juce::parseXML (storeFile()))
        for (const auto* element : root->getChildIterator())
            presets.push_back (*element);
    return presets;
}

std::vector<juce::String> storedNames()
{
    std::vector<juce::String> names;
    for (const auto& preset : storedPresets())
        names.push_back (preset.getStringAttribute ("name"));
    return names;
}

// The plain value of one parameter in the stored snapshot of the named preset.
float storedValue (const juce::String& presetName, const juce::String& parameterId)
{
    // The "state" attribute holds a whole XML document as escaped text, so it is parsed a second
    // time and the parameter is found by its "id" attribute. Returning NaN when any step is
    // missing makes EXPECT_FLOAT_EQ fail instead of matching some default.
    for (const auto& preset : storedPresets())
        if (preset.getStringAttribute ("name") == presetName)
            if (const auto state = juce::parseXML (preset.getStringAttribute ("state")))
                if (const auto* parameter = state->getChildByAttribute ("id", parameterId))
                    return (float) parameter->getDoubleAttribute ("value");

    return std::numeric_limits<float>::quiet_NaN();
}

// Raw bytes, so the tests can tell that a file was left exactly as it was, not merely read back to
// the same content.
juce::MemoryBlock storeBytes()
{
    juce::MemoryBlock bytes;
    storeFile().loadFileAsData (bytes);
    return bytes;
}

TEST_F (UserPresetStoreTest, SavingAsNewCreatesTheStoreThatTheNextEditorReads)
{
    auto manager = openEditor();
    // The fixture deleted the store, so all 30 presets are factory ones and the first user preset
    // takes index 30.
    ASSERT_EQ (manager->getNumPresets(), 30);
    ASSERT_FALSE (storeFile().exists());

    setPlain ("decay", 1.0f);
    manager->saveAsNewPreset ("Mine");

    EXPECT_EQ (manager->getCurrentPresetIndex(), 30);
    EXPECT_EQ (manager->getCurrentPresetName(), "Mine");
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_EQ (currentPresetProperty(), "Default") << "saving as new does not rename the loaded preset";

    ASSERT_TRUE (storeFile().existsAsFile());
    EXPECT_EQ (storeFile().getParentDirectory().getFileName(), "Quorvane");
    const auto root = juce::parseXML (storeFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "UserPresets");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* element = root->getChildElement (0);
    EXPECT_EQ (element->getTagName(), "Preset");
    ASSERT_EQ (element->getNumAttributes(), 2);
    EXPECT_EQ (element->getAttributeName (0), "name");
    EXPECT_EQ (element->getAttributeName (1), "state");
    EXPECT_EQ (element->getAttributeValue (0), "Mine");
    EXPECT_TRUE (element->getAttributeValue (1).startsWith ("<?xml")) << "a whole XML document";
    // The raw text is checked for CRLF line endings, which parsing back would hide.
    EXPECT_TRUE (readStore().contains ("\r\n"));
    EXPECT_FLOAT_EQ (storedValue ("Mine", "decay"), 1.0f);

    // Reopening keeps the preset loaded last; loading the user preset brings its values and its name.
    manager.reset();
    // The tree's preset property still says "Default", so openEditor restores that name instead of
    // loading preset 0 or the new preset.
    auto reopened = openEditor();
    EXPECT_EQ (reopened->getCurrentPresetName(), "Default");
    EXPECT_EQ (userPresetNames (*reopened), std::vector<juce::String> { "Mine" });

    // Decay is moved away first, so reading 1.0 after the load can only come from the stored
    // snapshot.
    setPlain ("decay", 5.0f);
    reopened->loadPreset (30);
    EXPECT_FLOAT_EQ (plain ("decay"), 1.0f);
    EXPECT_EQ (currentPresetProperty(), "Mine");
    EXPECT_EQ (reopened->getCurrentPresetIndex(), 30);
}

TEST_F (UserPresetStoreTest, OverwritingNeedsAUserPresetAndKeepsItsNameAndPlace)
{
    auto manager = openEditor();
    // With the factory preset "Default" current, this save must write nothing. The property is
    // then pointed at a name no preset has, which leaves index -1 and makes the second save a
    // no-op as well.
    manager->saveCurrentPreset();
    processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);
    manager->restoreCurrentPresetFromState();
    ASSERT_EQ (manager->getCurrentPresetIndex(), -1);
    manager->saveCurrentPreset();
    EXPECT_FALSE (storeFile().exists()) << "neither a factory preset nor no preset is overwritten";
    EXPECT_EQ (manager->getNumUserPresets(), 0);

    manager->saveAsNewPreset ("First");
    manager->saveAsNewPreset ("Second");
    // Index 30 is "First". The edit is flushed into the state tree, as the tree's timer would do,
    // before the modified flag is read.
    manager->loadPreset (30);
    setPlain ("tone", 12.0f);
    flushParametersToState();
    ASSERT_TRUE (manager->isCurrentPresetModified());

    manager->saveCurrentPreset();

    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_EQ (manager->getCurrentPresetIndex(), 30);
    EXPECT_EQ (userPresetNames (*manager), (std::vector<juce::String> { "First", "Second" }));
    EXPECT_FLOAT_EQ (storedValue ("First", "tone"), 12.0f);
    // "Second" keeps the tone it was saved with, so overwriting "First" did not touch its
    // neighbour.
    EXPECT_FLOAT_EQ (storedValue ("Second", "tone"), 73.6f);
}

TEST_F (UserPresetStoreTest, CopyingStoresTheStoredVersionOfThePreset)
{
    auto manager = openEditor();
    // The mix of 5 set after loading is an unsaved edit. Copying by index takes the stored
    // snapshot (mix 80 here), loads the copy and so discards the edit.
    manager->loadPreset (7);
    setPlain ("mix", 5.0f);

    manager->copyPreset (7, "Cathedral (Copy)");

    EXPECT_FLOAT_EQ (plain ("mix"), 80.0f) << "unsaved edits give way to the stored preset";
    EXPECT_EQ (manager->getCurrentPresetName(), "Cathedral (Copy)");
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_FLOAT_EQ (storedValue ("Cathedral (Copy)", "mix"), 80.0f);

    setPlain ("mix", 5.0f);
    // Index -1 copies the live parameter values instead. The copy lands after "Cathedral (Copy)",
    // at index 31.
    manager->copyPreset (-1, "As Is");

    EXPECT_FLOAT_EQ (plain ("mix"), 5.0f);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 31);
    EXPECT_FLOAT_EQ (storedValue ("As Is", "mix"), 5.0f);
}

TEST_F (UserPresetStoreTest, DeletingClampsTheCurrentIndexAndAppliesNothing)
{
    struct Case
    {
        int numUserPresets;
        int current; // -1: a project preset name that no longer exists
        int toDelete;
        int expectedCurrent;
        std::vector<juce::String> expectedNames;
    };
    // Worked case: with A, B and C at 30, 31 and 32 and C current, deleting 32 leaves B at 31
    // current. Deleting the only user preset at 30 falls back to 29, the last factory preset.
    const Case cases[] {
        { 1, 30, 30, 29, {} },                  // the only user preset: "Dub Chamber" becomes current
        { 3, 31, 31, 31, { "A", "C" } },        // the next one moves up into its place
        { 3, 32, 32, 31, { "A", "B" } },        // the last one: the one before it
        { 2, -1, 30, 0, { "B" } },              // no current preset: the first
        { 2, 31, 5, 31, { "A", "B" } },         // factory presets cannot be removed
        { 2, 31, 32, 31, { "A", "B" } },        // past the end
    };

    for (const auto& c : cases)
    {
        // The fixture's processor is reused across cases, so each case clears the file and builds
        // a fresh manager.
        storeFile().deleteFile();
        auto manager = makeManager();
        // Every user preset is saved with decay 2.5 and decay is then moved to 1.0. If deleting
        // reloaded any preset, decay would change, and so would the preset name held in the tree.
        setPlain ("decay", 2.5f);
        for (int i = 0; i < c.numUserPresets; ++i)
            manager->saveAsNewPreset (juce::String::charToString ('A' + i));

        if (c.current >= 0)
            manager->loadPreset (c.current);
        else
            processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);

        // Called for both branches, so the current index always follows the tree's property; for
        // "Gone" it resolves to no preset.
        manager->restoreCurrentPresetFromState();
        setPlain ("decay", 1.0f);
        flushParametersToState();
        const auto nameInTree = currentPresetProperty();

        // Indices 5 (a factory preset) and 32 (past the end) are refused and leave both the list
        // and the file as they were.
        manager->deleteUserPreset (c.toDelete);

        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expectedCurrent) << c.toDelete;
        EXPECT_EQ (userPresetNames (*manager), c.expectedNames) << c.toDelete;
        EXPECT_EQ (storedNames(), c.expectedNames) << c.toDelete;
        EXPECT_TRUE (manager->isCurrentPresetModified()) << c.toDelete;
        EXPECT_FLOAT_EQ (plain ("decay"), 1.0f) << c.toDelete;
        EXPECT_EQ (currentPresetProperty(), nameInTree) << c.toDelete;
    }
}

TEST_F (UserPresetStoreTest, DamagedStoresGiveNoUserPresetsAndStayAsTheyAre)
{
    // 200000 unclosed nested elements. In the second string each "/>" sits inside a quoted
    // attribute value, so it is not markup and the nesting stays just as deep.
    const std::string deepNesting = "<UserPresets>" + juce::String::repeatedString ("<a>", 200000).toStdString();
    const std::string quotedSelfClosers = "<UserPresets>" + juce::String::repeatedString ("<a x=\"/>\">", 200000).toStdString();

    // The leading NUL byte means the string must be built with an explicit length; subtracting one
    // drops the array's terminator.
    const char binary[] = "\x00\x01\xff\xfe<UserPresets/>";

    struct Case
    {
        const char* what;
        std::string content;
        std::vector<juce::String> expectedNames;
    };
    // Only children of the root count, so "D" nested inside "C" is not listed. A "Preset" with no
    // state, like "B", is still listed. The last case puts 3 << 20 = 3,145,728 bytes in one
    // attribute and is still read.
    const Case cases[] {
        { "a good store", R"(<UserPresets><Preset name="A" state=""/><Preset name="B"/></UserPresets>)", { "A", "B" } },
        { "other elements, text, no or empty names",
          R"(<UserPresets>text<Other name="O"/><Preset state="x"/><Preset name=""/><Preset name="C"><Preset name="D"/></Preset></UserPresets>)",
          { "C" } },
        { "root in other letter case", R"(<userPresets><Preset name="A"/></userPresets>)", {} },
        { "another root", R"(<QuorvanePreset name="A" state="x"/>)", {} },
        { "malformed", R"(<UserPresets><Preset name="A")", {} },
        { "empty", "", {} },
        { "binary", std::string (binary, sizeof (binary) - 1), {} },
        { "invalid UTF-8", "<UserPresets><Preset name=\"\xc3\x28\"/></UserPresets>", {} },
        { "overlong UTF-8", "<UserPresets><Preset name=\"\xc0\xbc\"/></UserPresets>", {} },
        { "deep nesting", deepNesting, {} },
        { "deep nesting behind quoted markup", quotedSelfClosers, {} },
        { "self-referencing entity", R"(<!DOCTYPE u [<!ENTITY a "&a;">]><UserPresets><Preset name="&a;"/></UserPresets>)", {} },
        { "megabyte attribute", "<UserPresets><Preset name=\"Big\" state=\"" + std::string (3 << 20, 'x') + "\"/></UserPresets>", { "Big" } },
    };

    // Created once, so replaceWithData can write the store in every case.
    storeFile().getParentDirectory().createDirectory();

    for (const auto& c : cases)
    {
        storeFile().replaceWithData (c.content.data(), c.content.size());
        // The manager is destroyed in the inner scope before the compare, so merely opening the
        // store and closing it again must neither rewrite nor repair it.
        const auto before = storeBytes();
        {
            auto manager = makeManager();
            EXPECT_EQ (userPresetNames (*manager), c.expectedNames) << c.what;
        }
        EXPECT_EQ (storeBytes(), before) << c.what;
    }
}

TEST_F (UserPresetStoreTest, AUserPresetWithoutAUsableStateIsSelectedButChangesNothing)
{
    // The first preset has no state attribute. The second's escaped state is a document whose root
    // is "Other", not the tree's type.
    writeStore (R"(<UserPresets><Preset name="No State"/><Preset name="Other Root" state="&lt;Other&gt;&lt;PARAM id=&quot;decay&quot; value=&quot;3&quot;/&gt;&lt;/Other&gt;"/></UserPresets>)");
    auto manager = openEditor();
    setPlain ("decay", 1.0f);

    // Loading either preset selects it and records its name in the tree, but changes no parameter
    // and keeps the tree type "Parlotta".
    for (const int index : { 30, 31 })
    {
        manager->loadPreset (index);
        EXPECT_EQ (manager->getCurrentPresetIndex(), index);
        EXPECT_EQ (currentPresetProperty(), manager->getPresetName (index));
        EXPECT_FLOAT_EQ (plain ("decay"), 1.0f) << index;
        EXPECT_EQ (processor.parameters.state.getType().toString(), "Parlotta");
    }
}

// Puts a regular file where the store's folder belongs, and the folder back afterwards.
struct FileInPlaceOfStoreFolder
{
    // The real folder is moved aside first, so the blocking file does not destroy it; the
    // destructor reverses both steps.
    FileInPlaceOfStoreFolder()
    {
        storeFolder.moveFileTo (movedAside);
        storeFolder.replaceWithText ("not a folder");
    }

    ~FileInPlaceOfStoreFolder()
    {
        storeFolder.deleteFile();
        movedAside.moveFileTo (storeFolder);
    }

    // Members are initialised in declaration order, so storeFolder exists before movedAside is
    // derived from it.
    const juce::File storeFolder = storeFile().getParentDirectory();
    const juce::File movedAside = storeFolder.getSiblingFile ("Quorvane-moved-aside");
};

TEST_F (UserPresetStoreTest, AFolderInPlaceOfTheStoreOrOfItsFolderIsLeftAlone)
{
    // A directory now sits at the store file's own path.
    storeFile().createDirectory();
    {
        auto manager = makeManager();
        EXPECT_EQ (manager->getNumUserPresets(), 0);
        manager->saveAsNewPreset ("Mine");
        EXPECT_EQ (manager->getNumUserPresets(), 1) << "the in-memory change stands";
    }
    // The save neither removed nor replaced the folder at the store path.
    EXPECT_TRUE (storeFile().isDirectory());
    // Cleared so the next guard can move the store's folder aside.
    storeFile().deleteRecursively();

    const FileInPlaceOfStoreFolder fileInTheWay;
    {
        auto manager = makeManager();
        manager->saveAsNewPreset ("Mine");
        EXPECT_EQ (manager->getNumUserPresets(), 1);
    }
    EXPECT_EQ (fileInTheWay.storeFolder.loadFileAsString(), "not a folder");
}

#if JUCE_LINUX || JUCE_MAC
// Makes writes past a file size fail for the whole process, as a full disk would.
class ScopedFileSizeLimit
{
public:
    // Lowers only the soft RLIMIT_FSIZE and keeps the hard limit. SIGXFSZ is ignored, so a write
    // past the limit fails with an error instead of the signal's default action ending the test
    // process.
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        getrlimit (RLIMIT_FSIZE, &previousLimit);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { maxBytes, previousLimit.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        // The limit is restored before the handler, so no write can raise SIGXFSZ while the
        // default handler is back and the limit still applies.
        setrlimit (RLIMIT_FSIZE, &previousLimit);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previousLimit {};
    void (*previousHandler) (int) = nullptr;
};

TEST_F (UserPresetStoreTest, AWriteThatFailsHalfwayKeepsThePreviousStore)
{
    auto manager = makeManager();
    manager->saveAsNewPreset ("Kept");
    const auto before = storeBytes();

    {
        // The new store is a whole snapshot longer than the old one.
        const ScopedFileSizeLimit diskFull (before.getSize() + 100);
        // Writing this store needs more than the extra 100 bytes allowed, so the write has to fail
        // partway.
        manager->saveAsNewPreset ("Not Written");
    }

    EXPECT_EQ (storeBytes(), before);
    EXPECT_EQ (manager->getNumUserPresets(), 2) << "the in-memory change stands";
    // No temporary file from the failed write is left in the folder.
    EXPECT_TRUE (storeFile().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*_temp*").isEmpty());

    // Once the limit is lifted, the next save writes the whole in-memory list, including "Not
    // Written".
    manager->saveAsNewPreset ("Later");
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "Kept", "Not Written", "Later" }));
}
#endif

// Two instances with open editors, each with its own manager over the one store file.
TEST_F (UserPresetStoreTest, TwoEditorsOverOneStoreLoseNoPresets)
{
    // A second processor gives the second manager its own parameter tree, as another plugin
    // instance would have.
    ParlottaAudioProcessor otherProcessor;
    auto first = makeManager (processor);
    auto second = makeManager (otherProcessor);

    first->saveAsNewPreset ("A1");
    second->saveAsNewPreset ("B1");
    first->saveAsNewPreset ("A2");
    // Each save keeps what the other manager wrote, so the file follows the order of the saves.
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A1", "B1", "A2" }));
    EXPECT_EQ (first->getCurrentPresetName(), "A2");
    EXPECT_EQ (second->getCurrentPresetName(), "B1");

    // The second overwrites its current preset, still at its place although the store has grown since.
    otherProcessor.parameters.getParameter ("mix")->setValueNotifyingHost (0.11f);
    second->saveCurrentPreset();
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A1", "B1", "A2" }));
    // A normalised 0.11 on the linear 0 to 100 mix range is 11.0.
    EXPECT_FLOAT_EQ (storedValue ("B1", "mix"), 11.0f);
    EXPECT_EQ (second->getCurrentPresetIndex(), 31);

    // A preset removed by one stays removed; the other's current preset follows it to its new place.
    second->deleteUserPreset (30);
    // Index 30 held "A1" in the shared store, so the second manager's delete removes it.
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "B1", "A2" }));
    setPlain ("mix", 22.0f);
    first->saveCurrentPreset();
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "B1", "A2" }));
    EXPECT_FLOAT_EQ (storedValue ("A2", "mix"), 22.0f);
    EXPECT_FLOAT_EQ (storedValue ("B1", "mix"), 11.0f);
    // With "A1" gone, the first manager's current "A2" has moved down from 32 to 31.
    EXPECT_EQ (first->getCurrentPresetIndex(), 31);

    // Overwriting a preset that the other removed meanwhile keeps the save as a preset of its own.
    first->loadPreset (30);
    // Index 30 is now "B1", which the first manager has just loaded.
    second->deleteUserPreset (30);
    first->saveCurrentPreset();
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A2", "B1" }));
    // The overwrite re-adds the removed preset under its name at the end, after "A2", and keeps it
    // current at 31.
    EXPECT_EQ (first->getCurrentPresetName(), "B1");
    EXPECT_EQ (first->getCurrentPresetIndex(), 31);

    second->saveAsNewPreset ("B2");
    // Copying factory preset 0 is appended after "B2", which the other manager saved in the
    // meantime.
    first->copyPreset (0, "A3");
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A2", "B1", "B2", "A3" }));
}
} // namespace
