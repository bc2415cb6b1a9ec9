/*
 * Tests saving and restoring the plug-in state. They cover the exact bytes of a new instance's
 * blob, the round trip of every value and the preset name, the checking and clamping of restored
 * values, the case-insensitive root tag with foreign content kept, damaged blobs that change
 * nothing, and the bound on kept unknown content. Small helpers wrap the save, restore and value
 * reads, and blobFromText builds blobs from text.
 */
#include "Processor/PluginProcessor.h"
#include "Processor/StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Reads the stored value in the parameter's own units, not the 0..1 position.
float plainValue (ParlottaAudioProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void setPlain (ParlottaAudioProcessor& processor, const char* id, float plain)
{
    auto* p = processor.parameters.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

juce::MemoryBlock saveState (ParlottaAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void restore (ParlottaAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

// Keyed by parameter id in an ordered map, so two maps compare equal whatever order the parameters
// come in.
std::map<juce::String, float> allPlainValues (ParlottaAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* p : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
        values[id] = plainValue (processor, id.toRawUTF8());
    }
    return values;
}

// The expected text lists the 11 parameters in alphabetical order of id, on one line after the
// prolog.
const juce::String defaultsXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Parlotta>"
                                 "<PARAM id=\"character\" value=\"1.0\"/><PARAM id=\"cut80\" value=\"0.0\"/>"
                                 "<PARAM id=\"decay\" value=\"2.5\"/><PARAM id=\"input\" value=\"0.0\"/>"
                                 "<PARAM id=\"mix\" value=\"35.0\"/><PARAM id=\"output\" value=\"0.0\"/>"
                                 "<PARAM id=\"power\" value=\"1.0\"/><PARAM id=\"predelay\" value=\"0.0\"/>"
                                 "<PARAM id=\"spread\" value=\"100.0\"/><PARAM id=\"tone\" value=\"50.0\"/>"
                                 "<PARAM id=\"vu\" value=\"0.0\"/></Parlotta>";

// The layout is the magic, a little-endian length, the text and a zero byte; the length leaves out
// the 8-byte header and the final zero, so a 500-byte text makes a 509-byte blob whose length
// field reads 500.
TEST (PluginState, NewInstanceBlobLayoutByteForByte)
{
    ParlottaAudioProcessor processor;
    const auto blob = saveState (processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()), 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    EXPECT_EQ (text, defaultsXml);
}

TEST (PluginState, RoundTripBringsBackEveryValueAndThePresetName)
{
    ParlottaAudioProcessor processor;
    // Every parameter gets a value away from its default, so restoring any one of them is checked.
    const std::map<juce::String, float> saved { { "input", 3.5f },    { "predelay", 42.5f }, { "decay", 6.53f },
                                                { "tone", 73.6f },    { "spread", 12.3f },   { "mix", 71.6f },
                                                { "output", -7.25f }, { "cut80", 3.0f },     { "character", 0.0f },
                                                { "vu", 1.0f },       { "power", 0.0f } };
    for (const auto& [id, value] : saved)
        setPlain (processor, id.toRawUTF8(), value);
    processor.parameters.state.setProperty ("currentPreset", "Cathedral", nullptr);
    const auto blob = saveState (processor);

    // Each parameter moves to the other half of its range before the restore, so a value the
    // restore skipped would stay far from the saved one.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.1f : 0.9f);
    processor.parameters.state.setProperty ("currentPreset", "Something else", nullptr);

    restore (processor, blob);

    for (const auto& [id, value] : saved)
        EXPECT_NEAR (plainValue (processor, id.toRawUTF8()), value, 1.0e-5f) << id;
    EXPECT_EQ (processor.parameters.state["currentPreset"].toString(), "Cathedral");

    // A fresh instance restored from the blob must hold the same values and must save exactly the
    // same bytes again.
    ParlottaAudioProcessor other;
    restore (other, blob);
    EXPECT_EQ (allPlainValues (other), allPlainValues (processor));
    EXPECT_EQ (saveState (other), blob);
}

TEST (PluginState, RestoredTreesAreCheckedClampedAndKeptWhole)
{
    struct Case
    {
        const char* name;
        juce::String body; // the elements inside the root
        std::map<juce::String, float> expected; // values after restore; the rest stay as set up
    };

    // The setup below sets decay 4, mix 80, tone 90, power 0, input 5 and output 5, and each
    // expectation is given against those values: for example decay 20 is clamped to its top of 8,
    // and tone 12.34 is held to the 0.1 step, giving 12.3.
    const Case cases[] {
        { "out-of-range values are clamped",
          "<PARAM id=\"decay\" value=\"20\"/><PARAM id=\"mix\" value=\"-5\"/>",
          { { "decay", 8.0f }, { "mix", 0.0f } } },
        { "a choice takes its index", "<PARAM id=\"cut80\" value=\"2\"/>", { { "cut80", 2.0f } } },
        { "values are held on their steps", "<PARAM id=\"tone\" value=\"12.34\"/>", { { "tone", 12.3f } } },
        { "a missing value keeps the present value", "<PARAM id=\"decay\"/>", { { "decay", 4.0f } } },
        { "a damaged value attribute keeps the present value",
          "<PARAM id=\"decay\" valXe=\"2.5\"/>",
          { { "decay", 4.0f } } },
        { "values that are no finite number keep the present values",
          "<PARAM id=\"power\" value=\"nan\"/><PARAM id=\"decay\" value=\"inf\"/><PARAM id=\"output\" value=\"-inf\"/>"
          "<PARAM id=\"input\" value=\"loud\"/><PARAM id=\"mix\" value=\"1e999\"/><PARAM id=\"tone\" value=\"\"/>",
          { { "power", 0.0f },
            { "decay", 4.0f },
            { "output", 5.0f },
            { "input", 5.0f },
            { "mix", 80.0f },
            { "tone", 90.0f } } },
        { "a parameter without a child keeps its value",
          "<PARAM id=\"decay\" value=\"3\"/>",
          { { "decay", 3.0f }, { "mix", 80.0f } } },
    };

    for (const auto& c : cases)
    {
        // The setup values differ from the defaults, so keeping the present value can be told
        // apart from a fall back to the default.
        ParlottaAudioProcessor processor;
        setPlain (processor, "decay", 4.0f);
        setPlain (processor, "mix", 80.0f);
        setPlain (processor, "tone", 90.0f);
        setPlain (processor, "power", 0.0f);
        setPlain (processor, "input", 5.0f);
        setPlain (processor, "output", 5.0f);

        restore (processor,
                 blobFromText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Parlotta>" + c.body + "</Parlotta>"));

        for (const auto& [id, value] : c.expected)
            EXPECT_NEAR (plainValue (processor, id.toRawUTF8()), value, 1.0e-5f) << c.name << ": " << id;

        // Whatever the case, every value, including those the case did not name, must be finite.
        for (const auto& [id, value] : allPlainValues (processor))
            EXPECT_TRUE (std::isfinite (value)) << c.name << ": " << id;
    }
}

TEST (PluginState, RootTagIsMatchedIgnoringCaseAndForeignContentSurvives)
{
    ParlottaAudioProcessor processor;
    // The root tag is written in capitals, and it carries an unknown attribute, an unknown
    // parameter and an unknown element, all of which must be kept.
    restore (processor, blobFromText ("<PARLOTTA currentPreset=\"Dub Chamber\" futureFlag=\"7\">"
                                      "<PARAM id=\"mix\" value=\"70\"/><PARAM id=\"sparkle\" value=\"3\"/>"
                                      "<Extras note=\"kept\"/></PARLOTTA>"));

    EXPECT_NEAR (plainValue (processor, "mix"), 70.0f, 1.0e-5f);
    EXPECT_EQ (processor.parameters.state["currentPreset"].toString(), "Dub Chamber");

    const auto xml = processor.parameters.copyState().createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("futureFlag"), "7");
    EXPECT_NE (xml->getChildByName ("Extras"), nullptr);
    EXPECT_NE (xml->getChildByAttribute ("id", "sparkle"), nullptr);
    // Eleven known parameters plus the unknown sparkle parameter and the Extras element.
    EXPECT_EQ (xml->getNumChildElements(), 11 + 2);

    // A root whose name only begins like the expected one is refused, so mix keeps its 70.
    restore (processor, blobFromText ("<Parlottas><PARAM id=\"mix\" value=\"10\"/></Parlottas>"));
    EXPECT_NEAR (plainValue (processor, "mix"), 70.0f, 1.0e-5f) << "another root tag is ignored";
}

TEST (PluginState, DamagedBlobsChangeNothing)
{
    ParlottaAudioProcessor processor;
    // The good blob holds decay 4 and the preset name Long Tail; decay is then moved to 5, so
    // every damaged blob below must leave it at 5.
    setPlain (processor, "decay", 4.0f);
    processor.parameters.state.setProperty ("currentPreset", "Long Tail", nullptr);
    const auto good = saveState (processor);
    const auto before = allPlainValues (processor);

    // Overwrites the second 32-bit word, the length, storing it little-endian on any host.
    auto withLength = [&] (juce::uint32 length)
    {
        auto blob = good;
        static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return blob;
    };

    std::vector<std::pair<const char*, juce::MemoryBlock>> damaged {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic",
          [&]
          {
              auto b = good;
              static_cast<char*> (b.getData())[0] = 'X';
              return b;
          }() },
        { "zero length", withLength (0) },
        { "negative length", withLength (0x80000000u) },
        { "truncated text", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "not XML", blobFromText ("this is not xml <<<") },
        { "deeply nested", blobFromText (juce::String::repeatedString ("<Parlotta>", 100000)) },
        { "nested behind quoted markup",
          blobFromText ("<Parlotta>" + juce::String::repeatedString ("<a x=\"/>\">", 300000)) },
    };

    setPlain (processor, "decay", 5.0f);
    const auto changed = allPlainValues (processor);

    for (const auto& [name, blob] : damaged)
    {
        restore (processor, blob);
        EXPECT_EQ (allPlainValues (processor), changed) << name;
        EXPECT_EQ (processor.parameters.state["currentPreset"].toString(), "Long Tail") << name;
    }

    // A length far past the data is cut to the bytes present, so the good text restores and decay
    // returns to 4.
    restore (processor, withLength (0x7fffffff));
    EXPECT_EQ (allPlainValues (processor), before) << "an oversized length is cut to the data";
}
// A host saves the state again and again (autosave, undo), so a restored state may carry content this version
// does not use only within a bound; the parameters and the preset name are restored whatever else comes.
TEST (PluginState, UnusedContentIsKeptOnlyWithinABound)
{
    // Mix 70 comes before the junk, and a second mix of 5 and a decay of 4 come after it, so the
    // checks below show which duplicate wins and whether content after the junk is still read.
    const auto paramsAndJunk = [] (const juce::String& junk)
    {
        return blobFromText ("<Parlotta currentPreset=\"Dub Chamber\"><PARAM id=\"mix\" value=\"70\"/>" + junk
                             + "<PARAM id=\"mix\" value=\"5\"/><PARAM id=\"decay\" value=\"4\"/></Parlotta>");
    };
    // Each unknown parameter is an element about 70 bytes long with a 40-character value, so the
    // count sets the size of the blob.
    const auto unknownParams = [] (int count)
    {
        std::string junk;
        for (int i = 0; i < count; ++i)
            junk += "<PARAM id=\"future" + std::to_string (i) + "\" value=\"" + std::string (40, '7') + "\"/>";
        return juce::String (junk);
    };

    {
        ParlottaAudioProcessor processor;
        restore (processor, paramsAndJunk (unknownParams (100)));
        EXPECT_NEAR (plainValue (processor, "mix"), 70.0f, 1.0e-5f) << "the first child of a parameter counts";
        const auto xml = processor.parameters.copyState().createXml();
        EXPECT_NE (xml->getChildByAttribute ("id", "future99"), nullptr) << "a little unknown content stays";
        EXPECT_EQ (xml->getNumChildElements(), 11 + 100) << "one child per parameter";
    }

    {
        ParlottaAudioProcessor processor;
        // Half a million unknown parameters make a blob of more than 30 MiB.
        const auto huge = paramsAndJunk (unknownParams (500000));
        ASSERT_GT (huge.getSize(), 30u * 1024 * 1024);
        restore (processor, huge);
        EXPECT_NEAR (plainValue (processor, "mix"), 70.0f, 1.0e-5f);
        EXPECT_NEAR (plainValue (processor, "decay"), 4.0f, 1.0e-5f);
        EXPECT_EQ (processor.parameters.state["currentPreset"].toString(), "Dub Chamber");
        // The saved state stays under 2 KiB, so the unknown parameters were not kept.
        EXPECT_LT (saveState (processor).getSize(), 2048u);
    }

    {
        ParlottaAudioProcessor processor;
        // A preset name of 100000 characters and a 70000-character note attribute on an otherwise
        // empty root.
        restore (processor, blobFromText ("<Parlotta currentPreset=\"" + juce::String::repeatedString ("x", 100000)
                                          + "\" note=\"" + juce::String::repeatedString ("y", 70000) + "\"/>"));
        // The name is cut to 1024 characters, while the note is not kept at all.
        EXPECT_EQ (processor.parameters.state["currentPreset"].toString().length(), 1024);
        EXPECT_FALSE (processor.parameters.state.hasProperty ("note"));
    }
}
} // namespace
