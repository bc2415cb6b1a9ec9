#pragma once

#include "Presets/Model/FactoryPresets.h"
#include "Presets/Model/PresetManager.h"
#include "Processor/PluginProcessor.h"
#include "Processor/PluginState.h"

#include <gtest/gtest.h>

#if JUCE_LINUX || JUCE_MAC
#include <csignal>
#include <sys/resource.h>
#endif

#if JUCE_LINUX
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// The user store of the product, in the home folder that the tests run with.
inline juce::File storeFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane/Parlotta-presets.xml");
}

inline juce::String readStore() { return storeFile().loadFileAsString(); }

inline void writeStore (const juce::String& text)
{
    storeFile().getParentDirectory().createDirectory();
    storeFile().replaceWithText (text);
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Runs the message loop long enough for every parameter tree's timer to have copied the parameter values into
// its state tree: the timer slows down to 500 ms while nothing changes.
inline void letParameterTreesCatchUp() { juce::MessageManager::getInstance()->runDispatchLoopUntil (600); }

// Counts the change broadcasts that reach a listener once the message loop has delivered them.
class ChangeCounter : private juce::ChangeListener
{
public:
    explicit ChangeCounter (juce::ChangeBroadcaster& broadcasterToWatch) : broadcaster (broadcasterToWatch)
    {
        broadcaster.addChangeListener (this);
    }

    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    int deliveredChanges()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        return count;
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};

#if JUCE_LINUX || JUCE_MAC
// Makes writes past a file size fail for the whole process, as a full disk would.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        getrlimit (RLIMIT_FSIZE, &previousLimit);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { maxBytes, previousLimit.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previousLimit);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previousLimit {};
    void (*previousHandler) (int) = nullptr;
};
#endif

#if JUCE_LINUX
// Lets file permissions apply to this thread although the tests may run as root, whose capabilities would
// otherwise let it read and write any file: the two capabilities that override them leave the thread's
// effective set (capabilities are held per thread) and come back at the end of the scope.
class ScopedFilePermissionsApply
{
public:
    ScopedFilePermissionsApply()
    {
        if (geteuid() != 0 || syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct reduced[2] { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = syscall (SYS_capset, &header, reduced) == 0;
    }

    ~ScopedFilePermissionsApply()
    {
        if (dropped)
            syscall (SYS_capset, &header, saved);
    }

    // Whether this thread can no longer open the file for reading, as permissions say.
    static bool cannotRead (const juce::File& file)
    {
        const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);

        if (descriptor >= 0)
            ::close (descriptor);

        return descriptor < 0;
    }

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool dropped = false;
};
#endif

// A processor with its parameter tree, an empty user store (in the test home folder) and a private folder
// for exchange files.
class PresetTest : public ::testing::Test
{
protected:
    PresetTest()
    {
        storeFolder().deleteRecursively();
        exchangeFolder.getFile().createDirectory();
    }

    ~PresetTest() override { storeFolder().deleteRecursively(); }

    static juce::File storeFolder() { return storeFile().getParentDirectory(); }

    juce::File exchangeFile (const juce::String& name) const { return exchangeFolder.getFile().getChildFile (name); }

    // A manager as the editor creates it: reads the store, then gets the factory bank.
    static std::unique_ptr<PresetManager> makeManager (ParlottaAudioProcessor& owner)
    {
        auto manager = std::make_unique<PresetManager> (owner.parameters, owner.stateLock, "Parlotta");
        registerFactoryPresets (*manager);
        return manager;
    }

    std::unique_ptr<PresetManager> makeManager() { return makeManager (processor); }

    // The editor's start-up: keep the project's preset selection, or load "Default" the first time.
    static std::unique_ptr<PresetManager> openEditor (ParlottaAudioProcessor& owner)
    {
        auto manager = makeManager (owner);
        manager->selectPresetOnOpening();
        return manager;
    }

    std::unique_ptr<PresetManager> openEditor() { return openEditor (processor); }

    juce::String currentPresetProperty() const
    {
        return processor.parameters.state.getProperty (PluginState::currentPresetProperty).toString();
    }

    float plain (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    static void setPlain (ParlottaAudioProcessor& owner, const char* id, float value)
    {
        auto* parameter = owner.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void setPlain (const char* id, float value) { setPlain (processor, id, value); }

    // What the parameter tree's timer does a little after a knob moves.
    void flushParametersToState() { processor.parameters.copyState(); }

    ParlottaAudioProcessor processor;
    juce::TemporaryFile exchangeFolder;
};
