#include "Editor/PluginEditor.h"

#include "Editor/EditorSettings.h"
#include "Editor/PanelLayout.h"
#include "Editor/ParameterUnits.h"
#include "Editor/VuNeedles.h"
#include "Presets/FactoryPresets.h"
#include "Presets/PresetBar.h"
#include "Presets/PresetManager.h"
#include "Processor/ParameterLayout.h"
#include "Processor/PluginState.h"

#include "BinaryData.h"

#include <utility>

namespace
{
const juce::Colour presetBarAccent { 0xff990000 };

juce::Image loadPicture (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

} // namespace

ParlottaAudioProcessorEditor::ParlottaAudioProcessorEditor (ParlottaAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor),
      processorRef (processor),
      background (loadPicture (BinaryData::parlottabg_jpg, BinaryData::parlottabg_jpgSize)),
      needleImage (loadPicture (BinaryData::vuneedle_png, BinaryData::vuneedle_pngSize)),
      powerValue (*processor.parameters.getRawParameterValue (ParameterIds::power)),
      needleAngleLeft (VuNeedles::restAngle),
      needleAngleRight (VuNeedles::restAngle)
{
    using namespace PanelLayout;

    // Only the corner resizer resizes the panel, with its aspect ratio locked. Resize limits that differ let the
    // host resize again, so the last call decides.
    setResizable (true, true);
    setResizeLimits (minimumWidth, heightForWidth (minimumWidth), maximumWidth, heightForWidth (maximumWidth));
    getConstrainer()->setFixedAspectRatio ((double) ((float) designWidth / (float) designHeight));
    setResizable (false, true);

    knobLookAndFeel.setSprite (loadPicture (BinaryData::knobs_png, BinaryData::knobs_pngSize), 5, 5, 24);
    cutSwitchLookAndFeel.setSprite (loadPicture (BinaryData::switch4way_png, BinaryData::switch4way_pngSize), 4, 1, 3);
    toggleLookAndFeel.sprite = loadPicture (BinaryData::onoff150x75_png, BinaryData::onoff150x75_pngSize);

    pilotLight = std::make_unique<PilotLight>();
    pilotLight->sprite = loadPicture (BinaryData::pilotlight_png, BinaryData::pilotlight_pngSize);
    pilotLight->setComponentID ("pilotLight");
    // The power switch tells a screen reader the same.
    pilotLight->setAccessible (false);
    addAndMakeVisible (*pilotLight);

    using namespace ParameterIds;
    addSlider (183, 570, 180, 180, input, knobLookAndFeel);
    addSlider (423, 570, 180, 180, predelay, knobLookAndFeel);
    addSlider (665, 570, 180, 180, decay, knobLookAndFeel);
    addSlider (905, 570, 180, 180, tone, knobLookAndFeel);
    addSlider (1153, 570, 180, 180, spread, knobLookAndFeel);
    addSlider (1395, 570, 180, 180, mix, knobLookAndFeel);
    addSlider (1635, 570, 180, 180, output, knobLookAndFeel);
    addSlider (1465, 251, 95, 104, cut80, cutSwitchLookAndFeel);

    addToggle (238, 291, 75, 75, power);
    addToggle (360, 291, 75, 75, character);
    addToggle (480, 291, 75, 75, vu);

    presetManager = std::make_unique<PresetManager> (processorRef.parameters, processorRef.stateLock, "Parlotta");
    registerFactoryPresets (*presetManager);
    presetManager->selectPresetOnOpening();
    // Shows the settled preset from the start; the last child, on top of the others.
    presetBar = std::make_unique<PresetBar> (*presetManager, presetBarAccent);
    presetBar->setComponentID ("presetBar");
    addAndMakeVisible (*presetBar);

    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto workArea = display != nullptr ? display->userArea : juce::Rectangle<int> (maximumWidth, heightForWidth (maximumWidth));
    const auto width = openingWidth (EditorSettings::loadWindowWidth(), workArea.getWidth(), workArea.getHeight());
    setSize (width, heightForWidth (width));
    resized();
    // From here on every resize is the user's, and the width is remembered.
    initialised = true;

    startTimer (timerPeriodMs);
}

ParlottaAudioProcessorEditor::~ParlottaAudioProcessorEditor()
{
    stopTimer();

    // The looks are destroyed before the controls that use them, a value readout included.
    for (auto& slot : sliderSlots)
    {
        if (auto* readout = slot.slider->getCurrentPopupDisplay())
            readout->setLookAndFeel (nullptr);

        slot.slider->setLookAndFeel (nullptr);
    }

    for (auto& slot : toggleSlots)
        slot.button->setLookAndFeel (nullptr);
}

void ParlottaAudioProcessorEditor::addSlider (int x, int y, int width, int height, const char* parameterId,
                                              SpriteKnobLookAndFeel& look)
{
    auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider->setLookAndFeel (&look);
    slider->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    slider->setComponentID (parameterId);
    addAndMakeVisible (*slider);

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    if (auto* parameter = processorRef.parameters.getParameter (parameterId))
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.parameters,
                                                                                            parameterId, *slider);
        // The attachment shows the parameter's own text; with the unit it reads "2.50 s", for a screen reader
        // ("Decay, 2.50 s") and in the readout beside the knob while it is hovered or dragged.
        slider->setTitle (parameter->getName (64));

        if (const auto unit = unitOf (*parameter); unit.isNotEmpty())
            slider->setTextValueSuffix (" " + unit);

        slider->setPopupDisplayEnabled (true, true, this, -1);
    }

    sliderSlots.push_back ({ x, y, width, height, parameterId, std::move (slider), std::move (attachment) });
}

void ParlottaAudioProcessorEditor::addToggle (int x, int y, int width, int height, const char* parameterId)
{
    auto button = std::make_unique<WheelToggleButton>();
    button->setLookAndFeel (&toggleLookAndFeel);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setComponentID (parameterId);
    addAndMakeVisible (*button);

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    if (auto* parameter = processorRef.parameters.getParameter (parameterId))
    {
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processorRef.parameters,
                                                                                            parameterId, *button);
        // A toggle reports "On" or "Off", the switches' own texts.
        button->setTitle (parameter->getName (64));
    }

    toggleSlots.push_back ({ x, y, width, height, parameterId, std::move (button), std::move (attachment) });
}

void ParlottaAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    setMouseCursor (isOverHelpLink (event.getPosition()) ? juce::MouseCursor::PointingHandCursor
                                                         : juce::MouseCursor::NormalCursor);
}

void ParlottaAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    if (isOverHelpLink (event.getPosition()))
        openDocumentationPage();
}

void ParlottaAudioProcessorEditor::openDocumentationPage()
{
    juce::URL (documentationAddress).launchInDefaultBrowser();
}

bool ParlottaAudioProcessorEditor::isOverHelpLink (juce::Point<int> position) const
{
    return PanelLayout::helpLinkArea.contains (PanelLayout::toDesign (position, getWidth(), getHeight()));
}

void ParlottaAudioProcessorEditor::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
    VuNeedles::drawNeedle (g, needleImage, needleAngleLeft, PanelLayout::leftNeedlePivot, getWidth(), getHeight());
    VuNeedles::drawNeedle (g, needleImage, needleAngleRight, PanelLayout::rightNeedlePivot, getWidth(), getHeight());
}

void ParlottaAudioProcessorEditor::resized()
{
    if (initialised)
        EditorSettings::saveWindowWidth (getWidth());

    const auto place = [this] (juce::Component& component, juce::Rectangle<int> design)
    { component.setBounds (PanelLayout::toWindow (design, getWidth(), getHeight())); };

    for (auto& slot : sliderSlots)
        place (*slot.slider, { slot.x, slot.y, slot.width, slot.height });

    for (auto& slot : toggleSlots)
        place (*slot.button, { slot.x, slot.y, slot.width, slot.height });

    if (pilotLight != nullptr)
        place (*pilotLight, PanelLayout::pilotLightArea);

    if (presetBar != nullptr)
        place (*presetBar, PanelLayout::presetBarArea);
}

void ParlottaAudioProcessorEditor::timerCallback()
{
    pilotLight->setLit (powerValue.load() > 0.5f);
    presetBar->refreshModifiedDot();

    const auto left = VuNeedles::levelToNeedleAngle (processorRef.meterLeft.load());
    const auto right = VuNeedles::levelToNeedleAngle (processorRef.meterRight.load());
    const auto previousLeft = std::exchange (needleAngleLeft, VuNeedles::stepTowards (needleAngleLeft, left));
    const auto previousRight = std::exchange (needleAngleRight, VuNeedles::stepTowards (needleAngleRight, right));

    // The lamp and the controls repaint themselves when they change; the needles only where they were and are.
    repaintNeedle (previousLeft, needleAngleLeft, PanelLayout::leftNeedlePivot);
    repaintNeedle (previousRight, needleAngleRight, PanelLayout::rightNeedlePivot);
}

void ParlottaAudioProcessorEditor::repaintNeedle (float fromAngle, float toAngle, juce::Point<float> designPivot)
{
    if (fromAngle == toAngle)
        return;

    const auto bounds = [&] (float angle)
    { return VuNeedles::needleBounds (needleImage, angle, designPivot, getWidth(), getHeight()); };

    // One rectangle holding both needles, so the needle is drawn whole within it, exactly as in a full repaint.
    repaint (bounds (fromAngle).getUnion (bounds (toAngle)));
}
