/*
 * Checks export and import of preset exchange files through the preset manager, counting what the
 * host would be notified of, with POSIX-only cases for a size-limited disk and a named pipe.
 * Export must write a factory preset's stored values, or a user preset's stored state text,
 * without moving the live parameters. It must also keep any earlier file when writing fails.
 * Import either adds a uniquely named user preset, loads it and returns ImportResult::imported, or
 * returns notAPreset and changes nothing. The fixture helpers build exchange files by hand and
 * read values back from the state text nested inside them.
 */
#include "Presets/Model/PresetTestSupport.h"

#if JUCE_LINUX || JUCE_MAC
#include <sys/stat.h>
#endif

namespace
{
class PresetExchangeFileTest : public PresetTest
{
protected:
    // Each call overwrites the same written.qvpreset, so only the most recent file exists.
    juce::File writeExchangeFile (const juce::String& presetName, const juce::String& state,
                                  const juce::String& product = "Parlotta")
    {
        juce::XmlElement element ("QuorvanePreset");
        element.setAttribute ("name", presetName);
        element.setAttribute ("product", product);
        element.setAttribute ("state", state);

        const auto file = exchangeFile ("written.qvpreset");
        element.writeTo (file);
        return file;
    }

    // Returns the live parameter tree as XML text, the form a state attribute carries.
    juce::String snapshotText() { return processor.parameters.copyState().createXml()->toString(); }
};

std::unique_ptr<juce::XmlElement> stateIn (const juce::XmlElement& exchangeRoot)
{
    // The state attribute holds XML as text, so it is parsed again here; the result is nullptr if
    // that text is not XML.
    return juce::parseXML (exchangeRoot.getStringAttribute ("state"));
}

float valueIn (const juce::XmlElement& state, const juce::String& parameterId)
{
    const auto* parameter = state.getChildByAttribute ("id", parameterId);
    // NaN for a missing id makes any EXPECT_FLOAT_EQ on the result fail.
    return parameter != nullptr ? (float) parameter->getDoubleAttribute ("value")
                                : std::numeric_limits<float>::quiet_NaN();
}

// Counts what the host would be told about parameter changes.
class HostNotifications : private juce::AudioProcessorListener
{
public:
    // Registers on construction and unregisters on destruction, so it counts only changes made
    // while it exists.
    explicit HostNotifications (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }
    ~HostNotifications() override { processor.removeListener (this); }

    int count = 0;

private:
    // Each parameter change reported to listeners adds one; other processor changes are ignored.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
};

TEST_F (PresetExchangeFileTest, ExportingAFactoryPresetWritesItsStoredValuesAndTouchesNoParameter)
{
    auto manager = openEditor();
    manager->loadPreset (7);
    setPlain ("mix", 5.0f);
    setPlain ("decay", 1.0f);
    flushParametersToState();
    // Created after the edits have been flushed, so only changes caused by the exports are
    // counted.
    const HostNotifications hostNotifications (processor);
    const auto file = exchangeFile ("Cathedral.qvpreset");

    ASSERT_TRUE (manager->exportPreset (7, file));

    // The file must start with a UTF-8 declaration ending in CRLF, followed by a root with exactly
    // three attributes in the order name, product, state.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QuorvanePreset");
    EXPECT_EQ (root->getNumChildElements(), 0);
    ASSERT_EQ (root->getNumAttributes(), 3);
    EXPECT_EQ (root->getAttributeName (0), "name");
    EXPECT_EQ (root->getAttributeName (1), "product");
    EXPECT_EQ (root->getAttributeName (2), "state");
    EXPECT_EQ (root->getAttributeValue (0), "Cathedral");
    EXPECT_EQ (root->getAttributeValue (1), "Parlotta");

    const auto state = stateIn (*root);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("currentPreset"), "Cathedral");
    EXPECT_FLOAT_EQ (valueIn (*state, "mix"), 80.0f);
    EXPECT_FLOAT_EQ (valueIn (*state, "decay"), 8.0f);
    EXPECT_FLOAT_EQ (valueIn (*state, "cut80"), 2.0f);

    // A second factory preset is exported while 7 is current. Both files carry stored values (80
    // and 8 for preset 7, a decay of 3.2 for preset 3). The live edits of 5 and 1 stay, nothing
    // reaches the host, and 7 remains current and modified.
    ASSERT_TRUE (manager->exportPreset (3, exchangeFile ("Vocal Plate.qvpreset")));
    EXPECT_FLOAT_EQ (valueIn (*stateIn (*juce::parseXML (exchangeFile ("Vocal Plate.qvpreset"))), "decay"), 3.2f);

    EXPECT_FLOAT_EQ (plain ("mix"), 5.0f) << "unsaved edits stay";
    EXPECT_FLOAT_EQ (plain ("decay"), 1.0f);
    EXPECT_EQ (hostNotifications.count, 0);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 7);
    EXPECT_TRUE (manager->isCurrentPresetModified());
}

// Exports made by applying the preset to the live parameters and taking a snapshot of them: the file of an
// unedited instance must be the same, whichever preset is current.
TEST_F (PresetExchangeFileTest, ExportedFactoryPresetsAreTheFilesTheyWereBefore)
{
    // A second processor with its own manager builds the expected file text with the snapshot
    // method described above.
    ParlottaAudioProcessor reference;
    auto manager = openEditor();
    auto referenceManager = openEditor (reference);

    const auto exportedBefore = [&] (int index)
    {
        // Applies the preset directly to the reference parameters and snapshots the tree as state
        // text. It then reloads the reference's current preset so the next row starts from that
        // preset's stored values.
        applyFactoryPreset (reference.parameters, factoryPresetTable[(size_t) index]);
        juce::XmlElement element ("QuorvanePreset");
        element.setAttribute ("name", factoryPresetTable[(size_t) index].name);
        element.setAttribute ("product", "Parlotta");
        element.setAttribute ("state", reference.parameters.copyState().createXml()->toString());
        referenceManager->loadPreset (referenceManager->getCurrentPresetIndex());
        // The whole text is compared, declaration and formatting included, not just the parsed
        // tree.
        return element.toString();
    };

    // The first pass exports without loading anything. The second pass loads each preset in both
    // instances first, so the current preset changes from row to row and must not change the
    // output.
    for (const bool loadedFirst : { false, true })
    {
        for (int index = 0; index < manager->getNumFactoryPresets(); ++index)
        {
            if (loadedFirst)
            {
                manager->loadPreset (index);
                referenceManager->loadPreset (index);
            }

            const auto file = exchangeFile ("export.qvpreset");
            ASSERT_TRUE (manager->exportPreset (index, file));
            EXPECT_EQ (file.loadFileAsString(), exportedBefore (index))
                << factoryPresetTable[(size_t) index].name << (loadedFirst ? ", loaded" : "");
        }
    }
}

TEST_F (PresetExchangeFileTest, ExportingAUserPresetWritesItsSnapshotAndTouchesNoParameter)
{
    auto manager = openEditor();
    setPlain ("decay", 1.0f);
    manager->saveAsNewPreset ("Mine");
    const auto store = juce::parseXML (storeFile());
    ASSERT_NE (store, nullptr);
    const auto storedState = store->getChildElement (0)->getStringAttribute ("state");
    setPlain ("decay", 2.0f);

    // Index 30 is the preset just saved as Mine. Its file carries the store's state text, not the
    // later live decay of 2, and that live value stays.
    ASSERT_TRUE (manager->exportPreset (30, exchangeFile ("Mine.qvpreset")));

    const auto root = juce::parseXML (exchangeFile ("Mine.qvpreset"));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("name"), "Mine");
    EXPECT_EQ (root->getStringAttribute ("state"), storedState);
    EXPECT_FLOAT_EQ (plain ("decay"), 2.0f);
}

TEST_F (PresetExchangeFileTest, ExportFailsWithoutAPresetOrAWritableFile)
{
    auto manager = openEditor();
    const auto existingFile = exchangeFile ("a file");
    existingFile.replaceWithText ("x");

    // The rows cover an index one past the end, a folder, a missing parent folder, and a parent
    // that is a regular file.
    const std::pair<int, juce::File> cases[] {
        { manager->getNumPresets(), exchangeFile ("past the end.qvpreset") },
        { 0, exchangeFolder.getFile() },
        { 0, exchangeFile ("missing folder/Default.qvpreset") },
        { 0, existingFile.getChildFile ("Default.qvpreset") },
    };

    for (const auto& [index, file] : cases)
    {
        EXPECT_FALSE (manager->exportPreset (index, file)) << file.getFullPathName();
        // None of these may create a file, and the folder target must still be a folder
        // afterwards.
        EXPECT_FALSE (file.existsAsFile()) << file.getFullPathName();
    }

    EXPECT_TRUE (exchangeFolder.getFile().isDirectory());
}

#if JUCE_LINUX || JUCE_MAC
TEST_F (PresetExchangeFileTest, AnExportThatCannotBeWrittenWhollyLeavesTheFileThatWasThere)
{
    auto manager = openEditor();
    const auto file = exchangeFile ("Default.qvpreset");
    file.replaceWithText ("an earlier export");

    {
        // Inside this scope the export cannot be written in full and must report failure.
        const ScopedFileSizeLimit diskFull (100);
        EXPECT_FALSE (manager->exportPreset (0, file));
    }

    // The earlier file must be untouched and no file matching *_temp* may be left in the folder,
    // so a partial write never replaces the target.
    EXPECT_EQ (file.loadFileAsString(), "an earlier export");
    EXPECT_TRUE (exchangeFolder.getFile().findChildFiles (juce::File::findFiles, false, "*_temp*").isEmpty());
}

TEST_F (PresetExchangeFileTest, APipeIsNeitherReadNorWrittenAndStaysAPipe)
{
    auto manager = openEditor();
    const auto pipe = exchangeFile ("pipe.qvpreset");
    // A named pipe takes the place of a regular file at the target path.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    // Export refuses the pipe, and import reports it as notAPreset.
    EXPECT_FALSE (manager->exportPreset (0, pipe));
    EXPECT_EQ (manager->importPreset (pipe), PresetManager::ImportResult::notAPreset);

    struct stat info
    {};
    // lstat inspects the path itself without following links, so S_ISFIFO confirms the pipe was
    // not replaced by a regular file.
    ASSERT_EQ (lstat (pipe.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}
#endif

TEST_F (PresetExchangeFileTest, ExportWithoutACurrentPresetWritesThePresentParametersAsUntitled)
{
    // A current-preset name that matches no preset leaves no current preset, so the index is -1.
    processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);
    auto manager = openEditor();
    ASSERT_EQ (manager->getCurrentPresetIndex(), -1);
    setPlain ("tone", 12.0f);
    const auto file = exchangeFile ("nameless.qvpreset");

    // Exporting index -1 writes the live parameters under the name Untitled. Importing that file
    // adds a preset of the same name, and loading it brings tone back to 12 after the live value
    // was moved to 50.
    ASSERT_TRUE (manager->exportPreset (manager->getCurrentPresetIndex(), file));

    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("name"), "Untitled");
    EXPECT_EQ (manager->importPreset (file), PresetManager::ImportResult::imported);
    EXPECT_EQ (manager->getCurrentPresetName(), "Untitled");
    setPlain ("tone", 50.0f);
    manager->loadPreset (manager->getCurrentPresetIndex());
    EXPECT_FLOAT_EQ (plain ("tone"), 12.0f);
}

TEST_F (PresetExchangeFileTest, ImportAddsAUniquelyNamedPresetAndLoadsIt)
{
    auto manager = openEditor();
    setPlain ("decay", 1.0f);
    // The snapshot holds a decay of 1 and the live value is then moved to 2, so each import's load
    // must bring decay back to 1.
    const auto state = snapshotText();
    setPlain ("decay", 2.0f);
    flushParametersToState();

    // A name clashes only when the letter case matches exactly, and a clash appends " (n)" to the
    // whole name. "Vocal Plate" becomes (2) and then (3), "Vocal Plate (2)" becomes "Vocal Plate
    // (2) (2)", and "vocal plate" is kept as it is.
    const std::pair<const char*, const char*> cases[] {
        { "Vocal Plate", "Vocal Plate (2)" },
        { "Vocal Plate", "Vocal Plate (3)" },
        { "Vocal Plate (2)", "Vocal Plate (2) (2)" },
        { "vocal plate", "vocal plate" },
        { "Brand New", "Brand New" },
    };

    for (const auto& [nameInFile, expectedName] : cases)
    {
        // The product attribute names another product, which does not stop the import.
        ASSERT_EQ (manager->importPreset (writeExchangeFile (nameInFile, state, "Another Product")),
                   PresetManager::ImportResult::imported)
            << nameInFile;

        // The import must be the last preset and the current one, unmodified, with its decay of 1
        // applied and its name stored as the current-preset property.
        EXPECT_EQ (manager->getCurrentPresetIndex(), manager->getNumPresets() - 1);
        EXPECT_EQ (manager->getCurrentPresetName(), expectedName);
        EXPECT_FALSE (manager->isCurrentPresetModified());
        EXPECT_FLOAT_EQ (plain ("decay"), 1.0f);
        EXPECT_EQ (currentPresetProperty(), expectedName);
        // Moved back to 2 so the next import's load has a value to change.
        setPlain ("decay", 2.0f);
    }

    // Five imports give five user presets and five store entries.
    EXPECT_EQ (manager->getNumUserPresets(), 5);
    EXPECT_EQ (juce::parseXML (storeFile())->getNumChildElements(), 5);
}

TEST_F (PresetExchangeFileTest, ExportThenImportKeepsTheStateText)
{
    auto manager = openEditor();
    setPlain ("tone", 12.0f);
    manager->saveAsNewPreset ("Mine");
    const auto file = exchangeFile ("Mine.qvpreset");
    ASSERT_TRUE (manager->exportPreset (30, file));

    // The import clashes with Mine and is named "Mine (2)". Both store entries share identical
    // state text, and loading index 31 restores tone 12.
    ASSERT_EQ (manager->importPreset (file), PresetManager::ImportResult::imported);

    EXPECT_EQ (manager->getCurrentPresetName(), "Mine (2)");
    const auto store = juce::parseXML (storeFile());
    ASSERT_EQ (store->getNumChildElements(), 2);
    EXPECT_EQ (store->getChildElement (1)->getStringAttribute ("state"),
               store->getChildElement (0)->getStringAttribute ("state"));

    setPlain ("tone", 50.0f);
    manager->loadPreset (31);
    EXPECT_FLOAT_EQ (plain ("tone"), 12.0f);
}

TEST_F (PresetExchangeFileTest, InvalidFilesAreRefusedAndChangeNothing)
{
    auto manager = openEditor();
    manager->saveAsNewPreset ("Mine");
    manager->loadPreset (3);
    const auto storeBefore = readStore();
    const auto state = snapshotText();

    // Writes the given bytes as they are; an empty string gives an empty file.
    const auto withText = [this] (const juce::String& name, const std::string& content)
    {
        const auto file = exchangeFile (name);
        file.replaceWithData (content.data(), content.size());
        return file;
    };
    // Builds a root with a name and a state but no product attribute, which shows a product is not
    // needed.
    const auto validFile = [] (const juce::String& name, const juce::String& stateText)
    {
        juce::XmlElement element ("QuorvanePreset");
        element.setAttribute ("name", name);
        element.setAttribute ("state", stateText);
        return element.toString().toStdString();
    };

    // Each row breaks one rule; the empty-name and empty-state rows are otherwise valid. The last
    // three rows are well-formed files whose state is not XML, has every "Parlotta" replaced, or
    // is itself a whole exchange file. This shows the state text is checked as well as the
    // wrapper.
    const std::pair<const char*, juce::File> cases[]
    {
        { "missing", exchangeFile ("missing.qvpreset") }, { "a folder", exchangeFolder.getFile() },
            { "empty", withText ("empty", "") },
            { "malformed", withText ("malformed", "<QuorvanePreset name=\"A\" state=\"x\"") },
            { "root in other letter case", withText ("case", "<quorvanePreset name=\"A\" state=\"x\"/>") },
            { "another root", withText ("root", "<UserPresets><Preset name=\"A\" state=\"x\"/></UserPresets>") },
            { "no name", withText ("no name", "<QuorvanePreset state=\"x\"/>") },
            { "empty name", withText ("empty name", validFile ("", state)) },
            { "no state", withText ("no state", "<QuorvanePreset name=\"A\"/>") },
            { "empty state", withText ("empty state", validFile ("A", "")) },
            { "invalid UTF-8", withText ("utf8", "<QuorvanePreset name=\"\xff\" state=\"x\"/>") },
            { "deep nesting", withText ("deep", "<QuorvanePreset name=\"A\" state=\"x\">"
                                                    + juce::String::repeatedString ("<a>", 200000).toStdString()) },
            { "far larger than a preset",
              withText ("huge", validFile ("A", state + juce::String::repeatedString (" ", 5 << 20))) },
            { "a state that is no XML", withText ("state no XML", validFile ("A", "x")) },
            { "a state of another product",
              withText ("other product", validFile ("A", state.replace ("Parlotta", "Otherverb"))) },
            { "a state that is a preset file",
              withText ("state preset file", validFile ("A", validFile ("A", state))) },
#if JUCE_LINUX
            { "an endless device", juce::File ("/dev/zero") },
#endif
    };

    for (const auto& [what, file] : cases)
    {
        // Every refusal must return notAPreset and leave the single user preset, the current index
        // of 3 and the store text as they were.
        EXPECT_EQ (manager->importPreset (file), PresetManager::ImportResult::notAPreset) << what;
        EXPECT_EQ (manager->getNumUserPresets(), 1) << what;
        EXPECT_EQ (manager->getCurrentPresetIndex(), 3) << what;
        EXPECT_EQ (readStore(), storeBefore) << what;
    }

    // The same body at a sane size imports, so each refusal comes from the flaw in its own row.
    EXPECT_EQ (manager->importPreset (withText ("control", validFile ("A", state))),
               PresetManager::ImportResult::imported)
        << "the same content at a sane size";
}
} // namespace
