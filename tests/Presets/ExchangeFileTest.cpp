/*
 * Round-trips presets through single-file exchange documents using the editor's preset manager.
 * Export writes a QuorvanePreset root whose name, product and state attributes hold a preset's
 * stored parameter tree as XML text, and import adds such a file as a new user preset. The fixture
 * helpers build exchange files by hand and read parameter values back out of the nested state
 * text, so tests can compare files, the store file and the live parameters. The failure cases
 * check that a refusal leaves the preset list, the current preset and the store file as they were.
 */
#include "Presets/PresetTestSupport.h"

namespace
{
class PresetExchangeFileTest : public PresetTest
{
protected:
    // Always writes to the same file name, so each call replaces the file written by the previous
    // one.
    juce::File writeExchangeFile (const juce::String& presetName, const juce::String& state, const juce::String& product = "Parlotta")
    {
        juce::XmlElement element ("QuorvanePreset");
        element.setAttribute ("name", presetName);
        element.setAttribute ("product", product);
        element.setAttribute ("state", state);

        const auto file = exchangeFile ("written.qvpreset");
        element.writeTo (file);
        return file;
    }

    // Serialises the live parameter tree as XML text, the form an exchange file's state attribute
    // takes.
    juce::String snapshotText()
    {
        return processor.parameters.copyState().createXml()->toString();
    }
};

std::unique_ptr<juce::XmlElement> stateIn (const juce::XmlElement& exchangeRoot)
{
    // The state attribute holds a whole XML document as escaped text, so it has to be parsed a
    // second time. The result is nullptr when that text is not XML.
    return juce::parseXML (exchangeRoot.getStringAttribute ("state"));
}

float valueIn (const juce::XmlElement& state, const juce::String& parameterId)
{
    const auto* parameter = state.getChildByAttribute ("id", parameterId);
    // A missing parameter gives NaN, which no EXPECT_FLOAT_EQ accepts, so an absent id fails the
    // comparison instead of passing as zero.
    return parameter != nullptr ? (float) parameter->getDoubleAttribute ("value") : std::numeric_limits<float>::quiet_NaN();
}

TEST_F (PresetExchangeFileTest, ExportingTheCurrentFactoryPresetWritesAndRestoresItsStoredValues)
{
    auto manager = openEditor();
    manager->loadPreset (7);
    // These edits after loading must not reach the file, which holds the preset's stored values of
    // 80 and 8 checked below, not 5 and 1.
    setPlain ("mix", 5.0f);
    setPlain ("decay", 1.0f);
    const auto file = exchangeFile ("Cathedral.qvpreset");

    ASSERT_TRUE (manager->exportPreset (7, file));

    // The file must start with a UTF-8 XML declaration followed by CRLF.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QuorvanePreset");
    EXPECT_EQ (root->getNumChildElements(), 0);
    // The root must have exactly three attributes, in the order name, product, state, and no child
    // elements.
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

    // Exporting the current preset resets the live parameters to its stored values. Because that
    // reset went through the tree as edits, the preset still counts as modified.
    EXPECT_FLOAT_EQ (plain ("mix"), 80.0f) << "unsaved edits of the exported current preset are discarded";
    EXPECT_FLOAT_EQ (plain ("decay"), 8.0f);
    EXPECT_TRUE (manager->isCurrentPresetModified()) << "putting the values back reached the tree as edits";
}

TEST_F (PresetExchangeFileTest, ExportingAnotherFactoryPresetReturnsToTheCurrentPreset)
{
    auto manager = openEditor();
    manager->loadPreset (7);
    setPlain ("mix", 5.0f);
    const auto file = exchangeFile ("Vocal Plate.qvpreset");

    // Index 3 is exported while 7 is current. The file carries preset 3's decay of 3.2, the live
    // parameters go back to preset 7's stored values, and 7 stays current.
    ASSERT_TRUE (manager->exportPreset (3, file));

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("name"), "Vocal Plate");
    EXPECT_FLOAT_EQ (valueIn (*stateIn (*root), "decay"), 3.2f);
    EXPECT_FLOAT_EQ (plain ("decay"), 8.0f);
    EXPECT_FLOAT_EQ (plain ("mix"), 80.0f);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 7);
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

    // Index 30 is the preset just saved as Mine. Its file carries the store's state text
    // unchanged, not the later live decay of 2, and that live value is left alone.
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

    // The rows cover an index one past the last preset, a target that is a folder, a target inside
    // a folder that does not exist, and a target whose parent is a regular file.
    const std::pair<int, juce::File> cases[] {
        { manager->getNumPresets(), exchangeFile ("past the end.qvpreset") },
        { 0, exchangeFolder.getFile() },
        { 0, exchangeFile ("missing folder/Default.qvpreset") },
        { 0, existingFile.getChildFile ("Default.qvpreset") },
    };

    for (const auto& [index, file] : cases)
    {
        EXPECT_FALSE (manager->exportPreset (index, file)) << file.getFullPathName();
        // No failing export may leave a file behind at its target.
        EXPECT_FALSE (file.existsAsFile()) << file.getFullPathName();
    }

    // The folder that was used as a target must not have been replaced or removed.
    EXPECT_TRUE (exchangeFolder.getFile().isDirectory());
}

TEST_F (PresetExchangeFileTest, ExportWithoutACurrentPresetWritesAnEmptyNameThatImportRefuses)
{
    // Setting a current-preset name that matches no preset makes the manager report index -1.
    processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);
    auto manager = openEditor();
    ASSERT_EQ (manager->getCurrentPresetIndex(), -1);
    const auto file = exchangeFile ("nameless.qvpreset");

    // Export still accepts index -1 and writes an empty name. Import then refuses that file
    // without adding a preset.
    ASSERT_TRUE (manager->exportPreset (manager->getCurrentPresetIndex(), file));

    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("name"), "");
    EXPECT_FALSE (manager->importPreset (file));
    EXPECT_EQ (manager->getNumUserPresets(), 0);
}

TEST_F (PresetExchangeFileTest, ImportAddsAUniquelyNamedCurrentPresetAndAppliesNothing)
{
    auto manager = openEditor();
    setPlain ("decay", 1.0f);
    // The snapshot holds a decay of 1. The live value is then moved to 2 so that any import which
    // applied its state would show up.
    const auto state = snapshotText();
    setPlain ("decay", 2.0f);
    flushParametersToState();

    // A name clashes with an existing preset only when the letter case matches exactly, and a
    // clash appends " (n)" to the whole name. "Vocal Plate" becomes (2) and then (3), "Vocal Plate
    // (2)" becomes "Vocal Plate (2) (2)", and "vocal plate" is kept as it is.
    const std::pair<const char*, const char*> cases[] {
        { "Vocal Plate", "Vocal Plate (2)" },
        { "Vocal Plate", "Vocal Plate (3)" },
        { "Vocal Plate (2)", "Vocal Plate (2) (2)" },
        { "vocal plate", "vocal plate" },
        { "Brand New", "Brand New" },
    };

    for (const auto& [nameInFile, expectedName] : cases)
    {
        // The product attribute names another product, yet the import still succeeds.
        ASSERT_TRUE (manager->importPreset (writeExchangeFile (nameInFile, state, "Another Product"))) << nameInFile;

        // Each import becomes the last preset and the current one, unmodified. The live decay
        // stays 2 and the stored current-preset property stays Default, so nothing is applied.
        EXPECT_EQ (manager->getCurrentPresetIndex(), manager->getNumPresets() - 1);
        EXPECT_EQ (manager->getCurrentPresetName(), expectedName);
        EXPECT_FALSE (manager->isCurrentPresetModified());
        EXPECT_FLOAT_EQ (plain ("decay"), 2.0f);
        EXPECT_EQ (currentPresetProperty(), "Default");
    }

    // Five imports give five user presets, and each is also written to the store file.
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

    ASSERT_TRUE (manager->importPreset (file));

    // The import clashes with Mine and is renamed. Both store entries hold identical state text,
    // and loading the import at index 31 brings back the saved tone of 12.
    EXPECT_EQ (manager->getCurrentPresetName(), "Mine (2)");
    const auto store = juce::parseXML (storeFile());
    ASSERT_EQ (store->getNumChildElements(), 2);
    EXPECT_EQ (store->getChildElement (1)->getStringAttribute ("state"), store->getChildElement (0)->getStringAttribute ("state"));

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
    // needed for a file to be accepted.
    const auto validFile = [] (const juce::String& name, const juce::String& stateText)
    {
        juce::XmlElement element ("QuorvanePreset");
        element.setAttribute ("name", name);
        element.setAttribute ("state", stateText);
        return element.toString().toStdString();
    };

    // Each row breaks one rule. The empty-name and empty-state rows use an otherwise valid body,
    // so only that one field decides the outcome. Deep nesting opens 200000 elements, and the huge
    // row pads a valid state with 5 << 20 = 5242880 spaces.
    const std::pair<const char*, juce::File> cases[] {
        { "missing", exchangeFile ("missing.qvpreset") },
        { "a folder", exchangeFolder.getFile() },
        { "empty", withText ("empty", "") },
        { "malformed", withText ("malformed", "<QuorvanePreset name=\"A\" state=\"x\"") },
        { "root in other letter case", withText ("case", "<quorvanePreset name=\"A\" state=\"x\"/>") },
        { "another root", withText ("root", "<UserPresets><Preset name=\"A\" state=\"x\"/></UserPresets>") },
        { "no name", withText ("no name", "<QuorvanePreset state=\"x\"/>") },
        { "empty name", withText ("empty name", validFile ("", state)) },
        { "no state", withText ("no state", "<QuorvanePreset name=\"A\"/>") },
        { "empty state", withText ("empty state", validFile ("A", "")) },
        { "invalid UTF-8", withText ("utf8", "<QuorvanePreset name=\"\xff\" state=\"x\"/>") },
        { "deep nesting", withText ("deep", "<QuorvanePreset name=\"A\" state=\"x\">" + juce::String::repeatedString ("<a>", 200000).toStdString()) },
        { "far larger than a preset", withText ("huge", validFile ("A", state + juce::String::repeatedString (" ", 5 << 20))) },
#if JUCE_LINUX
        { "an endless device", juce::File ("/dev/zero") },
#endif
    };

    for (const auto& [what, file] : cases)
    {
        // After each refusal there must still be a single user preset, a current index of 3, and
        // store file text identical to before.
        EXPECT_FALSE (manager->importPreset (file)) << what;
        EXPECT_EQ (manager->getNumUserPresets(), 1) << what;
        EXPECT_EQ (manager->getCurrentPresetIndex(), 3) << what;
        EXPECT_EQ (readStore(), storeBefore) << what;
    }

    // The same valid body without the padding is accepted, so each refusal above comes from the
    // flaw in its file and not from the state text.
    EXPECT_TRUE (manager->importPreset (withText ("control", validFile ("A", state)))) << "the same content at a sane size";
}
} // namespace
