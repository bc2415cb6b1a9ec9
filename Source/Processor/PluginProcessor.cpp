/*
 * Defines the plug-in itself: stereo in and out, with a parameter tree built from
 * parameterDefinitions whose atomic values are cached by table index. processBlock reads those
 * atomics once per block, converts them into ChainSettings and runs the reverb chain in place. It
 * then publishes the chain's meter levels to the atomics the editor can read. While the chain is
 * unprepared or power is off, the audio passes unchanged and the meters read zero. Host state
 * calls go through PluginState under stateLock, and the host sees a single named program.
 */
#include "Processor/PluginProcessor.h"

#include "Editor/PluginEditor.h"
#include "Processor/ParameterLayout.h"
#include "Processor/PluginState.h"

#include <cmath>
#include <string_view>

namespace
{
// The single program a host may list; VST3 validators refuse a listed program without a name.
const juce::String programName { "Default" };

// A switch's 0 or 1 is read with a 0.5 threshold, so a value between the two still resolves.
bool isOn (float switchValue) noexcept { return switchValue > 0.5f; }

// A linear search over the table by ID content, so power, the eleventh row, gives index 10.
constexpr std::size_t parameterIndex (std::string_view id)
{
    std::size_t index = 0;
    while (parameterDefinitions[index].id != id)
        ++index;
    return index;
}
} // namespace

ParlottaAudioProcessor::ParlottaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, PluginState::treeType, createParameterLayout())
{
    for (std::size_t index = 0; index < parameterDefinitions.size(); ++index)
    {
        rawValues[index] = parameters.getRawParameterValue (parameterDefinitions[index].id);
        // Seeding from the tree's values gives the first block a finite fallback should the host
        // send NaN before any block runs.
        lastFiniteValues[index] = rawValues[index]->load();
    }
}

ParlottaAudioProcessor::~ParlottaAudioProcessor() = default;

const juce::String ParlottaAudioProcessor::getName() const { return "Parlotta"; }

// At a rate the chain does not support, the audio passes untouched, as it does until the first preparation.
void ParlottaAudioProcessor::prepareToPlay (double sampleRate, int)
{
    chain.prepare (sampleRate);
    // The meters restart from silence rather than showing the levels from before preparation.
    publishMeterLevels (0.0f, 0.0f);
}

void ParlottaAudioProcessor::releaseResources() {}

// Hosts call this when they stop and restart the transport, possibly on the audio thread.
void ParlottaAudioProcessor::reset()
{
    chain.reset();
    publishMeterLevels (0.0f, 0.0f);
}

float ParlottaAudioProcessor::readParameter (std::size_t index) noexcept
{
    // A NaN or infinite value is ignored: if mix was 35 and the host sends NaN, the block keeps
    // using 35.
    const float value = rawValues[index]->load();

    if (std::isfinite (value))
        lastFiniteValues[index] = value;

    return lastFiniteValues[index];
}

void ParlottaAudioProcessor::publishMeterLevels (float left, float right) noexcept
{
    meterLeft.store (left);
    meterRight.store (right);
}

void ParlottaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // A buffer with fewer than two channels is left as it came.
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (! chain.isPrepared() || ! isOn (readParameter (parameterIndex (ParameterIds::power))))
    {
        publishMeterLevels (0.0f, 0.0f);
        return;
    }

    const auto read = [this] (const char* id)
    {
        return readParameter (parameterIndex (id));
    };
    ChainSettings settings;
    settings.inputDb = read (ParameterIds::input);
    settings.outputDb = read (ParameterIds::output);
    settings.predelayMs = read (ParameterIds::predelay);
    settings.decaySeconds = read (ParameterIds::decay);
    // Tone, spread and mix are percentages in the table, so a mix of 35 reaches the chain as 0.35.
    settings.tone = read (ParameterIds::tone) * 0.01f;
    settings.spread = read (ParameterIds::spread) * 0.01f;
    settings.mix = read (ParameterIds::mix) * 0.01f;
    // The choice index is stored as a float and truncated, so 2.0 selects the third cut.
    settings.cut80Index = static_cast<int> (read (ParameterIds::cut80));
    settings.tubeCharacter = isOn (read (ParameterIds::character));
    settings.meterInput = isOn (read (ParameterIds::vu));

    chain.process (left, right, buffer.getNumSamples(), settings);
    publishMeterLevels (chain.meterLevelLeft(), chain.meterLevelRight());
}

double ParlottaAudioProcessor::getTailLengthSeconds() const
{
    // At a rate the chain cannot run at the audio passes untouched and leaves no tail.
    const auto rate = getSampleRate();
    // A sample rate of zero means none is known yet, and the full tail is reported then.
    if (rate != 0.0 && ! ReverbChain::supportsSampleRate (rate))
        return 0.0;

    // Long enough for the slowest decay behind the longest pre-delay, so hosts never cut the tail off.
    return static_cast<double> (ParameterRanges::maxDecaySeconds) + ParameterRanges::maxPredelayMs * 0.001;
}

bool ParlottaAudioProcessor::acceptsMidi() const { return false; }
bool ParlottaAudioProcessor::producesMidi() const { return false; }
bool ParlottaAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* ParlottaAudioProcessor::createEditor() { return new ParlottaAudioProcessorEditor (*this); }

bool ParlottaAudioProcessor::hasEditor() const { return true; }

int ParlottaAudioProcessor::getNumPrograms() { return 1; }
int ParlottaAudioProcessor::getCurrentProgram() { return 0; }
void ParlottaAudioProcessor::setCurrentProgram (int) {}
const juce::String ParlottaAudioProcessor::getProgramName (int index)
{
    return index == 0 ? programName : juce::String();
}
void ParlottaAudioProcessor::changeProgramName (int, const juce::String&) {}

void ParlottaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The same lock as setStateInformation, so a save never reads a tree that a restore is
    // swapping out.
    const juce::ScopedLock lock (stateLock);
    PluginState::save (parameters, destData);
}

void ParlottaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);
    PluginState::restore (parameters, data, sizeInBytes);
}

bool ParlottaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();
    // Both the input and output bus must be stereo, matching the two channels that processBlock
    // writes.
    return input == output && input == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ParlottaAudioProcessor(); }
