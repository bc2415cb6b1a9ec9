/*
 * Checks the processor's eleven parameters as a host sees them: their order, ids, names, defaults
 * and display texts, the linear mapping from normalised host values onto plain values and text,
 * the parsing of typed text, and that switching power off leaves the other ten as they were. Each
 * test builds its own processor, so the tests share no parameter state.
 */
#include "Processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
float plainValue (ParlottaAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

juce::RangedAudioParameter& parameter (ParlottaAudioProcessor& processor, const char* id)
{
    auto* p = processor.parameters.getParameter (id);
    EXPECT_NE (p, nullptr) << id;
    return *p;
}

TEST (Parameters, ElevenInTheHostsOrderWithNamesDefaultsAndTexts)
{
    struct Row
    {
        const char* id;
        const char* name;
        float defaultValue;
        const char* defaultText;
    };

    // Row i must match entry i of getParameters(), since hosts address parameters by position.
    const Row rows[] {
        { "input", "Input", 0.0f, "0.00" },       { "predelay", "Predelay", 0.0f, "0.0" },
        { "decay", "Decay", 2.5f, "2.50" },       { "tone", "Tone", 50.0f, "50.0" },
        { "spread", "Spread", 100.0f, "100.0" },  { "mix", "Mix", 35.0f, "35.0" },
        { "output", "Output", 0.0f, "0.00" },     { "cut80", "80Hz Cut", 0.0f, "0" },
        { "character", "Character", 1.0f, "On" }, { "vu", "VU", 0.0f, "Off" },
        { "power", "Power", 1.0f, "On" },
    };

    ParlottaAudioProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ (all.size(), 11);

    for (int i = 0; i < 11; ++i)
    {
        const auto& row = rows[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getVersionHint(), 0) << row.id;
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), "") << row.id;
        EXPECT_TRUE (p->isAutomatable()) << row.id;
        EXPECT_FALSE (p->isMetaParameter()) << row.id;
        EXPECT_FALSE (p->isOrientationInverted()) << row.id;
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter) << row.id;
        // Exact float comparison, because the plain default must be the exact value, not merely a
        // near one.
        EXPECT_EQ (plainValue (processor, row.id), row.defaultValue) << row.id;
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText) << row.id;
    }

    // Index 7 is "cut80", whose four steps are the plain values 0 to 3.
    EXPECT_EQ (all[7]->getNumSteps(), 4);
    // The last three, "character", "vu" and "power", are two-step switches shown as On and Off.
    for (int i = 8; i < 11; ++i)
        EXPECT_TRUE (all[i]->isDiscrete() && all[i]->isBoolean() && all[i]->getNumSteps() == 2) << i;
}

TEST (Parameters, HostValuesMapLinearlyOntoTheSteppedRanges)
{
    struct Case
    {
        const char* id;
        float normalised;
        float expectedPlain;
        const char* expectedText;
    };

    // The cut80 thirds land on plain steps 0, 1, 2 and 3, shown as 0, -4, -10 and -16. For mix,
    // 0.1234 × 100 = 12.34, which is expected as 12.3 and shown with one decimal. Input at 0.5
    // gives 0.0, the middle of its range.
    const Case cases[] {
        { "cut80", 0.0f, 0.0f, "0" },          { "cut80", 1.0f / 3.0f, 1.0f, "-4" },
        { "cut80", 2.0f / 3.0f, 2.0f, "-10" }, { "cut80", 1.0f, 3.0f, "-16" },
        { "decay", 0.0f, 0.5f, "0.50" },       { "decay", 1.0f, 8.0f, "8.00" },
        { "input", 0.5f, 0.0f, "0.00" },       { "output", 0.0f, -12.0f, "-12.00" },
        { "mix", 0.1234f, 12.3f, "12.3" },     { "predelay", 1.0f, 100.0f, "100.0" },
    };

    ParlottaAudioProcessor processor;

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        p.setValueNotifyingHost (c.normalised);
        EXPECT_NEAR (plainValue (processor, c.id), c.expectedPlain, 1.0e-4f) << c.id << " at " << c.normalised;
        EXPECT_EQ (p.getCurrentValueAsText(), c.expectedText) << c.id << " at " << c.normalised;
    }
}

TEST (Parameters, TextEntryReadsNumbersLabelsAndSwitchWords)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expectedPlain;
    };

    // "-10" for cut80 is read as the step label and gives plain 2. "4.5 s" still reads as 4.5
    // despite the unit, and the switches accept the words On and Off.
    const Case cases[] {
        { "mix", "12", 12.0f },       { "decay", "4.5 s", 4.5f }, { "cut80", "-10", 2.0f },
        { "character", "Off", 0.0f }, { "vu", "On", 1.0f },
    };

    ParlottaAudioProcessor processor;

    for (const auto& c : cases)
    {
        auto& p = parameter (processor, c.id);
        p.setValueNotifyingHost (p.getValueForText (c.text));
        EXPECT_NEAR (plainValue (processor, c.id), c.expectedPlain, 1.0e-4f) << c.id << " from '" << c.text << "'";
    }

    // The typed "12" is shown back with the one decimal that mix uses.
    EXPECT_EQ (parameter (processor, "mix").getCurrentValueAsText(), "12.0");
}

TEST (Parameters, PowerOffLeavesTheOtherTenAsTheyWere)
{
    ParlottaAudioProcessor processor;
    std::map<juce::String, float> before;
    // Normalised values are recorded by id, so the comparison after the power change is
    // independent of the host's ordering.
    for (auto* p : processor.getParameters())
        before[dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID()] = p->getValue();

    parameter (processor, "power").setValueNotifyingHost (0.0f);

    EXPECT_EQ (plainValue (processor, "power"), 0.0f);
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        if (id != "power")
        {
            EXPECT_EQ (p->getValue(), before[id]) << id;
        }
    }
}
} // namespace
