#include "HostedPlugin.h"

#include "JuceImage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
using HostedParameter = juce::AudioPluginInstance::HostedParameter;

constexpr int maxTextLength = 1024;

// The framework's hosting keeps the audio component's state base64-encoded in this element of its own
// state document; the edit controller's state, when the plug-in has one, sits beside it.
constexpr const char* hostStateTag = "VST3PluginState";
constexpr const char* componentStateTag = "IComponent";

std::string toStdString (const juce::String& text) { return text.toStdString(); }

juce::String toJuceString (const std::string& text) { return juce::String::fromUTF8 (text.c_str(), (int) text.size()); }

std::string toStdString (const Steinberg::Vst::String128 text)
{
    return toStdString (
        juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))));
}

// The wrapper numbers a parameter by its string ID's hash; it clears the top bit because some hosts
// mishandle parameter numbers that read as negative.
std::uint32_t vst3ParameterNumber (const std::string& stringId)
{
    return static_cast<std::uint32_t> (toJuceString (stringId).hashCode()) & 0x7fffffffu;
}

// On Windows the framework opens the module file inside the bundle rather than the bundle folder.
juce::File moduleToOpen (const juce::File& bundle)
{
#if JUCE_WINDOWS
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#endif
    return bundle;
}

std::vector<LayoutCheck> checkStandardLayouts (juce::AudioPluginInstance& plugin)
{
    // Only arrangements: a VST3 host may switch any bus off and on regardless, and the wrapper must accept that.
    using Set = juce::AudioChannelSet;
    const std::pair<Set, Set> candidates[] = {
        { Set::stereo(), Set::stereo() },
        { Set::mono(), Set::mono() },
        { Set::mono(), Set::stereo() },
        { Set::stereo(), Set::mono() },
        { Set::create5point1(), Set::create5point1() },
    };

    std::vector<LayoutCheck> checks;

    for (const auto& [input, output] : candidates)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        checks.push_back ({ toStdString (input.getDescription()), toStdString (output.getDescription()),
                            plugin.checkBusesLayoutSupported (layout) });
    }

    return checks;
}

Steinberg::Vst::IComponent* audioComponentOf (const juce::AudioPluginInstance& plugin)
{
    struct ComponentFinder : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    ComponentFinder finder;
    plugin.getExtensions (finder);
    return finder.component;
}

bool isNumberText (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);
    return end != utf8.c_str() && *end == '\0' && std::isfinite (value);
}

std::string textsOfSteps (const HostedParameter& parameter)
{
    const auto lastStep = std::max (1, parameter.getNumSteps() - 1);
    juce::StringArray texts;

    for (int step = 0; step <= lastStep; ++step)
        texts.add (parameter.getText ((float) step / (float) lastStep, maxTextLength));

    return toStdString (texts.joinIntoString (", "));
}

#if JUCE_LINUX || JUCE_BSD
// Xlib ends the process on any X error unless the program has a handler of its own, and the framework installs
// one only in its own applications. Errors are harmless here: an X server without a window manager (Xvfb) lacks
// atoms that the framework's windows set. Errors arrive asynchronously, so the handler stays for good.
void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
#endif

// A top-level window with a native title bar around an editor that it does not own.
class EditorWindow : public juce::DocumentWindow
{
public:
    EditorWindow (const juce::String& title, juce::Component& editor)
        : DocumentWindow (title, juce::Colours::black, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override { closePressed = true; }

    bool closePressed = false;
};

// Runs the message loop in short slices, so that a press of the window's close button ends the wait.
void runMessageLoop (double seconds, const EditorWindow& window)
{
    constexpr double sliceMilliseconds = 20.0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    for (auto now = juce::Time::getMillisecondCounterHiRes(); now < end && ! window.closePressed;
         now = juce::Time::getMillisecondCounterHiRes())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (
            (int) std::ceil (std::min (end - now, sliceMilliseconds)));
}

#if JUCE_WINDOWS
// The pixels of a window's content as the display shows them. The framework's snapshot gives them shrunk to
// the window's logical size when the display is scaled above 100 %, which would hide how sharp they are.
juce::Image physicalSnapshot (void* handle)
{
    const auto window = static_cast<HWND> (handle);
    RECT client {};
    GetClientRect (window, &client);
    const auto width = (int) (client.right - client.left);
    const auto height = (int) (client.bottom - client.top);

    if (width <= 0 || height <= 0)
        return {};

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const auto windowDc = GetDC (window);
    const auto memoryDc = CreateCompatibleDC (windowDc);
    void* bits = nullptr;
    const auto bitmap = CreateDIBSection (memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr)
    {
        const auto previous = SelectObject (memoryDc, bitmap);
        BitBlt (memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
        GdiFlush();

        image = juce::Image (juce::Image::RGB, width, height, false);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        const auto* source = static_cast<const std::uint32_t*> (bits);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.setPixelColour (x, y, juce::Colour (0xff000000u | source[(std::size_t) (y * width + x)]));

        SelectObject (memoryDc, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memoryDc);
    ReleaseDC (window, windowDc);
    return image;
}
#endif

// The editor as its window shows it on the screen, in the display's own pixels. A hosted plug-in draws its
// view into a native window of its own inside the host's editor component, so the component's own painting (a
// component snapshot) shows none of what the plug-in drew.
juce::Image snapshotOnScreen (juce::Component& editor)
{
    auto* peer = editor.getPeer();
    const auto area = peer->getComponent().getLocalArea (&editor, editor.getLocalBounds());
#if JUCE_WINDOWS
    const auto scale = peer->getPlatformScaleFactor();
    const auto image = physicalSnapshot (peer->getNativeHandle());
    const juce::Rectangle<int> physicalArea { juce::roundToInt (area.getX() * scale),
                                              juce::roundToInt (area.getY() * scale),
                                              juce::roundToInt (area.getWidth() * scale),
                                              juce::roundToInt (area.getHeight() * scale) };
    return image.getClippedImage (physicalArea.getIntersection (image.getBounds()));
#else
    return juce::createSnapshotOfNativeWindow (peer->getNativeHandle()).getClippedImage (area);
#endif
}

} // namespace

struct HostedPlugin::Instance
{
    juce::ScopedJuceInitialiser_GUI framework;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::vector<LayoutCheck> layoutChecks;
    juce::MidiBuffer midi;

    ~Instance()
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    HostedParameter& findParameter (const std::string& id) const
    {
        const auto number = juce::String (vst3ParameterNumber (id));

        for (int index = 0; index < plugin->getParameters().size(); ++index)
            if (auto* parameter = plugin->getHostedParameter (index); parameter->getParameterID() == number)
                return *parameter;

        if (id == bypassId)
            if (auto* bypass = dynamic_cast<HostedParameter*> (plugin->getBypassParameter()))
                return *bypass;

        throw HostError ("the plug-in has no parameter \"" + id + "\"");
    }

    ParameterInfo describeParameter (const HostedParameter& parameter) const
    {
        ParameterInfo info;
        info.index = parameter.getParameterIndex();
        info.vst3Id = static_cast<std::uint32_t> (parameter.getParameterID().getLargeIntValue());
        info.name = toStdString (parameter.getName (maxTextLength));
        info.label = toStdString (parameter.getLabel());
        info.value = parameter.getValue();
        info.text = toStdString (parameter.getText (info.value, maxTextLength));
        info.defaultText = toStdString (parameter.getText (parameter.getDefaultValue(), maxTextLength));
        info.numSteps = parameter.getNumSteps();
        info.isDiscrete = parameter.isDiscrete();
        info.isAutomatable = parameter.isAutomatable();
        info.isBypass = &parameter == plugin->getBypassParameter();
        return info;
    }
};

HostedPlugin::HostedPlugin (const std::string& bundlePath, double sampleRate, int blockSize)
    : instance (std::make_unique<Instance>())
{
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (toJuceString (bundlePath));

    if (! bundle.exists())
        throw HostError ("no such plug-in bundle: " + bundlePath);

    if (! bundle.hasFileExtension (".vst3"))
        throw HostError ("not a VST3 bundle (its name must end in .vst3): " + bundlePath);

    const auto module = moduleToOpen (bundle);
    juce::OwnedArray<juce::PluginDescription> found;
    instance->format.findAllTypesForFile (found, module.getFullPathName());

    if (found.isEmpty())
        throw HostError ("the VST3 module in " + bundlePath + " does not load or offers no plug-in");

    instance->description = *found.getFirst();

    juce::String error;
    instance->plugin =
        instance->format.createInstanceFromDescription (instance->description, sampleRate, blockSize, error);

    if (instance->plugin == nullptr)
        throw HostError ("the plug-in in " + bundlePath + " could not be created: " + toStdString (error));

    // Layouts can only be negotiated while the plug-in is inactive, so they are asked before preparing.
    instance->layoutChecks = checkStandardLayouts (*instance->plugin);

    instance->plugin->setNonRealtime (true);
    instance->plugin->prepareToPlay (sampleRate, blockSize);
}

HostedPlugin::~HostedPlugin() = default;

PluginIdentity HostedPlugin::identity() const
{
    const auto& description = instance->description;
    PluginIdentity identity;
    identity.name = toStdString (description.name);
    identity.vendor = toStdString (description.manufacturerName);
    identity.version = toStdString (description.version);
    identity.category = toStdString (description.category);
    identity.format = toStdString (description.pluginFormatName);
    identity.uniqueId = description.uniqueId;
    identity.isInstrument = description.isInstrument;
    identity.acceptsMidi = instance->plugin->acceptsMidi();
    identity.producesMidi = instance->plugin->producesMidi();
    return identity;
}

std::vector<BusInfo> HostedPlugin::buses() const
{
    std::vector<BusInfo> result;

    for (const auto isInput : { true, false })
    {
        for (int index = 0; index < instance->plugin->getBusCount (isInput); ++index)
        {
            const auto* bus = instance->plugin->getBus (isInput, index);
            result.push_back ({ isInput, toStdString (bus->getName()),
                                toStdString (bus->getCurrentLayout().getDescription()), bus->getNumberOfChannels() });
        }
    }

    return result;
}

std::vector<LayoutCheck> HostedPlugin::layoutChecks() const { return instance->layoutChecks; }

std::vector<ParameterInfo> HostedPlugin::parameters() const
{
    std::vector<ParameterInfo> result;

    for (int index = 0; index < instance->plugin->getParameters().size(); ++index)
        result.push_back (instance->describeParameter (*instance->plugin->getHostedParameter (index)));

    return result;
}

ParameterInfo HostedPlugin::parameter (const std::string& id) const
{
    return instance->describeParameter (instance->findParameter (id));
}

void HostedPlugin::setParameterValue (const std::string& id, float normalisedValue)
{
    instance->findParameter (id).setValueNotifyingHost (std::clamp (normalisedValue, 0.0f, 1.0f));
}

std::string HostedPlugin::setParameterText (const std::string& id, const std::string& text)
{
    auto& parameter = instance->findParameter (id);
    const auto trimmed = toJuceString (text).trim();

    if (parameter.isDiscrete())
    {
        const auto value = parameter.getValueForText (trimmed);

        if (! parameter.getText (value, maxTextLength).equalsIgnoreCase (trimmed))
            throw HostError ("\"" + id + "\" takes one of " + textsOfSteps (parameter) + ", not \"" + text + "\"");

        parameter.setValueNotifyingHost (value);
    }
    else
    {
        if (! isNumberText (trimmed))
            throw HostError ("\"" + id + "\" takes a number, not \"" + text + "\"");

        parameter.setValueNotifyingHost (parameter.getValueForText (trimmed));
    }

    return toStdString (parameter.getCurrentValueAsText());
}

double HostedPlugin::sampleRate() const { return instance->plugin->getSampleRate(); }

int HostedPlugin::blockSize() const { return instance->plugin->getBlockSize(); }

double HostedPlugin::tailSeconds() const { return instance->plugin->getTailLengthSeconds(); }

int HostedPlugin::latencySamples() const { return instance->plugin->getLatencySamples(); }

std::vector<std::string> HostedPlugin::programNames() const
{
    // Read from the component's own program list: the framework's hosting lists programs only for plug-ins
    // that also offer a program-change parameter, which a plug-in with a single program does not.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (audioComponentOf (*instance->plugin));

    if (units == nullptr)
        return {};

    std::vector<std::string> names;

    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo listInfo {};

        if (units->getProgramListInfo (list, listInfo) != Steinberg::kResultOk)
            continue;

        for (Steinberg::int32 program = 0; program < listInfo.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};

            if (units->getProgramName (listInfo.id, program, name) == Steinberg::kResultOk)
                names.push_back (toStdString (name));
        }
    }

    return names;
}

std::vector<std::uint8_t> HostedPlugin::componentState() const
{
    juce::MemoryBlock hostState;
    instance->plugin->getStateInformation (hostState);

    const auto document = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* element = document != nullptr ? document->getChildByName (componentStateTag) : nullptr;

    if (element == nullptr)
        throw HostError ("the plug-in gave no component state");

    juce::MemoryBlock state;
    state.fromBase64Encoding (element->getAllSubText());
    const auto* bytes = static_cast<const std::uint8_t*> (state.getData());
    return { bytes, bytes + state.getSize() };
}

void HostedPlugin::setComponentState (const std::vector<std::uint8_t>& state)
{
    juce::XmlElement document (hostStateTag);
    document.createNewChildElement (componentStateTag)
        ->addTextElement (juce::MemoryBlock (state.data(), state.size()).toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (document, hostState);
    instance->plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void HostedPlugin::process (float* left, float* right, int numSamples) noexcept
{
    float* channels[] = { left, right };
    juce::AudioBuffer<float> buffer (channels, 2, numSamples);
    instance->midi.clear();
    instance->plugin->processBlock (buffer, instance->midi);
}

void HostedPlugin::reset() { instance->plugin->reset(); }

struct HostedEditor::Window
{
    Window (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, const juce::String& title)
        : editor (std::move (editorToShow)),
          window (title, *editor)
    {}

    // Declared before the window, so that the window closes first.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    EditorWindow window;
};

HostedEditor::HostedEditor (std::unique_ptr<Window> windowToShow) : window (std::move (windowToShow)) {}

HostedEditor::~HostedEditor() = default;

EditorInfo HostedEditor::size() const { return { window->editor->getWidth(), window->editor->getHeight() }; }

void HostedEditor::run (double seconds) { runMessageLoop (seconds, window->window); }

void HostedEditor::setContentScale (float scale)
{
    window->editor->setScaleFactor (scale);

    // The view asks for its new size through the message loop; the window, grown with it, is centred again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    window->window.centreWithSize (window->window.getWidth(), window->window.getHeight());
}

ImageData HostedEditor::screenshot() const
{
    auto& editor = *window->editor;
    // X11 gives no pixels of a window that is not wholly on the screen; Windows gives none of the part off it.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);

    if (window->window.isMinimised() || ! screen.contains (editor.getScreenBounds()))
        throw HostError ("the editor's window is not wholly on the screen, so there is no screenshot of it");

    const auto snapshot = snapshotOnScreen (editor);

    if (! snapshot.isValid())
        throw HostError ("could not read the editor's pixels from its window");

    return toImageData (snapshot);
}

std::unique_ptr<HostedEditor> HostedPlugin::openEditor()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        throw HostError ("there is no display to show the editor on");

#if JUCE_LINUX || JUCE_BSD
    ignoreXErrors();
#endif

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->plugin->createEditorIfNeeded());

    if (editor == nullptr)
        throw HostError ("the plug-in has no editor");

    return std::unique_ptr<HostedEditor> (
        new HostedEditor (std::make_unique<HostedEditor::Window> (std::move (editor), instance->plugin->getName())));
}

EditorInfo HostedPlugin::showEditor (double seconds, const std::string& screenshotPath, float contentScale)
{
    const auto editor = openEditor();

    if (contentScale != 1.0f)
        editor->setContentScale (contentScale);

    editor->run (seconds);

    if (! screenshotPath.empty())
        writePngFile (screenshotPath, editor->screenshot());

    return editor->size();
}
