/*
 * Checks the fixed answers a new ParlottaAudioProcessor gives a host: its name, zero latency, no
 * MIDI, an editor, single precision only, no bypass parameter and meters at zero. It also checks
 * the bounds of the reported tail, that there is one unchangeable program, that the buses accept
 * stereo to stereo only, and that editors are independent. Each test builds its own processor.
 */
#include "Processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

TEST (ProcessorFrame, NewInstanceAnswersAHostsQuestions)
{
    ParlottaAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Parlotta");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.meterLeft.load(), 0.0f);
    EXPECT_EQ (processor.meterRight.load(), 0.0f);
}

TEST (ProcessorFrame, TailCoversTheLongestDecayBehindTheLongestPredelay)
{
    ParlottaAudioProcessor processor;
    EXPECT_GE (processor.getTailLengthSeconds(), 8.0 + 0.1);
    EXPECT_LT (processor.getTailLengthSeconds(), 10.0);
}

// Selecting program 3 and renaming program 0 must change nothing; indices outside the single
// program give an empty name.
TEST (ProcessorFrame, OneNamedProgramThatNothingChanges)
{
    ParlottaAudioProcessor processor;

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
}

TEST (ProcessorFrame, AcceptsStereoToStereoOnly)
{
    struct Case
    {
        const char* name;
        Set input, output;
        bool accepted;
    };

    // Only the first case is accepted; mono, mixed, surround and disabled buses are all refused.
    const Case cases[] {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to mono", Set::mono(), Set::mono(), false },
        { "mono to stereo", Set::mono(), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
        { "input disabled", Set::disabled(), Set::stereo(), false },
        { "both disabled", Set::disabled(), Set::disabled(), false },
    };

    ParlottaAudioProcessor processor;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }

    // An empty layout has no main bus at all and must be refused too.
    EXPECT_FALSE (processor.checkBusesLayoutSupported ({})) << "no buses at all";

    // A refused layout must leave the buses as they were, two channels in and two out.
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (Set::mono());
    mono.outputBuses.add (Set::mono());
    EXPECT_FALSE (processor.setBusesLayout (mono));
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorFrame, EachEditorIsNewAndClosingOneLeavesTheParametersAlone)
{
    ParlottaAudioProcessor processor;
    // Decay is moved off its default first, so a restore to defaults when an editor closes would
    // show up.
    processor.parameters.getParameter ("decay")->setValueNotifyingHost (0.75f);
    const auto decayBefore = processor.parameters.getRawParameterValue ("decay")->load();

    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    ASSERT_NE (first, nullptr);
    // Two calls must give two distinct editors, each owned and deleted by the caller.
    EXPECT_NE (first.get(), second.get());
    first.reset();
    second.reset();

    EXPECT_EQ (processor.parameters.getRawParameterValue ("decay")->load(), decayBefore);
}
} // namespace
