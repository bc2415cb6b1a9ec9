#pragma once

#include "Editor/EditHistory.h"
#include "Editor/PanelControls.h"
#include "Editor/PanelSizeConstrainer.h"
#include "Editor/PrescaledImage.h"
#include "Editor/SpriteControls.h"
#include "Editor/ValueReadout.h"
#include "Presets/Bar/PresetMenuLookAndFeel.h"
#include "Processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class PresetBar;
class PresetManager;

// The plug-in's window: an amplifier panel drawn from one picture, with sprite-drawn knobs and switches attached
// to the parameters, a pilot lamp that follows "power", two VU needles, the preset model of this window with the
// preset bar across the top, and a title block that opens the documentation page. Everything is placed in the panel's design space and scaled to
// the window, which keeps the panel's aspect ratio from 800 to 2000 pixels wide and remembers its width.
// A timer lights the lamp and moves the needles, repainting only what changed.
//
// The panel's gestures: hovering or moving a knob shows its value on a plate over its caption, and a click on
// the plate (or "Enter value..." in the control's menu) lets the value be typed. A right-click on a control
// opens the host's menu for its parameter, when the host has one, with the panel's own items added; on the
// background it offers the size steps. Ctrl+Z undoes the panel's last edit, Ctrl+Shift+Z and Ctrl+Y redo it
// (Cmd on macOS). Tab moves the keyboard focus through the controls in panel order.
class ParlottaAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer, private PanelControlListener
{
public:
    explicit ParlottaAudioProcessorEditor (ParlottaAudioProcessor& processor);
    ~ParlottaAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // Lights the lamp from "power", moves the needles one step towards the published levels and keeps the
    // value readout up to date.
    void timerCallback() override;

    // The menu of a control: the host's items for its parameter (when the host offers them), then
    // "Enter value..." (knobs) and "Reset to default". Each item carries its action.
    juce::PopupMenu menuForControl (juce::Component& control);
    // The background's menu: the size steps, the present one ticked.
    juce::PopupMenu sizeMenu();
    // Opens the value field of a knob over its readout.
    void startValueEntry (PanelKnob& knob);
    EditHistory& getEditHistory() noexcept { return history; }

    // The manual inside the plug-in's bundle (beside the module's folder), as a file address, when it is
    // there; else the maker's documentation page.
    static juce::URL documentationFor (const juce::File& moduleFile);

    static constexpr int timerPeriodMs = 33;
    static constexpr int readoutLingerMs = 800;
    static constexpr const char* documentationAddress = "https://www.quorvane.example/documentation";

private:
    struct SliderSlot
    {
        int x, y, width, height;
        const char* parameterId;
        juce::Rectangle<int> readoutArea;
        std::unique_ptr<PanelKnob> slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct ToggleSlot
    {
        int x, y, width, height;
        const char* parameterId;
        std::unique_ptr<PanelSwitch> button;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    };

    // Opens the documentation in the default browser; the result is ignored.
    virtual void openDocumentationPage();

    void editStarted (juce::Component& control) override;
    void editEnded (juce::Component& control) override;
    void menuRequested (juce::Component& control, juce::Point<int> position) override;
    void hoverChanged (juce::Component& control, bool isOver) override;

    void addSlider (int x, int y, int width, int height, const char* parameterId, SpriteKnobLookAndFeel& look,
                    juce::Rectangle<int> readoutArea);
    void addToggle (int x, int y, int width, int height, const char* parameterId);
    const SliderSlot* slotOf (const juce::Component& control) const;
    static juce::RangedAudioParameter* parameterOf (juce::Component& control);
    void showMenu (juce::PopupMenu menu, juce::Component& target);
    void updateReadout();
    bool readEnteredValue (const juce::String& text);
    bool isOverHelpLink (juce::Point<int> position) const;
    void setHelpLinkHovered (bool hovered);
    void repaintNeedle (float fromAngle, float toAngle, juce::Point<float> designPivot);

    ParlottaAudioProcessor& processorRef;
    PrescaledImage background;
    juce::Image needleImage;
    std::vector<SliderSlot> sliderSlots;
    std::vector<ToggleSlot> toggleSlots;
    std::unique_ptr<PilotLight> pilotLight;
    std::unique_ptr<PresetManager> presetManager;
    // Declared after the model it refers to, so it goes first.
    std::unique_ptr<PresetBar> presetBar;
    SpriteKnobLookAndFeel knobLookAndFeel;
    SpriteKnobLookAndFeel cutSwitchLookAndFeel;
    SpriteButtonLookAndFeel toggleLookAndFeel;
    PresetMenuLookAndFeel menuLookAndFeel;
    PanelSizeConstrainer sizeConstrainer;
    EditHistory history;
    ValueReadout readout;
    // The knob whose value the readout shows or was last showing, and until when it stays without one.
    PanelKnob* readoutKnob = nullptr;
    PanelKnob* hoveredKnob = nullptr;
    juce::uint32 readoutKeptUntil = 0;
    PanelKnob* enteringKnob = nullptr;
    bool helpLinkHovered = false;
    const std::atomic<float>& powerValue;
    float needleAngleLeft;
    float needleAngleRight;
    bool initialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParlottaAudioProcessorEditor)
};
