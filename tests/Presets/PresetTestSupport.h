#pragma once

#include "Presets/FactoryPresets.h"
#include "Presets/PresetManager.h"
#include "Processor/PluginProcessor.h"
#include "Processor/PluginState.h"

#include <gtest/gtest.h>

// The user store of the product, in the home folder that the tests run with.
inline juce::File storeFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quorvane/Parlotta-presets.xml");
}

inline juce::String readStore() { return storeFile().loadFileAsString(); }

inline void writeStore (const juce::String& text)
{
    storeFile().getParentDirectory().createDirectory();
    storeFile().replaceWithText (text);
}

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

// A processor with its parameter tree, an empty user store (in the test home folder) and a private folder
// for exchange files.
class PresetTest : public ::testing::Test
{
protected:
    PresetTest()
    {
        storeFile().deleteFile();
        exchangeFolder.getFile().createDirectory();
    }

    ~PresetTest() override { storeFile().deleteFile(); }

    juce::File exchangeFile (const juce::String& name) const { return exchangeFolder.getFile().getChildFile (name); }

    // A manager as the editor creates it: reads the store, then gets the factory bank.
    std::unique_ptr<PresetManager> makeManager (ParlottaAudioProcessor& owner)
    {
        auto manager = std::make_unique<PresetManager> (owner.parameters, "Parlotta");
        registerFactoryPresets (*manager);
        return manager;
    }

    std::unique_ptr<PresetManager> makeManager() { return makeManager (processor); }

    // The editor's start-up: keep the project's preset selection, or load "Default" the first time.
    std::unique_ptr<PresetManager> openEditor()
    {
        auto manager = makeManager();

        if (currentPresetProperty().isEmpty())
            manager->loadPreset (0);
        else
            manager->restoreCurrentPresetFromState();

        return manager;
    }

    juce::String currentPresetProperty() const
    {
        return processor.parameters.state.getProperty (PluginState::currentPresetProperty).toString();
    }

    float plain (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    void setPlain (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // What the parameter tree's timer does a little after a knob moves.
    void flushParametersToState() { processor.parameters.copyState(); }

    ParlottaAudioProcessor processor;
    juce::TemporaryFile exchangeFolder;
};
