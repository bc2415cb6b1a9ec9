#pragma once

#include "Presets/Bar/PresetBar.h"
#include "Presets/Model/PresetTestSupport.h"
#include "Support/GuiTestSupport.h"

#include <memory>
#include <vector>

// Lets the framework deliver what is queued: button clicks, modal callbacks, change broadcasts.
inline void runMessageLoop (int milliseconds = 60)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The visible alert windows on the screen with this title (an alert window's name is its title).
inline std::vector<juce::AlertWindow*> dialogsTitled (const juce::String& title)
{
    std::vector<juce::AlertWindow*> found;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            if (window->isVisible() && window->getName() == title)
                found.push_back (window);

    return found;
}

inline juce::AlertWindow* dialogTitled (const juce::String& title)
{
    const auto found = dialogsTitled (title);
    return found.size() == 1 ? found.front() : nullptr;
}

inline int numVisibleAlertWindows()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            count += window->isVisible() ? 1 : 0;

    return count;
}

// An alert window's message, read back from the description that the window gives itself ("Title. Message").
inline juce::String messageOf (const juce::AlertWindow& window)
{
    return window.getDescription().fromFirstOccurrenceOf (window.getName() + ". ", false, false);
}

inline juce::StringArray buttonTextsOf (const juce::Component& window)
{
    juce::StringArray texts;

    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());

    return texts;
}

// A key as the keyboard gives it: to the window's focused component first, then up through its parents.
inline void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    ASSERT_NE (window.getPeer(), nullptr);
    window.getPeer()->handleKeyPress (key);
}

inline void typeText (juce::Component& window, const juce::String& text)
{
    for (auto character : text)
        pressKey (window, juce::KeyPress ((int) character, juce::ModifierKeys(), character));
}

inline void pressReturnAndWait (juce::Component& window)
{
    pressKey (window, juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop();
}

inline void pressEscapeAndWait (juce::Component& window)
{
    pressKey (window, juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop();
}

// What the bar asked of the system's dialogs, with the callbacks to answer it. Shared with the fake that the
// bar owns, so that a test can still answer once the bar is gone.
struct SystemDialogLog
{
    struct FileRequest
    {
        juce::String title;
        juce::File file;
        juce::String pattern;
        bool forSaving;
        SystemDialogs::FileCallback onChosen;
    };

    std::vector<FileRequest> fileRequests;
    std::vector<std::pair<juce::String, juce::String>> warnings; // title and message
};

class FakeSystemDialogs final : public SystemDialogs
{
public:
    explicit FakeSystemDialogs (std::shared_ptr<SystemDialogLog> logToUse) : log (std::move (logToUse)) {}

    void chooseFileToOpen (const juce::String& title, const juce::File& startingFolder, const juce::String& pattern,
                           FileCallback onChosen) override
    {
        log->fileRequests.push_back ({ title, startingFolder, pattern, false, std::move (onChosen) });
    }

    void chooseFileToSave (const juce::String& title, const juce::File& suggestedFile, const juce::String& pattern,
                           FileCallback onChosen) override
    {
        log->fileRequests.push_back ({ title, suggestedFile, pattern, true, std::move (onChosen) });
    }

    void showWarning (const juce::String& title, const juce::String& message) override
    {
        log->warnings.emplace_back (title, message);
    }

private:
    std::shared_ptr<SystemDialogLog> log;
};

// What the bar asked the user, with the callbacks to answer it.
struct QuestionLog
{
    struct NameRequest
    {
        juce::String title;
        juce::String prompt;
        juce::String defaultText;
        std::function<void (const juce::String&)> onOk;
    };

    struct Confirmation
    {
        juce::String title;
        juce::String message;
        juce::String confirmButtonText;
        std::function<void()> onConfirm;
    };

    std::vector<NameRequest> nameRequests;
    std::vector<Confirmation> confirmations;
};

// Answers the bar's questions as the test says, with the dialogs' own rule: a name that is empty once trimmed
// confirms nothing.
class FakeQuestions final : public PresetQuestions
{
public:
    explicit FakeQuestions (std::shared_ptr<QuestionLog> logToUse) : log (std::move (logToUse)) {}

    void askForName (const juce::String& title, const juce::String& prompt, const juce::String& defaultText,
                     std::function<void (const juce::String&)> onOk) override
    {
        log->nameRequests.push_back ({ title, prompt, defaultText,
                                       [onOk = std::move (onOk)] (const juce::String& name)
                                       {
                                           if (name.trim().isNotEmpty())
                                               onOk (name.trim());
                                       } });
    }

    void confirm (const juce::String& title, const juce::String& message, const juce::String& confirmButtonText,
                  std::function<void()> onConfirm) override
    {
        log->confirmations.push_back ({ title, message, confirmButtonText, std::move (onConfirm) });
    }

private:
    std::shared_ptr<QuestionLog> log;
};

// A bar on the screen over a real preset model whose user store lies in the test home folder. The system's
// dialogs are answered by the test.
class PresetBarTest : public PresetTest
{
protected:
    static constexpr juce::uint32 accent = 0xff990000;

    PresetBarTest() : manager (openEditor())
    {
        // Dialogs and menus open windows of their own.
        ignoreXErrors();
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).createDirectory();
    }

    ~PresetBarTest() override
    {
        bar.reset();
        runMessageLoop (30);
    }

    PresetBar& makeBar (int width = 984, int height = 22)
    {
        bar =
            std::make_unique<PresetBar> (*manager, juce::Colour (accent), std::make_unique<FakeSystemDialogs> (system));
        bar->setBounds (100, 100, width, height);
        showOnDesktop (*bar);
        // The window is active, as a host's window is when the user clicks in it; a menu closes at once otherwise.
        bar->toFront (true);
        runMessageLoop (30);
        return *bar;
    }

    // A bar whose questions to the user the test answers through the question log. It opens no windows, so it
    // need not wait for any.
    PresetBar& makeBarAnsweringQuestions (int width = 984, int height = 22)
    {
        bar =
            std::make_unique<PresetBar> (*manager, juce::Colour (accent), std::make_unique<FakeSystemDialogs> (system),
                                         std::make_unique<FakeQuestions> (questions));
        bar->setBounds (100, 100, width, height);
        showOnDesktop (*bar);
        runMessageLoop (1);
        return *bar;
    }

    PresetBar& theBar()
    {
        if (bar == nullptr)
            makeBar();

        return *bar;
    }

    juce::Point<int> centreOf (PresetBarZone zone)
    {
        return PresetBarLayout::forSize (theBar().getWidth(), theBar().getHeight()).area (zone).getCentre();
    }

    void click (PresetBarZone zone, juce::ModifierKeys modifiers = {})
    {
        theBar().mouseDown (mouseEventAt (theBar(), centreOf (zone), modifiers));
    }

    void clickAndWait (PresetBarZone zone)
    {
        click (zone);
        runMessageLoop();
    }

    // Answers the last file request; juce::File() cancels it.
    void answerFileRequest (const juce::File& file)
    {
        ASSERT_FALSE (system->fileRequests.empty());
        system->fileRequests.back().onChosen (file);
        runMessageLoop();
    }

    int indexOfPreset (const juce::String& name) const
    {
        for (int i = 0; i < manager->getNumPresets(); ++i)
            if (manager->getPresetName (i) == name)
                return i;

        return -1;
    }

    // Selects no preset, as when the project names a preset that no longer exists.
    void selectNoPreset()
    {
        processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Gone", nullptr);
        manager->restoreCurrentPresetFromState();
        ASSERT_EQ (manager->getCurrentPresetIndex(), -1);
    }

    std::shared_ptr<SystemDialogLog> system = std::make_shared<SystemDialogLog>();
    std::shared_ptr<QuestionLog> questions = std::make_shared<QuestionLog>();
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<PresetBar> bar;
};
