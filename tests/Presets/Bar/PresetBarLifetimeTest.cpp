/*
 * Checks that closing the bar while one of its menus, dialogs or file choosers is open also closes
 * that window, and that nothing answered later changes the preset model or any file. Each case in
 * the first test opens something, destroys the bar and, for choosers, plays a late answer to the
 * recorded file request. It then runs the message loop and compares the preset count, the current
 * index and two exchange files with their earlier state. The second fixture drives the framework's
 * own file dialog by typing names and pressing its buttons, so it can check import failures, the
 * chooser's overwrite question and teardown together with the bar.
 */
#include "Presets/Bar/PresetBarTestSupport.h"

// The host may close the editor, and with it the bar, while a menu, dialog or file chooser is up. Whatever the
// user does with it afterwards must not reach the bar or the preset model.
namespace
{
using Zone = PresetBarZone;

// Collects the visible top-level desktop components of the given type, in the desktop's index
// order; an empty result means none is showing.
template <typename ComponentType>
std::vector<ComponentType*> visibleOnDesktop()
{
    std::vector<ComponentType*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = dynamic_cast<ComponentType*> (desktop.getComponent (i));
            component != nullptr && component->isVisible())
            found.push_back (component);

    return found;
}

// Searches depth-first, testing each child before its own children, so the first match in child
// order wins. An empty predicate accepts any component of the type, and nullptr means nothing
// below parent matched.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent, std::function<bool (ComponentType&)> matches = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<ComponentType*> (child); match != nullptr && (! matches || matches (*match)))
            return match;

        if (auto* match = findChild<ComponentType> (*child, matches))
            return match;
    }

    return nullptr;
}

// ASSERT_NE returns only from this helper, so a missing button fails the test but the caller goes
// on. After the click the message loop runs, so callbacks the click posts are delivered before
// returning.
void clickButton (juce::Component& window, const juce::String& text)
{
    auto* button =
        findChild<juce::TextButton> (window, [&text] (juce::TextButton& b) { return b.getButtonText() == text; });
    ASSERT_NE (button, nullptr) << text.toStdString();
    button->triggerClick();
    runMessageLoop();
}

using PresetBarLifetimeTest = PresetBarTest;

// Each case builds a fresh bar and a user preset "Mine", so that DELETE has something to confirm,
// and records the model state to compare against once the bar is gone.
TEST_F (PresetBarLifetimeTest, NothingOpenCallsBackIntoADestroyedBar)
{
    // A valid exchange file, so a late answer to the import chooser would really add a preset if
    // it reached the model.
    const auto importable = exchangeFile ("Good.qvpreset");
    ASSERT_TRUE (manager->exportPreset (7, importable));
    // Known content that would change if the replace confirmation outlived the bar and went on to
    // write.
    const auto existing = exchangeFile ("Existing.qvpreset");
    existing.replaceWithText ("earlier");
    // Must never come into existence, because the export chooser's late answer points here.
    const auto exported = exchangeFile ("Exported.qvpreset");

    // Cases without answerAfterwards leave a modal window open. The two chooser cases instead
    // leave a pending request in system->fileRequests, which is answered after the bar is gone.
    struct Case
    {
        const char* what;
        std::function<void()> open;
        std::function<void()> answerAfterwards; // what the user does once the bar is gone
    };
    const Case cases[] {
        { "name dialog", [this] { clickAndWait (Zone::saveAs); }, {} },
        { "copy dialog", [this] { clickAndWait (Zone::copy); }, {} },
        { "delete confirmation", [this] { clickAndWait (Zone::deletePreset); }, {} },
        { "replace confirmation",
          [this, existing]
          {
              // A .txt name gets the preset extension and so lands on the existing file, which
              // makes the bar ask its own replace question.
              click (Zone::exportPreset);
              answerFileRequest (existing.withFileExtension ("txt"));
          },
          {} },
        { "preset menu", [this] { clickAndWait (Zone::presetName); }, {} },
        { "import chooser", [this] { click (Zone::importPreset); },
          [this, importable]
          {
              // Calls the stored callback directly, as a user who picks a file after the editor
              // has closed.
              system->fileRequests.back().onChosen (importable);
          } },
        { "export chooser", [this] { click (Zone::exportPreset); },
          [this, exported]
          {
              system->fileRequests.back().onChosen (exported);
          } },
    };

    for (const auto& c : cases)
    {
        makeBar();
        ASSERT_TRUE (manager->saveAsNewPreset ("Mine", true));
        const auto numPresets = manager->getNumPresets();
        const auto current = manager->getCurrentPresetIndex();

        c.open();
        // Chooser cases are answered through the recorded request rather than a modal window, so
        // only the other cases must have one open here.
        if (! c.answerAfterwards)
        {
            ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr) << c.what;
        }

        // The checks that follow run before any message loop, so the bar's windows must close
        // during its destruction itself.
        bar.reset();

        EXPECT_EQ (numVisibleAlertWindows(), 0) << c.what;
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << c.what;
        if (c.answerAfterwards)
            c.answerAfterwards();
        // Gives any callback that survived the bar time to run before the model and files are
        // compared.
        runMessageLoop (200);

        EXPECT_EQ (manager->getNumPresets(), numPresets) << c.what;
        EXPECT_EQ (manager->getCurrentPresetIndex(), current) << c.what;
        EXPECT_EQ (existing.loadFileAsString(), "earlier") << c.what;
        EXPECT_FALSE (exported.exists()) << c.what;
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << c.what;
    }
}

// The product's own dialogs, where the framework's file browser stands in for the system's (as on a Linux
// desktop without a native one).
class NativeDialogsTest : public PresetBarTest
{
protected:
    // Only the framework's FileChooserDialogBox can be found on the desktop and driven by the
    // helpers below, so the test skips where a platform dialog would be used instead.
    void SetUp() override
    {
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the system's file dialogs cannot be driven from here";

        makeNativeBar();
    }

    void makeNativeBar()
    {
        bar = std::make_unique<PresetBar> (*manager, juce::Colour (accent));
        bar->setBounds (100, 100, 984, 22);
        showOnDesktop (*bar);
    }

    // Returns null both when no dialog shows and when more than one does, so a null check also
    // catches a second dialog left open.
    static juce::FileChooserDialogBox* fileDialog()
    {
        const auto found = visibleOnDesktop<juce::FileChooserDialogBox>();
        return found.size() == 1 ? found.front() : nullptr;
    }

    // Types the name into the file dialog and clicks its confirming button ("Open" or "Save").
    static void chooseInFileDialog (const juce::String& fileName, const juce::String& confirmingButton)
    {
        auto* dialog = fileDialog();
        ASSERT_NE (dialog, nullptr);
        auto* browser = findChild<juce::FileBrowserComponent> (*dialog);
        ASSERT_NE (browser, nullptr);
        browser->setFileName (fileName);
        runMessageLoop();
        clickButton (*dialog, confirmingButton);
    }

    // The choosers start in this folder, so a bare file name typed into the browser names a file
    // here.
    static juce::File documents() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }
};

// The rejection goes through the real import path after Open. The warning must have a single OK
// button, and Return must close it.
TEST_F (NativeDialogsTest, ImportFailureIsShownInAWarningBox)
{
    documents().getChildFile ("Bad.qvpreset").replaceWithText ("not a preset");

    click (Zone::importPreset);
    runMessageLoop();
    chooseInFileDialog ("Bad.qvpreset", "Open");
    auto* warning = dialogTitled ("Import Failed");
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (messageOf (*warning), "The file is not a valid Quorvane preset.");
    EXPECT_EQ (buttonTextsOf (*warning), juce::StringArray ({ "OK" }));
    pressReturnAndWait (*warning);
    EXPECT_EQ (numVisibleAlertWindows(), 0);
}

// With preset 7 loaded, the suggested file name is the existing Cathedral.qvpreset, so Save in the
// chooser runs into its overwrite question.
TEST_F (NativeDialogsTest, TheSaveChooserAsksBeforeReplacingAFile)
{
    const auto existing = documents().getChildFile ("Cathedral.qvpreset");
    existing.replaceWithText ("earlier");
    manager->loadPreset (7);

    click (Zone::exportPreset);
    runMessageLoop();
    chooseInFileDialog ("Cathedral.qvpreset", "Save");

    auto* question = dialogTitled ("File already exists");
    ASSERT_NE (question, nullptr);
    clickButton (*question, "Overwrite");
    runMessageLoop();

    EXPECT_EQ (fileDialog(), nullptr);
    EXPECT_EQ (numVisibleAlertWindows(), 0) << "the chooser asked; the bar does not ask again";
    // The placeholder text is gone, so the export did write over the file.
    EXPECT_NE (existing.loadFileAsString(), "earlier");
}

// Covers two stages: a chooser open when the bar goes, then a warning left by a failed import.
// Both must vanish with the bar.
TEST_F (NativeDialogsTest, ChoosersAndWarningsCloseWithTheBar)
{
    click (Zone::importPreset);
    runMessageLoop();
    ASSERT_NE (fileDialog(), nullptr);

    bar.reset();
    runMessageLoop (200);
    EXPECT_EQ (fileDialog(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // A new bar is needed because the first was destroyed above; it goes into the same fixture
    // member.
    makeNativeBar();
    documents().getChildFile ("Bad.qvpreset").replaceWithText ("not a preset");
    click (Zone::importPreset);
    runMessageLoop();
    chooseInFileDialog ("Bad.qvpreset", "Open");
    ASSERT_NE (dialogTitled ("Import Failed"), nullptr);

    bar.reset();
    // Checked before the message loop runs, so the warning closes during the bar's destruction and
    // not later.
    EXPECT_EQ (numVisibleAlertWindows(), 0);
    runMessageLoop (200);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
} // namespace
