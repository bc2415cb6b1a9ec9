/*
 * Drives the bar by clicks in its zones and checks the effects on the preset manager, the stored
 * user presets, and the dialogs and file requests the bar raises. File choosers and warnings
 * appear as entries in system->fileRequests and system->warnings, and answerFileRequest plays the
 * user's pick, so import and export are checked without real dialogs. There are 30 factory
 * presets, at indices 0 to 29, and user presets come after them, which the index arithmetic in the
 * arrow and menu tests depends on.
 */
#include "Presets/Bar/PresetBarTestSupport.h"
#include "Presets/Bar/PresetMenu.h"
#include "Presets/Model/PresetExchangeFile.h"

namespace
{
using Zone = PresetBarZone;

// Index 29 is the last factory preset, so Next wraps from it to 0 and Previous wraps from 0 to 29.
TEST_F (PresetBarTest, ArrowsWrapAroundTheList)
{
    struct Case
    {
        int current; // -1: no preset
        Zone arrow;
        int expected;
    };
    const Case cases[] {
        { 5, Zone::nextPreset, 6 },      { 5, Zone::previousPreset, 4 }, { 29, Zone::nextPreset, 0 },
        { 0, Zone::previousPreset, 29 }, { -1, Zone::nextPreset, 0 },    { -1, Zone::previousPreset, 28 },
    };

    for (const auto& c : cases)
    {
        if (c.current < 0)
            selectNoPreset();
        else
            manager->loadPreset (c.current);

        click (c.arrow);
        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expected) << c.current << " " << (int) c.arrow;
    }
}

TEST_F (PresetBarTest, WithoutPresetsTheArrowsDoNothingAndTheMenuSaysSo)
{
    // A manager made without a factory bank holds no presets, so the arrows below have nothing to
    // step through.
    manager =
        std::make_unique<PresetManager> (processor.parameters, processor.stateLock, "Parlotta"); // no factory bank
    ASSERT_EQ (manager->getNumPresets(), 0);

    click (Zone::nextPreset);
    click (Zone::previousPreset);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);

    // The empty menu holds exactly one item, a disabled placeholder with ID 1.
    const auto menu = PresetMenu::build (*manager);
    juce::PopupMenu::MenuItemIterator item (menu);
    ASSERT_TRUE (item.next());
    EXPECT_EQ (item.getItem().text, "(no presets)");
    EXPECT_EQ (item.getItem().itemID, 1);
    EXPECT_FALSE (item.getItem().isEnabled);
    EXPECT_FALSE (item.next());
}

// Zone values 1 to numZones cover every element, so the loop casts each integer to a zone. With a
// user preset current, none is disabled and each must show the pointing hand.
TEST_F (PresetBarTest, HoverFollowsTheMouseWithAPointingHandOverEveryElementThatCanAct)
{
    auto& presetBar = makeBar();
    ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));

    for (int zone = 1; zone <= PresetBarLayout::numZones; ++zone)
    {
        presetBar.mouseMove (mouseEventAt (presetBar, centreOf ((Zone) zone)));
        EXPECT_EQ (presetBar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << zone;
    }

    // A factory preset disables DELETE: hover still records the zone, but the cursor stays normal.
    manager->loadPreset (7);
    presetBar.mouseMove (mouseEventAt (presetBar, centreOf (Zone::deletePreset)));
    EXPECT_EQ (presetBar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor))
        << "a factory preset cannot be deleted";
    EXPECT_EQ (presetBar.view().hoverZone, Zone::deletePreset);
    EXPECT_EQ (presetBar.view().disabledZones, std::vector<Zone> { Zone::deletePreset });

    presetBar.mouseMove (mouseEventAt (presetBar, { 500, 10 }));
    EXPECT_EQ (presetBar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    presetBar.mouseMove (mouseEventAt (presetBar, centreOf (Zone::copy)));
    // Leaving the bar resets the cursor even when a button was hovered just before.
    presetBar.mouseExit (mouseEventAt (presetBar, { -5, -5 }));
    EXPECT_EQ (presetBar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

// Factory presets, a separator, then user presets; IDs are indices plus one and the current one is ticked.
TEST_F (PresetBarTest, MenuSectionsAndItemIds)
{
    ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
    ASSERT_TRUE (manager->saveAsNewPreset ("Yours"));
    manager->loadPreset (7);

    struct Item
    {
        juce::String text;
        int id;
        bool isHeader, isSeparator, isEnabled, isTicked;
    };
    std::vector<Item> items;
    const auto menu = PresetMenu::build (*manager);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back (
            { item.text, item.itemID, item.isSectionHeader, item.isSeparator, item.isEnabled, item.isTicked });
    }

    // 1 header, 30 factory items, a separator, a second header and 2 user presets, 35 items in
    // all.
    ASSERT_EQ (items.size(), (size_t) (1 + 30 + 1 + 1 + 2));
    EXPECT_TRUE (items[0].isHeader);
    EXPECT_EQ (items[0].text, "FACTORY PRESETS");
    for (int index = 0; index < 30; ++index)
    {
        const auto& item = items[(size_t) index + 1];
        EXPECT_EQ (item.text, manager->getPresetName (index));
        EXPECT_EQ (item.id, index + 1);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_EQ (item.isTicked, index == 7);
    }
    EXPECT_TRUE (items[31].isSeparator);
    EXPECT_TRUE (items[32].isHeader);
    EXPECT_EQ (items[32].text, "USER PRESETS");
    EXPECT_EQ (items[33].text, "Mine");
    // User IDs continue after the 30 factory IDs: index 30 becomes ID 31.
    EXPECT_EQ (items[33].id, 31);
    EXPECT_EQ (items[34].text, "Yours");
    EXPECT_EQ (items[34].id, 32);
}

TEST_F (PresetBarTest, ThePresetMenuOpensOnTheNameAndLoadsThePick)
{
    makeBar();
    manager->loadPreset (0);

    clickAndWait (Zone::presetName);
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff0e0e0e))
        << "drawn in the menu look";
    EXPECT_EQ (menu->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (accent));

    // Down moves through the items below the header: "Default", "Send Return", "Insert Wash".
    for (int i = 0; i < 3; ++i)
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop (200);

    // The third item below the header is index 2, because IDs are index plus one.
    EXPECT_EQ (manager->getCurrentPresetIndex(), 2);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    clickAndWait (Zone::presetName);
    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
    // Escape closes the menu without a pick.
    juce::Component::getCurrentlyModalComponent()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop (200);
    EXPECT_EQ (manager->getCurrentPresetIndex(), 2) << "a dismissed menu loads nothing";
}

// The title and default name that each naming button offers, by what is current.
TEST_F (PresetBarTest, NamingButtonsSuggestANameFromTheCurrentPreset)
{
    ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
    const auto mine = manager->getCurrentPresetIndex();

    struct Case
    {
        Zone button;
        int current; // -1: no preset
        const char* title;
        const char* suggestion;
    };
    // On a factory preset, Save and Save As both suggest the name with " (User)". A user preset
    // keeps its own name for Save As and gets " (Copy)" for Copy, and with no preset the field is
    // empty. Save on a user preset is left out because it overwrites without a dialog.
    const Case cases[] {
        { Zone::save, 7, "Save As New Preset", "Cathedral (User)" },
        { Zone::save, -1, "Save As New Preset", "" },
        { Zone::saveAs, 7, "Save As New Preset", "Cathedral (User)" },
        { Zone::saveAs, mine, "Save As New Preset", "Mine" },
        { Zone::saveAs, -1, "Save As New Preset", "" },
        { Zone::copy, 7, "Copy Preset", "Cathedral (Copy)" },
        { Zone::copy, mine, "Copy Preset", "Mine (Copy)" },
    };

    for (const auto& c : cases)
    {
        if (c.current < 0)
            selectNoPreset();
        else
            manager->loadPreset (c.current);

        clickAndWait (c.button);
        auto* dialog = dialogTitled (c.title);
        ASSERT_NE (dialog, nullptr) << c.title;
        // The name field is found by the name PresetQuestionWindows gives it, and is checked for
        // null before it is read.
        ASSERT_NE (dialog->getTextEditor (PresetQuestionWindows::nameEditorName), nullptr);
        EXPECT_EQ (dialog->getTextEditor (PresetQuestionWindows::nameEditorName)->getText(), c.suggestion)
            << (int) c.button;
        EXPECT_EQ (messageOf (*dialog), c.button == Zone::copy ? "New preset name:" : "Preset name:");
        pressEscapeAndWait (*dialog);
        EXPECT_EQ (numVisibleAlertWindows(), 0);
    }

    // Only "Mine" remains from before the loop.
    EXPECT_EQ (manager->getNumUserPresets(), 1) << "cancelled dialogs add nothing";
}

TEST_F (PresetBarTest, SaveOnAFactoryPresetAddsAUserPresetUnderTheName)
{
    manager->loadPreset (7);
    setPlain ("decay", 2.5f);

    clickAndWait (Zone::save);
    auto* dialog = dialogTitled ("Save As New Preset");
    ASSERT_NE (dialog, nullptr);
    // Return accepts the suggested "Cathedral (User)", which becomes current and unmodified and is
    // written to the store.
    pressReturnAndWait (*dialog);

    EXPECT_EQ (manager->getNumUserPresets(), 1);
    EXPECT_EQ (manager->getCurrentPresetName(), "Cathedral (User)");
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_TRUE (readStore().contains ("Cathedral (User)"));
}

TEST_F (PresetBarTest, SaveOnAUserPresetOverwritesItAtOnce)
{
    ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
    setPlain ("decay", 2.5f);
    flushParametersToState();
    const auto storeBefore = readStore();

    // No dialog comes up for a user preset, because the click writes the store at once.
    clickAndWait (Zone::save);

    EXPECT_EQ (numVisibleAlertWindows(), 0);
    EXPECT_EQ (manager->getNumUserPresets(), 1);
    EXPECT_NE (readStore(), storeBefore);
    // Loading another preset and then this one again shows that the new decay came from the store
    // and not from the live parameters.
    manager->loadPreset (0);
    manager->loadPreset (indexOfPreset ("Mine"));
    EXPECT_FLOAT_EQ (plain ("decay"), 2.5f);
}

// The copy is the stored preset; the edits stay on the parameters, now as edits of the copy.
TEST_F (PresetBarTest, CopyStoresTheStoredVersionOfThePresetCurrentAndKeepsTheEdits)
{
    manager->loadPreset (4); // "Drum Room", decay 2
    setPlain ("decay", 7.0f);

    clickAndWait (Zone::copy);
    auto* dialog = dialogTitled ("Copy Preset");
    ASSERT_NE (dialog, nullptr);
    pressReturnAndWait (*dialog);

    EXPECT_EQ (manager->getCurrentPresetName(), "Drum Room (Copy)");
    EXPECT_EQ (currentPresetProperty(), "Drum Room (Copy)");
    EXPECT_FLOAT_EQ (plain ("decay"), 7.0f);
    // Still modified, because edits now count against the copy, which holds the stored decay of 2.
    EXPECT_TRUE (manager->isCurrentPresetModified());

    // Reloading the copy brings back its stored value, showing the edit was never written into it.
    manager->loadPreset (manager->getCurrentPresetIndex());
    EXPECT_FLOAT_EQ (plain ("decay"), 2.0f);
}

TEST_F (PresetBarTest, DeleteAsksFirstAndOnlyForAUserPreset)
{
    manager->loadPreset (7);
    clickAndWait (Zone::deletePreset);
    // The delete is refused here, and when no preset is current; only the user preset further down
    // gets a confirmation.
    EXPECT_EQ (numVisibleAlertWindows(), 0) << "factory presets cannot be deleted";

    selectNoPreset();
    clickAndWait (Zone::deletePreset);
    EXPECT_EQ (numVisibleAlertWindows(), 0) << "nothing to delete";

    ASSERT_TRUE (manager->saveAsNewPreset ("Hall"));
    clickAndWait (Zone::deletePreset);
    auto* dialog = dialogTitled ("Delete Preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (messageOf (*dialog), "Delete \"Hall\"? This cannot be undone.");
    EXPECT_EQ (buttonTextsOf (*dialog), juce::StringArray ({ "Delete", "Cancel" }));
    pressEscapeAndWait (*dialog);
    EXPECT_EQ (manager->getNumUserPresets(), 1);

    // An edit made before the delete shows that the live settings survive it, even though no
    // preset is current afterwards.
    setPlain ("decay", 2.5f);
    clickAndWait (Zone::deletePreset);
    dialog = dialogTitled ("Delete Preset");
    ASSERT_NE (dialog, nullptr);
    pressReturnAndWait (*dialog);
    EXPECT_EQ (manager->getNumUserPresets(), 0);
    EXPECT_EQ (manager->getCurrentPresetIndex(), -1) << "no preset is current, and the settings stay";
    EXPECT_EQ (currentPresetProperty(), "");
    EXPECT_FLOAT_EQ (plain ("decay"), 2.5f);
}

// The present settings belong to the active slot: a click on the other slot keeps them there and brings back
// the other's. An empty slot takes the present settings; Alt-click or the right-click menu copies the active
// slot into the other.
TEST_F (PresetBarTest, SnapshotSlotsCompareTwoSettings)
{
    makeBar();
    manager->loadPreset (0); // decay 6.53

    click (Zone::snapshotA);
    EXPECT_EQ (theBar().view().activeSnapshot, 0);
    setPlain ("decay", 2.0f);
    click (Zone::snapshotA);
    EXPECT_FLOAT_EQ (plain ("decay"), 2.0f) << "a click on the active slot changes nothing";

    click (Zone::snapshotB);
    EXPECT_FLOAT_EQ (plain ("decay"), 2.0f) << "the empty slot takes the present settings";
    setPlain ("decay", 3.0f);
    click (Zone::snapshotA);
    EXPECT_FLOAT_EQ (plain ("decay"), 2.0f);
    click (Zone::snapshotB);
    EXPECT_FLOAT_EQ (plain ("decay"), 3.0f);

    // Alt on A copies the active slot B into A and leaves B active.
    click (Zone::snapshotA, juce::ModifierKeys::altModifier);
    EXPECT_EQ (theBar().view().activeSnapshot, 1) << "Alt-click copies; it does not switch";
    click (Zone::snapshotA);
    EXPECT_FLOAT_EQ (plain ("decay"), 3.0f) << "B was copied into A";

    setPlain ("decay", 4.0f);
    // The right-click menu opens through the message loop, so it is run before looking for the
    // modal component.
    click (Zone::snapshotB, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    runMessageLoop();
    auto* menu = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (theBar().view().activeSnapshot, 0) << "right-click opens the menu only";
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey)); // "Copy A to B"
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop (200);
    click (Zone::snapshotB);
    EXPECT_FLOAT_EQ (plain ("decay"), 4.0f) << "A was copied into B";
}

// Recalling a slot changes what the parameters hold, so the bar must not go on showing the current preset as
// unchanged; the selection stays as the bar shows it.
TEST_F (PresetBarTest, RecallingASnapshotCountsAsAnEdit)
{
    // Slot A keeps preset 7 with decay 1, and B becomes active holding the same. Loading preset 4
    // then changes the parameters while B stays active.
    manager->loadPreset (7);
    setPlain ("decay", 1.0f);
    click (Zone::snapshotA);
    click (Zone::snapshotB);
    manager->loadPreset (4);
    ASSERT_FALSE (manager->isCurrentPresetModified());

    click (Zone::snapshotA);

    EXPECT_FLOAT_EQ (plain ("decay"), 1.0f);
    // This tone is preset 7's, as kept in slot A, and differs from the loaded preset 4.
    EXPECT_FLOAT_EQ (plain ("tone"), 90.0f);
    EXPECT_TRUE (manager->isCurrentPresetModified());
    EXPECT_EQ (currentPresetProperty(), "Drum Room");
}

TEST_F (PresetBarTest, ExportWritesAPresetFileWithThePresetExtension)
{
    manager->loadPreset (7);
    click (Zone::exportPreset);

    // The request records the title, the save mode, the pattern and a suggested file in the
    // documents folder, named after the current preset.
    ASSERT_EQ (system->fileRequests.size(), 1u);
    const auto& request = system->fileRequests.front();
    EXPECT_EQ (request.title, "Export Preset");
    EXPECT_TRUE (request.forSaving);
    EXPECT_EQ (request.pattern, "*.qvpreset");
    EXPECT_EQ (request.file,
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Cathedral.qvpreset"));

    manager->loadPreset (0); // the preset current at the click is the one written
    // The .txt extension is replaced by the preset extension, so "My Sound.qvpreset" is written
    // and no .txt file appears.
    answerFileRequest (exchangeFile ("My Sound.txt"));

    EXPECT_FALSE (exchangeFile ("My Sound.txt").exists());
    const auto written = PresetExchangeFile::read (exchangeFile ("My Sound.qvpreset"));
    ASSERT_TRUE (written.has_value());
    EXPECT_EQ (written->name, "Cathedral");
    EXPECT_TRUE (system->warnings.empty());

    click (Zone::exportPreset);
    // An empty File stands for a cancelled chooser.
    answerFileRequest ({});
    EXPECT_TRUE (system->warnings.empty()) << "a cancelled chooser reports nothing";
}

// The preset's whole name, without what a file name may not hold.
TEST_F (PresetBarTest, ExportSuggestsAFileNamedAfterThePreset)
{
    const std::pair<const char*, const char*> cases[] { { "Dark/Light: A|B", "DarkLight AB.qvpreset" },
                                                        { "Mix 1.5", "Mix 1.5.qvpreset" } };

    for (const auto& [presetName, fileName] : cases)
    {
        ASSERT_TRUE (manager->saveAsNewPreset (presetName));
        click (Zone::exportPreset);
        EXPECT_EQ (system->fileRequests.back().file.getFileName(), fileName);
    }

    // With no preset current, the request names only the documents folder.
    selectNoPreset();
    click (Zone::exportPreset);
    EXPECT_EQ (system->fileRequests.back().file, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}

// The chooser warned about the file chosen, not about the one the added extension made of it.
TEST_F (PresetBarTest, ExportAsksBeforeTheExtensionLeadsOntoAnExistingFile)
{
    const auto existing = exchangeFile ("My Sound.qvpreset");
    existing.replaceWithText ("earlier");
    manager->loadPreset (7);

    click (Zone::exportPreset);
    answerFileRequest (exchangeFile ("My Sound.txt"));
    auto* dialog = dialogTitled ("Replace File");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (messageOf (*dialog), "\"My Sound.qvpreset\" already exists. Do you want to replace it?");
    EXPECT_EQ (buttonTextsOf (*dialog), juce::StringArray ({ "Replace", "Cancel" }));
    pressEscapeAndWait (*dialog);
    EXPECT_EQ (existing.loadFileAsString(), "earlier");

    click (Zone::exportPreset);
    // A name without an extension also gets one and lands on the existing file. Return then
    // replaces it with a readable preset.
    answerFileRequest (exchangeFile ("My Sound"));
    dialog = dialogTitled ("Replace File");
    ASSERT_NE (dialog, nullptr);
    pressReturnAndWait (*dialog);
    EXPECT_TRUE (PresetExchangeFile::read (existing).has_value());

    click (Zone::exportPreset);
    answerFileRequest (existing);
    EXPECT_EQ (numVisibleAlertWindows(), 0) << "a file chosen as it is was the chooser's to ask about";
}

TEST_F (PresetBarTest, ImportAddsThePresetOrSaysWhyNot)
{
    manager->loadPreset (7);
    const auto good = exchangeFile ("Good.qvpreset");
    ASSERT_TRUE (manager->exportPreset (7, good));
    const auto bad = exchangeFile ("Bad.qvpreset");
    // Only an element with a name attribute, which import rejects with the invalid-preset warning.
    bad.replaceWithText ("<QuorvanePreset name=\"x\"/>");

    click (Zone::importPreset);
    ASSERT_EQ (system->fileRequests.size(), 1u);
    EXPECT_EQ (system->fileRequests.front().title, "Import Preset");
    EXPECT_FALSE (system->fileRequests.front().forSaving);
    EXPECT_EQ (system->fileRequests.front().pattern, "*.qvpreset");
    EXPECT_EQ (system->fileRequests.front().file, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    setPlain ("decay", 1.0f);
    answerFileRequest (good);
    // "Cathedral" already exists, so the import is renamed "Cathedral (2)" and loaded, which
    // replaces the decay edit with its stored 8.
    EXPECT_EQ (manager->getCurrentPresetName(), "Cathedral (2)");
    EXPECT_FLOAT_EQ (plain ("decay"), 8.0f) << "the imported preset is loaded";
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_TRUE (system->warnings.empty());

    click (Zone::importPreset);
    answerFileRequest (bad);
    ASSERT_EQ (system->warnings.size(), 1u);
    EXPECT_EQ (system->warnings.front().first, "Import Failed");
    EXPECT_EQ (system->warnings.front().second, "The file is not a valid Quorvane preset.");

    click (Zone::importPreset);
    // A cancelled import adds no warning and no preset.
    answerFileRequest ({});
    EXPECT_EQ (system->warnings.size(), 1u);
    EXPECT_EQ (manager->getNumUserPresets(), 1);

    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).deleteRecursively();
    click (Zone::importPreset);
    EXPECT_EQ (system->fileRequests.back().file, juce::File()) << "no starting folder without a documents folder";
}

TEST_F (PresetBarTest, ExportThatCannotBeWrittenWarns)
{
    click (Zone::exportPreset);
    // The target's folder does not exist, so the write fails and exactly one warning is raised.
    answerFileRequest (exchangeFile ("missing folder/My Sound.qvpreset"));

    ASSERT_EQ (system->warnings.size(), 1u);
    EXPECT_EQ (system->warnings.front().first, "Export Failed");
    EXPECT_EQ (system->warnings.front().second, "Could not write preset file.");
}

// Every operation that writes the user store says so when the store cannot be written (here a folder stands in
// the store file's place).
TEST_F (PresetBarTest, AStoreThatCannotBeWrittenShowsSaveFailed)
{
    const auto importable = exchangeFile ("Good.qvpreset");
    ASSERT_TRUE (manager->exportPreset (7, importable));
    ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
    ASSERT_TRUE (storeFile().deleteFile());
    ASSERT_TRUE (storeFile().createDirectory());

    // Save As and Copy answer each question that comes up with Return, and a replace question may
    // follow Save As. Delete confirms, and import answers with a valid file.
    const std::function<void()> actions[] {
        [this] { click (Zone::save); },
        [this]
        {
            clickAndWait (Zone::saveAs);
            if (auto* dialog = dialogTitled ("Save As New Preset"))
                pressReturnAndWait (*dialog);
            if (auto* dialog = dialogTitled ("Replace Preset"))
                pressReturnAndWait (*dialog);
        },
        [this]
        {
            clickAndWait (Zone::copy);
            if (auto* dialog = dialogTitled ("Copy Preset"))
                pressReturnAndWait (*dialog);
        },
        [this]
        {
            clickAndWait (Zone::deletePreset);
            if (auto* dialog = dialogTitled ("Delete Preset"))
                pressReturnAndWait (*dialog);
        },
        [this, importable]
        {
            click (Zone::importPreset);
            answerFileRequest (importable);
        },
    };

    for (size_t i = 0; i < std::size (actions); ++i)
    {
        // Each action starts from "Mine" as the current preset and an empty warning list.
        manager->loadPreset (indexOfPreset ("Mine"));
        system->warnings.clear();

        actions[i]();

        ASSERT_EQ (system->warnings.size(), 1u) << "action " << i;
        EXPECT_EQ (system->warnings.front().first, "Save Failed");
        EXPECT_EQ (system->warnings.front().second,
                   "The preset file could not be written, so the change was not saved.");
        // The user preset count stays at 1 when the write fails, whether the action would add a
        // preset or remove one.
        EXPECT_EQ (manager->getNumUserPresets(), 1) << "action " << i;
    }
}
} // namespace
