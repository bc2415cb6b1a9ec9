#pragma once

#include "Editor/PluginEditor.h"
#include "Processor/PluginProcessor.h"
#include "Support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

// A fresh, empty home folder for the life of the object, so that the settings file and the user presets start
// absent; the previous home comes back afterwards.
class ScopedHome
{
public:
    ScopedHome() : previousHome (std::getenv ("HOME")), previousConfig (std::getenv ("XDG_CONFIG_HOME"))
    {
        folder.createDirectory();
        setHome (folder.getFullPathName());
    }

    ~ScopedHome()
    {
        setHome (previousHome, previousConfig);
        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File settingsFolder() const { return folder.getChildFile (".config/Quorvane"); }
    juce::File settingsFile() const { return settingsFolder().getChildFile ("Parlotta.settings"); }

    void writeSettings (const juce::String& content) const
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (content);
    }

    // The settings file as the framework writes it, holding this text as the stored width.
    void storeWidthText (const juce::String& width) const
    {
        writeSettings (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"windowWidth\" val=\"" + width
            + "\"/>\n</PROPERTIES>\n");
    }

private:
    static void setHome (const juce::String& home, const juce::String& config = {})
    {
        setenv ("HOME", home.toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", (config.isNotEmpty() ? config : home + "/.config").toRawUTF8(), 1);
    }

    const juce::File folder = juce::File::createTempFile ("home");
    juce::String previousHome, previousConfig;
};

inline ParlottaAudioProcessorEditor* asPanel (juce::AudioProcessorEditor* editor)
{
    return dynamic_cast<ParlottaAudioProcessorEditor*> (editor);
}

inline juce::MouseWheelDetails wheelDelta (float deltaY, float deltaX = 0.0f)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    return wheel;
}

// The component's own painting and its children's, in an image of its size, as a full repaint draws it.
inline juce::Image renderWhole (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// The number of pixels that differ between two images of the same size.
inline int countDifferentPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;

    int count = 0;
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (first.getPixelColour (x, y) != second.getPixelColour (x, y))
                ++count;

    return count;
}
