/*
 * Drives the plugin editor through the gestures a user makes: hovering, dragging, typing values,
 * keys, context menus, resizing, undo and redo, and the help badge. It calls the components' mouse
 * and key handlers directly on an editor made from a real processor. The fixture's open writes the
 * requested width to the settings file before creating the editor, so each test starts at a known
 * size. Controls are found by component ID and checked through the processor's plain parameter
 * values. The edit history's step count shows which changes count as panel edits and which as host
 * changes.
 */
#include "Editor/PanelControls.h"
#include "Editor/PanelLayout.h"
#include "Editor/PluginEditor.h"
#include "Editor/TypedValue.h"

#include "Editor/EditorSettings.h"
#include "EditorTestSupport.h"
#include "Presets/Bar/PresetBarLayout.h"
#include "Processor/ParameterIds.h"

#include <cmath>
#include <optional>

namespace
{
const char* const knobIds[] = { "input", "predelay", "decay", "tone", "spread", "mix", "output" };

// A host that offers a menu of its own for every parameter, as VST3 hosts do.
class FakeHostContext : public juce::AudioProcessorEditorHostContext
{
public:
    // Both items have empty actions and fixed texts, so a test can find the host's part of a
    // merged menu by its texts and their order.
    struct Menu : juce::HostProvidedContextMenu
    {
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu menu;
            menu.addItem ("Automate", [] {});
            menu.addItem ("Learn MIDI", [] {});
            return menu;
        }

        void showNativeMenu (juce::Point<int>) const override {}
    };

    // A new menu for any parameter, so every control's menu gains the host items while this
    // context is set.
    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (
        const juce::AudioProcessorParameter*) const override
    {
        return std::make_unique<Menu>();
    }
};

// Walks only the menu's top-level items; separators become "--", so a whole menu layout can be
// compared as one joined string.
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().isSeparator ? "--" : it.getItem().text);

    return texts;
}

// Runs the action of the menu item with this text; false when there is none.
bool choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // An item that matches the text but has no action is passed over, and ends as false when
    // nothing else matches.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text && it.getItem().action != nullptr)
        {
            it.getItem().action();
            return true;
        }

    return false;
}

// The key press carries no text character, so handlers see only the key code and the modifiers.
juce::KeyPress key (int code, juce::ModifierKeys modifiers = {}) { return { code, modifiers, 0 }; }

class PanelGesturesTest : public ::testing::Test
{
protected:
    void open (int width = 1000)
    {
        // Clears editor first because createEditorIfNeeded returns the existing active editor
        // while there is one. The width must be in the file before the new editor is created.
        ignoreXErrors();
        editor.reset();
        home.storeWidthText (juce::String (width));
        editor.reset (processor.createEditorIfNeeded());
    }

    // The cast is not checked here, so open must have created the panel before this is called.
    ParlottaAudioProcessorEditor& panel() { return *asPanel (editor.get()); }

    // findChildWithID looks only at the editor's direct children; a missing ID or a different
    // component type is reported as a test failure.
    template <typename ComponentType = PanelKnob>
    ComponentType& control (const juce::String& id)
    {
        auto* component = dynamic_cast<ComponentType*> (editor->findChildWithID (id));
        EXPECT_NE (component, nullptr) << id;
        return *component;
    }

    ValueReadout& readout() { return control<ValueReadout> ("valueReadout"); }

    // setPlain converts a plain value to the normalised range and notifies the host, as host
    // automation would. The tests use it to stand for changes that are not panel edits.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    float plain (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
    void setPlain (const char* id, float value)
    {
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    // A drag from the knob's centre straight up by the distance, with the keys held.
    void dragUp (PanelKnob& knob, int distance, juce::ModifierKeys keys = {})
    {
        // Down and drag events carry the left button, while the up event carries only the keys,
        // since the button has been released. Each drag event moves one pixel, so distance counts
        // the events sent.
        const auto start = knob.getLocalBounds().getCentre();
        const auto held = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        knob.mouseDown (mouseEventAt (knob, start, held));

        for (int step = 1; step <= distance; ++step)
            knob.mouseDrag (mouseEventAt (knob, start.translated (0, -step), held));

        knob.mouseUp (mouseEventAt (knob, start.translated (0, -distance), keys));
    }

    // Types the text into the knob's value field and presses Return.
    void typeValue (PanelKnob& knob, const juce::String& text)
    {
        // The text field is the readout's first child while entry is open; commitEntry stands for
        // pressing Return.
        panel().startValueEntry (knob);
        ASSERT_TRUE (readout().isEntering());
        auto* field = dynamic_cast<juce::TextEditor*> (readout().getChildComponent (0));
        ASSERT_NE (field, nullptr);
        field->setText (text);
        readout().commitEntry();
    }

    ScopedHome home;
    ParlottaAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

// For every control at three window sizes, the hover readout must show the control's own text, fit
// inside the window, and overlap no knob, switch, pilot light or preset bar.
TEST_F (PanelGesturesTest, ReadoutShowsTheValueOverTheCaptionCoveringNoControl)
{
    for (const auto width : { 800, 1000, 2000 })
    {
        open (width);

        for (const auto* id : { "input", "predelay", "decay", "tone", "spread", "mix", "output", "cut80" })
        {
            auto& knob = control (id);
            knob.mouseEnter (mouseEventAt (knob, knob.getLocalBounds().getCentre()));
            ASSERT_TRUE (readout().isShowingValue()) << id;
            EXPECT_EQ (readout().getText(), knob.getTextFromValue (knob.getValue())) << id;

            const auto plate = readout().getBounds();
            EXPECT_TRUE (editor->getLocalBounds().contains (plate)) << id << " at " << width;

            // Clear of every control, the hovered one (and its pointer) included.
            for (auto* child : editor->getChildren())
            {
                if (dynamic_cast<PanelKnob*> (child) != nullptr || dynamic_cast<PanelSwitch*> (child) != nullptr
                    || child->getComponentID() == "pilotLight" || child->getComponentID() == "presetBar")
                {
                    EXPECT_FALSE (plate.intersects (child->getBounds()))
                        << id << " covers " << child->getComponentID() << " at " << width;
                }
            }

            // Its height follows the window.
            EXPECT_NEAR (plate.getHeight(), 62.0f * (float) editor->getHeight() / 815.0f, 1.0f) << id;
            // Leaving to a point outside the knob lets the next knob's hover start from a readout
            // that is no longer tied to this one.
            knob.mouseExit (mouseEventAt (knob, { -5, -5 }));
        }
    }
}

// The readout lingers for readoutLingerMs after the mouse leaves. The sleep overruns that, and the
// timer callback is called directly instead of waiting for the timer.
TEST_F (PanelGesturesTest, ReadoutFollowsADragAndLeavesAfterTheMouse)
{
    open();
    auto& decay = control ("decay");
    dragUp (decay, 10);
    EXPECT_TRUE (readout().isShowingValue());
    EXPECT_EQ (readout().getText(), decay.getTextFromValue (decay.getValue()));

    // Shown a moment after the mouse left, so that it can be clicked, then gone.
    decay.mouseExit (mouseEventAt (decay, { -5, -5 }));
    EXPECT_TRUE (readout().isShowingValue());
    juce::Thread::sleep (ParlottaAudioProcessorEditor::readoutLingerMs + 50);
    panel().timerCallback();
    EXPECT_FALSE (readout().isVisible());

    // A knob that loses the mouse without hearing of it (to a menu opened over it) lets the readout go too.
    decay.mouseEnter (mouseEventAt (decay, decay.getLocalBounds().getCentre()));
    EXPECT_TRUE (readout().isShowingValue());
    juce::Thread::sleep (ParlottaAudioProcessorEditor::readoutLingerMs + 50);
    panel().timerCallback();
    EXPECT_FALSE (readout().isVisible());
}

// Units are optional and match in any case, a comma works as the decimal point, and spaces around
// the text are ignored. "1e9" is clamped to decay's top of 8 s. A wrong unit, nan, inf, a repeated
// unit or a stray letter are refused and leave the value as it was.
TEST_F (PanelGesturesTest, TypedValuesAreReadAsTheParameterReadsThemOrChangeNothing)
{
    struct Case
    {
        const char* id;
        const char* typed;
        std::optional<float> result; // nothing: the value stays
    };

    const Case cases[] = {
        { "decay", "4", 4.0f },      { "decay", "4 s", 4.0f },
        { "decay", "4.0s", 4.0f },   { "decay", " 3,5 S ", 3.5f },
        { "input", "-3 dB", -3.0f }, { "decay", "-3 dB", {} },
        { "decay", "abc", {} },      { "decay", "", {} },
        { "decay", "1e9", 8.0f },    { "decay", "nan", {} },
        { "decay", "inf", {} },      { "decay", "4 s s", {} },
        { "decay", "4x", {} },       { "predelay", "12.5 ms", 12.5f },
        { "cut80", "-10 dB", 2.0f }, { "cut80", "-5", {} },
    };

    open();

    for (const auto& c : cases)
    {
        // Each case starts from the default, so before is known. For example, decay starts at 2.5
        // s, so typing "4" is one step. A typed value equal to the current one would add none.
        setPlain (c.id, parameter (c.id).convertFrom0to1 (parameter (c.id).getDefaultValue()));
        const auto before = plain (c.id);
        const auto stepsBefore = panel().getEditHistory().getNumSteps();
        typeValue (control (c.id), c.typed);

        EXPECT_NEAR (plain (c.id), c.result.value_or (before), 1.0e-4f) << c.id << " \"" << c.typed << "\"";
        // A value typed is one step of the history; a refused text is none, and says so.
        EXPECT_EQ (panel().getEditHistory().getNumSteps() - stepsBefore,
                   c.result.has_value() && *c.result != before ? 1 : 0)
            << c.typed;
        // The readout stays up only to show the refusal message.
        EXPECT_EQ (readout().isVisible(), ! c.result.has_value()) << c.typed;

        if (! c.result.has_value())
        {
            EXPECT_TRUE (readout().getText().contains ("not a value") || readout().getText() == "No value typed")
                << readout().getText();
        }

        // The message goes by itself; the next entry does not wait for it.
        readout().cancelEntry();
    }
}

// The field opens holding the current value as the readout formats it ("3.00 s"). Cancelling
// discards the typed "7".
TEST_F (PanelGesturesTest, EscapeAndAClickElsewhereCloseTheFieldUnchanged)
{
    open();
    auto& decay = control ("decay");
    setPlain ("decay", 3.0f);

    panel().startValueEntry (decay);
    auto* field = dynamic_cast<juce::TextEditor*> (readout().getChildComponent (0));
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "3.00 s");
    field->setText ("7");
    readout().cancelEntry();
    EXPECT_FALSE (readout().isVisible());
    EXPECT_FLOAT_EQ (plain ("decay"), 3.0f);

    // A click on the readout opens the field for the knob it shows.
    decay.mouseEnter (mouseEventAt (decay, decay.getLocalBounds().getCentre()));
    // A click at a point inside the readout while it shows decay opens entry for decay.
    readout().mouseDown (mouseEventAt (readout(), { 2, 2 }));
    EXPECT_TRUE (readout().isEntering());
}

// Arrows move 0.01 of the normalised range, Shift 0.001, Page keys 0.1, and Home and End go to the
// ends; from 0.995 an up step stops at 1. For cut80 one up step moves a whole third of the range.
// Shift-up at its top still counts as handled.
TEST_F (PanelGesturesTest, KeysMoveTheFocusedControlByStepsTenthsAndToItsEnds)
{
    struct Case
    {
        const char* id;
        float start; // normalised
        juce::KeyPress key;
        float expected;
    };

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const Case cases[] = {
        { "tone", 0.5f, key (juce::KeyPress::upKey), 0.51f },
        { "tone", 0.5f, key (juce::KeyPress::rightKey), 0.51f },
        { "tone", 0.5f, key (juce::KeyPress::downKey), 0.49f },
        { "tone", 0.5f, key (juce::KeyPress::upKey, shift), 0.501f },
        { "tone", 0.5f, key (juce::KeyPress::pageUpKey), 0.6f },
        { "tone", 0.5f, key (juce::KeyPress::pageDownKey), 0.4f },
        { "tone", 0.5f, key (juce::KeyPress::homeKey), 0.0f },
        { "tone", 0.5f, key (juce::KeyPress::endKey), 1.0f },
        { "tone", 0.995f, key (juce::KeyPress::upKey), 1.0f },
        { "cut80", 0.0f, key (juce::KeyPress::upKey), 1.0f / 3.0f },
        { "cut80", 0.0f, key (juce::KeyPress::pageUpKey), 1.0f / 3.0f },
        { "cut80", 1.0f, key (juce::KeyPress::upKey, shift), 1.0f },
    };

    open();

    for (const auto& c : cases)
    {
        parameter (c.id).setValueNotifyingHost (c.start);
        EXPECT_TRUE (control (c.id).keyPressed (c.key)) << c.id << " " << c.key.getTextDescription();
        EXPECT_NEAR (parameter (c.id).getValue(), c.expected, 1.0e-4f) << c.id << " " << c.key.getTextDescription();
    }

    // Keys with Ctrl or Alt are left to the panel (undo), and switches go up, down and over.
    EXPECT_FALSE (control ("tone").keyPressed (key ('z', juce::ModifierKeys::commandModifier)));
    auto& power = control<PanelSwitch> ("power");
    EXPECT_TRUE (power.keyPressed (key (juce::KeyPress::downKey)));
    EXPECT_EQ (plain ("power"), 0.0f);
    EXPECT_TRUE (power.keyPressed (key (juce::KeyPress::spaceKey)));
    EXPECT_EQ (plain ("power"), 1.0f);
    EXPECT_TRUE (power.keyPressed (key (juce::KeyPress::homeKey)));
    EXPECT_EQ (plain ("power"), 0.0f);
}

// Starting at 20 leaves room for both 50-pixel drags below the top. The plain move must exceed
// 0.1, so the ratio is measured on a real distance.
TEST_F (PanelGesturesTest, ShiftDragIsTenTimesFinerAndCtrlClickResets)
{
    open();
    auto& tone = control ("tone");

    setPlain ("tone", 20.0f);
    dragUp (tone, 50);
    const auto plainMove = parameter ("tone").getValue() - parameter ("tone").convertTo0to1 (20.0f);

    setPlain ("tone", 20.0f);
    dragUp (tone, 50, juce::ModifierKeys::shiftModifier);
    const auto fineMove = parameter ("tone").getValue() - parameter ("tone").convertTo0to1 (20.0f);

    EXPECT_GT (plainMove, 0.1f);
    EXPECT_NEAR (fineMove, plainMove * PanelKnob::fineDragFactor, 0.002f);

    // Ctrl-click (Cmd on macOS) and Alt-click go back to the default; a right-click drag moves nothing.
    for (const auto keys : { juce::ModifierKeys::commandModifier, juce::ModifierKeys::altModifier })
    {
        setPlain ("tone", 80.0f);
        // The up event carries no button, as a real release does; tone's default here is 50.
        tone.mouseDown (mouseEventAt (tone, tone.getLocalBounds().getCentre(),
                                      juce::ModifierKeys (keys | juce::ModifierKeys::leftButtonModifier)));
        tone.mouseUp (mouseEventAt (tone, tone.getLocalBounds().getCentre(), juce::ModifierKeys (keys)));
        EXPECT_FLOAT_EQ (plain ("tone"), 50.0f);
    }

    setPlain ("tone", 80.0f);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // A right-button drag must not move the value.
    tone.mouseDown (mouseEventAt (tone, tone.getLocalBounds().getCentre(), right));
    tone.mouseDrag (mouseEventAt (tone, tone.getLocalBounds().getCentre().translated (0, -40), right));
    tone.mouseUp (mouseEventAt (tone, tone.getLocalBounds().getCentre().translated (0, -40), {}));
    EXPECT_FLOAT_EQ (plain ("tone"), 80.0f);
}

TEST_F (PanelGesturesTest, TabVisitsTheControlsInPanelOrder)
{
    open();
    // Keyboard focus can only be taken by a component showing on the desktop.
    showOnDesktop (*editor);
    auto& first = control<PanelSwitch> ("power");
    first.grabKeyboardFocus();

    juce::StringArray visited;

    for (int i = 0; i < 11; ++i)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE (focused, nullptr);
        visited.add (focused->getComponentID());
        // true moves focus forwards in the editor's focus order.
        focused->moveKeyboardFocusToSibling (true);
    }

    EXPECT_EQ (visited.joinIntoString (" "), "power character vu cut80 input predelay decay tone spread mix output");
}

TEST_F (PanelGesturesTest, ControlMenusCarryTheHostsItemsAndOurs)
{
    open();
    auto& decay = control ("decay");
    auto& power = control<PanelSwitch> ("power");

    // Without a host context, knobs offer value entry and reset, while switches offer only reset.
    EXPECT_EQ (itemTexts (panel().menuForControl (decay)).joinIntoString ("|"), "Enter value...|Reset to default");
    EXPECT_EQ (itemTexts (panel().menuForControl (power)).joinIntoString ("|"), "Reset to default");

    FakeHostContext host;
    editor->setHostContext (&host);
    const auto menu = panel().menuForControl (decay);
    // Host items come first, set apart by a separator.
    EXPECT_EQ (itemTexts (menu).joinIntoString ("|"), "Automate|Learn MIDI|--|Enter value...|Reset to default");

    setPlain ("decay", 6.0f);
    EXPECT_TRUE (choose (menu, "Reset to default"));
    EXPECT_FLOAT_EQ (plain ("decay"), 2.5f);

    EXPECT_TRUE (choose (menu, "Enter value..."));
    EXPECT_TRUE (readout().isEntering());
    // The editor keeps a pointer to the context, so it is cleared before the local host goes out
    // of scope.
    editor->setHostContext (nullptr);
}

TEST_F (PanelGesturesTest, SizeStepsAndDragsNearThemLandExactlyAndAreStored)
{
    // 1234 is not one of the steps, so no size item starts ticked by accident.
    open (1234);
    auto menu = panel().sizeMenu();
    EXPECT_EQ (itemTexts (menu).joinIntoString ("|"), "80 %|100 %|150 %|200 %");

    const std::pair<const char*, int> steps[] = {
        { "150 %", 1500 }, { "80 %", 800 }, { "200 %", 2000 }, { "100 %", 1000 }
    };

    for (const auto& [text, width] : steps)
    {
        ASSERT_TRUE (choose (panel().sizeMenu(), text));
        EXPECT_EQ (editor->getWidth(), width);
        EXPECT_EQ (editor->getHeight(), PanelLayout::heightForWidth (width));
        EXPECT_EQ (EditorSettings::loadWindowWidth(), width);

        const auto ticked = panel().sizeMenu();

        for (juce::PopupMenu::MenuItemIterator it (ticked); it.next();)
            EXPECT_EQ (it.getItem().isTicked, it.getItem().text == text) << it.getItem().text;
    }

    // Dragging the corner: within 1 % of a step lands on it exactly, wherever the mouse is against the aspect
    // ratio; further away the panel keeps the width dragged to, within the pixel that the ratio rounds.
    struct Drag
    {
        int width;
        std::optional<int> step;
    };

    // Each drag that snaps lies within 1 % of its step (1010 to 1000, 1486 to 1500, 806 to 800,
    // 1985 to 2000), while 1012, 988 and 1484 lie just outside.
    for (const auto drag :
         { Drag { 1001, 1000 }, Drag { 1010, 1000 }, Drag { 990, 1000 }, Drag { 1012, {} }, Drag { 988, {} },
           Drag { 1484, {} }, Drag { 1486, 1500 }, Drag { 806, 800 }, Drag { 1985, 2000 }, Drag { 1300, {} } })
    {
        // The first height follows the ratio: for 1001, 1001 * 815 / 2000 = 407 in integer maths.
        // Snapping drags are also tried 3 pixels taller, off the ratio.
        for (const auto height : { drag.width * 815 / 2000, drag.width * 815 / 2000 + (drag.step.has_value() ? 3 : 0) })
        {
            // Stretching bottom and right, as a drag on the lower-right corner does.
            editor->getConstrainer()->setBoundsForComponent (editor.get(), { 0, 0, drag.width, height }, false, false,
                                                             true, true);

            if (drag.step.has_value())
            {
                EXPECT_EQ (editor->getWidth(), *drag.step) << drag.width;
                EXPECT_EQ (editor->getHeight(), PanelLayout::heightForWidth (*drag.step)) << drag.width;
            }
            else
            {
                EXPECT_NEAR (editor->getWidth(), drag.width, 1) << drag.width;
            }

            EXPECT_EQ (EditorSettings::loadWindowWidth(), editor->getWidth()) << drag.width;
        }
    }
}

// The drag, the switch, the typed value and the preset are the four panel steps. The setPlain
// calls stand for host automation and add none.
TEST_F (PanelGesturesTest, UndoAndRedoRetraceThePanelsEditsButNeverTheHosts)
{
    open();
    auto& history = panel().getEditHistory();
    auto& decay = control ("decay");
    auto& power = control<PanelSwitch> ("power");
    auto& bar = control<juce::Component> ("presetBar");
    const auto undoKey = key ('z', juce::ModifierKeys::commandModifier);
    const auto redoKey =
        key ('z', juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));

    const auto decayAtStart = plain ("decay");
    const auto toneAtStart = plain ("tone");
    const auto mixAtStart = plain ("mix");
    dragUp (decay, 40);
    const auto decayDragged = plain ("decay");
    ASSERT_NE (decayDragged, decayAtStart);

    setPlain ("output", 3.0f); // automation between the panel's edits

    power.mouseDown (mouseEventAt (power, { 5, 5 }, juce::ModifierKeys::leftButtonModifier));
    power.mouseUp (mouseEventAt (power, { 5, 5 }));
    ASSERT_EQ (plain ("power"), 0.0f);

    typeValue (control ("tone"), "70");
    ASSERT_FLOAT_EQ (plain ("tone"), 70.0f);

    // The next preset: one step for all it changed.
    const auto next =
        PresetBarLayout::forSize (bar.getWidth(), bar.getHeight()).area (PresetBarZone::nextPreset).getCentre();
    bar.mouseDown (mouseEventAt (bar, next, juce::ModifierKeys::leftButtonModifier));
    const auto presetTone = plain ("tone");
    ASSERT_NE (presetTone, 70.0f);
    setPlain ("mix", 12.0f);
    setPlain ("output", -3.0f);

    EXPECT_EQ (history.getNumSteps(), 4);

    // Undoing the preset gives back every value it changed as they were before it, the host's among them.
    EXPECT_TRUE (editor->keyPressed (undoKey)); // the preset
    EXPECT_FLOAT_EQ (plain ("tone"), 70.0f);
    EXPECT_EQ (plain ("power"), 0.0f);
    EXPECT_FLOAT_EQ (plain ("output"), 3.0f);
    // Undoing the preset has overwritten the host's later mix and output with their values from
    // before the preset.
    EXPECT_TRUE (editor->keyPressed (undoKey)); // the typed value

    EXPECT_FLOAT_EQ (plain ("tone"), toneAtStart);
    EXPECT_TRUE (editor->keyPressed (undoKey)); // the switch
    EXPECT_EQ (plain ("power"), 1.0f);
    EXPECT_TRUE (editor->keyPressed (undoKey)); // the drag
    EXPECT_FLOAT_EQ (plain ("decay"), decayAtStart);
    EXPECT_FALSE (history.canUndo());
    // The host's own changes were never steps: what it set before the preset stays.
    EXPECT_FLOAT_EQ (plain ("output"), 3.0f);
    EXPECT_FLOAT_EQ (plain ("mix"), mixAtStart);

    EXPECT_TRUE (editor->keyPressed (redoKey));
    EXPECT_FLOAT_EQ (plain ("decay"), decayDragged);
    // Ctrl-Shift-Z and Ctrl-Y both redo.
    EXPECT_TRUE (editor->keyPressed (key ('y', juce::ModifierKeys::commandModifier)));
    EXPECT_EQ (plain ("power"), 0.0f);

    // A new edit drops what could be redone, and the history keeps only its last steps.
    for (int press = 0; press < EditHistory::maxSteps + 50; ++press)
        control ("spread").keyPressed (key (press % 2 == 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));

    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.getNumSteps(), EditHistory::maxSteps);
}

TEST_F (PanelGesturesTest, HostStateRestoresAndAutomationLeaveNoSteps)
{
    open();
    juce::MemoryBlock state;
    setPlain ("decay", 6.0f);
    processor.getStateInformation (state);
    setPlain ("decay", 1.0f);

    // Restoring a state and twenty automation changes, followed by a timer tick, must not add any
    // undo steps.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < 20; ++i)
        setPlain ("tone", (float) i);
    panel().timerCallback();

    EXPECT_EQ (panel().getEditHistory().getNumSteps(), 0);
    EXPECT_FALSE (panel().getEditHistory().canUndo());
}

TEST_F (PanelGesturesTest, BadgeShowsItIsALinkWhileHovered)
{
    open();
    // The badge's area is mapped from panel layout coordinates into this window's size.
    const auto badge = PanelLayout::toWindow (PanelLayout::helpLinkArea, editor->getWidth(), editor->getHeight());
    const auto plainPixels = renderWhole (*editor);

    editor->mouseMove (mouseEventAt (*editor, badge.getCentre()));
    EXPECT_EQ (editor->getMouseCursor(), juce::MouseCursor::PointingHandCursor);
    const auto hoveredPixels = renderWhole (*editor);
    // The hover must change more than half of the badge's pixels, and the bounding box of every
    // changed pixel must lie inside the badge.
    EXPECT_GT (countDifferentPixels (plainPixels, hoveredPixels), badge.getWidth() * badge.getHeight() / 2);

    // Nothing but the badge changes.
    juce::Rectangle<int> changed;
    const juce::Image::BitmapData before (plainPixels, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData after (hoveredPixels, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < plainPixels.getHeight(); ++y)
        for (int x = 0; x < plainPixels.getWidth(); ++x)
            if (before.getPixelColour (x, y) != after.getPixelColour (x, y))
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });

    EXPECT_TRUE (badge.contains (changed)) << changed.toString() << " outside " << badge.toString();

    editor->mouseExit (mouseEventAt (*editor, { -5, -5 }));
    // Once the mouse leaves, the render must match the first one pixel for pixel.
    EXPECT_EQ (countDifferentPixels (plainPixels, renderWhole (*editor)), 0);
}

TEST_F (PanelGesturesTest, BadgeOpensTheManualInTheBundleOrElseTheWebPage)
{
    const juce::TemporaryFile bundle ("vst3");
    // The module sits in a bundle with no manual, so the web address is returned.
    const auto module = bundle.getFile().getChildFile ("Contents/x86_64-linux/Parlotta.so");
    EXPECT_EQ (ParlottaAudioProcessorEditor::documentationFor (module).toString (false),
               ParlottaAudioProcessorEditor::documentationAddress);

    const auto manual = bundle.getFile().getChildFile ("Contents/Resources/documentation/index.html");
    // create also makes the missing bundle folders; from then on the manual inside the bundle is
    // returned as a local file.
    ASSERT_TRUE (manual.create().wasOk());
    const auto url = ParlottaAudioProcessorEditor::documentationFor (module);
    EXPECT_TRUE (url.isLocalFile());
    EXPECT_EQ (url.getLocalFile(), manual);
    // The bundle folder now holds files, so it is removed recursively here rather than left to the
    // TemporaryFile.
    bundle.getFile().deleteRecursively();
}
