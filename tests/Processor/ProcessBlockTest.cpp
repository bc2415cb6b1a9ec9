/*
 * Drives ParlottaAudioProcessor::processBlock with seeded white-noise blocks and compares the
 * results bit for bit, either with the input or with a second processor fed the same blocks.
 * setPlain moves a parameter in its own units. noise fills all channels from one seeded source, so
 * the same seed always gives the same buffer. PreparedProcessor prepares at 48 kHz and 512 samples
 * before any block runs. Each test owns its processors, so one test's parameter moves and internal
 * state never reach another. The tests cover power off, mono and empty blocks, extra channels,
 * re-preparing, unsupported rates, non-finite parameters and reset.
 */
#include "Dsp/WhiteNoise.h"
#include "Processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Takes the value in the parameter's own units and converts it to the 0..1 position the host API
// expects, for example a decay of 6 becomes the normalised point of 6 within the decay range.
void setPlain (ParlottaAudioProcessor& processor, const char* id, float plain)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

// One WhiteNoise source feeds the channels in turn, so channel 1 continues the stream where
// channel 0 stopped instead of repeating it; two calls with the same seed give identical buffers.
juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    WhiteNoise source (seed, 0.5f);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, source.next());
    return buffer;
}

// Compares raw bytes with memcmp rather than float equality, so +0 and -0 count as different and a
// NaN matches only a NaN with the same bits; buffers of different shape are never identical.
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
    // Preparing in the constructor gives every instance the same starting state, which the
    // two-processor comparisons below rely on.
    PreparedProcessor() { processor.prepareToPlay (sampleRate, blockSize); }

    void process (juce::AudioBuffer<float>& buffer)
    {
        // An empty MIDI buffer, because the processor takes no MIDI.
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    ParlottaAudioProcessor processor;
};

// One processor skips the middle block with power off while the other never stops; matching output
// afterwards shows that nothing in the chain advanced during the off block.
TEST (ProcessBlock, PowerOffPassesAudioUntouchedAndFreezesTheChain)
{
    PreparedProcessor frozen, uninterrupted;
    auto first = noise (2, blockSize, 1), during = noise (2, blockSize, 2), after = noise (2, blockSize, 3);

    // processBlock works in place, so each processor needs its own copy of the input.
    auto firstCopy = first;
    frozen.process (first);
    uninterrupted.process (firstCopy);
    // A non-zero meter here is needed for the later zero checks to show that power off cleared the
    // meters.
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

// A mono block must pass untouched and must not change the meters; an empty stereo block must
// publish the stored levels again.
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

    // A sentinel no real level can take, so the check below sees whether the empty block wrote the
    // meter at all.
    prepared.processor.meterLeft.store (-1.0f);
    juce::AudioBuffer<float> empty (2, 0);
    prepared.process (empty);
    EXPECT_EQ (prepared.processor.meterLeft.load(), levelLeft);
    EXPECT_EQ (prepared.processor.meterRight.load(), levelRight);
}

// Channels 2 and 3 must come back unchanged, while channel 0 must differ, which shows the block
// was processed at all.
TEST (ProcessBlock, ChannelsBeyondTheFirstTwoAreNotTouched)
{
    PreparedProcessor prepared;
    auto buffer = noise (4, blockSize, 6);
    const auto before = buffer;
    prepared.process (buffer);

    for (int c = 2; c < 4; ++c)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (c), before.getReadPointer (c), sizeof (float) * blockSize), 0)
            << c;
    EXPECT_NE (std::memcmp (buffer.getReadPointer (0), before.getReadPointer (0), sizeof (float) * blockSize), 0);
}

// An impulse through a fresh chain is the reference; after re-preparing at three rates, the last
// being the original rate, the same impulse must give the same bits, so prepare leaves no tail,
// filter state or meter level behind.
TEST (ProcessBlock, PrepareStartsAfreshAtAnyRate)
{
    PreparedProcessor prepared;
    // A unit sample at index 0 on both channels and silence elsewhere, so any difference in the
    // output comes from leftover state.
    auto impulse = []
    {
        juce::AudioBuffer<float> b (2, blockSize);
        b.clear();
        b.setSample (0, 0, 1.0f);
        b.setSample (1, 0, 1.0f);
        return b;
    };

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
// A host may process before it prepares, or prepare at a rate the chain cannot run at: the audio then passes
// untouched, the meters read 0 and nothing large is allocated.
TEST (ProcessBlock, UnpreparedOrUnsupportedRatesPassAudioUntouched)
{
    const auto input = noise (2, blockSize, 4);
    {
        ParlottaAudioProcessor neverPrepared;
        auto buffer = input;
        juce::MidiBuffer midi;
        neverPrepared.processBlock (buffer, midi);
        EXPECT_TRUE (bitIdentical (buffer, input)) << "never prepared";
    }

    // Rates just outside the accepted range (7999 and 768001) and nonsense values such as zero,
    // negative, NaN and infinity; each must turn the processor into a pass-through.
    for (double rate : { 0.0, 1.0, 10.0, 7999.0, 768001.0, 1.0e9, 1.0e12, -48000.0,
                         std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        PreparedProcessor prepared;
        auto loud = noise (2, blockSize, 5);
        // A loud block first, so the zero meter after the bad prepare shows that the earlier level
        // was cleared.
        prepared.process (loud);

        // Setting the rate first, as a host does, makes getSampleRate report the bad rate as well
        // as the prepare call.
        prepared.processor.setRateAndBufferSizeDetails (rate, blockSize);
        prepared.processor.prepareToPlay (rate, blockSize);
        auto buffer = input;
        prepared.process (buffer);
        EXPECT_TRUE (bitIdentical (buffer, input)) << rate;
        EXPECT_EQ (prepared.processor.meterLeft.load(), 0.0f) << rate;
        if (rate != 0.0) // a rate of 0 is no rate yet
        {
            EXPECT_EQ (prepared.processor.getTailLengthSeconds(), 0.0) << rate;
        }
    }

    // The two boundary rates must still be processed, so the accepted range includes 8000 and
    // 768000.
    for (double rate : { 8000.0, 768000.0 })
    {
        PreparedProcessor prepared;
        prepared.processor.prepareToPlay (rate, blockSize);
        auto buffer = input;
        prepared.process (buffer);
        EXPECT_FALSE (bitIdentical (buffer, input)) << rate;
    }
}

// The parameters store whatever normalised value a host sends, NaN included. A block that reads NaN keeps
// the value the parameter had, so the output is exactly what it would have been without the NaN.
TEST (ProcessBlock, NonFiniteParameterValuesKeepTheLastFiniteValue)
{
    // Every parameter id in turn is given a NaN; SCOPED_TRACE names the id when a check fails.
    for (const char* id :
         { "input", "predelay", "decay", "tone", "spread", "mix", "output", "cut80", "character", "vu", "power" })
    {
        SCOPED_TRACE (id);
        PreparedProcessor poisoned, reference;
        for (auto* p : { &poisoned, &reference })
        {
            // Both processors get the same non-default decay, cut80 and vu, so the chain runs with
            // these settings in both.
            setPlain (p->processor, "decay", 6.0f);
            setPlain (p->processor, "cut80", 2.0f);
            setPlain (p->processor, "vu", 1.0f);
        }

        for (unsigned block = 0; block < 6; ++block)
        {
            // NaN goes in before block 1 through setValue, without notifying a host; before block
            // 4 the reference's value is written back, so blocks 1 to 3 run on NaN and blocks 4
            // and 5 check that nothing drifted.
            if (block == 1)
                poisoned.processor.parameters.getParameter (id)->setValue (std::numeric_limits<float>::quiet_NaN());
            if (block == 4)
                poisoned.processor.parameters.getParameter (id)->setValue (
                    reference.processor.parameters.getParameter (id)->getValue());

            auto a = noise (2, blockSize, 10 + block), b = a;
            poisoned.process (a);
            reference.process (b);
            // ASSERT stops at the first differing block, which names the block where the NaN first
            // leaked through.
            ASSERT_TRUE (bitIdentical (a, b)) << "block " << block;
            ASSERT_EQ (poisoned.processor.meterLeft.load(), reference.processor.meterLeft.load()) << "block " << block;
        }
    }
}

// Twenty loud blocks at decay 8 fill the tail; after reset, the next three blocks must match a
// processor with the same decay that never played.
TEST (ProcessBlock, ResetSilencesTheTailTheDcBlockerAndTheMeters)
{
    PreparedProcessor played, fresh;
    setPlain (played.processor, "decay", 8.0f);
    setPlain (fresh.processor, "decay", 8.0f);
    for (unsigned block = 0; block < 20; ++block)
    {
        auto loud = noise (2, blockSize, 20 + block);
        // Doubling the noise drives the chain harder, so any tail or DC blocker state left over
        // would show in the output.
        loud.applyGain (2.0f);
        played.process (loud);
    }

    played.processor.reset();
    EXPECT_EQ (played.processor.meterLeft.load(), 0.0f);
    EXPECT_EQ (played.processor.meterRight.load(), 0.0f);

    for (unsigned block = 0; block < 3; ++block)
    {
        // Seeds 40 to 42 differ from those used while filling the tail, so the comparison uses new
        // input.
        auto a = noise (2, blockSize, 40 + block), b = a;
        played.process (a);
        fresh.process (b);
        EXPECT_TRUE (bitIdentical (a, b)) << "block " << block;
    }
}
} // namespace
