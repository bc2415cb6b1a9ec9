/*
 * Tests the plugin editor end to end: each test builds a real processor and its editor inside a
 * ScopedHome, finds controls by component ID, and drives them with parameter changes, mouse events
 * and hand-called timer ticks. It checks bounds, the stored window width, accessibility text, the
 * documentation link, repaint regions and first-opening preset loading. Because ticks are called
 * by hand, whatever the editor refreshes per tick, such as the pilot light, changes only when a
 * test calls panel().timerCallback(). CountingPanel replaces the documentation action so clicks
 * can be counted without a browser.
 */
#include "Editor/PluginEditor.h"

#include "Editor/EditorSettings.h"
#include "Editor/PanelLayout.h"
#include "EditorTestSupport.h"
#include "Presets/Model/FactoryPresets.h"
#include "Processor/PluginState.h"
#include "Support/RepaintRecorder.h"

#include <functional>
#include <map>

namespace
{
// An editor whose documentation link counts its clicks instead of starting a browser.
class CountingPanel : public ParlottaAudioProcessorEditor
{
public:
    using ParlottaAudioProcessorEditor::ParlottaAudioProcessorEditor;
    // Incremented by each call to openDocumentationPage; it starts at zero for each panel.
    int pagesOpened = 0;

private:
    void openDocumentationPage() override { ++pagesOpened; }
};

// A processor, and its editor opened in a fresh home folder.
class PluginEditorTest : public ::testing::Test
{
protected:
    // The fixture owns the editor, so resetting the pointer closes the window.
    void open() { editor.reset (processor.createEditorIfNeeded()); }

    // Gives the editor as ParlottaAudioProcessorEditor so tests can call its own members, such as
    // timerCallback.
    ParlottaAudioProcessorEditor& panel() { return *asPanel (editor.get()); }

    template <typename ComponentType = juce::Component>
    ComponentType& control (const juce::String& id)
    {
        // The cast yields null when no child has that ID or the child is of another type; the
        // expectation then reports the ID.
        auto* component = dynamic_cast<ComponentType*> (editor->findChildWithID (id));
        EXPECT_NE (component, nullptr) << id;
        return *component;
    }

    void setParameter (const char* id, float normalisedValue)
    {
        // Takes a 0 to 1 value and notifies the host, as host automation would.
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalisedValue);
    }

    // Reads the plain value, for example 4.0 for a decay of "4.00 s".
    float rawValue (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // Members are built in order: the home before the processor, and the editor last, so the
    // editor is destroyed before the processor it refers to.
    ScopedHome home;
    ParlottaAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

TEST_F (PluginEditorTest, ControlsArePlacedFromTheDesignSpaceWithExactHalvesRoundedToEven)
{
    open();
    // With no stored width the window opens at 1000 by 407.
    ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 407));

    // At 1000 by 407 nearly every x and many sizes are an exact half: 91.5 becomes 92 but 332.5 becomes 332.
    const std::map<juce::String, juce::Rectangle<int>> expected {
        { "input", { 92, 285, 90, 90 } },   { "predelay", { 212, 285, 90, 90 } },
        { "decay", { 332, 285, 90, 90 } },  { "tone", { 452, 285, 90, 90 } },
        { "spread", { 576, 285, 90, 90 } }, { "mix", { 698, 285, 90, 90 } },
        { "output", { 818, 285, 90, 90 } }, { "cut80", { 732, 125, 48, 52 } },
        { "power", { 119, 145, 38, 37 } },  { "character", { 180, 145, 38, 37 } },
        { "vu", { 240, 145, 38, 37 } },     { "pilotLight", { 72, 144, 40, 40 } },
        { "presetBar", { 8, 9, 984, 22 } },
    };

    // A higher child index paints on top, so every control must come no later than the preset bar.
    // The bar passes by comparing with itself.
    for (const auto& [id, bounds] : expected)
    {
        EXPECT_EQ (control (id).getBounds(), bounds) << id;
        EXPECT_LE (editor->getIndexOfChildComponent (&control (id)),
                   editor->getIndexOfChildComponent (&control ("presetBar")))
            << "the preset bar lies above " << id;
    }
}

TEST_F (PluginEditorTest, WindowOpensAtTheStoredWidthWithinItsLimits)
{
    struct Case
    {
        const char* stored; // nullptr: nothing stored
        int width, height;
        juce::Rectangle<int> decayKnob;
    };

    // 500 clamps to the 800 minimum and 2500 to the 2000 maximum. Text that is not a number opens
    // at 800, not the 1000 used when nothing is stored, and "1500px" keeps its leading digits. The
    // decay knob scales with width: 665 × 1234 / 2000 = 410.3 gives 410.
    const Case cases[] = {
        { nullptr, 1000, 407, { 332, 285, 90, 90 } },  { "500", 800, 326, { 266, 228, 72, 72 } },
        { "2500", 2000, 815, { 665, 570, 180, 180 } }, { "1234", 1234, 502, { 410, 351, 111, 111 } },
        { "wide", 800, 326, { 266, 228, 72, 72 } },    { "1500px", 1500, 611, { 499, 427, 135, 135 } },
    };

    for (const auto& c : cases)
    {
        // Each case uses its own home and processor, so one case's stored width cannot reach the
        // next.
        ScopedHome caseHome;

        if (c.stored != nullptr)
            caseHome.storeWidthText (c.stored);

        ParlottaAudioProcessor caseProcessor;
        const std::unique_ptr<juce::AudioProcessorEditor> caseEditor (caseProcessor.createEditorIfNeeded());
        const auto* stored = c.stored != nullptr ? c.stored : "nothing";
        EXPECT_EQ (caseEditor->getWidth(), c.width) << stored;
        EXPECT_EQ (caseEditor->getHeight(), c.height) << stored;
        EXPECT_EQ (caseEditor->findChildWithID ("decay")->getBounds(), c.decayKnob) << stored;
    }
}

TEST_F (PluginEditorTest, OnlyTheCornerResizesTheWindowWithItsAspectRatioLocked)
{
    open();
    // The host cannot resize the window, but the editor's own corner can.
    EXPECT_FALSE (editor->isResizable()); // the host may not resize it
    EXPECT_TRUE (editor->resizableCorner != nullptr);

    const auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // 2000 / 815 = 2.4539877; the minimum of 800 by 326 and the maximum of 2000 by 815 both keep
    // that ratio.
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 2.4539878, 1.0e-6);
    EXPECT_EQ (constrainer->getMinimumWidth(), 800);
    EXPECT_EQ (constrainer->getMinimumHeight(), 326);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2000);
    EXPECT_EQ (constrainer->getMaximumHeight(), 815);

    // An oversized request is clamped to the maximum while keeping the ratio.
    editor->setBoundsConstrained ({ 0, 0, 3000, 1000 });
    EXPECT_EQ (editor->getWidth(), 2000);
    EXPECT_NEAR (editor->getHeight(), 815, 1);
}

TEST_F (PluginEditorTest, ConstructionKeepsTheStoredWidthAndEveryLaterResizeStoresIt)
{
    open();
    // Opening with nothing stored writes no settings file.
    EXPECT_FALSE (home.settingsFile().exists()); // nothing stored, nothing written
    editor.reset();

    home.storeWidthText ("1500px");
    const auto before = home.settingsFile().loadFileAsString();
    open();
    EXPECT_EQ (editor->getWidth(), 1500);
    // Opening only reads the width: the stored text stays exactly as written, even though it is
    // not a plain number.
    EXPECT_EQ (home.settingsFile().loadFileAsString(), before);

    // A resize after construction stores the new width and lays the controls out again from their
    // full-size design rectangles.
    editor->setSize (1200, 488);
    EXPECT_EQ (EditorSettings::loadWindowWidth(), 1200);
    EXPECT_EQ (control ("decay").getBounds(), PanelLayout::toWindow ({ 665, 570, 180, 180 }, 1200, 488));
}

TEST_F (PluginEditorTest, TitleBlockOpensTheDocumentationPage)
{
    struct Case
    {
        int width, height;
        juce::Point<int> position;
        bool opens;
    };

    // At full size the clickable title block spans x 1655 to 1979 and y 193 to 247. Each false
    // case lies one pixel past one of those edges.
    const Case cases[] = {
        { 2000, 815, { 1979, 247 }, true },
        { 2000, 815, { 1655, 193 }, true },
        { 2000, 815, { 1980, 247 }, false },
        { 2000, 815, { 1655, 248 }, false },
        { 2000, 815, { 1654, 200 }, false },
        { 2000, 815, { 1800, 192 }, false },
        // Half size: x 989 reads 1978, x 990 reads 1980; y 123 reads 246.3.
        { 1000, 407, { 989, 123 }, true },
        { 1000, 407, { 990, 123 }, false },
    };

    for (const auto& c : cases)
    {
        // The width is stored before each CountingPanel is built, so that panel opens at this
        // case's size.
        home.storeWidthText (juce::String (c.width));
        CountingPanel countingPanel (processor);
        ASSERT_EQ (countingPanel.getHeight(), c.height);

        const auto event = mouseEventAt (countingPanel, c.position);
        // The pointing-hand cursor is checked on mouse move, then the click is counted on mouse
        // down.
        countingPanel.mouseMove (event);
        EXPECT_EQ (countingPanel.getMouseCursor() == juce::MouseCursor::PointingHandCursor, c.opens)
            << c.position.toString();

        countingPanel.mouseDown (event);
        EXPECT_EQ (countingPanel.pagesOpened, c.opens ? 1 : 0) << c.position.toString();
    }

    EXPECT_EQ (juce::URL (ParlottaAudioProcessorEditor::documentationAddress).getSubPath(), "documentation");
}

TEST_F (PluginEditorTest, LampFollowsPowerWithinOneTick)
{
    open();
    auto& lamp = control<PilotLight> ("pilotLight");
    auto& powerSwitch = control<juce::Button> ("power");
    // Power is on, yet the lamp stays dark until a tick reads it.
    EXPECT_FALSE (lamp.isLit()); // until the first tick

    panel().timerCallback();
    EXPECT_TRUE (lamp.isLit());

    setParameter ("power", 0.0f); // as the host's automation does
    EXPECT_FALSE (powerSwitch.getToggleState());
    // The lamp lags the parameter until the next tick.
    EXPECT_TRUE (lamp.isLit());
    panel().timerCallback();
    EXPECT_FALSE (lamp.isLit());

    powerSwitch.triggerClick(); // clicked on the panel
    // Runs the message loop for 20 ms so any message the click posts is delivered before the
    // parameter is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (rawValue ("power"), 1.0f);
    panel().timerCallback();
    EXPECT_TRUE (lamp.isLit());
}

TEST_F (PluginEditorTest, WheelOverAToggleSwitchesItsParameter)
{
    open();
    auto& vuSwitch = control ("vu");
    ASSERT_EQ (rawValue ("vu"), 0.0f);

    // Each pair is a wheel delta and the value expected after it. A positive delta switches the
    // toggle on and keeps it on when repeated, zero changes nothing, and a negative delta switches
    // it off.
    const std::pair<float, float> steps[] = { { 1.0f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }, { -0.5f, 0.0f } };

    for (const auto& [deltaY, value] : steps)
    {
        vuSwitch.mouseWheelMove (mouseEventAt (vuSwitch, { 5, 5 }), wheelDelta (deltaY));
        EXPECT_EQ (rawValue ("vu"), value) << deltaY;
    }
}

TEST_F (PluginEditorTest, ControlsAnnounceTheParameterNameAndItsTextWithUnit)
{
    open(); // a first opening loads the "Default" preset
    // The editor is put on the desktop before its controls' accessibility handlers are queried.
    showOnDesktop (*editor);

    struct Case
    {
        const char* id;
        const char* title;
        const char* value;
    };

    // The expected texts are those of the Default preset loaded on this first opening.
    const Case cases[] = {
        { "input", "Input", "0.00 dB" },
        { "predelay", "Predelay", "0.0 ms" },
        { "decay", "Decay", "6.53 s" },
        { "tone", "Tone", "73.6 %" },
        { "spread", "Spread", "100.0 %" },
        { "mix", "Mix", "71.6 %" },
        { "output", "Output", "0.00 dB" },
        { "cut80", "80Hz Cut", "-16 dB" },
        { "power", "Power", "On" },
        { "character", "Character", "On" },
        { "vu", "VU", "Off" },
    };

    for (const auto& c : cases)
    {
        auto* handler = control (c.id).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << c.id;
        EXPECT_EQ (handler->getTitle(), c.title);
        ASSERT_NE (handler->getValueInterface(), nullptr) << c.id;
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), c.value);
    }

    // A screen reader may set a value by its text, unit and all.
    auto* decay = control ("decay").getAccessibilityHandler()->getValueInterface();
    // The text "4.00 s" is parsed into a decay of 4 seconds.
    decay->setValueAsString ("4.00 s");
    EXPECT_FLOAT_EQ (rawValue ("decay"), 4.0f);
}

TEST_F (PluginEditorTest, ReadoutShowsTheKnobsValueWhileItIsDragged)
{
    open();
    // convertTo0to1 turns 4 seconds into the normalised value the parameter takes.
    setParameter ("decay", processor.parameters.getParameter ("decay")->convertTo0to1 (4.0f));
    auto& decay = control<juce::Slider> ("decay");
    auto& readout = control<ValueReadout> ("valueReadout");
    // The knob is rendered before the drag so that later pixels can be compared with it.
    const auto framePixels = renderWhole (decay);
    EXPECT_FALSE (readout.isVisible());

    // The left-button modifier makes this press start a drag, which shows the readout.
    decay.mouseDown (mouseEventAt (decay, decay.getLocalBounds().getCentre(), juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (readout.isShowingValue());
    EXPECT_EQ (readout.getText(), "4.00 s");

    // The readout changes neither the knob's frame nor its value.
    EXPECT_EQ (countDifferentPixels (renderWhole (decay), framePixels), 0);
    EXPECT_FLOAT_EQ (rawValue ("decay"), 4.0f);
    // Releasing ends the drag before the editor is torn down.
    decay.mouseUp (mouseEventAt (decay, decay.getLocalBounds().getCentre()));
}

TEST_F (PluginEditorTest, RepaintingOnlyWhatChangedGivesTheSamePixelsAsAFullRepaint)
{
    // The widths cover half size, an uneven scale and full size.
    for (const auto width : { 1000, 1234, 2000 })
    {
        home.storeWidthText (juce::String (width));
        open();
        editor->setVisible (true);
        // Once set as the cached image, the recorder is owned by the editor.
        auto* recorder = new RepaintRecorder (*editor);
        editor->setCachedComponentImage (recorder);
        // Starting from one full paint means later calls count only what each tick marks dirty.
        recorder->invalidateAll();
        recorder->repaintDirtyAreas();

        // At 1000 by 407 that is 407000 pixels, so one eighth allows 50875 repainted pixels per
        // tick.
        const auto windowPixels = editor->getWidth() * editor->getHeight();
        // Levels rising, swinging and falling, with the controls moving in between.
        const std::pair<float, float> levels[] = { { 0.2f, 0.05f }, { 0.2f, 0.05f }, { 0.5f, 0.001f }, { 0.01f, 0.3f },
                                                   { 0.0f, 0.0f },  { 0.1f, 0.1f },  { 0.0f, 0.0f } };
        int tick = 0;

        for (const auto& [left, right] : levels)
        {
            processor.meterLeft = left;
            processor.meterRight = right;

            // Ticks 2 to 5 each change one control between meter changes, so control repaints and
            // meter repaints are both checked.
            if (tick == 2)
                setParameter ("decay", 0.8f);
            if (tick == 3)
                setParameter ("power", 0.0f);
            if (tick == 4)
                setParameter ("cut80", 1.0f / 3.0f);
            if (tick == 5)
                setParameter ("vu", 1.0f);

            panel().timerCallback();
            const auto repainted = recorder->repaintDirtyAreas();
            EXPECT_LT (repainted, windowPixels / 8) << width << " tick " << tick;
            // The image built from partial repaints must equal a fresh full render, pixel for
            // pixel.
            EXPECT_EQ (countDifferentPixels (recorder->getImage(), renderWhole (*editor)), 0)
                << width << " tick " << tick;
            ++tick;
        }

        // Needles at rest and nothing else changing: nothing is repainted.
        for (int settle = 0; settle < 200; ++settle)
            panel().timerCallback();

        // Flushes whatever the settling ticks left, so the next count covers a single tick.
        recorder->repaintDirtyAreas();
        panel().timerCallback();
        EXPECT_EQ (recorder->repaintDirtyAreas(), 0) << width;
        EXPECT_EQ (countDifferentPixels (recorder->getImage(), renderWhole (*editor)), 0) << width;

        // The editor closes before the next width opens. Power is set back on because tick 3
        // switched it off and the next width reuses this processor.
        editor.reset();
        processor.parameters.getParameter ("power")->setValueNotifyingHost (1.0f);
    }
}

TEST_F (PluginEditorTest, AFirstOpeningLoadsDefaultButNeverOverwritesValuesAlreadySet)
{
    struct Case
    {
        const char* name;
        std::function<void (ParlottaAudioProcessor&)> setUp;
        const char* presetAfter;
        float decayAfter;
    };

    // A new instance gets Default and its 6.53 s decay. A project that names a preset keeps that
    // preset and its edited decay. Values changed before the first opening are kept, and no preset
    // name is set.
    const Case cases[] = {
        { "new instance", [] (ParlottaAudioProcessor&) {}, "Default", 6.53f },
        { "project with a preset",
          [] (ParlottaAudioProcessor& p)
          {
              applyFactoryPreset (p.parameters, *findFactoryPreset ("Cathedral"));
              p.parameters.getParameter ("decay")->setValueNotifyingHost (
                  p.parameters.getParameter ("decay")->convertTo0to1 (3.0f));
              p.parameters.state.setProperty (PluginState::currentPresetProperty, "Cathedral", nullptr);
          },
          "Cathedral", 3.0f },
        { "values set before the editor ever opened",
          [] (ParlottaAudioProcessor& p)
          {
              p.parameters.getParameter ("decay")->setValueNotifyingHost (
                  p.parameters.getParameter ("decay")->convertTo0to1 (1.5f));
          },
          "", 1.5f },
    };

    for (const auto& c : cases)
    {
        ParlottaAudioProcessor caseProcessor;
        // The setup runs before any editor exists, so the first opening sees its values.
        c.setUp (caseProcessor);
        const std::unique_ptr<juce::AudioProcessorEditor> caseEditor (caseProcessor.createEditorIfNeeded());
        EXPECT_EQ (caseProcessor.parameters.state.getProperty (PluginState::currentPresetProperty).toString(),
                   c.presetAfter)
            << c.name;
        // The small tolerance allows for the decay passing through its normalised form and back.
        EXPECT_NEAR (caseProcessor.parameters.getRawParameterValue ("decay")->load(), c.decayAfter, 1.0e-4f) << c.name;
    }
}
