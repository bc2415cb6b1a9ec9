/*
 * Builds and runs the plug-in's panel. The constructor creates each knob and switch at a
 * design-space position, attaches it to its parameter, and registers this editor as its
 * PanelControlListener. It then builds the preset manager and bar and sizes the window. resized()
 * maps every design rectangle to the window through PanelLayout::toWindow, and the mouse handlers
 * map the pointer back to find the help badge. Edits from controls, undo and redo keys, menu
 * resets and typed values all pass through the one EditHistory. The timer lights the lamp, keeps
 * the readout current and steps the needles.
 */
#include "Editor/PluginEditor.h"

#include "Editor/EditorSettings.h"
#include "Editor/PanelLayout.h"
#include "Editor/ParameterUnits.h"
#include "Editor/TypedValue.h"
#include "Editor/VuNeedles.h"
#include "Presets/Bar/PresetBar.h"
#include "Presets/Model/FactoryPresets.h"
#include "Presets/Model/PresetManager.h"
#include "Processor/ParameterLayout.h"
#include "Processor/PluginState.h"

#include "BinaryData.h"

#include <utility>

namespace
{
// One accent colour is shared by the preset bar, the menus and the outline of the hovered help
// badge.
const juce::Colour presetBarAccent { 0xff990000 };

// If the data fails to decode, the result is an invalid image, and PrescaledImage then draws
// nothing for it.
juce::Image loadPicture (const void* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

} // namespace

// Members are built in their declaration order, not this list's order. powerValue refers to the
// parameter's raw atomic value, which the timer reads without a lock. Both needles start at the
// rest angle and are stepped toward the meter on each tick.
ParlottaAudioProcessorEditor::ParlottaAudioProcessorEditor (ParlottaAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processorRef (owner),
      background (loadPicture (BinaryData::parlottabg_jpg, BinaryData::parlottabg_jpgSize)),
      needleImage (loadPicture (BinaryData::vuneedle_png, BinaryData::vuneedle_pngSize)),
      menuLookAndFeel (presetBarAccent),
      history (owner.parameters),
      powerValue (*owner.parameters.getRawParameterValue (ParameterIds::power)),
      needleAngleLeft (VuNeedles::restAngle),
      needleAngleRight (VuNeedles::restAngle)
{
    using namespace PanelLayout;

    // Only the corner resizer and the size menu resize the panel, with its aspect ratio locked. A constrainer
    // whose limits differ lets the host resize again, so the last call decides.
    setResizable (true, true);
    setConstrainer (&sizeConstrainer);
    // The first argument says whether the host may resize and the second whether the corner
    // resizer is shown. This call runs after the constrainer is installed, so it is the call that
    // sets the host's part to false.
    setResizable (false, true);

    knobLookAndFeel.setSprite (loadPicture (BinaryData::knobs_png, BinaryData::knobs_pngSize), 5, 5, 24);
    // The cut switch is a PanelKnob with its own look instance, so its sheet never mixes with the
    // knobs' sheet.
    cutSwitchLookAndFeel.setSprite (loadPicture (BinaryData::switch4way_png, BinaryData::switch4way_pngSize), 4, 1, 3);
    toggleLookAndFeel.sprite = loadPicture (BinaryData::onoff150x75_png, BinaryData::onoff150x75_pngSize);

    // The lamp must exist before the timer starts, because timerCallback uses it without a null
    // check.
    pilotLight = std::make_unique<PilotLight>();
    pilotLight->sprite = loadPicture (BinaryData::pilotlight_png, BinaryData::pilotlight_pngSize);
    pilotLight->setComponentID ("pilotLight");
    // The power switch tells a screen reader the same.
    pilotLight->setAccessible (false);
    addAndMakeVisible (*pilotLight);

    using namespace ParameterIds;
    const auto knob = [this] (int x, const char* id)
    {
        // Every knob is 180 by 180 design units on the row at y 570. Only x varies, and the
        // readout plate sits above the same rectangle.
        addSlider (x, 570, 180, 180, id, knobLookAndFeel, readoutAbove ({ x, 570, 180, 180 }));
    };
    knob (183, input);
    knob (423, predelay);
    knob (665, decay);
    knob (905, tone);
    knob (1153, spread);
    knob (1395, mix);
    knob (1635, output);
    // The cut switch is added last, so it is sliderSlots.back() when focus orders are handed out
    // below.
    addSlider (1465, 251, 95, 104, cut80, cutSwitchLookAndFeel, readoutBelow ({ 1465, 251, 95, 104 }));

    // The switches are pushed from left to right, and that push order is also their focus order.
    addToggle (238, 291, 75, 75, power);
    addToggle (360, 291, 75, 75, character);
    addToggle (480, 291, 75, 75, vu);

    // The keyboard visits the controls in panel order: the switches from the left, the cut switch, the knobs.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // Focus orders start at 1 because 0 means "none set", which the last loop uses to skip the cut
    // switch. For example, the three switches get 1 to 3, the cut switch gets 4, and the seven
    // knobs get 5 to 11.
    auto order = 1;

    for (auto& slot : toggleSlots)
        slot.button->setExplicitFocusOrder (order++);

    sliderSlots.back().slider->setExplicitFocusOrder (order++);

    for (auto& slot : sliderSlots)
        if (slot.slider->getExplicitFocusOrder() == 0)
            slot.slider->setExplicitFocusOrder (order++);

    readout.setComponentID ("valueReadout");
    // A click on the plate opens typing for the knob it is showing. With no knob set, the click
    // does nothing.
    readout.onClicked = [this]
    {
        if (readoutKnob != nullptr)
            startValueEntry (*readoutKnob);
    };
    // The readout is told whether the typed text was taken, and readEnteredValue makes that
    // decision.
    readout.onEntered = [this] (const juce::String& text)
    {
        return readEnteredValue (text);
    };
    addChildComponent (readout);

    // The manager is owned by this window, so a new one is built each time the editor opens.
    presetManager = std::make_unique<PresetManager> (processorRef.parameters, processorRef.stateLock, "Parlotta");
    registerFactoryPresets (*presetManager);
    presetManager->selectPresetOnOpening();
    // Shows the settled preset from the start; the last child, on top of the others.
    presetBar = std::make_unique<PresetBar> (*presetManager, presetBarAccent);
    presetBar->setComponentID ("presetBar");
    // A preset load, an import or an A/B recall is one step of the undo history.
    presetBar->onEditStarted = [this]
    {
        // Unlike a control's edit, this step names no parameter.
        history.beginEdit();
    };
    presetBar->onEditEnded = [this]
    {
        history.endEdit();
    };
    addAndMakeVisible (*presetBar);
    // Over the preset bar too, should it ever reach it.
    readout.toFront (false);

    // Without a primary display, the work area falls back to the size of the largest panel.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto workArea =
        display != nullptr ? display->userArea : juce::Rectangle<int> (maximumWidth, heightForWidth (maximumWidth));
    // openingWidth weighs the remembered width against the size of the work area.
    const auto width = openingWidth (EditorSettings::loadWindowWidth(), workArea.getWidth(), workArea.getHeight());
    setSize (width, heightForWidth (width));
    // This call runs before initialised is set, so laying out at the opening width does not store
    // that width as the user's choice.
    resized();
    // From here on every resize is the user's, and the width is remembered.
    initialised = true;

    // The timer is started last, after the lamp and the preset bar exist, because each tick uses
    // both of them.
    startTimer (timerPeriodMs);
}

ParlottaAudioProcessorEditor::~ParlottaAudioProcessorEditor()
{
    // The timer is stopped first, so no tick runs while members are being torn down.
    stopTimer();

    // The looks and the constrainer are destroyed before the controls and the base that use them.
    for (auto& slot : sliderSlots)
        slot.slider->setLookAndFeel (nullptr);

    for (auto& slot : toggleSlots)
        slot.button->setLookAndFeel (nullptr);

    setConstrainer (nullptr);
}

void ParlottaAudioProcessorEditor::addSlider (int x, int y, int width, int height, const char* parameterId,
                                              SpriteKnobLookAndFeel& look, juce::Rectangle<int> readoutArea)
{
    // The knob is created and placed even when the ID names no parameter. It then gets no
    // attachment, title or suffix, and the menu items that need a parameter are disabled.
    auto slider = std::make_unique<PanelKnob> (processorRef.parameters.getParameter (parameterId),
                                               static_cast<PanelControlListener&> (*this));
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
        // ("Decay, 2.50 s") and in the readout over the knob's caption while it is hovered or moved.
        slider->setTitle (parameter->getName (64));

        // A parameter with no unit gets no suffix at all, so its value text is never followed by a
        // bare space.
        if (const auto unit = unitOf (*parameter); unit.isNotEmpty())
            slider->setTextValueSuffix (" " + unit);
    }

    // The slot keeps the design rectangle, not window bounds, and resized() rescales it for each
    // window size.
    sliderSlots.push_back (
        { x, y, width, height, parameterId, readoutArea, std::move (slider), std::move (attachment) });
}

void ParlottaAudioProcessorEditor::addToggle (int x, int y, int width, int height, const char* parameterId)
{
    auto button = std::make_unique<PanelSwitch> (processorRef.parameters.getParameter (parameterId),
                                                 static_cast<PanelControlListener&> (*this));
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
    // Only moves over the editor's own background arrive here, because the controls on top receive
    // their own events.
    setHelpLinkHovered (isOverHelpLink (event.getPosition()));
}

// Leaving the window clears the badge highlight and the pointing cursor.
void ParlottaAudioProcessorEditor::mouseExit (const juce::MouseEvent&) { setHelpLinkHovered (false); }

void ParlottaAudioProcessorEditor::setHelpLinkHovered (bool hovered)
{
    setMouseCursor (hovered ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // std::exchange returns the old flag, so the badge is repainted only when the state flips, not
    // on every move. The area is widened a little to cover the outline drawn at its edge.
    if (std::exchange (helpLinkHovered, hovered) != hovered)
        repaint (PanelLayout::toWindow (PanelLayout::helpLinkArea, getWidth(), getHeight()).expanded (2));
}

void ParlottaAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // A popup-menu click (a right-click, or Ctrl-click on macOS) anywhere on the background opens
    // the size menu. A plain click only acts on the help badge.
    if (event.mods.isPopupMenu())
        showMenu (sizeMenu(), *this);
    else if (isOverHelpLink (event.getPosition()))
        openDocumentationPage();
}

bool ParlottaAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();

    // Only Command (Ctrl, or Cmd on macOS) without Alt is handled here. Returning false passes the
    // key on.
    if (! modifiers.isCommandDown() || modifiers.isAltDown())
        return false;

    // The letter is lowercased so Shift does not stop a match. For example, Cmd+Shift+Z arrives as
    // 'Z', becomes 'z' with Shift down, and redoes.
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (letter == 'z' && ! modifiers.isShiftDown())
        history.undo();
    else if ((letter == 'z' && modifiers.isShiftDown()) || (letter == 'y' && ! modifiers.isShiftDown()))
        history.redo();
    else
        return false;

    return true;
}

juce::URL ParlottaAudioProcessorEditor::documentationFor (const juce::File& moduleFile)
{
    // The module sits in Contents/<architecture>/ of the bundle; the manual in Contents/Resources/.
    const auto manual = moduleFile.getParentDirectory().getSiblingFile ("Resources/documentation/index.html");
    // For example, a module at .../Contents/<arch>/Parlotta has the parent .../Contents/<arch>,
    // whose sibling is .../Contents/Resources/documentation/index.html. If that file is missing,
    // the web page is used instead.
    return manual.existsAsFile() ? juce::URL (manual) : juce::URL (documentationAddress);
}

void ParlottaAudioProcessorEditor::openDocumentationPage()
{
    // In a plug-in, the current executable file is the loaded module, so the search starts inside
    // its bundle.
    documentationFor (juce::File::getSpecialLocation (juce::File::currentExecutableFile)).launchInDefaultBrowser();
}

const ParlottaAudioProcessorEditor::SliderSlot* ParlottaAudioProcessorEditor::slotOf (
    const juce::Component& control) const
{
    // A linear search over the eight slider slots. Switches and any other component give null.
    for (const auto& slot : sliderSlots)
        if (slot.slider.get() == &control)
            return &slot;

    return nullptr;
}

juce::RangedAudioParameter* ParlottaAudioProcessorEditor::parameterOf (juce::Component& control)
{
    // The concrete control type decides where the parameter comes from. Any other component gives
    // null.
    if (auto* knob = dynamic_cast<PanelKnob*> (&control))
        return knob->getParameter();

    if (auto* toggle = dynamic_cast<PanelSwitch*> (&control))
        return toggle->getParameter();

    return nullptr;
}

void ParlottaAudioProcessorEditor::editStarted (juce::Component& control)
{
    auto* parameter = parameterOf (control);
    // The step opened here names the control's parameter and is closed in editEnded, so the two
    // calls bracket one drag or key change.
    history.beginEdit ({ parameter });

    if (auto* knob = dynamic_cast<PanelKnob*> (&control))
    {
        // Starting an edit on a knob points the readout at it and starts the linger, so a keyboard
        // change shows its value without any hover.
        readoutKnob = knob;
        readoutKeptUntil = juce::Time::getMillisecondCounter() + (juce::uint32) readoutLingerMs;
        updateReadout();
    }
}

void ParlottaAudioProcessorEditor::editEnded (juce::Component& control)
{
    history.endEdit();

    // The value stays in sight a moment after a drag or a key.
    if (&control == readoutKnob)
    {
        readoutKeptUntil = juce::Time::getMillisecondCounter() + (juce::uint32) readoutLingerMs;
        updateReadout();
    }
}

void ParlottaAudioProcessorEditor::hoverChanged (juce::Component& control, bool isOver)
{
    auto* knob = dynamic_cast<PanelKnob*> (&control);

    if (isOver)
        hoveredKnob = readoutKnob = knob;
    else if (hoveredKnob == knob)
        hoveredKnob = nullptr;

    updateReadout();
}

void ParlottaAudioProcessorEditor::menuRequested (juce::Component& control, juce::Point<int>)
{
    showMenu (menuForControl (control), control);
}

juce::PopupMenu ParlottaAudioProcessorEditor::menuForControl (juce::Component& control)
{
    auto* parameter = parameterOf (control);
    juce::PopupMenu menu;

    // The host is asked for a parameter menu only when both a host context and a parameter exist,
    // and its items are copied into a plain PopupMenu.
    if (auto* context = getHostContext(); context != nullptr && parameter != nullptr)
        if (const auto hostMenu = context->getContextMenuForParameter (parameter))
            menu = hostMenu->getEquivalentPopupMenu();

    // The separator goes in only when there are host items above the panel's own.
    if (menu.getNumItems() > 0)
        menu.addSeparator();

    // The menu is shown asynchronously, so an item may run after the editor has closed. The
    // SafePointer then turns the action into nothing.
    juce::Component::SafePointer<ParlottaAudioProcessorEditor> editor (this);

    if (auto* knob = dynamic_cast<PanelKnob*> (&control))
        menu.addItem ("Enter value...", parameter != nullptr, false,
                      [editor, knob]
                      {
                          if (editor != nullptr)
                              editor->startValueEntry (*knob);
                      });

    // Reset and typed values both go through history.setValue instead of setting the parameter
    // directly.
    menu.addItem ("Reset to default", parameter != nullptr, false,
                  [editor, parameter]
                  {
                      if (editor != nullptr)
                          editor->history.setValue (*parameter, parameter->getDefaultValue());
                  });

    return menu;
}

juce::PopupMenu ParlottaAudioProcessorEditor::sizeMenu()
{
    juce::PopupMenu menu;
    juce::Component::SafePointer<ParlottaAudioProcessorEditor> editor (this);

    for (const auto width : PanelLayout::sizeSteps)
        menu.addItem (juce::String (width * 100 / PanelLayout::sizeSteps[1]) + " %", true, getWidth() == width,
                      [editor, width]
                      {
                          if (editor != nullptr)
                              editor->setSize (width, PanelLayout::heightForWidth (width));
                      });

    return menu;
}

void ParlottaAudioProcessorEditor::showMenu (juce::PopupMenu menu, juce::Component& target)
{
    menu.setLookAndFeel (&menuLookAndFeel);
    // The menu is taken by value, so the look is set on this copy only. showMenuAsync returns at
    // once, and the menu opens at the pointer.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withMousePosition());
}

void ParlottaAudioProcessorEditor::startValueEntry (PanelKnob& knob)
{
    const auto* slot = slotOf (knob);

    // Knobs outside the slots, and knobs with no parameter, have nothing to type into.
    if (slot == nullptr || knob.getParameter() == nullptr)
        return;

    // enteringKnob records where the typed value will go, and readoutKnob keeps the plate on the
    // same knob.
    enteringKnob = readoutKnob = &knob;
    // The field starts with the current value text, unit suffix included, and is placed over the
    // knob's readout area at the present window size.
    readout.startEntry (knob.getTextFromValue (knob.getValue()),
                        PanelLayout::toWindow (slot->readoutArea, getWidth(), getHeight()));
}

bool ParlottaAudioProcessorEditor::readEnteredValue (const juce::String& text)
{
    // Clearing enteringKnob here means each entry is answered once. A second call without a new
    // startValueEntry returns false.
    auto* knob = std::exchange (enteringKnob, nullptr);
    auto* parameter = knob != nullptr ? knob->getParameter() : nullptr;

    if (parameter == nullptr)
        return false;

    // An empty result means the text could not be read, so the parameter is left unchanged and
    // false goes back to the readout.
    const auto value = readTypedValue (*parameter, text);

    if (value.has_value())
        history.setValue (*parameter, *value);

    return value.has_value();
}

void ParlottaAudioProcessorEditor::updateReadout()
{
    const auto now = juce::Time::getMillisecondCounter();
    // A pressed knob wins over the hovered one, so dragging from one knob across another keeps
    // showing the pressed knob.
    auto* dragged = readoutKnob != nullptr && readoutKnob->isMouseButtonDown() ? readoutKnob : nullptr;
    auto* shown = dragged != nullptr ? dragged : hoveredKnob;

    // The deadline keeps moving while a knob is shown or the pointer rests on the plate, so moving
    // onto the plate to click it keeps it up.
    if (shown != nullptr || readout.isMouseOver (true))
        readoutKeptUntil = now + (juce::uint32) readoutLingerMs;

    // With nothing shown, the last knob stays until the deadline. For example, a last update at
    // 1000 ms keeps it until 1800 ms when readoutLingerMs is 800.
    if (shown == nullptr && now < readoutKeptUntil)
        shown = readoutKnob;

    const auto* slot = shown != nullptr ? slotOf (*shown) : nullptr;

    if (slot == nullptr)
    {
        readout.hideValue();
        return;
    }

    readout.showValue (shown->getTextFromValue (shown->getValue()),
                       PanelLayout::toWindow (slot->readoutArea, getWidth(), getHeight()));
}

bool ParlottaAudioProcessorEditor::isOverHelpLink (juce::Point<int> position) const
{
    // The pointer is mapped back into design space, where helpLinkArea is defined, so the hit test
    // holds at every window size.
    return PanelLayout::helpLinkArea.contains (PanelLayout::toDesign (position, getWidth(), getHeight()));
}

void ParlottaAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The background fills the whole window from its cached, pre-scaled copy.
    background.draw (g, getLocalBounds());

    // The needles are drawn after the background and before the badge highlight.
    VuNeedles::drawNeedle (g, needleImage, needleAngleLeft, PanelLayout::leftNeedlePivot, getWidth(), getHeight());
    VuNeedles::drawNeedle (g, needleImage, needleAngleRight, PanelLayout::rightNeedlePivot, getWidth(), getHeight());

    // The badge lights up a little while the mouse is over it, as a link does.
    if (helpLinkHovered)
    {
        const auto badge = PanelLayout::toWindow (PanelLayout::helpLinkArea, getWidth(), getHeight()).toFloat();
        // The corner radius is 8% of the badge height and the outline 3%, at least 1 pixel. For
        // example, a 50-pixel badge gets a radius of 4 and a 1.5-pixel line.
        const auto corner = badge.getHeight() * 0.08f;
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.fillRoundedRectangle (badge, corner);
        g.setColour (presetBarAccent.withAlpha (0.7f));
        g.drawRoundedRectangle (badge.reduced (0.5f), corner, juce::jmax (1.0f, badge.getHeight() * 0.03f));
    }
}

void ParlottaAudioProcessorEditor::resized()
{
    // Only resizes after construction are saved as the remembered width.
    if (initialised)
        EditorSettings::saveWindowWidth (getWidth());

    const auto place = [this] (juce::Component& component, juce::Rectangle<int> design)
    {
        component.setBounds (PanelLayout::toWindow (design, getWidth(), getHeight()));
    };

    for (auto& slot : sliderSlots)
        place (*slot.slider, { slot.x, slot.y, slot.width, slot.height });

    for (auto& slot : toggleSlots)
        place (*slot.button, { slot.x, slot.y, slot.width, slot.height });

    if (pilotLight != nullptr)
        place (*pilotLight, PanelLayout::pilotLightArea);

    if (presetBar != nullptr)
        place (*presetBar, PanelLayout::presetBarArea);

    // An open value field is cancelled, because its rectangle was placed for the old size. The
    // readout is then placed again at the new size.
    readout.cancelEntry();
    updateReadout();
}

void ParlottaAudioProcessorEditor::timerCallback()
{
    // The switch's raw value counts as on above 0.5.
    pilotLight->setLit (powerValue.load() > 0.5f);
    presetBar->refreshModifiedDot();

    // A knob can lose the mouse without hearing of it, to a menu opened over it, say.
    if (hoveredKnob != nullptr && ! hoveredKnob->isMouseOver (true))
        hoveredKnob = nullptr;

    updateReadout();

    // Each tick reads the levels the processor publishes, and each needle moves one step toward
    // its target.
    const auto left = VuNeedles::levelToNeedleAngle (processorRef.meterLeft.load());
    const auto right = VuNeedles::levelToNeedleAngle (processorRef.meterRight.load());
    // The old angle is kept so the repaint can cover the spot the needle is leaving.
    const auto previousLeft = std::exchange (needleAngleLeft, VuNeedles::stepTowards (needleAngleLeft, left));
    const auto previousRight = std::exchange (needleAngleRight, VuNeedles::stepTowards (needleAngleRight, right));

    // The lamp and the controls repaint themselves when they change; the needles only where they were and are.
    repaintNeedle (previousLeft, needleAngleLeft, PanelLayout::leftNeedlePivot);
    repaintNeedle (previousRight, needleAngleRight, PanelLayout::rightNeedlePivot);
}

void ParlottaAudioProcessorEditor::repaintNeedle (float fromAngle, float toAngle, juce::Point<float> designPivot)
{
    // A needle that has not moved repaints nothing, for example one resting in silence.
    if (fromAngle == toAngle)
        return;

    const auto bounds = [&] (float angle)
    {
        return VuNeedles::needleBounds (needleImage, angle, designPivot, getWidth(), getHeight());
    };

    // One rectangle holding both needles, so the needle is drawn whole within it, exactly as in a full repaint.
    repaint (bounds (fromAngle).getUnion (bounds (toAngle)));
}
