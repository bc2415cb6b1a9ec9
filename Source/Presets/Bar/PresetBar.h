#pragma once

#include "Presets/Bar/PresetBarLayout.h"
#include "Presets/Bar/PresetBarPainter.h"
#include "Presets/Bar/PresetMenuLookAndFeel.h"
#include "Presets/Bar/PresetQuestionWindows.h"
#include "Presets/Bar/SystemDialogs.h"
#include "Presets/Model/PresetManager.h"
#include "Presets/Model/SnapshotSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The strip across the top of the panel that operates the preset library: the current preset's category and
// name with a dot for unsaved changes, previous and next arrows, the menu of all presets, the A and B snapshot
// slots, and "SAVE", "SAVE AS", "COPY", "DELETE", "IMPORT" and "EXPORT". It draws every element itself and finds
// the one clicked by its position (PresetBarLayout), and repaints whenever the preset model changes. An element
// that cannot act now (DELETE without a user preset, say) is drawn dimmed and ignores clicks.
//
// A right-click on A or B offers to copy the active slot into the other; an Alt-click does it at once.
//
// Dialogs, menu and file choosers never reach a bar that is gone: the bar closes what it opened when it is
// destroyed, and every callback checks that the bar still exists.
class PresetBar : public juce::Component, private juce::ChangeListener
{
public:
    // The bar with the system's own file dialogs and warning boxes.
    PresetBar (PresetManager& manager, juce::Colour accent);
    PresetBar (PresetManager& manager, juce::Colour accent, std::unique_ptr<SystemDialogs> systemDialogs);
    PresetBar (PresetManager& manager, juce::Colour accent, std::unique_ptr<SystemDialogs> systemDialogs,
               std::unique_ptr<PresetQuestions> questions);
    ~PresetBar() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // What the bar shows now.
    PresetBarView view() const;

    // Repaints when the parameters came to differ from the current preset, or to match it, since the last paint.
    // The model broadcasts such changes once the parameter tree has seen them; an owner that polls this (on
    // its own timer, say) shows them at once.
    void refreshModifiedDot();

    // Called before and after the bar changes the parameters (a preset load or import, an A/B recall), so that
    // the owner can take the change as one edit.
    std::function<void()> onEditStarted;
    std::function<void()> onEditEnded;

private:
    enum class Naming
    {
        saveAs,
        copy
    };

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    PresetBarLayout layout() const;
    std::vector<PresetBarZone> disabledZones() const;
    bool canAct (PresetBarZone zone) const;
    void run (PresetBarZone zone);

    void asOneEdit (const std::function<void()>& change);
    void stepPreset (int step);
    void showPresetMenu();
    void showMenu (juce::PopupMenu menu, std::function<void (int)> onChosen);
    void clickSnapshot (int slot);
    void showSnapshotMenu();
    void copyActiveSnapshot();
    void save();
    void saveAs();
    void copy();
    void askForName (Naming naming, const juce::String& prompt, const juce::String& suggestion);
    void storeUnderName (Naming naming, const juce::String& name);
    void store (Naming naming, const juce::String& name, bool replaceExisting);
    void deleteCurrent();
    void import();
    void exportCurrent();
    void exportChosen (int index, const juce::File& chosen);
    void writeExport (int index, const juce::File& file);
    void reportStoreWrite (bool written);

    PresetManager& manager;
    juce::Colour accentColour;
    PresetMenuLookAndFeel menuLookAndFeel;
    std::unique_ptr<PresetQuestions> dialogs;
    std::unique_ptr<SystemDialogs> systemDialogs;
    SnapshotSlots snapshots;
    PresetBarZone hoverZone = PresetBarZone::none;
    bool paintedModified = false;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
