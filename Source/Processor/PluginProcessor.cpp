#include "Processor/PluginProcessor.h"

#include "Editor/PluginEditor.h"
#include "Processor/ParameterLayout.h"
#include "Processor/PluginState.h"

namespace
{
// The single program a host may list; VST3 validators refuse a listed program without a name.
const juce::String programName { "Default" };

bool isOn (float switchValue) noexcept { return switchValue > 0.5f; }
} // namespace

ParlottaAudioProcessor::ParlottaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, PluginState::treeType, createParameterLayout())
{
}

ParlottaAudioProcessor::~ParlottaAudioProcessor() = default;

const juce::String ParlottaAudioProcessor::getName() const { return "Parlotta"; }

void ParlottaAudioProcessor::prepareToPlay (double sampleRate, int)
{
    chain.prepare (sampleRate);
    publishMeterLevels (0.0f, 0.0f);
}

void ParlottaAudioProcessor::releaseResources() {}

float ParlottaAudioProcessor::readParameter (const char* id) const noexcept
{
    return parameters.getRawParameterValue (id)->load();
}

void ParlottaAudioProcessor::publishMeterLevels (float left, float right) noexcept
{
    meterLeft.store (left);
    meterRight.store (right);
}

void ParlottaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    if (! isOn (readParameter (ParameterIds::power)))
    {
        publishMeterLevels (0.0f, 0.0f);
        return;
    }

    ChainSettings settings;
    settings.inputDb = readParameter (ParameterIds::input);
    settings.outputDb = readParameter (ParameterIds::output);
    settings.predelayMs = readParameter (ParameterIds::predelay);
    settings.decaySeconds = readParameter (ParameterIds::decay);
    settings.tone = readParameter (ParameterIds::tone) * 0.01f;
    settings.spread = readParameter (ParameterIds::spread) * 0.01f;
    settings.mix = readParameter (ParameterIds::mix) * 0.01f;
    settings.cut80Index = static_cast<int> (readParameter (ParameterIds::cut80));
    settings.tubeCharacter = isOn (readParameter (ParameterIds::character));
    settings.meterInput = isOn (readParameter (ParameterIds::vu));

    chain.process (left, right, buffer.getNumSamples(), settings);
    publishMeterLevels (chain.meterLevelLeft(), chain.meterLevelRight());
}

double ParlottaAudioProcessor::getTailLengthSeconds() const
{
    // Long enough for the slowest decay behind the longest pre-delay, so hosts never cut the tail off.
    return static_cast<double> (ParameterRanges::maxDecaySeconds) + ParameterRanges::maxPredelayMs * 0.001;
}

bool ParlottaAudioProcessor::acceptsMidi() const { return false; }
bool ParlottaAudioProcessor::producesMidi() const { return false; }
bool ParlottaAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* ParlottaAudioProcessor::createEditor()
{
    return new ParlottaAudioProcessorEditor (*this);
}

bool ParlottaAudioProcessor::hasEditor() const { return true; }

int ParlottaAudioProcessor::getNumPrograms() { return 1; }
int ParlottaAudioProcessor::getCurrentProgram() { return 0; }
void ParlottaAudioProcessor::setCurrentProgram (int) {}
const juce::String ParlottaAudioProcessor::getProgramName (int index) { return index == 0 ? programName : juce::String(); }
void ParlottaAudioProcessor::changeProgramName (int, const juce::String&) {}

void ParlottaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState::save (parameters, destData);
}

void ParlottaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    PluginState::restore (parameters, data, sizeInBytes);
}

bool ParlottaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();
    return input == output && input == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ParlottaAudioProcessor();
}
