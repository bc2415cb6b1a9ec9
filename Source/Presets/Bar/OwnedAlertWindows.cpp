/*
 * Keeps SafePointers to the alert windows it opens. The framework deletes each window once it is
 * dismissed, and the close callback first checks, through a weak reference, that the owner still
 * exists.
 */
#include "Presets/Bar/OwnedAlertWindows.h"

#include <algorithm>

OwnedAlertWindows::~OwnedAlertWindows()
{
    // Deleting a modal window ends its modal state: the framework then calls the window's callback later, which
    // finds this object gone and does nothing.
    for (auto& window : windows)
    {
        if (window != nullptr)
            window->setLookAndFeel (nullptr);

        window.deleteAndZero();
    }
}

void OwnedAlertWindows::show (std::unique_ptr<juce::AlertWindow> window,
                              std::function<void (juce::AlertWindow&, int)> onClose)
{
    // Ownership passes to the modal system, which deletes the window after its callback because of
    // the last argument below.
    auto* shown = window.release();
    windows.emplace_back (shown);

    const auto callback = [owner = juce::WeakReference<OwnedAlertWindows> (this),
                           safeWindow = juce::Component::SafePointer<juce::AlertWindow> (shown),
                           onClose = std::move (onClose)] (int result)
    {
        if (owner == nullptr || safeWindow == nullptr)
            return;

        owner->forget (safeWindow.getComponent());
        onClose (*safeWindow, result);
    };

    shown->enterModalState (true, juce::ModalCallbackFunction::create (callback), true);
}

void OwnedAlertWindows::forget (juce::AlertWindow* window)
{
    // Besides the closed window, entries already deleted elsewhere are dropped, which keeps the
    // list short.
    windows.erase (std::remove_if (windows.begin(), windows.end(),
                                   [window] (const auto& open)
                                   { return open == nullptr || open.getComponent() == window; }),
                   windows.end());
}
