#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#endif

// Lets windows open on the tests' virtual display. Xlib ends the process on any X error unless the program has a
// handler of its own (the framework installs one only in applications), and a display without a window manager
// lacks atoms that the framework's windows, dialogs and menus set; the errors are harmless there. Xlib is reached
// as the framework reaches it, at run time, so its headers (whose macros clash with the framework's names) stay out.
inline void ignoreXErrors()
{
#if JUCE_LINUX || JUCE_BSD
    using ErrorHandler = int (*) (void* display, void* event);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    static const bool installed = []
    {
        auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY);
        auto* setHandler =
            xlib != nullptr ? reinterpret_cast<SetErrorHandler> (dlsym (xlib, "XSetErrorHandler")) : nullptr;

        if (setHandler != nullptr)
            setHandler ([] (void*, void*) { return 0; });

        return setHandler != nullptr;
    }();

    juce::ignoreUnused (installed);
#endif
}

// Puts the component in a window of its own, as a host shows an editor; screen readers reach only such windows.
inline void showOnDesktop (juce::Component& component)
{
    ignoreXErrors();
    component.addToDesktop (0);
    component.setVisible (true);
}

// A mouse event of the main mouse source at a position in the component, with the keys and buttons held.
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<int> position,
                                      juce::ModifierKeys modifiers = {})
{
    const auto now = juce::Time::getCurrentTime();
    const auto where = position.toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             where,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             where,
             now,
             1,
             false };
}
