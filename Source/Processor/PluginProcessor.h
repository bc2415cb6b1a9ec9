#pragma once

#include "Dsp/ReverbChain.h"
#include "Processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The plug-in instance a host creates: parameters, bus layout, identity, saved state, and the audio callback
// that reads the parameters once per block and runs the reverb chain.
class ParlottaAudioProcessor : public juce::AudioProcessor
{
public:
    ParlottaAudioProcessor();
    ~ParlottaAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    juce::AudioProcessorValueTreeState parameters;
    // Held by the host's state calls, which may come on any thread, and by everything else that reads or writes
    // the parameter tree's state (the preset model), so that a restore never swaps the tree under them.
    juce::CriticalSection stateLock;
    std::atomic<float> meterLeft { 0.0f };
    std::atomic<float> meterRight { 0.0f };

private:
    float readParameter (std::size_t index) noexcept;
    void publishMeterLevels (float left, float right) noexcept;

    ReverbChain chain;
    // Each parameter's atomic value in the parameter tree, in layout order, looked up by ID once, so that a
    // block reads eleven atomics rather than searching the tree's map eleven times.
    std::array<std::atomic<float>*, parameterDefinitions.size()> rawValues {};
    // The last finite value read of each parameter, in layout order: a host can send NaN, which the
    // parameters store as it is, and a block then keeps the value it had.
    std::array<float, parameterDefinitions.size()> lastFiniteValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParlottaAudioProcessor)
};
