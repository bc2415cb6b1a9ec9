/*
 * Fuzzes setStateInformation with seeded random blobs built from, or modelled on, a valid saved
 * state. The first loop builds 3000 blobs that must be rejected outright, with every normalised
 * value unchanged afterwards. The second loop makes 3000 mutations of the valid blob, which may be
 * accepted but must leave each plain value finite and inside its range. The fixed seed makes any
 * failure replay exactly.
 */
#include "Processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Values in getParameters order, so two vectors compare position by position.
std::vector<float> normalisedValues (ParlottaAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back (p->getValue());
    return values;
}

// Reads each value in plain units and checks it against the start and end of the parameter's
// normalisable range; the cast expects every parameter to be a ranged one.
void expectFiniteAndInRange (ParlottaAudioProcessor& processor, const std::string& what)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto plain = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
        const auto& range = ranged->getNormalisableRange();
        ASSERT_TRUE (std::isfinite (plain)) << what << ": " << ranged->getParameterID();
        ASSERT_GE (plain, range.start) << what << ": " << ranged->getParameterID();
        ASSERT_LE (plain, range.end) << what << ": " << ranged->getParameterID();
    }
}

// A blob header of the magic and a length as two 32-bit integers written through
// MemoryOutputStream, eight bytes in all.
juce::MemoryBlock header (juce::uint32 magic, juce::uint32 length)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.flush();
    return blob;
}

// Blobs that a restore must ignore completely, and mutations of a valid blob that may be accepted but must
// leave every parameter finite and in range. Seeded, so a failure can be replayed.
TEST (PluginStateFuzz, ThousandsOfBadBlobsNeverCrashOrCorruptParameters)
{
    ParlottaAudioProcessor processor;
    // Decay and character are moved off their defaults, so a restore that fell back to defaults
    // would change the values compared below.
    processor.parameters.getParameter ("decay")->setValueNotifyingHost (0.3f);
    processor.parameters.getParameter ("character")->setValueNotifyingHost (0.0f);

    juce::MemoryBlock good;
    processor.getStateInformation (good);
    const auto before = normalisedValues (processor);

    std::mt19937 rng (20261213);
    auto randomInt = [&] (int lo, int hi)
    {
        return std::uniform_int_distribution<int> (lo, hi) (rng);
    };

    // Must be ignored: no magic, too short, non-positive length, random bytes, well-formed XML with other roots.
    for (int i = 0; i < 3000; ++i)
    {
        juce::MemoryBlock blob;
        // Five kinds of blob in rotation, chosen by i modulo 5.
        switch (i % 5)
        {
            // At most eight bytes: the header alone or less, with no text behind it.
            case 0: blob.setSize ((size_t) randomInt (0, 8)); break;
            case 1:
                blob.setSize ((size_t) randomInt (9, 400));
                for (size_t b = 0; b < blob.getSize(); ++b)
                    blob[b] = (char) randomInt (0, 255);
                // If the random bytes happen to start with the valid magic, the first byte is
                // changed so the blob stays invalid.
                if (juce::ByteOrder::littleEndianInt (blob.getData()) == 0x21324356)
                    blob[0] = 'x';
                break;
            case 2:
                // A valid magic with a length that is zero or negative when read as a signed
                // integer, followed by the good blob's text.
                blob = header (0x21324356, (juce::uint32) randomInt (std::numeric_limits<int>::min(), 0));
                blob.append (static_cast<const char*> (good.getData()) + 8, good.getSize() - 8);
                break;
            case 3:
            {
                static const char* roots[] { "Parlot", "Parlotta2", "PARAM", "UserPresets", "QuorvanePreset", "x" };
                // The closing tag is always roots[0], so only when the opening tag is also
                // roots[0] is the text well-formed, and even then its root is not the plug-in's.
                const auto text = juce::String ("<") + roots[randomInt (0, 5)] + "><PARAM id=\"decay\" value=\""
                                  + juce::String (randomInt (-50, 50)) + "\"/></" + roots[0] + ">";
                blob = header (0x21324356, (juce::uint32) text.getNumBytesAsUTF8());
                blob.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
                break;
            }
            default:
                blob = good;
                // XOR with a non-zero value always changes one of the four magic bytes.
                static_cast<char*> (blob.getData())[randomInt (0, 3)] ^= (char) randomInt (1, 255);
                break;
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        ASSERT_EQ (normalisedValues (processor), before) << "ignored blob " << i;
    }

    // May be accepted: byte flips, truncations and oversized lengths of the good blob.
    for (int i = 0; i < 3000; ++i)
    {
        auto blob = good;
        const int flips = randomInt (1, 8);
        for (int f = 0; f < flips; ++f)
            static_cast<char*> (blob.getData())[randomInt (8, (int) blob.getSize() - 1)] = (char) randomInt (0, 255);

        // One third of the blobs are also truncated to between 9 bytes and their full size;
        // another third get a random positive length, usually larger than the data.
        if (i % 3 == 1)
            blob.setSize ((size_t) randomInt (9, (int) blob.getSize()));
        else if (i % 3 == 2)
            static_cast<juce::uint32*> (blob.getData())[1] =
                (juce::uint32) randomInt (1, std::numeric_limits<int>::max());

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        expectFiniteAndInRange (processor, "mutated blob " + std::to_string (i));
    }
}
} // namespace
