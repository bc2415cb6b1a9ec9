#pragma once

#include "HostError.h"
#include "ImageFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the host's plug-in scan reports about the bundle's audio module.
struct PluginIdentity
{
    std::string name;
    std::string vendor;
    std::string version;
    std::string category;
    std::string format;
    int uniqueId = 0; // the host's hash of the module's 16-byte class ID
    bool isInstrument = false;
    bool acceptsMidi = false;
    bool producesMidi = false;
};

struct BusInfo
{
    bool isInput = false;
    std::string name;
    std::string layout;
    int numChannels = 0;
};

// A main-bus layout offered to the plug-in, and its answer.
struct LayoutCheck
{
    std::string input;
    std::string output;
    bool accepted = false;
};

// One parameter as the host sees it through the VST3 edit controller; values are normalised to 0..1.
struct ParameterInfo
{
    int index = 0;
    std::uint32_t vst3Id = 0;
    std::string name;
    std::string label;
    std::string text;
    std::string defaultText;
    float value = 0.0f;
    int numSteps = 0;
    bool isDiscrete = false;
    bool isAutomatable = false;
    bool isBypass = false;
};

// The plug-in's editor as it was shown in its window.
struct EditorInfo
{
    int width = 0;
    int height = 0;
};

// The plug-in's editor, open in a top-level window on the desktop until this object is destroyed; it must go
// before the plug-in does.
class HostedEditor
{
public:
    ~HostedEditor();

    HostedEditor (const HostedEditor&) = delete;
    HostedEditor& operator= (const HostedEditor&) = delete;

    EditorInfo size() const;
    // Tells the plug-in's view the scale of the display it is on (VST3's content scale), as a host does on a
    // display scaled to 150 % say; the view then takes that many pixels for each of its own.
    void setContentScale (float scale);
    // Runs the message loop for the given number of seconds, or until the window's close button is pressed.
    void run (double seconds);
    // The editor's pixels as its window shows them. Throws HostError when the window is not wholly on the screen.
    ImageData screenshot() const;

private:
    friend class HostedPlugin;
    struct Window;
    explicit HostedEditor (std::unique_ptr<Window> windowToShow);
    std::unique_ptr<Window> window;
};

// One instance of a VST3 plug-in, loaded from its bundle through the framework's VST3 hosting, created on
// the calling thread (which becomes the framework's message thread) and prepared for stereo processing.
// Parameters are addressed by the plug-in's string IDs, mapped to VST3 parameter numbers the way the
// framework's VST3 wrapper numbers them; "bypass" names the wrapper's own bypass parameter.
// Every operation except process() throws HostError on failure.
class HostedPlugin
{
public:
    static constexpr const char* bypassId = "bypass";

    HostedPlugin (const std::string& bundlePath, double sampleRate, int blockSize);
    ~HostedPlugin();

    HostedPlugin (const HostedPlugin&) = delete;
    HostedPlugin& operator= (const HostedPlugin&) = delete;

    PluginIdentity identity() const;
    std::vector<BusInfo> buses() const;
    // The answers to the standard layouts, asked before the instance was first prepared.
    std::vector<LayoutCheck> layoutChecks() const;

    std::vector<ParameterInfo> parameters() const;
    ParameterInfo parameter (const std::string& id) const;
    void setParameterValue (const std::string& id, float normalisedValue);
    // Sets the value from the plug-in's own text for it ("4", "-10", "Off") and returns the text of the
    // value the plug-in settled on. Text that the parameter cannot read is refused.
    std::string setParameterText (const std::string& id, const std::string& text);

    double sampleRate() const;
    int blockSize() const;
    double tailSeconds() const;
    int latencySamples() const;
    std::vector<std::string> programNames() const;

    // The audio component's VST3 state, as a host stores it with a project.
    std::vector<std::uint8_t> componentState() const;
    void setComponentState (const std::vector<std::uint8_t>& state);

    // Processes one block of at most blockSize() samples in place.
    void process (float* left, float* right, int numSamples) noexcept;
    // Clears the plug-in's audio history (delay lines, filters) without touching its parameters.
    void reset();

    // Opens the plug-in's editor in a top-level window on the desktop. Throws HostError when there is no display
    // or the plug-in has no editor.
    std::unique_ptr<HostedEditor> openEditor();

    // Opens the editor and runs the message loop for the given number of seconds, or until the window's close
    // button is pressed. With a screenshotPath, it then writes a PNG of the editor as the window shows it. The
    // window closes and the editor is deleted before this returns.
    EditorInfo showEditor (double seconds, const std::string& screenshotPath, float contentScale = 1.0f);

private:
    struct Instance;
    std::unique_ptr<Instance> instance;
};
