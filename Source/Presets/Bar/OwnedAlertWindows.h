#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The modal alert windows that one owner has open. They close with their owner, so no window outlives what it
// would call back into (a host may close the editor while a dialog is up).
class OwnedAlertWindows
{
public:
    OwnedAlertWindows() = default;
    // Closes every window still open; their onClose actions never run.
    ~OwnedAlertWindows();

    // Shows the window modally, with the keyboard focus. When the user closes it, onClose runs on the message
    // thread with the window and the return value of the button pressed (0 for Escape), before the window is
    // deleted. Never after this object is gone.
    void show (std::unique_ptr<juce::AlertWindow> window, std::function<void (juce::AlertWindow&, int)> onClose);

private:
    void forget (juce::AlertWindow* window);

    std::vector<juce::Component::SafePointer<juce::AlertWindow>> windows;

    JUCE_DECLARE_WEAK_REFERENCEABLE (OwnedAlertWindows)
    JUCE_DECLARE_NON_COPYABLE (OwnedAlertWindows)
};
