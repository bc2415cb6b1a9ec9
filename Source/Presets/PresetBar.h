#pragma once

#include "Presets/PresetBarDialogs.h"
#include "Presets/PresetBarLayout.h"
#include "Presets/PresetBarPainter.h"
#include "Presets/PresetDialogs.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetMenuLookAndFeel.h"
#include "Presets/SnapshotSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The strip across the top of the panel that operates the preset library: the current preset's category and
// name with a dot for unsaved changes, previous and next arrows, the menu of all presets, the A and B snapshot
// slots, and "SAVE", "SAVE AS", "COPY", "DELETE", "IMPORT" and "EXPORT". It draws every element itself and finds
// the one clicked by its position (PresetBarLayout), and repaints whenever the preset model changes.
//
// Dialogs, menu and file choosers never reach a bar that is gone: the bar closes what it opened when it is
// destroyed, and every callback checks that the bar still exists.
class PresetBar : public juce::Component, private juce::ChangeListener
{
public:
    // The bar with the system's own file dialogs and warning boxes.
    PresetBar (PresetManager& manager, juce::Colour accent);
    PresetBar (PresetManager& manager, juce::Colour accent, std::unique_ptr<PresetBarDialogs> systemDialogs);
    PresetBar (PresetManager& manager, juce::Colour accent, std::unique_ptr<PresetBarDialogs> systemDialogs,
               std::unique_ptr<PresetQuestions> questions);
    ~PresetBar() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // What the bar shows now.
    PresetBarView view() const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    PresetBarLayout layout() const;
    void run (PresetBarZone zone);

    void stepPreset (int step);
    void showPresetMenu();
    void clickSnapshot (int slot);
    void save();
    void saveAs();
    void copy();
    void deleteCurrent();
    void import();
    void exportCurrent();
    void exportChosen (int index, const juce::File& chosen);
    void writeExport (int index, const juce::File& file);
    void reportStoreWrite (bool written);

    bool isFactoryIndex (int index) const;
    bool isUserIndex (int index) const;

    PresetManager& manager;
    juce::Colour accentColour;
    PresetMenuLookAndFeel menuLookAndFeel;
    std::unique_ptr<PresetQuestions> dialogs;
    std::unique_ptr<PresetBarDialogs> systemDialogs;
    SnapshotSlots snapshots;
    PresetBarZone hoverZone = PresetBarZone::none;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
