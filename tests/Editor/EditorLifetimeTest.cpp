#include "EditorTestSupport.h"
#include "Presets/Model/FactoryPresets.h"
#include "Processor/PluginState.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The same input for the same block number, in every run.
void fillBlock (juce::AudioBuffer<float>& buffer, int blockNumber)
{
    juce::Random random (blockNumber);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int sample = 0; sample < buffer.getNumSamples(); ++sample)
            buffer.setSample (channel, sample, (random.nextFloat() * 2.0f - 1.0f) * 0.3f);
}

// A checksum of the bits of every output sample, in order.
struct OutputChecksum
{
    void add (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            for (int sample = 0; sample < buffer.getNumSamples(); ++sample)
            {
                juce::uint32 bits;
                std::memcpy (&bits, buffer.getReadPointer (channel) + sample, sizeof (bits));
                value = (value ^ bits) * 1099511628211ull;
            }
        }
    }

    juce::uint64 value = 14695981039346656037ull;
};

// A project as a host restores it: a preset's values, one of them changed, and the preset's name.
std::unique_ptr<ParlottaAudioProcessor> restoredProject()
{
    auto processor = std::make_unique<ParlottaAudioProcessor>();
    applyFactoryPreset (processor->parameters, *findFactoryPreset ("Dark Chamber"));
    processor->parameters.getParameter ("mix")->setValueNotifyingHost (0.8f);
    processor->parameters.state.setProperty (PluginState::currentPresetProperty, "Dark Chamber", nullptr);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

std::vector<float> parameterValues (const juce::AudioProcessor& processor)
{
    std::vector<float> values;

    for (const auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

size_t heapInUse() { return mallinfo2().uordblks; }

// Opens the editor as a host does, lets its timer run for a few ticks and closes it.
void openAndClose (ParlottaAudioProcessor& processor)
{
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3 * ParlottaAudioProcessorEditor::timerPeriodMs);
}
} // namespace

TEST (EditorLifetime, OpeningAndClosingWhileAudioRunsLeaksNothingAndChangesNeitherParametersNorAudio)
{
    ScopedHome home;
    auto processor = restoredProject();
    const auto valuesBefore = parameterValues (*processor);

    // Settles the framework's caches (decoded pictures, cursors, message and timer queues) before memory is counted.
    for (int opening = 0; opening < 10; ++opening)
        openAndClose (*processor);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const auto heapBefore = heapInUse();

    constexpr int openings = 50;
    std::atomic<bool> editorsDone { false };
    int blocksProcessed = 0;
    OutputChecksum withEditors;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (! editorsDone || blocksProcessed < 400)
            {
                fillBlock (buffer, blocksProcessed++);
                processor->processBlock (buffer, midi);
                withEditors.add (buffer);
                // About a third of a real-time block, so the editors open and close while audio runs throughout.
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });

    for (int opening = 0; opening < openings; ++opening)
        openAndClose (*processor);

    editorsDone = true;
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // The framework's own queues and caches vary by some ten kilobytes; a kilobyte lost per opening shows.
    EXPECT_LT (heapInUse(), heapBefore + openings * 1024) << "in use before: " << heapBefore << " bytes";
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
    EXPECT_EQ (parameterValues (*processor), valuesBefore);
    EXPECT_EQ (processor->parameters.state.getProperty (PluginState::currentPresetProperty).toString(), "Dark Chamber");

    // The same blocks through the same project, without an editor.
    auto reference = restoredProject();
    OutputChecksum withoutEditors;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < blocksProcessed; ++block)
    {
        fillBlock (buffer, block);
        reference->processBlock (buffer, midi);
        withoutEditors.add (buffer);
    }

    EXPECT_EQ (withEditors.value, withoutEditors.value) << blocksProcessed << " blocks";
    EXPECT_EQ (processor->meterLeft.load(), reference->meterLeft.load());
}
