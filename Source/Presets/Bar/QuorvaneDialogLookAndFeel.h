#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark look of the preset name and confirmation dialogs: the framework's own drawing in black and greys.
class QuorvaneDialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuorvaneDialogLookAndFeel();
};
