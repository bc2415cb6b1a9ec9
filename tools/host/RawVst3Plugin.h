#pragma once

#include "HostError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A VST3 module loaded by hand and driven through its bare VST3 interfaces, with none of the checks and the
// call order that the framework's hosting adds: any call, in any order, with any value, as a careless or
// hostile host might make it. Only for stereo effects with 32-bit processing.
class RawVst3Module
{
public:
    // Loads the module of a bundle and takes its factory; throws HostError when it cannot. The module stays
    // loaded for the rest of the process, as hosts keep it: the framework inside does not support unloading.
    explicit RawVst3Module (const std::string& bundlePath);
    ~RawVst3Module();

    RawVst3Module (const RawVst3Module&) = delete;
    RawVst3Module& operator= (const RawVst3Module&) = delete;

private:
    friend class RawVst3Plugin;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// One instance: the audio component and its edit controller, initialised and connected, with both main buses
// activated, as every host does first. Nothing else is called until the test calls it. process() and the
// calls it makes allocate nothing in this class, so allocations counted around it are the plug-in's.
class RawVst3Plugin
{
public:
    // A parameter change delivered with a block, by VST3 parameter number (see parameterNumber).
    struct ParameterChange
    {
        std::uint32_t parameter = 0;
        double normalisedValue = 0.0;
        int sampleOffset = 0;
    };

    static constexpr int maxChangesPerBlock = 64;

    explicit RawVst3Plugin (RawVst3Module& module);
    ~RawVst3Plugin();

    RawVst3Plugin (const RawVst3Plugin&) = delete;
    RawVst3Plugin& operator= (const RawVst3Plugin&) = delete;

    // The VST3 number of a parameter by its string ID, or of the wrapper's bypass for "bypass".
    std::uint32_t parameterNumber (const std::string& id) const;

    // The results are the plug-in's answers: true for kResultOk / kResultTrue.
    bool setupProcessing (double sampleRate, int maxBlockSize, bool offline = false);
    bool setActive (bool active);
    bool setProcessing (bool processing);

    // One block: two input and two output channels, which may be the same memory (in place). At most
    // maxChangesPerBlock changes; they arrive in the block's input parameter queues.
    bool process (float* const* inputs, float* const* outputs, int numSamples, const ParameterChange* changes = nullptr,
                  int numChanges = 0);

    // The edit controller's side of a parameter, as a host's generic editor or automation lane sets it.
    bool setControllerValue (const std::string& id, double normalisedValue);
    double controllerValue (const std::string& id) const;

    std::vector<std::uint8_t> componentState() const;
    // Gives the state to the component, then (as hosts do) to the controller.
    bool setComponentState (const std::vector<std::uint8_t>& state);

    std::uint32_t tailSamples() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
