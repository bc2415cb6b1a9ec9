/*
 * Hosts a VST3 module by hand, without the framework's own hosting: it loads the shared library,
 * takes its factory and builds the first audio-effect component together with its edit controller.
 * RawVst3Module owns the factory and a host application object. Each RawVst3Plugin made from a
 * module initialises its component and controller with that object, connects the two, activates
 * the main buses and finds the bypass parameter. Parameters are addressed by string ID, numbered
 * as the framework's wrapper numbers them. Processing follows VST3's order: setupProcessing, then
 * setActive(true), then setProcessing(true), and only then process().
 */
#include "RawVst3Plugin.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <array>
#include <cstring>

using namespace Steinberg;

namespace
{
// Counts both kResultOk and kResultTrue as success, since interfaces answer with either;
// kResultFalse and every error code count as failure.
bool succeeded (tresult result) { return result == kResultOk || result == kResultTrue; }

// The host-side objects below live inside their owner; hosts do not count references to them.
#define PARLOTTA_UNCOUNTED_REFERENCES                 \
    uint32 PLUGIN_API addRef() override { return 1; } \
    uint32 PLUGIN_API release() override { return 1; }

// Answers a request for the object's own interface, or for FUnknown, with the object itself. Any
// other request nulls the out pointer. No reference is added, because these objects are not
// counted.
template <typename Interface>
tresult queryOwnInterface (Interface* self, const TUID requested, void** object)
{
    if (FUnknownPrivate::iidEqual (requested, Interface::iid) || FUnknownPrivate::iidEqual (requested, FUnknown::iid))
    {
        *object = self;
        return kResultOk;
    }

    *object = nullptr;
    return kNoInterface;
}

// Holds one parameter's points within a block in a fixed array of maxPoints. reset() reuses the
// queue for another parameter and drops its points.
class ParameterQueue : public Vst::IParamValueQueue
{
public:
    static constexpr int32 maxPoints = 16;

    void reset (Vst::ParamID newId)
    {
        id = newId;
        numPoints = 0;
    }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return numPoints; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= numPoints)
            return kResultFalse;

        sampleOffset = points[(size_t) index].offset;
        value = points[(size_t) index].value;
        return kResultTrue;
    }

    // Points are appended in call order, not sorted by offset. A seventeenth point is refused with
    // kResultFalse, and index is left unset.
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        if (numPoints == maxPoints)
            return kResultFalse;

        index = numPoints++;
        points[(size_t) index] = { sampleOffset, value };
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        return queryOwnInterface<Vst::IParamValueQueue> (this, requested, object);
    }
    PARLOTTA_UNCOUNTED_REFERENCES

private:
    struct Point
    {
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
    };

    Vst::ParamID id = 0;
    int32 numPoints = 0;
    std::array<Point, maxPoints> points {};
};

// The parameter changes of one block, in fixed storage so that filling them allocates nothing.
class ParameterChanges : public Vst::IParameterChanges
{
public:
    void clear() { numQueues = 0; }

    int32 PLUGIN_API getParameterCount() override { return numQueues; }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < numQueues ? &queues[(size_t) index] : nullptr;
    }

    // Two changes to one parameter in a block share one queue and become two points in it. A new
    // parameter beyond maxChangesPerBlock distinct ones gets nullptr, and its change is dropped.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        for (index = 0; index < numQueues; ++index)
            if (queues[(size_t) index].getParameterId() == id)
                return &queues[(size_t) index];

        if (numQueues == RawVst3Plugin::maxChangesPerBlock)
            return nullptr;

        index = numQueues++;
        queues[(size_t) index].reset (id);
        return &queues[(size_t) index];
    }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        return queryOwnInterface<Vst::IParameterChanges> (this, requested, object);
    }
    PARLOTTA_UNCOUNTED_REFERENCES

private:
    std::array<ParameterQueue, RawVst3Plugin::maxChangesPerBlock> queues;
    int32 numQueues = 0;
};

// Accepts every edit the controller reports and asks for nothing.
class ComponentHandler : public Vst::IComponentHandler
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        return queryOwnInterface<Vst::IComponentHandler> (this, requested, object);
    }
    PARLOTTA_UNCOUNTED_REFERENCES
};

// Names itself and creates nothing: the plug-in's component and controller talk to each other directly.
class HostApplication : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char16 hostName[] = { 'R', 'a', 'w', 'H', 'o', 's', 't', 0 };
        std::memcpy (name, hostName, sizeof (hostName));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        return queryOwnInterface<Vst::IHostApplication> (this, requested, object);
    }
    PARLOTTA_UNCOUNTED_REFERENCES
};

#undef PARLOTTA_UNCOUNTED_REFERENCES

// A successful queryInterface hands back a reference for the caller; owned() adopts it without
// adding another, so the IPtr's release balances it. A null object or a refused interface gives an
// empty IPtr.
template <typename Interface>
IPtr<Interface> queryInterfaceOf (FUnknown* object)
{
    Interface* result = nullptr;

    if (object != nullptr && succeeded (object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result))))
        return owned (result);

    return {};
}

// The framework's VST3 wrapper numbers a parameter by its string ID's hash, with the top bit cleared because
// some hosts mishandle parameter numbers that read as negative.
std::uint32_t hashedParameterNumber (const std::string& id)
{
    // The mask keeps the low 31 bits: a hash of -1, which is 0xFFFFFFFF, becomes 0x7FFFFFFF.
    return static_cast<std::uint32_t> (juce::String (id).hashCode()) & 0x7fffffffu;
}

// Finds the x86_64 binary inside the bundle, resolving a relative bundle path against the working
// directory. Foo.vst3 gives Contents/x86_64-win/Foo.vst3 on Windows and
// Contents/x86_64-linux/Foo.so elsewhere.
std::string moduleFileOf (const std::string& bundlePath)
{
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath));
#if JUCE_WINDOWS
    return bundle.getChildFile ("Contents/x86_64-win")
        .getChildFile (bundle.getFileName())
        .getFullPathName()
        .toStdString();
#else
    return bundle.getChildFile ("Contents/x86_64-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so")
        .getFullPathName()
        .toStdString();
#endif
}
} // namespace

// hostApplication is passed to every component and controller at initialize(), and they may keep
// it until terminate(). The module is therefore to outlive the plug-ins made from it.
struct RawVst3Module::Impl
{
    IPtr<IPluginFactory> factory;
    HostApplication hostApplication;
};

RawVst3Module::RawVst3Module (const std::string& bundlePath) : impl (std::make_unique<Impl>())
{
    const auto moduleFile = moduleFileOf (bundlePath);
    using GetFactory = IPluginFactory*(PLUGIN_API*) ();

#if JUCE_WINDOWS
    auto* library = LoadLibraryW (juce::String (moduleFile).toWideCharPointer());
    if (library == nullptr)
        throw HostError ("cannot load " + moduleFile);

    // A Windows module must export InitDll and have it return true before its factory is taken.
    const auto initDll =
        reinterpret_cast<bool (PLUGIN_API*)()> (reinterpret_cast<void*> (GetProcAddress (library, "InitDll")));
    const auto getFactory =
        reinterpret_cast<GetFactory> (reinterpret_cast<void*> (GetProcAddress (library, "GetPluginFactory")));
    if (initDll == nullptr || getFactory == nullptr || ! initDll())
        throw HostError (moduleFile + " is not a VST3 module");
#else
    auto* library = dlopen (moduleFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw HostError ("cannot load " + moduleFile + ": " + dlerror());

    // Elsewhere, ModuleEntry must exist and accept the library handle. Without it, or without
    // GetPluginFactory, the file is refused.
    const auto moduleEntry = reinterpret_cast<bool (PLUGIN_API*) (void*)> (dlsym (library, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactory> (dlsym (library, "GetPluginFactory"));
    if (moduleEntry == nullptr || getFactory == nullptr || ! moduleEntry (library))
        throw HostError (moduleFile + " is not a VST3 module");
#endif

    impl->factory = owned (getFactory());
    if (impl->factory == nullptr)
        throw HostError (moduleFile + " gives no factory");
}

RawVst3Module::~RawVst3Module() = default;

struct RawVst3Plugin::Impl
{
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IAudioProcessor> processor;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;
    ComponentHandler componentHandler;
    ParameterChanges inputChanges, outputChanges;
    Vst::ParamID bypassNumber = 0;

    // Disconnects both directions first. componentHandler is then detached before the controller
    // terminates, because that member is destroyed before the controller pointer is released. The
    // component terminates last, and the IPtrs release only after this body runs.
    ~Impl()
    {
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        if (controller != nullptr)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
        }

        if (component != nullptr)
            component->terminate();
    }
};

RawVst3Plugin::RawVst3Plugin (RawVst3Module& module) : impl (std::make_unique<Impl>())
{
    auto& factory = *module.impl->factory;

    // Takes the first class in the audio-effect category that creates an IComponent. Classes of
    // other categories, or that fail to create, are skipped, and the loop stops once one is made.
    for (int32 index = 0; index < factory.countClasses() && impl->component == nullptr; ++index)
    {
        PClassInfo info;
        if (! succeeded (factory.getClassInfo (index, &info)) || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        void* object = nullptr;
        if (succeeded (factory.createInstance (info.cid, Vst::IComponent::iid, &object)))
            impl->component = owned (static_cast<Vst::IComponent*> (object));
    }

    if (impl->component == nullptr || ! succeeded (impl->component->initialize (&module.impl->hostApplication)))
        throw HostError ("the module has no audio component that initialises");

    // The component must also be the audio processor. Its controller is created from the same
    // factory, using the class ID the component names.
    impl->processor = queryInterfaceOf<Vst::IAudioProcessor> (impl->component);

    TUID controllerId;
    void* controllerObject = nullptr;
    if (impl->processor == nullptr || ! succeeded (impl->component->getControllerClassId (controllerId))
        || ! succeeded (factory.createInstance (controllerId, Vst::IEditController::iid, &controllerObject)))
        throw HostError ("the audio component has no edit controller");

    impl->controller = owned (static_cast<Vst::IEditController*> (controllerObject));
    if (! succeeded (impl->controller->initialize (&module.impl->hostApplication)))
        throw HostError ("the edit controller does not initialise");

    impl->controller->setComponentHandler (&impl->componentHandler);
    impl->componentConnection = queryInterfaceOf<Vst::IConnectionPoint> (impl->component);
    impl->controllerConnection = queryInterfaceOf<Vst::IConnectionPoint> (impl->controller);
    // Connects only when both sides offer IConnectionPoint, and connects both ways so messages can
    // go either direction. The destructor undoes this under the same condition.
    if (impl->componentConnection != nullptr && impl->controllerConnection != nullptr)
    {
        impl->componentConnection->connect (impl->controllerConnection);
        impl->controllerConnection->connect (impl->componentConnection);
    }

    // Only the main audio bus, index 0, is activated in each direction; process() feeds it two
    // channels.
    impl->component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    impl->component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    // bypassNumber stays 0 when no parameter carries kIsBypass; when several do, the last one
    // listed wins.
    for (int32 index = 0; index < impl->controller->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info {};
        if (succeeded (impl->controller->getParameterInfo (index, info))
            && (info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            impl->bypassNumber = info.id;
    }
}

RawVst3Plugin::~RawVst3Plugin() = default;

std::uint32_t RawVst3Plugin::parameterNumber (const std::string& id) const
{
    // Only the exact ID "bypass" maps to the flagged parameter. Any other string is hashed,
    // whether or not the plug-in has such a parameter.
    return id == "bypass" ? impl->bypassNumber : hashedParameterNumber (id);
}

bool RawVst3Plugin::setupProcessing (double sampleRate, int maxBlockSize, bool offline)
{
    Vst::ProcessSetup setup {};
    // Samples are always 32-bit floats; offline changes only the mode announced to the plug-in.
    setup.processMode = offline ? Vst::kOffline : Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxBlockSize;
    setup.sampleRate = sampleRate;
    return succeeded (impl->processor->setupProcessing (setup));
}

bool RawVst3Plugin::setActive (bool active) { return succeeded (impl->component->setActive (active)); }

bool RawVst3Plugin::setProcessing (bool processing) { return succeeded (impl->processor->setProcessing (processing)); }

bool RawVst3Plugin::process (float* const* inputs, float* const* outputs, int numSamples,
                             const ParameterChange* changes, int numChanges)
{
    // clear() resets counts only, so the fixed queues are reused and nothing is allocated per
    // block.
    impl->inputChanges.clear();
    impl->outputChanges.clear();

    // At most maxChangesPerBlock entries of changes are read; further entries are dropped, as are
    // points beyond a queue's 16.
    for (int i = 0; i < numChanges && i < maxChangesPerBlock; ++i)
    {
        int32 index = 0, pointIndex = 0;
        if (auto* queue = impl->inputChanges.addParameterData (changes[i].parameter, index))
            queue->addPoint (changes[i].sampleOffset, changes[i].normalisedValue, pointIndex);
    }

    // inputs and outputs must each point to two channel buffers of at least numSamples floats.
    Vst::AudioBusBuffers input {}, output {};
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = const_cast<Vst::Sample32**> (inputs);
    output.channelBuffers32 = const_cast<Vst::Sample32**> (outputs);

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = &impl->inputChanges;
    // The plug-in's output changes are gathered but not read here; clearing them each block keeps
    // their queues from filling.
    data.outputParameterChanges = &impl->outputChanges;
    return succeeded (impl->processor->process (data));
}

bool RawVst3Plugin::setControllerValue (const std::string& id, double normalisedValue)
{
    // This call goes to the edit controller; values reach the audio processor through the changes
    // passed to process().
    return succeeded (impl->controller->setParamNormalized (parameterNumber (id), normalisedValue));
}

double RawVst3Plugin::controllerValue (const std::string& id) const
{
    return impl->controller->getParamNormalized (parameterNumber (id));
}

std::vector<std::uint8_t> RawVst3Plugin::componentState() const
{
    // The MemoryStream grows as the component writes, and its bytes are copied out before the
    // stream is released.
    auto stream = owned (new MemoryStream());
    if (! succeeded (impl->component->getState (stream)))
        throw HostError ("the component gives no state");

    const auto* data = reinterpret_cast<const std::uint8_t*> (stream->getData());
    return { data, data + stream->getSize() };
}

bool RawVst3Plugin::setComponentState (const std::vector<std::uint8_t>& state)
{
    // MemoryStream wraps the copy's bytes without owning them. The stream is declared later, so it
    // is released before the copy.
    auto copy = state;
    auto stream = owned (new MemoryStream (copy.data(), (TSize) copy.size()));
    const auto componentResult = impl->component->setState (stream);

    int64 position = 0;
    // The component has moved the read position, so the stream is rewound for the controller to
    // read the same bytes. Only the component's answer decides the result.
    stream->seek (0, IBStream::kIBSeekSet, &position);
    impl->controller->setComponentState (stream);
    return succeeded (componentResult);
}

std::uint32_t RawVst3Plugin::tailSamples() const { return impl->processor->getTailSamples(); }
