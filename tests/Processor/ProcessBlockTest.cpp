#include "Processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setPlain (ParlottaAudioProcessor& processor, const char* id, float plain)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, dist (rng));
    return buffer;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

struct PreparedProcessor
{
    PreparedProcessor() { processor.prepareToPlay (sampleRate, blockSize); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    ParlottaAudioProcessor processor;
};

TEST (ProcessBlock, PowerOffPassesAudioUntouchedAndFreezesTheChain)
{
    PreparedProcessor frozen, uninterrupted;
    auto first = noise (2, blockSize, 1), during = noise (2, blockSize, 2), after = noise (2, blockSize, 3);

    auto firstCopy = first;
    frozen.process (first);
    uninterrupted.process (firstCopy);
    ASSERT_GT (frozen.processor.meterLeft.load(), 0.0f);

    setPlain (frozen.processor, "power", 0.0f);
    auto passed = during;
    frozen.process (passed);
    EXPECT_TRUE (bitIdentical (passed, during));
    EXPECT_EQ (frozen.processor.meterLeft.load(), 0.0f);
    EXPECT_EQ (frozen.processor.meterRight.load(), 0.0f);

    // With power back on, the chain resumes exactly where it stopped: tail, DC blocker and meters.
    setPlain (frozen.processor, "power", 1.0f);
    auto afterCopy = after;
    frozen.process (after);
    uninterrupted.process (afterCopy);
    EXPECT_TRUE (bitIdentical (after, afterCopy));
    EXPECT_EQ (frozen.processor.meterLeft.load(), uninterrupted.processor.meterLeft.load());
}

TEST (ProcessBlock, MonoBuffersAreLeftAloneAndEmptyBlocksRepublishTheMeters)
{
    PreparedProcessor prepared;
    auto stereo = noise (2, blockSize, 4);
    prepared.process (stereo);
    const auto levelLeft = prepared.processor.meterLeft.load();
    const auto levelRight = prepared.processor.meterRight.load();
    ASSERT_GT (levelLeft, 0.0f);

    auto mono = noise (1, blockSize, 5);
    const auto monoBefore = mono;
    prepared.process (mono);
    EXPECT_TRUE (bitIdentical (mono, monoBefore));
    EXPECT_EQ (prepared.processor.meterLeft.load(), levelLeft);

    prepared.processor.meterLeft.store (-1.0f);
    juce::AudioBuffer<float> empty (2, 0);
    prepared.process (empty);
    EXPECT_EQ (prepared.processor.meterLeft.load(), levelLeft);
    EXPECT_EQ (prepared.processor.meterRight.load(), levelRight);
}

TEST (ProcessBlock, ChannelsBeyondTheFirstTwoAreNotTouched)
{
    PreparedProcessor prepared;
    auto buffer = noise (4, blockSize, 6);
    const auto before = buffer;
    prepared.process (buffer);

    for (int c = 2; c < 4; ++c)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (c), before.getReadPointer (c), sizeof (float) * blockSize), 0) << c;
    EXPECT_NE (std::memcmp (buffer.getReadPointer (0), before.getReadPointer (0), sizeof (float) * blockSize), 0);
}

TEST (ProcessBlock, PrepareStartsAfreshAtAnyRate)
{
    PreparedProcessor prepared;
    auto impulse = [] { juce::AudioBuffer<float> b (2, blockSize); b.clear(); b.setSample (0, 0, 1.0f); b.setSample (1, 0, 1.0f); return b; };

    auto reference = impulse();
    prepared.process (reference);

    for (double rate : { 22050.0, 192000.0, sampleRate })
    {
        prepared.processor.prepareToPlay (rate, blockSize);
        EXPECT_EQ (prepared.processor.meterLeft.load(), 0.0f);
    }

    auto again = impulse();
    prepared.process (again);
    EXPECT_TRUE (bitIdentical (again, reference));
}
} // namespace
