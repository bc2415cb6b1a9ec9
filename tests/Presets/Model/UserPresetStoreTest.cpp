/*
 * Tests the user preset store through PresetManager and checks both the manager's list and the
 * store file on disk. Each test starts from the PresetTest fixture with no store folder, drives
 * one or more managers, then reads the XML file again with the helpers below, independently of the
 * manager, so it sees what a fresh reader would. The cases cover saving, overwriting, copying and
 * deleting; damaged, oversized, unreadable and unwritable stores; links, pipes and devices in the
 * store's place; and several managers or processes sharing one file. Index 30 is the first user
 * preset, since an opened editor lists 30 presets while the store is empty.
 */
#include "Presets/Model/PresetExchangeFile.h"
#include "Presets/Model/PresetSnapshot.h"
#include "Presets/Model/PresetTestSupport.h"

#if JUCE_LINUX || JUCE_MAC
#include <sys/stat.h>
#endif

namespace
{
using UserPresetStoreTest = PresetTest;

// User presets follow the factory ones in the manager's index space, so the names from
// getNumFactoryPresets up to getNumPresets are the user list in order; the vector is empty when
// there are none.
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
    // Each child of the root is copied by value so that it outlives the parsed document; a missing
    // or unparsable file gives an empty vector.
    std::vector<juce::XmlElement> presets;
    if (const auto root = juce::parseXML (storeFile()))
        for (const auto* element : root->getChildIterator())
            presets.push_back (*element);
    return presets;
}

// Names in store order; an element without a name attribute gives an empty string here.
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
    // The first element with the given name wins. Its state attribute holds a whole XML document,
    // parsed a second time, and the parameter is found by its id attribute.
    for (const auto& preset : storedPresets())
        if (preset.getStringAttribute ("name") == presetName)
            if (const auto state = juce::parseXML (preset.getStringAttribute ("state")))
                if (const auto* parameter = state->getChildByAttribute ("id", parameterId))
                    return (float) parameter->getDoubleAttribute ("value");

    // NaN compares unequal to every number, so a missing preset or parameter fails an
    // EXPECT_FLOAT_EQ instead of matching zero.
    return std::numeric_limits<float>::quiet_NaN();
}

// Raw bytes for byte-exact comparisons before and after an operation; a file that cannot be read
// leaves the block empty.
juce::MemoryBlock storeBytes()
{
    juce::MemoryBlock bytes;
    storeFile().loadFileAsData (bytes);
    return bytes;
}

TEST_F (UserPresetStoreTest, SavingAsNewCreatesTheStoreThatTheNextEditorReads)
{
    auto manager = openEditor();
    // With an empty store the list holds only the 30 factory presets.
    ASSERT_EQ (manager->getNumPresets(), 30);
    ASSERT_FALSE (storeFile().exists());

    setPlain ("decay", 1.0f);
    EXPECT_TRUE (manager->saveAsNewPreset ("Mine"));

    // A new preset is appended after the factory bank, so the first one lands at index 30 and
    // becomes current.
    EXPECT_EQ (manager->getCurrentPresetIndex(), 30);
    EXPECT_EQ (manager->getCurrentPresetName(), "Mine");
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_EQ (currentPresetProperty(), "Mine") << "the project names the preset whose values it holds";

    ASSERT_TRUE (storeFile().existsAsFile());
    EXPECT_EQ (storeFile().getParentDirectory().getFileName(), "Quorvane");
    const auto root = juce::parseXML (storeFile());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "UserPresets");
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* element = root->getChildElement (0);
    EXPECT_EQ (element->getTagName(), "Preset");
    // Exactly two attributes, in the order name then state; no other data is written per preset.
    ASSERT_EQ (element->getNumAttributes(), 2);
    EXPECT_EQ (element->getAttributeName (0), "name");
    EXPECT_EQ (element->getAttributeName (1), "state");
    EXPECT_EQ (element->getAttributeValue (0), "Mine");
    // The snapshot is stored as the text of a complete XML document, header included, escaped into
    // the attribute.
    EXPECT_TRUE (element->getAttributeValue (1).startsWith ("<?xml")) << "a whole XML document";
    // The test expects the store to be written with CRLF line ends.
    EXPECT_TRUE (readStore().contains ("\r\n"));
    EXPECT_FLOAT_EQ (storedValue ("Mine", "decay"), 1.0f);

    // Reopening selects the saved preset; loading it brings its values and its name.
    manager.reset();
    // selectPresetOnOpening finds "Mine" through the name the project kept in its state tree, so
    // the reopened editor selects it instead of loading "Default".
    auto reopened = openEditor();
    EXPECT_EQ (reopened->getCurrentPresetName(), "Mine");
    EXPECT_FALSE (reopened->isCurrentPresetModified());
    EXPECT_EQ (userPresetNames (*reopened), std::vector<juce::String> { "Mine" });

    // Loading a factory preset and moving decay away before loading index 30 proves that the
    // stored value of 1.0 comes from the store, not from what the parameter still held.
    reopened->loadPreset (0);
    setPlain ("decay", 5.0f);
    reopened->loadPreset (30);
    EXPECT_FLOAT_EQ (plain ("decay"), 1.0f);
    EXPECT_EQ (currentPresetProperty(), "Mine");
    EXPECT_EQ (reopened->getCurrentPresetIndex(), 30);
}

TEST_F (UserPresetStoreTest, OverwritingNeedsAUserPresetAndKeepsItsNameAndPlace)
{
    auto manager = openEditor();
    // With a factory preset current, overwriting writes nothing and still reports success.
    EXPECT_TRUE (manager->saveCurrentPreset()) << "nothing to do";
    // A name that matches no preset makes restoreCurrentPresetFromState select nothing, giving
    // index -1.
    processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);
    manager->restoreCurrentPresetFromState();
    ASSERT_EQ (manager->getCurrentPresetIndex(), -1);
    // Overwriting with no current preset also succeeds without creating the store.
    EXPECT_TRUE (manager->saveCurrentPreset());
    EXPECT_FALSE (storeFile().exists()) << "neither a factory preset nor no preset is overwritten";
    EXPECT_EQ (manager->getNumUserPresets(), 0);

    manager->saveAsNewPreset ("First");
    manager->saveAsNewPreset ("Second");
    // Index 30 is "First", the older of the two.
    manager->loadPreset (30);
    setPlain ("tone", 12.0f);
    // Copies the edit into the state tree as the timer would, so the modified check sees it.
    flushParametersToState();
    ASSERT_TRUE (manager->isCurrentPresetModified());

    EXPECT_TRUE (manager->saveCurrentPreset());

    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_EQ (manager->getCurrentPresetIndex(), 30);
    EXPECT_EQ (userPresetNames (*manager), (std::vector<juce::String> { "First", "Second" }));
    EXPECT_FLOAT_EQ (storedValue ("First", "tone"), 12.0f);
    // "Second" keeps the tone it was saved with; overwriting "First" touched only its own element.
    EXPECT_FLOAT_EQ (storedValue ("Second", "tone"), 73.6f);
}

TEST_F (UserPresetStoreTest, CopyingStoresTheStoredVersionOfThePresetAndKeepsTheEdits)
{
    auto manager = openEditor();
    manager->loadPreset (7);
    setPlain ("mix", 5.0f);

    // Copies preset 7 while its mix is edited to 5 and unsaved.
    EXPECT_TRUE (manager->copyPreset (7, "Cathedral (Copy)"));

    // The copy stores preset 7's stored values, but the parameters keep the edit, which now counts
    // as an unsaved change of the copy.
    EXPECT_FLOAT_EQ (plain ("mix"), 5.0f) << "unsaved edits stay, as edits of the copy";
    EXPECT_EQ (manager->getCurrentPresetName(), "Cathedral (Copy)");
    EXPECT_EQ (currentPresetProperty(), "Cathedral (Copy)");
    EXPECT_TRUE (manager->isCurrentPresetModified());
    // 80 is the mix stored for preset 7, not the edited 5.
    EXPECT_FLOAT_EQ (storedValue ("Cathedral (Copy)", "mix"), 80.0f);

    // Index -1 names no preset, so nothing is added; the count stays at the one copy.
    EXPECT_FALSE (manager->copyPreset (-1, "As Is")) << "no preset, nothing to copy";
    EXPECT_EQ (manager->getNumUserPresets(), 1);
}

TEST_F (UserPresetStoreTest, DeletingFollowsTheCurrentPresetAndAppliesNothing)
{
    struct Case
    {
        int numUserPresets;
        int current; // -1: a project preset name that no longer exists
        int toDelete;
        int expectedCurrent;
        std::vector<juce::String> expectedNames;
    };
    // Worked case {4, 32, 30, 31}: A, B, C, D sit at 30 to 33 with C current at 32; removing A at
    // 30 shifts C to 31. In {2, 31, 32, 31} only 30 and 31 exist, so 32 is past the end and
    // nothing changes. Every case, including factory index 5 and past the end, expects
    // deleteUserPreset to return true.
    const Case cases[] {
        { 1, 30, 30, -1, {} }, // the current preset: then none is current
        { 3, 31, 31, -1, { "A", "C" } },
        { 3, 32, 32, -1, { "A", "B" } },
        { 4, 32, 30, 31, { "B", "C", "D" } }, // one before it: it moves up with its preset
        { 4, 31, 32, 31, { "A", "B", "D" } }, // one after it: it stays
        { 2, -1, 30, -1, { "B" } }, // no current preset: still none
        { 2, 31, 5, 31, { "A", "B" } }, // factory presets cannot be removed
        { 2, 31, 32, 31, { "A", "B" } }, // past the end
    };

    for (const auto& c : cases)
    {
        // Each case starts without a store file; the processor and its state carry over from the
        // previous case.
        storeFile().deleteFile();
        // makeManager rather than openEditor, so no "Default" preset is loaded before the case
        // sets its own selection.
        auto manager = makeManager();
        // Presets are saved with decay 2.5, so a decay still at 1.0 after deletion shows that no
        // preset was applied.
        setPlain ("decay", 2.5f);
        for (int i = 0; i < c.numUserPresets; ++i)
            manager->saveAsNewPreset (juce::String::charToString ('A' + i));

        // A case with current -1 leaves a project name that matches no preset, as after another
        // instance removed it.
        if (c.current >= 0)
            manager->loadPreset (c.current);
        else
            processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);

        manager->restoreCurrentPresetFromState();
        // The edit comes after the selection and is flushed, so the current preset counts as
        // modified before the deletion.
        setPlain ("decay", 1.0f);
        flushParametersToState();
        // Kept to check that deletion rewrites the project's name only when it removes the current
        // preset.
        const auto nameInTree = currentPresetProperty();

        EXPECT_TRUE (manager->deleteUserPreset (c.toDelete));

        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expectedCurrent) << c.toDelete;
        EXPECT_EQ (userPresetNames (*manager), c.expectedNames) << c.toDelete;
        EXPECT_EQ (storedNames(), c.expectedNames) << c.toDelete;
        // Deletion never loads another preset, so the edit still counts as unsaved.
        EXPECT_TRUE (manager->isCurrentPresetModified()) << c.toDelete;
        EXPECT_FLOAT_EQ (plain ("decay"), 1.0f) << c.toDelete;
        // Only removing the current preset clears the project's name to empty; with no current
        // preset "Gone" stays as it was.
        const auto currentRemoved = c.current >= 0 && c.expectedCurrent < 0;
        EXPECT_EQ (currentPresetProperty(), currentRemoved ? juce::String() : nameInTree) << c.toDelete;
    }
}

TEST_F (UserPresetStoreTest, DamagedStoresAreReadAsFarAsTheyCanAndStayAsTheyAre)
{
    // 200000 unclosed opening tags below the root.
    const std::string deepNesting = "<UserPresets>" + juce::String::repeatedString ("<a>", 200000).toStdString();
    // Each "/>" sits inside a quoted attribute value, so by XML rules every element still opens
    // and the nesting is as deep as in the case above.
    const std::string quotedSelfClosers =
        "<UserPresets>" + juce::String::repeatedString ("<a x=\"/>\">", 200000).toStdString();

    // Control bytes, a NUL among them, before an otherwise valid root; sizeof minus one drops only
    // the literal's terminator, and the length passed to std::string keeps the embedded NUL.
    const char binary[] = "\x00\x01\xff\xfe<UserPresets/>";

    struct Case
    {
        const char* what;
        std::string content;
        std::vector<juce::String> expectedNames;
    };
    // Only direct "Preset" children with a non-empty name are listed, with or without a state:
    // text, other tags, empty names and the preset nested inside "C" are skipped, and the root tag
    // must match in letter case. The 3 << 20 characters of the last case, 3 MiB, are still read.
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
        { "invalid UTF-8, read as Latin-1",
          "<UserPresets><Preset name=\"\xc3\x28\"/></UserPresets>",
          { juce::String::fromUTF8 ("\xc3\x83(") } },
        { "overlong UTF-8, read as Latin-1",
          "<UserPresets><Preset name=\"\xc0\xbc\"/></UserPresets>",
          { juce::String::fromUTF8 ("\xc3\x80\xc2\xbc") } },
        { "deep nesting", deepNesting, {} },
        { "deep nesting behind quoted markup", quotedSelfClosers, {} },
        { "self-referencing entity",
          R"(<!DOCTYPE u [<!ENTITY a "&a;">]><UserPresets><Preset name="&a;"/></UserPresets>)",
          {} },
        { "megabyte attribute",
          "<UserPresets><Preset name=\"Big\" state=\"" + std::string (3 << 20, 'x') + "\"/></UserPresets>",
          { "Big" } },
    };

    // The fixture removed the store folder, so it is created before raw bytes are written into it.
    storeFile().getParentDirectory().createDirectory();

    for (const auto& c : cases)
    {
        // Writes the bytes as they are, with no XML handling.
        storeFile().replaceWithData (c.content.data(), c.content.size());
        const auto before = storeBytes();
        {
            // The manager reads the store and is destroyed within the scope, so the byte
            // comparison below also covers anything done on destruction.
            auto manager = makeManager();
            EXPECT_EQ (userPresetNames (*manager), c.expectedNames) << c.what;
        }
        // Reading a damaged store never rewrites, repairs or moves it.
        EXPECT_EQ (storeBytes(), before) << c.what;
    }
}

TEST_F (UserPresetStoreTest, AUserPresetWithoutAUsableStateIsSelectedButChangesNothing)
{
    // The first entry has no state; the second holds an escaped document whose root is "Other",
    // not the tree's type.
    writeStore (
        R"(<UserPresets><Preset name="No State"/><Preset name="Other Root" state="&lt;Other&gt;&lt;PARAM id=&quot;decay&quot; value=&quot;3&quot;/&gt;&lt;/Other&gt;"/></UserPresets>)");
    auto manager = openEditor();
    setPlain ("decay", 1.0f);

    for (const int index : { 30, 31 })
    {
        // Both entries can be selected and their names reach the project, but neither changes a
        // parameter.
        manager->loadPreset (index);
        EXPECT_EQ (manager->getCurrentPresetIndex(), index);
        EXPECT_EQ (currentPresetProperty(), manager->getPresetName (index));
        EXPECT_FLOAT_EQ (plain ("decay"), 1.0f) << index;
        // The tree keeps the type "Parlotta" given to the manager, so the foreign root did not
        // replace it.
        EXPECT_EQ (processor.parameters.state.getType().toString(), "Parlotta");
    }
}

// Puts a regular file where the store's folder belongs, and the folder back afterwards.
struct FileInPlaceOfStoreFolder
{
    // The real folder is moved aside first, so the regular file can take its path; the folder must
    // exist for the move.
    FileInPlaceOfStoreFolder()
    {
        storeFolder.moveFileTo (movedAside);
        storeFolder.replaceWithText ("not a folder");
    }

    // The file must be deleted before the folder can move back to its path.
    ~FileInPlaceOfStoreFolder()
    {
        storeFolder.deleteFile();
        movedAside.moveFileTo (storeFolder);
    }

    // Declared before movedAside, whose initializer uses it, so this order of members is required.
    const juce::File storeFolder = storeFile().getParentDirectory();
    const juce::File movedAside = storeFolder.getSiblingFile ("Quorvane-moved-aside");
};

TEST_F (UserPresetStoreTest, AFolderInPlaceOfTheStoreOrOfItsFolderIsLeftAlone)
{
    // Creates a folder at the store file's own path.
    storeFile().createDirectory();
    {
        auto manager = makeManager();
        EXPECT_EQ (manager->getNumUserPresets(), 0);
        // Saving fails, and the list does not grow with a preset that reached no store.
        EXPECT_FALSE (manager->saveAsNewPreset ("Mine"));
        EXPECT_EQ (manager->getNumUserPresets(), 0) << "the list holds what the store holds";
        // The failed save does not select a new user entry; the current index is 0.
        EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
    }
    // The folder in the file's place is neither removed nor replaced.
    EXPECT_TRUE (storeFile().isDirectory());
    storeFile().deleteRecursively();

    // Lives to the end of the test; its destructor puts the real folder back.
    const FileInPlaceOfStoreFolder fileInTheWay;
    {
        auto manager = makeManager();
        EXPECT_FALSE (manager->saveAsNewPreset ("Mine"));
        EXPECT_EQ (manager->getNumUserPresets(), 0);
    }
    // The file in the folder's place keeps its text; nothing was written over it.
    EXPECT_EQ (fileInTheWay.storeFolder.loadFileAsString(), "not a folder");
}

#if JUCE_LINUX || JUCE_MAC
// Limits the file size so that writing the new store fails partway, as on a full disk.
TEST_F (UserPresetStoreTest, AWriteThatFailsHalfwayKeepsThePreviousStore)
{
    auto manager = makeManager();
    manager->saveAsNewPreset ("Kept");
    const auto before = storeBytes();

    {
        // The new store is a whole snapshot longer than the old one.
        const ScopedFileSizeLimit diskFull (before.getSize() + 100);
        // SIGXFSZ is ignored inside the limit, so the oversized write returns an error instead of
        // ending the process.
        EXPECT_FALSE (manager->saveAsNewPreset ("Not Written"));
    }

    // The previous store is byte for byte intact after the failed write.
    EXPECT_EQ (storeBytes(), before);
    EXPECT_EQ (userPresetNames (*manager), std::vector<juce::String> { "Kept" })
        << "the list holds what the store holds";
    // The current preset stays "Kept"; the failed preset was never selected.
    EXPECT_EQ (manager->getCurrentPresetName(), "Kept");
    // No file matching "*_temp*" is left beside the store.
    EXPECT_TRUE (storeFile()
                     .getParentDirectory()
                     .findChildFiles (juce::File::findFilesAndDirectories, false, "*_temp*")
                     .isEmpty());

    // With the limit lifted, saving works again and appends to the kept store.
    EXPECT_TRUE (manager->saveAsNewPreset ("Later"));
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "Kept", "Later" }));
}
#endif

// Two instances with open editors, each with its own manager over the one store file.
TEST_F (UserPresetStoreTest, TwoEditorsOverOneStoreLoseNoPresets)
{
    // Two processors, each with its own manager and state tree, over the one store file.
    ParlottaAudioProcessor otherProcessor;
    auto first = makeManager (processor);
    auto second = makeManager (otherProcessor);

    first->saveAsNewPreset ("A1");
    second->saveAsNewPreset ("B1");
    first->saveAsNewPreset ("A2");
    // B1 sits between A1 and A2, so each save merges with what the other manager had written
    // before appending.
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A1", "B1", "A2" }));
    EXPECT_EQ (first->getCurrentPresetName(), "A2");
    EXPECT_EQ (second->getCurrentPresetName(), "B1");

    // The second overwrites its current preset, still at its place although the store has grown since.
    otherProcessor.parameters.getParameter ("mix")->setValueNotifyingHost (0.11f);
    // The second manager overwrites B1 in place, though it never read A2.
    second->saveCurrentPreset();
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A1", "B1", "A2" }));
    // The normalized 0.11 is stored as the plain value 11.
    EXPECT_FLOAT_EQ (storedValue ("B1", "mix"), 11.0f);
    EXPECT_EQ (second->getCurrentPresetIndex(), 31);

    // A preset removed by one stays removed; the other's current preset follows it to its new place.
    second->deleteUserPreset (30);
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "B1", "A2" }));
    setPlain ("mix", 22.0f);
    first->saveCurrentPreset();
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "B1", "A2" }));
    EXPECT_FLOAT_EQ (storedValue ("A2", "mix"), 22.0f);
    EXPECT_FLOAT_EQ (storedValue ("B1", "mix"), 11.0f);
    // The first manager's current preset follows A2 to index 31.
    EXPECT_EQ (first->getCurrentPresetIndex(), 31);

    // Overwriting a preset that the other removed meanwhile keeps the save as a preset of its own.
    first->loadPreset (30);
    second->deleteUserPreset (30);
    // B1 no longer exists in the store, so the save is appended after A2 under the same name and
    // selected at 31.
    first->saveCurrentPreset();
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A2", "B1" }));
    EXPECT_EQ (first->getCurrentPresetName(), "B1");
    EXPECT_EQ (first->getCurrentPresetIndex(), 31);

    second->saveAsNewPreset ("B2");
    first->copyPreset (0, "A3");
    // Both managers append to the same list, each after what the other wrote.
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "A2", "B1", "B2", "A3" }));
}

TEST_F (UserPresetStoreTest, SavingAfterRemovingAnEarlierPresetOverwritesTheCurrentOne)
{
    auto manager = openEditor();
    for (const auto* name : { "A", "B", "C", "D" })
        ASSERT_TRUE (manager->saveAsNewPreset (name));

    // Selects C at index 32, then removes A before it.
    manager->loadPreset (32);
    ASSERT_TRUE (manager->deleteUserPreset (30));
    // C is still current after moving up to 31.
    EXPECT_EQ (manager->getCurrentPresetName(), "C");

    setPlain ("mix", 5.0f);
    // The overwrite finds C by its new place, not by the old index 32, which now holds D.
    ASSERT_TRUE (manager->saveCurrentPreset());

    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "B", "C", "D" }));
    EXPECT_FLOAT_EQ (storedValue ("C", "mix"), 5.0f);
    // D keeps the mix it was saved with.
    EXPECT_FLOAT_EQ (storedValue ("D", "mix"), 71.6f);
}

TEST_F (UserPresetStoreTest, OneDamagedByteSpoilsOnlyTheTextItIsIn)
{
    // One snapshot is shared by all 100 presets, P0 to P99.
    const auto state = PresetSnapshot::capture (processor.parameters);
    std::string store = "<UserPresets>";
    for (int i = 0; i < 100; ++i)
    {
        juce::XmlElement preset ("Preset");
        preset.setAttribute ("name", "P" + juce::String (i));
        preset.setAttribute ("state", state);
        store += preset.toString (juce::XmlElement::TextFormat().withoutHeader()).toStdString();
    }
    store += "</UserPresets>";

    // A name saved by a Latin-1 editor, and a control character in a snapshot.
    store.replace (store.find ("\"P42\""), 5, "\"Caf\xe9\"");
    // Replaces the first "PARAM" after P7's name, which lies inside P7's own escaped snapshot,
    // with a control character.
    store.replace (store.find ("PARAM", store.find ("\"P7\"")), 5, "PA\x01AM");
    // Creates the folder and the file, which is then overwritten with the raw bytes.
    writeStore ({});
    storeFile().replaceWithData (store.data(), store.size());

    auto manager = makeManager();

    // All 100 presets are still read despite both damaged spots.
    ASSERT_EQ (manager->getNumUserPresets(), 100);
    EXPECT_EQ (manager->getPresetName (30 + 41), "P41");
    // The lone byte in P42's name is read as its Latin-1 character; only that name changes and its
    // neighbours stay intact.
    EXPECT_EQ (manager->getPresetName (30 + 42), juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (manager->getPresetName (30 + 99), "P99");

    setPlain ("decay", 1.0f);
    // P7's snapshot no longer parses, so loading it leaves decay at 1.0.
    manager->loadPreset (30 + 7);
    EXPECT_FLOAT_EQ (plain ("decay"), 1.0f) << "the damaged snapshot no longer parses, so it changes nothing";
    manager->loadPreset (30 + 8);
    // P8 is intact and restores the decay captured at the start.
    EXPECT_FLOAT_EQ (plain ("decay"), 2.5f);
}

// The stores that were moved aside, beside the store.
juce::Array<juce::File> storesMovedAside()
{
    // Files beside the store whose names match the pattern for moved-aside stores.
    return storeFile().getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                            "Parlotta-presets.unreadable-*.xml");
}

TEST_F (UserPresetStoreTest, AStoreThatCannotBeReadIsMovedAsideBeforeANewOneIsWritten)
{
    struct Case
    {
        const char* what;
        std::string content;
    };
    // Content that is not XML, a foreign root, and a file one store-sized attribute larger than
    // UserPresetStore::maxFileBytes.
    const Case cases[] {
        { "not XML", "<UserPresets><Preset name=\"A\" state=\"" },
        { "another root", "<QuorvanePreset name=\"A\" state=\"x\"/>" },
        { "larger than the store reads", "<UserPresets><Preset name=\"Big\" state=\""
                                             + std::string ((size_t) UserPresetStore::maxFileBytes, 'x')
                                             + "\"/></UserPresets>" },
    };

    for (const auto& c : cases)
    {
        // A fresh folder per case, so moved-aside files from earlier cases are not counted.
        storeFolder().deleteRecursively();
        writeStore ({});
        storeFile().replaceWithData (c.content.data(), c.content.size());

        auto manager = makeManager();
        // Nothing is read from an unreadable store, yet saving into it still succeeds.
        EXPECT_EQ (manager->getNumUserPresets(), 0) << c.what;
        EXPECT_TRUE (manager->saveAsNewPreset ("New")) << c.what;

        EXPECT_EQ (storedNames(), std::vector<juce::String> { "New" }) << c.what;
        const auto movedAside = storesMovedAside();
        // Exactly one moved-aside file, holding the original bytes unchanged.
        ASSERT_EQ (movedAside.size(), 1) << c.what;
        EXPECT_TRUE (bytesOf (movedAside[0]) == juce::MemoryBlock (c.content.data(), c.content.size())) << c.what;

        // The store was written by this manager and can be read, so the next save replaces it
        // without moving anything aside.
        EXPECT_TRUE (manager->saveAsNewPreset ("Newer")) << c.what;
        EXPECT_EQ (storesMovedAside().size(), 1) << c.what << ": a store that was read is replaced";
    }
}

#if JUCE_LINUX
TEST_F (UserPresetStoreTest, AStoreWithoutReadPermissionIsMovedAsideNotReplaced)
{
    // Creates a valid store before its read permission is removed.
    makeManager()->saveAsNewPreset ("Mine");
    const auto content = bytesOf (storeFile());
    // Mode 0 leaves no permission for anyone.
    ASSERT_EQ (::chmod (storeFile().getFullPathName().toRawUTF8(), 0), 0);

    {
        // Root would still read the file; the scope drops the overriding capabilities for this
        // thread.
        const ScopedFilePermissionsApply permissions;
        // Skipped where the file can still be opened, since the test would then prove nothing.
        if (! ScopedFilePermissionsApply::cannotRead (storeFile()))
            GTEST_SKIP() << "file permissions do not bind this process";

        auto manager = makeManager();
        EXPECT_EQ (manager->getNumUserPresets(), 0);
        // The unreadable store is moved aside and a new one is written.
        EXPECT_TRUE (manager->saveAsNewPreset ("New"));
    }

    EXPECT_EQ (storedNames(), std::vector<juce::String> { "New" });
    const auto movedAside = storesMovedAside();
    ASSERT_EQ (movedAside.size(), 1);
    ::chmod (movedAside[0].getFullPathName().toRawUTF8(), 0644);
    // The moved-aside file holds the original bytes.
    EXPECT_TRUE (bytesOf (movedAside[0]) == content);
}

// A folder that may not be written, as a shared or read-only profile can have.
TEST_F (UserPresetStoreTest, EveryOperationReportsAStoreThatCannotBeWrittenAndChangesNothing)
{
    auto manager = openEditor();
    ASSERT_TRUE (manager->saveAsNewPreset ("A"));
    ASSERT_TRUE (manager->saveAsNewPreset ("B"));
    // Exports a preset for the import case before the folder loses its write permission.
    ASSERT_TRUE (manager->exportPreset (30, exchangeFile ("A.qvpreset")));
    const auto storeBefore = bytesOf (storeFile());

    struct Case
    {
        const char* what;
        std::function<bool()> operation;
    };
    // Every operation that writes the store, each reporting success as a bool.
    const Case cases[] {
        { "save",
          [&]
          {
              return manager->saveCurrentPreset();
          } },
        { "save as new",
          [&]
          {
              return manager->saveAsNewPreset ("C");
          } },
        { "copy",
          [&]
          {
              return manager->copyPreset (7, "D");
          } },
        { "delete",
          [&]
          {
              return manager->deleteUserPreset (30);
          } },
        { "import",
          [&]
          {
              return manager->importPreset (exchangeFile ("A.qvpreset")) == PresetManager::ImportResult::imported;
          } },
    };

    // 0555 lets the folder be read and listed but not have files created in it.
    ASSERT_EQ (::chmod (storeFolder().getFullPathName().toRawUTF8(), 0555), 0);
    {
        const ScopedFilePermissionsApply permissions;
        // Skipped when a new file can still be created, as permissions then do not bind.
        const auto probe = storeFolder().getChildFile ("probe");
        if (probe.create().wasOk())
        {
            probe.deleteFile();
            GTEST_SKIP() << "file permissions do not bind this process";
        }

        for (const auto& c : cases)
        {
            // Each case starts from B loaded with a flushed edit, whatever the previous case left.
            manager->loadPreset (31);
            setPlain ("mix", 5.0f);
            flushParametersToState();

            // Each operation reports that the store could not be written.
            EXPECT_FALSE (c.operation()) << c.what;

            EXPECT_EQ (userPresetNames (*manager), (std::vector<juce::String> { "A", "B" })) << c.what;
            EXPECT_EQ (manager->getCurrentPresetName(), "B") << c.what;
            // The edit is kept as unsaved, and the list and selection are as before.
            EXPECT_TRUE (manager->isCurrentPresetModified()) << c.what;
        }
    }
    ::chmod (storeFolder().getFullPathName().toRawUTF8(), 0755);

    // With write permission back, the store still holds the bytes written before the folder was
    // locked.
    EXPECT_TRUE (bytesOf (storeFile()) == storeBefore);
}
#endif

TEST_F (UserPresetStoreTest, NoChangeMakesTheStoreLargerThanItReadsBack)
{
    auto manager = openEditor();
    auto bigState = processor.parameters.copyState();
    // 3,900,000 characters make each exported preset about 3.9 MB.
    bigState.setProperty ("comment", juce::String::repeatedString ("x", 3900 * 1000), nullptr);
    juce::XmlElement exchange ("QuorvanePreset");
    exchange.setAttribute ("name", "Big");
    // The tree is stored as the text of an XML document, as the exchange format expects.
    exchange.setAttribute ("state", bigState.createXml()->toString());
    const auto bigFile = exchangeFile ("Big.qvpreset");
    ASSERT_TRUE (exchange.writeTo (bigFile));
    // Stays under the exchange file limit, so only the store's size can refuse an import.
    ASSERT_LT (bigFile.getSize(), PresetExchangeFile::maxFileBytes);

    int numImported = 0;
    // Imports until the first refusal or ten imports.
    for (; numImported < 10; ++numImported)
    {
        const auto namesBefore = userPresetNames (*manager);
        const auto indexBefore = manager->getCurrentPresetIndex();
        const auto result = manager->importPreset (bigFile);

        if (result != PresetManager::ImportResult::imported)
        {
            // A refused import reports storeNotWritten and leaves the list and the selection
            // unchanged.
            EXPECT_EQ (result, PresetManager::ImportResult::storeNotWritten);
            EXPECT_EQ (userPresetNames (*manager), namesBefore);
            EXPECT_EQ (manager->getCurrentPresetIndex(), indexBefore);
            break;
        }
    }

    // Eight imports of about 3.9 MB are about 31.2 MB, below 32 MiB (33,554,432 bytes); a ninth
    // would make about 35.1 MB.
    EXPECT_EQ (numImported, 8) << "eight 3.9 MB presets fit in 32 MiB, nine do not";
    // The store never grows past the size its reader accepts.
    EXPECT_LE (storeFile().getSize(), UserPresetStore::maxFileBytes);
    EXPECT_EQ (makeManager()->getNumUserPresets(), numImported) << "a new editor reads every preset back";
}

#if JUCE_LINUX || JUCE_MAC
TEST_F (UserPresetStoreTest, AStoreThatIsALinkStaysALinkAndItsTargetIsReplaced)
{
    // The link target lives in a subfolder of the exchange folder, away from the store folder.
    const auto target = exchangeFile ("synced folder/Parlotta-presets.xml");
    target.getParentDirectory().createDirectory();
    storeFolder().createDirectory();
    // Makes the store path a symbolic link to the target.
    ASSERT_TRUE (target.createSymbolicLink (storeFile(), false));

    // A manager that reads nothing saves first; the second one must read that preset back through
    // the link.
    ASSERT_TRUE (makeManager()->saveAsNewPreset ("First"));
    auto manager = makeManager();
    EXPECT_EQ (manager->getNumUserPresets(), 1);
    ASSERT_TRUE (manager->saveAsNewPreset ("Second"));

    // The save rewrote the target, not the link, and left no temporary file beside the target.
    EXPECT_TRUE (storeFile().isSymbolicLink());
    EXPECT_EQ (storeFile().getLinkedTarget(), target);
    EXPECT_EQ (storedNames(), (std::vector<juce::String> { "First", "Second" }));
    EXPECT_TRUE (target.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*_temp*").isEmpty());
}

TEST_F (UserPresetStoreTest, APipeOrADeviceInPlaceOfTheStoreIsRefusedAtOnceAndLeftAlone)
{
    storeFolder().createDirectory();
    const auto storePath = storeFile().getFullPathName().toStdString();
    // A named pipe at the store path; opening it for reading blocks until a writer appears, so the
    // test hangs if the store reads it as a file.
    ASSERT_EQ (mkfifo (storePath.c_str(), 0644), 0);
    {
        auto manager = makeManager();
        EXPECT_EQ (manager->getNumUserPresets(), 0);
        // Nothing is read and nothing is saved.
        EXPECT_FALSE (manager->saveAsNewPreset ("Mine"));
    }
    struct stat info
    {};
    // lstat does not follow links, so this sees the pipe itself, still in place.
    ASSERT_EQ (lstat (storePath.c_str(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));

    storeFile().deleteFile();
    // Now the store path is a link to a character device.
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (storeFile(), false));
    {
        auto manager = makeManager();
        EXPECT_EQ (manager->getNumUserPresets(), 0);
        EXPECT_FALSE (manager->saveAsNewPreset ("Mine"));
    }
    // The link and its device are left as they were, and nothing is moved aside as unreadable.
    EXPECT_EQ (storeFile().getLinkedTarget(), juce::File ("/dev/null"));
    ASSERT_EQ (stat ("/dev/null", &info), 0);
    EXPECT_TRUE (S_ISCHR (info.st_mode));
    EXPECT_TRUE (storesMovedAside().isEmpty());
}

// The parameter value of each stored preset by name.
std::map<juce::String, float> storedValuesOf (const juce::String& parameterId)
{
    // Keyed by name, so presets sharing a name become one entry; the test below uses that to
    // detect duplicates.
    std::map<juce::String, float> values;
    for (const auto& preset : storedPresets())
        values[preset.getStringAttribute ("name")] = storedValue (preset.getStringAttribute ("name"), parameterId);
    return values;
}

// Hosts run plug-ins in processes of their own, and those share the one store.
TEST_F (UserPresetStoreTest, TwoProcessesChangingTheStoreAtOnceLoseNothing)
{
    // Each worker process runs this many operations on the shared store.
    constexpr int operationsEach = 300;
    // The worker program is looked for beside the test executable.
    const auto worker =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("parlotta_store_worker");
    ASSERT_TRUE (worker.existsAsFile()) << worker.getFullPathName();

    const juce::String workerNames[] { "A", "B" };
    juce::ChildProcess workers[2];
    // Both workers start before either is waited for, so their operations overlap; each writes its
    // report to its own exchange file.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (workers[i].start (juce::StringArray { worker.getFullPathName(), workerNames[i],
                                                           juce::String (operationsEach), juce::String (i + 1),
                                                           exchangeFile (workerNames[i]).getFullPathName() }));

    for (auto& process : workers)
    {
        // Reads until the worker ends, so the exit code is final; its output is shown on failure.
        const auto output = process.readAllProcessOutput();
        ASSERT_EQ (process.getExitCode(), 0u) << output;
    }

    const auto inStore = storedValuesOf ("mix");
    // The map has one entry per name, so equal sizes mean no name occurs twice in the store.
    EXPECT_EQ (inStore.size(), storedNames().size()) << "no name twice";
    size_t numKept = 0;
    int numFailures = 0;

    for (const auto& workerName : workerNames)
    {
        juce::StringArray lines;
        lines.addLines (exchangeFile (workerName).loadFileAsString());

        for (const auto& line : lines)
        {
            // Report lines are tab-separated: a kind, then a name and its last value, or a failure
            // count.
            const auto fields = juce::StringArray::fromTokens (line, "\t", "");

            if (fields[0] == "kept")
            {
                ++numKept;
                ASSERT_EQ (inStore.count (fields[1]), 1u) << fields[1] << " was saved but is not in the store";
                // Each kept preset must hold its last saved mix, within 0.01.
                EXPECT_NEAR (inStore.at (fields[1]), fields[2].getFloatValue(), 0.01f)
                    << fields[1] << ": its last save was lost";
            }
            else if (fields[0] == "removed")
            {
                // A preset reported as removed must not be in the store.
                EXPECT_EQ (inStore.count (fields[1]), 0u) << fields[1] << " was removed but came back";
            }
            else if (fields[0] == "missing")
            {
                ADD_FAILURE() << fields[1] << " went missing from the list of the process that saved it";
            }
            else if (fields[0] == "failures")
            {
                // Failures are summed over both workers.
                numFailures += fields[1].getIntValue();
            }
        }
    }

    // Every stored preset is one that a worker reported as kept.
    EXPECT_EQ (numKept, inStore.size()) << "the store holds no other presets";
    // An operation fails only when the other process holds the lock for seconds; on a loaded machine a few may.
    EXPECT_LE (numFailures, operationsEach / 10) << "the two processes took turns";
}
#endif
} // namespace
