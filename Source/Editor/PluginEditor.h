#pragma once

#include "Editor/PrescaledImage.h"
#include "Editor/SpriteControls.h"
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
class ParlottaAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit ParlottaAudioProcessorEditor (ParlottaAudioProcessor& processor);
    ~ParlottaAudioProcessorEditor() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    // Lights the lamp from "power" and moves the needles one step towards the published levels.
    void timerCallback() override;

    static constexpr int timerPeriodMs = 33;
    static constexpr const char* documentationAddress = "https://www.quorvane.example/documentation";

private:
    struct SliderSlot
    {
        int x, y, width, height;
        const char* parameterId;
        std::unique_ptr<juce::Slider> slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    struct ToggleSlot
    {
        int x, y, width, height;
        const char* parameterId;
        std::unique_ptr<WheelToggleButton> button;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    };

    // Opens the documentation page in the default browser; the result is ignored.
    virtual void openDocumentationPage();

    void addSlider (int x, int y, int width, int height, const char* parameterId, SpriteKnobLookAndFeel& look);
    void addToggle (int x, int y, int width, int height, const char* parameterId);
    bool isOverHelpLink (juce::Point<int> position) const;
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
    const std::atomic<float>& powerValue;
    float needleAngleLeft;
    float needleAngleRight;
    bool initialised = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParlottaAudioProcessorEditor)
};
