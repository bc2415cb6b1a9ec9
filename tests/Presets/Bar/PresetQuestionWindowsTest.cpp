/*
 * Drives the name and confirmation dialogs of PresetQuestionWindows the way a user would, through
 * keys, button clicks and the message loop, and checks what reaches their callbacks. Each test
 * opens a dialog, runs the message loop, finds the window by its title and closes it, then checks
 * the callback result and the number of visible alert windows. The fixture ignores X errors for
 * the whole test and runs the message loop once more on teardown.
 */
#include "Presets/Bar/PresetBarTestSupport.h"

namespace
{
class PresetQuestionWindowsTest : public ::testing::Test
{
protected:
    PresetQuestionWindowsTest() { ignoreXErrors(); }
    ~PresetQuestionWindowsTest() override { runMessageLoop (30); }
};

// Looks only at the window's direct children and returns the first text button whose label matches
// exactly, or nullptr when none does.
juce::TextButton* buttonCalled (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

// Typed over the suggested name (the field starts with all of it selected), then closed as a user would.
TEST_F (PresetQuestionWindowsTest, TheNameDialogHandsOnATrimmedNameOnlyForOk)
{
    enum class Close
    {
        returnKey,
        escapeKey,
        okButton,
        cancelButton
    };
    struct Case
    {
        const char* typed; // nullptr: the suggestion is kept
        Close close;
        std::vector<juce::String> expected;
    };
    // Each row pairs what is typed with a way of closing. Text of only spaces trims to nothing and
    // produces no call at all, and Escape or Cancel produce no call whatever was typed.
    const Case cases[] {
        { nullptr, Close::returnKey, { "Suggested Name" } },
        { "  My Hall  ", Close::returnKey, { "My Hall" } },
        { "Spaced Out   ", Close::okButton, { "Spaced Out" } },
        { "   ", Close::returnKey, {} },
        { "Not This", Close::escapeKey, {} },
        { "Nor This", Close::cancelButton, {} },
    };

    for (const auto& c : cases)
    {
        PresetQuestionWindows dialogs;
        std::vector<juce::String> received;
        dialogs.askForName ("Name It", "Preset name:", "Suggested Name",
                            [&received] (const juce::String& name) { received.push_back (name); });
        // The window is looked up only after the loop has run.
        runMessageLoop();

        auto* window = dialogTitled ("Name It");
        ASSERT_NE (window, nullptr);
        auto* editor = window->getTextEditor (PresetQuestionWindows::nameEditorName);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (messageOf (*window), "Preset name:");
        EXPECT_EQ (buttonTextsOf (*window), juce::StringArray ({ "OK", "Cancel" }));

        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), editor) << "the name can be typed at once";

        if (c.typed != nullptr)
        {
            // The suggestion starts out selected, so the typed text replaces it instead of being
            // appended to it.
            typeText (*window, c.typed);
            ASSERT_EQ (editor->getText(), c.typed) << "typing reaches the name field";
        }

        switch (c.close)
        {
            case Close::returnKey: pressReturnAndWait (*window); break;
            case Close::escapeKey: pressEscapeAndWait (*window); break;
            case Close::okButton:
                buttonCalled (*window, "OK")->triggerClick();
                runMessageLoop();
                break;
            case Close::cancelButton:
                buttonCalled (*window, "Cancel")->triggerClick();
                runMessageLoop();
                break;
        }

        // The failure message shows the typed text, or "(suggestion)" for the row that types
        // nothing.
        EXPECT_EQ (received, c.expected) << (c.typed != nullptr ? c.typed : "(suggestion)");
        // Every way of closing must remove the window, whether or not the callback ran.
        EXPECT_EQ (numVisibleAlertWindows(), 0);
    }
}

TEST_F (PresetQuestionWindowsTest, TheConfirmationActsOnlyOnTheConfirmingButton)
{
    // true closes with Return, which must call back exactly once; false closes with Escape, which
    // must not call back.
    for (const auto confirmWithReturn : { true, false })
    {
        PresetQuestionWindows dialogs;
        int confirmed = 0;
        dialogs.confirm ("Delete Preset", "Delete \"Hall\"? This cannot be undone.", "Delete",
                         [&confirmed] { ++confirmed; });
        runMessageLoop();

        auto* window = dialogTitled ("Delete Preset");
        ASSERT_NE (window, nullptr);
        // The confirmation has no name field, so looking up the editor by that name finds nothing.
        EXPECT_EQ (window->getTextEditor (PresetQuestionWindows::nameEditorName), nullptr);
        confirmWithReturn ? pressReturnAndWait (*window) : pressEscapeAndWait (*window);
        EXPECT_EQ (confirmed, confirmWithReturn ? 1 : 0);
        EXPECT_EQ (numVisibleAlertWindows(), 0);
    }
}

// The look's colours reach the window and its parts, the name field's outline included.
TEST_F (PresetQuestionWindowsTest, TheDialogsAreDark)
{
    PresetQuestionWindows dialogs;
    dialogs.askForName ("Name It", "Preset name:", "x", [] (const juce::String&) {});
    runMessageLoop();

    auto* window = dialogTitled ("Name It");
    ASSERT_NE (window, nullptr);
    auto* editor = window->getTextEditor (PresetQuestionWindows::nameEditorName);
    auto* ok = buttonCalled (*window, "OK");
    ASSERT_NE (ok, nullptr);

    EXPECT_EQ (window->findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (window->findColour (juce::AlertWindow::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff111111));
    EXPECT_EQ (editor->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xff444444));
    EXPECT_EQ (ok->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff1a1a1a));

    // Dark all over: the window's pixels are mostly black.
    const auto image = window->createComponentSnapshot (window->getLocalBounds());
    int dark = 0;
    // Samples every second pixel in both directions. A 400 × 200 window gives about 200 × 100 =
    // 20000 samples, and more than 16000 of them must have a brightness below 0.15.
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            dark += image.getPixelAt (x, y).getBrightness() < 0.15f ? 1 : 0;
    EXPECT_GT (dark, (image.getWidth() / 2) * (image.getHeight() / 2) * 8 / 10);
}

TEST_F (PresetQuestionWindowsTest, OpenDialogsCloseWithTheirOwnerAndNeverAct)
{
    int acted = 0;
    {
        PresetQuestionWindows dialogs;
        dialogs.askForName ("Name It", "Preset name:", "Kept", [&acted] (const juce::String&) { ++acted; });
        dialogs.confirm ("Delete Preset", "Delete \"Hall\"? This cannot be undone.", "Delete", [&acted] { ++acted; });
        runMessageLoop();
        // Both dialogs are open at the same time, and each has its own callback that increments
        // acted.
        ASSERT_EQ (numVisibleAlertWindows(), 2);

        // OK pressed, but the owner goes before the framework delivers the result.
        pressKey (*dialogTitled ("Delete Preset"), juce::KeyPress (juce::KeyPress::returnKey));
    }

    // Leaving the scope destroyed dialogs, which must have closed both windows. The loop then runs
    // anything already queued, yet neither callback may fire and no modal component may remain.
    EXPECT_EQ (numVisibleAlertWindows(), 0);
    runMessageLoop();
    EXPECT_EQ (acted, 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
} // namespace
