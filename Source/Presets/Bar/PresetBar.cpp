/*
 * Runs the preset bar: the layout maps a mouse position to a zone, and each enabled zone starts an
 * action on the preset manager, the A/B snapshots or a dialog. Painting goes through a view built
 * fresh from the manager, and the manager's change messages repaint the bar. Dialogs and menus
 * answer later, so every callback holds a SafePointer and does nothing once the bar is gone.
 * Loading a preset, clicking a snapshot and importing are wrapped in asOneEdit, so onEditStarted
 * and onEditEnded bracket them.
 */
#include "Presets/Bar/PresetBar.h"

#include "Presets/Bar/NativeSystemDialogs.h"
#include "Presets/Bar/PresetMenu.h"
#include "Presets/Model/PresetExchangeFile.h"

namespace
{
const juce::String presetFilePattern { "*." + PresetExchangeFile::fileExtension };

// Any id but 0, since the menu returns 0 when nothing was chosen.
constexpr int copySnapshotItemId = 1;

juce::String namePrompt (bool forCopy) { return forCopy ? "New preset name:" : "Preset name:"; }

// Where preset files are looked for and suggested; juce::File() when the system has no such folder.
juce::File documentsFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return folder.isDirectory() ? folder : juce::File();
}
} // namespace

// The default bar uses the system's file dialogs and, through the next constructor, the
// framework's question windows; the last constructor takes both from outside.
PresetBar::PresetBar (PresetManager& managerToUse, juce::Colour accent)
    : PresetBar (managerToUse, accent, std::make_unique<NativeSystemDialogs>())
{}

PresetBar::PresetBar (PresetManager& managerToUse, juce::Colour accent,
                      std::unique_ptr<SystemDialogs> systemDialogsToUse)
    : PresetBar (managerToUse, accent, std::move (systemDialogsToUse), std::make_unique<PresetQuestionWindows>())
{}

PresetBar::PresetBar (PresetManager& managerToUse, juce::Colour accent,
                      std::unique_ptr<SystemDialogs> systemDialogsToUse, std::unique_ptr<PresetQuestions> questions)
    : manager (managerToUse),
      accentColour (accent),
      menuLookAndFeel (accent),
      dialogs (std::move (questions)),
      systemDialogs (std::move (systemDialogsToUse))
{
    setOpaque (true);
    // Removed again in the destructor, so the manager never calls a deleted bar.
    manager.addChangeListener (this);
}

PresetBar::~PresetBar()
{
    manager.removeChangeListener (this);

    // The menu's window is the framework's and would stay on the screen; the dialogs and the file chooser close
    // with the members that hold them.
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PresetBar::mouseMove (const juce::MouseEvent& event)
{
    // The hand cursor marks only zones that would act on a click; a repaint follows only a change
    // of zone, to show the hover.
    const auto zone = layout().zoneAt (event.getPosition());
    setMouseCursor (canAct (zone) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
}

void PresetBar::mouseExit (const juce::MouseEvent&)
{
    hoverZone = PresetBarZone::none;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void PresetBar::mouseDown (const juce::MouseEvent& event)
{
    const auto zone = layout().zoneAt (event.getPosition());
    const auto onSnapshot = zone == PresetBarZone::snapshotA || zone == PresetBarZone::snapshotB;

    // Checked in this order: a popup click on a snapshot opens its menu, an Alt click copies the
    // active snapshot, and a popup click anywhere else does nothing.
    if (onSnapshot && event.mods.isPopupMenu())
        showSnapshotMenu();
    else if (onSnapshot && event.mods.isAltDown())
        copyActiveSnapshot();
    else if (! event.mods.isPopupMenu() && canAct (zone))
        run (zone);
}

void PresetBar::paint (juce::Graphics& g)
{
    const auto shown = view();
    // Recorded so that refreshModifiedDot repaints only when the modified state differs from what
    // was last drawn.
    paintedModified = shown.modified;
    PresetBarPainter::paint (g, layout(), getHeight(), shown);
}

void PresetBar::refreshModifiedDot()
{
    if (manager.isCurrentPresetModified() != paintedModified)
        repaint();
}

PresetBarView PresetBar::view() const
{
    const auto current = manager.getCurrentPresetIndex();
    // A current index that is neither factory nor user, such as -1 for no preset, shows no
    // category.
    const auto category = manager.isFactoryIndex (current) ? "FACTORY" : manager.isUserIndex (current) ? "USER" : "";
    return { category,       manager.getCurrentPresetName(), manager.isCurrentPresetModified(),
             hoverZone,      snapshots.getActiveSlot(),      accentColour,
             disabledZones() };
}

std::vector<PresetBarZone> PresetBar::disabledZones() const
{
    std::vector<PresetBarZone> zones;
    const auto current = manager.getCurrentPresetIndex();

    // Rebuilt on every call from the manager's state: with no preset current (-1) both copy and
    // delete are disabled, and with a factory preset current only delete of the two is disabled.
    if (manager.getNumPresets() == 0)
        zones.insert (zones.end(), { PresetBarZone::previousPreset, PresetBarZone::nextPreset });

    if (current < 0)
        zones.push_back (PresetBarZone::copy);

    if (! manager.isUserIndex (current))
        zones.push_back (PresetBarZone::deletePreset);

    return zones;
}

bool PresetBar::canAct (PresetBarZone zone) const
{
    const auto disabled = disabledZones();
    // The none zone never acts.
    return zone != PresetBarZone::none && std::find (disabled.begin(), disabled.end(), zone) == disabled.end();
}

void PresetBar::changeListenerCallback (juce::ChangeBroadcaster*) { repaint(); }

PresetBarLayout PresetBar::layout() const { return PresetBarLayout::forSize (getWidth(), getHeight()); }

void PresetBar::run (PresetBarZone zone)
{
    switch (zone)
    {
        case PresetBarZone::previousPreset: stepPreset (-1); break;
        case PresetBarZone::presetName: showPresetMenu(); break;
        case PresetBarZone::nextPreset: stepPreset (1); break;
        case PresetBarZone::snapshotA: clickSnapshot (0); break;
        case PresetBarZone::snapshotB: clickSnapshot (1); break;
        case PresetBarZone::save: save(); break;
        case PresetBarZone::saveAs: saveAs(); break;
        case PresetBarZone::copy: copy(); break;
        case PresetBarZone::deletePreset: deleteCurrent(); break;
        case PresetBarZone::importPreset: import(); break;
        case PresetBarZone::exportPreset: exportCurrent(); break;
        case PresetBarZone::none: break;
    }
}

// Wraps around the list; C++'s remainder keeps the sign of the dividend, so with no current preset (-1) the
// previous arrow gives the one before the last and the next arrow the first.
void PresetBar::stepPreset (int step)
{
    const auto numPresets = manager.getNumPresets();

    // With 5 presets and index 4 current, next gives (4 + 5 + 1) % 5 = 0; adding numPresets keeps
    // the sum from going negative when stepping back from 0.
    if (numPresets > 0)
        asOneEdit ([&] { manager.loadPreset ((manager.getCurrentPresetIndex() + numPresets + step) % numPresets); });
}

void PresetBar::asOneEdit (const std::function<void()>& change)
{
    // Both hooks are optional; the change runs even when neither is set.
    if (onEditStarted != nullptr)
        onEditStarted();

    change();

    if (onEditEnded != nullptr)
        onEditEnded();
}

void PresetBar::showPresetMenu()
{
    showMenu (PresetMenu::build (manager),
              [this] (int itemId)
              {
                  // Items that are not presets give a negative index and load nothing.
                  if (const auto index = PresetMenu::presetIndexFor (itemId); index >= 0)
                      asOneEdit ([&] { manager.loadPreset (index); });
              });
}

// Shows a menu of the bar in the bar's look; onChosen gets the item chosen (0 for none), and never runs once the
// bar is gone.
void PresetBar::showMenu (juce::PopupMenu menu, std::function<void (int)> onChosen)
{
    menu.setLookAndFeel (&menuLookAndFeel);
    // Cleared when the menu answers; the destructor closes a menu that is still open.
    menuOpen = true;

    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this),
        [bar = juce::Component::SafePointer<PresetBar> (this), onChosen = std::move (onChosen)] (int itemId)
        {
            // A menu can answer after the bar is deleted; the SafePointer is then null.
            if (bar == nullptr)
                return;

            bar->menuOpen = false;
            onChosen (itemId);
        });
}

void PresetBar::clickSnapshot (int slot)
{
    asOneEdit ([&] { snapshots.click (slot, manager.getParameters()); });
    // Repainted at once so the bar shows the change of active slot.
    repaint();
}

void PresetBar::showSnapshotMenu()
{
    const auto active = snapshots.getActiveSlot();
    // With B active the offer is B to A, otherwise A to B; the item is greyed out while no slot is
    // active, that is, while the slot is negative.
    const juce::String from = active == 1 ? "B" : "A";
    const juce::String to = active == 1 ? "A" : "B";

    juce::PopupMenu menu;
    menu.addItem (copySnapshotItemId, "Copy " + from + " to " + to, active >= 0);
    showMenu (std::move (menu),
              [this] (int itemId)
              {
                  if (itemId == copySnapshotItemId)
                      copyActiveSnapshot();
              });
}

void PresetBar::copyActiveSnapshot() { snapshots.copyActiveToOther (manager.getParameters()); }

// Overwrites a user preset at once; anything else has no stored preset to overwrite and asks for a name.
void PresetBar::save()
{
    if (manager.isUserIndex (manager.getCurrentPresetIndex()))
        reportStoreWrite (manager.saveCurrentPreset());
    else
        saveAs();
}

void PresetBar::saveAs()
{
    const auto current = manager.getCurrentPresetIndex();
    const auto name = manager.getCurrentPresetName();
    // A factory name is suggested with " (User)" added, so "Warm" becomes "Warm (User)", because
    // storeUnderName would refuse the factory name itself.
    askForName (Naming::saveAs, namePrompt (false), manager.isFactoryIndex (current) ? name + " (User)" : name);
}

void PresetBar::copy() { askForName (Naming::copy, namePrompt (true), manager.getCurrentPresetName() + " (Copy)"); }

// The naming travels through the callback, so a name asked for again after a refusal still saves
// or copies as first chosen.
void PresetBar::askForName (Naming naming, const juce::String& prompt, const juce::String& suggestion)
{
    dialogs->askForName (naming == Naming::saveAs ? "Save As New Preset" : "Copy Preset", prompt, suggestion,
                         [bar = juce::Component::SafePointer<PresetBar> (this), naming] (const juce::String& name)
                         {
                             if (bar != nullptr)
                                 bar->storeUnderName (naming, name);
                         });
}

// A factory preset's name is asked again, and a user preset's is replaced only when the user says so, so that
// no two presets share a name.
void PresetBar::storeUnderName (Naming naming, const juce::String& name)
{
    const auto basePrompt = namePrompt (naming == Naming::copy);

    switch (manager.checkNewPresetName (name))
    {
        case PresetManager::NameCheck::usable: store (naming, name, false); break;
        // An empty name is asked for again with an empty suggestion; a factory name comes back as
        // the suggestion so that it can be edited.
        case PresetManager::NameCheck::empty: askForName (naming, "The preset needs a name. " + basePrompt, {}); break;
        case PresetManager::NameCheck::factoryName:
            askForName (naming, "\"" + name + "\" is the name of a factory preset. " + basePrompt, name);
            break;
        case PresetManager::NameCheck::userName:
            dialogs->confirm ("Replace Preset", "A user preset named \"" + name + "\" already exists. Replace it?",
                              "Replace",
                              [bar = juce::Component::SafePointer<PresetBar> (this), naming, name]
                              {
                                  if (bar != nullptr)
                                      bar->store (naming, name, true);
                              });
            break;
    }
}

void PresetBar::store (Naming naming, const juce::String& name, bool replaceExisting)
{
    // Save As and Copy reach different manager calls; both pass replaceExisting through and report
    // a failed write.
    reportStoreWrite (naming == Naming::saveAs
                          ? manager.saveAsNewPreset (name, replaceExisting)
                          : manager.copyPreset (manager.getCurrentPresetIndex(), name, replaceExisting));
}

// Only a user preset can be removed; the question names it, and the answer removes the preset it named.
void PresetBar::deleteCurrent()
{
    const auto index = manager.getCurrentPresetIndex();

    if (! manager.isUserIndex (index))
        return;

    dialogs->confirm ("Delete Preset", "Delete \"" + manager.getPresetName (index) + "\"? This cannot be undone.",
                      "Delete",
                      [bar = juce::Component::SafePointer<PresetBar> (this), index]
                      {
                          // A failed deletion ends in the same warning as a failed save.
                          if (bar != nullptr)
                              bar->reportStoreWrite (bar->manager.deleteUserPreset (index));
                      });
}

void PresetBar::import()
{
    systemDialogs->chooseFileToOpen ("Import Preset", documentsFolder(), presetFilePattern,
                                     [bar = juce::Component::SafePointer<PresetBar> (this)] (const juce::File& file)
                                     {
                                         // A cancelled chooser hands over juce::File(), which
                                         // imports nothing.
                                         if (bar == nullptr || file == juce::File())
                                             return;

                                         // The default is overwritten inside the edit; a
                                         // successful import needs no message.
                                         auto result = PresetManager::ImportResult::notAPreset;
                                         bar->asOneEdit ([&] { result = bar->manager.importPreset (file); });

                                         switch (result)
                                         {
                                             case PresetManager::ImportResult::notAPreset:
                                                 bar->systemDialogs->showWarning (
                                                     "Import Failed", "The file is not a valid Quorvane preset.");
                                                 break;
                                             case PresetManager::ImportResult::storeNotWritten:
                                                 bar->reportStoreWrite (false);
                                                 break;
                                             case PresetManager::ImportResult::imported: break;
                                         }
                                     });
}

void PresetBar::exportCurrent()
{
    // The index is taken now, so the preset that was current when the dialog opened is the one
    // written, whatever is current when it closes.
    const auto index = manager.getCurrentPresetIndex();
    // The preset's name as a file name (without the characters that file names may not hold); with no preset
    // current, only the folder.
    const auto fileName = juce::File::createLegalFileName (manager.getCurrentPresetName());
    const auto folder = documentsFolder();
    // For a preset named "Warm Pad", the suggestion is that name plus the preset extension in the
    // documents folder; without a documents folder, the chooser gets juce::File().
    const auto suggestion = fileName.isEmpty() || folder == juce::File()
                                ? folder
                                : folder.getChildFile (fileName + "." + PresetExchangeFile::fileExtension);

    systemDialogs->chooseFileToSave (
        "Export Preset", suggestion, presetFilePattern,
        [bar = juce::Component::SafePointer<PresetBar> (this), index] (const juce::File& file)
        {
            if (bar != nullptr && file != juce::File())
                bar->exportChosen (index, file);
        });
}

// A preset file always carries the preset extension. The chooser asked before its file was replaced, but not
// before the one that the extension makes of it, so that one is asked about here.
void PresetBar::exportChosen (int index, const juce::File& chosen)
{
    const auto& extension = PresetExchangeFile::fileExtension;
    const auto file = chosen.hasFileExtension (extension) ? chosen : chosen.withFileExtension (extension);

    // Choosing "pad" writes "pad" with the preset extension added; only when that file already
    // exists is the user asked first.
    if (file == chosen || ! file.exists())
    {
        writeExport (index, file);
        return;
    }

    dialogs->confirm ("Replace File", "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                      "Replace",
                      [bar = juce::Component::SafePointer<PresetBar> (this), index, file]
                      {
                          if (bar != nullptr)
                              bar->writeExport (index, file);
                      });
}

void PresetBar::writeExport (int index, const juce::File& file)
{
    // A failed write only warns; nothing is retried.
    if (! manager.exportPreset (index, file))
        systemDialogs->showWarning ("Export Failed", "Could not write preset file.");
}

void PresetBar::reportStoreWrite (bool written)
{
    // Success is silent; every failed store, deletion or import write ends in this one warning.
    if (! written)
        systemDialogs->showWarning ("Save Failed",
                                    "The preset file could not be written, so the change was not saved.");
}
