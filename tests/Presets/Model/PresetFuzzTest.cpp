/*
 * Feeds thousands of randomly damaged copies of a good user preset store and a good exchange file
 * to PresetManager and checks what it does with them. A seeded Mutator makes one to four random
 * edits per copy. contentOf and writeBytes move raw bytes, so embedded nulls and invalid UTF-8
 * reach the files unchanged. The test first builds the good inputs by saving two presets and
 * exporting one. It then runs one loop over mutated stores and one over mutated imports, checking
 * names and parameter ranges, and checking that the bytes on disk are left as they were.
 */
#include "Presets/Model/PresetTestSupport.h"

#include <random>

namespace
{
using PresetFuzzTest = PresetTest;

// Its only source of randomness is the mt19937 it owns, so one seed always yields the same
// sequence of mutations.
class Mutator
{
public:
    explicit Mutator (std::uint32_t seed) : rng (seed) {}

    std::string mutate (std::string text)
    {
        // The emptiness check matters: on empty text the index range below would become (0, -1).
        for (int edits = randomInt (1, 4); edits > 0 && ! text.empty(); --edits)
        {
            const auto at = (size_t) randomInt (0, (int) text.size() - 1);
            const auto length = (size_t) randomInt (1, 64);

            // Six kinds of edit: overwrite one byte with any value, erase up to 64 bytes, insert a
            // copy of up to 256 bytes taken from elsewhere in the text, insert a token, truncate
            // at the index, or upper-case one byte.
            switch (randomInt (0, 5))
            {
                case 0: text[at] = (char) randomInt (0, 255); break;
                case 1: text.erase (at, length); break;
                case 2:
                    // std::string::substr clamps the count to the end, so a source index near the
                    // end copies fewer bytes.
                    text.insert (at, text.substr ((size_t) randomInt (0, (int) text.size() - 1), length * 4));
                    break;
                case 3: text.insert (at, tokens[(size_t) randomInt (0, (int) tokens.size() - 1)]); break;
                // When at is 0 the text becomes empty, and the loop condition ends the edits.
                case 4: text.resize (at); break;
                default: text[at] = (char) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) text[at]); break;
            }
        }

        return text;
    }

private:
    // Both bounds are inclusive, so randomInt (0, 5) picks among six cases.
    int randomInt (int lowest, int highest) { return std::uniform_int_distribution<int> (lowest, highest) (rng); }

    std::mt19937 rng;
    // Markup, references, broken UTF-8 and odd numbers, as they appear in the files and in the escaped snapshots.
    const std::vector<std::string> tokens {
        "<",
        ">",
        "/>",
        "\"",
        "'",
        "&",
        "&#",
        "&#x110000;",
        "&#0;",
        "&amp;",
        "&lt;",
        "&quot;",
        "<!--",
        "-->",
        "<![CDATA[",
        "]]>",
        "<?",
        "?>",
        "<!DOCTYPE a [<!ENTITY e \"&e;\">]>",
        "&e;",
        "\xc0\x80",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
        "\xff",
        std::string (1, '\0'),
        "nan",
        "-1e39",
        "1e39",
        "&lt;PARAM id=&quot;decay&quot; value=&quot;nan&quot;/&gt;",
        juce::String::repeatedString ("<a>", 50).toStdString(),
        juce::String::repeatedString ("&lt;a&gt;", 5000).toStdString(),
    };
};

// Reads the file as raw bytes rather than as text, so the comparisons against stored content catch
// any change at the byte level.
std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
}

// Streams the iteration into each failure, so with the fixed seed the failing mutation can be
// regenerated.
void expectParametersFiniteAndInRange (ParlottaAudioProcessor& processor, int iteration)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto plain = processor.parameters.getRawParameterValue (ranged->getParameterID())->load();
        ASSERT_TRUE (std::isfinite (plain)) << iteration << " " << ranged->getParameterID();
        ASSERT_GE (plain, ranged->getNormalisableRange().start) << iteration;
        ASSERT_LE (plain, ranged->getNormalisableRange().end) << iteration;
    }
}

// Mutations of a good store and of a good exchange file: reading them never crashes, never changes the store,
// only brings in presets with names, and loading what was read leaves every parameter finite and in range.
// Seeded, so a failure can be replayed.
TEST_F (PresetFuzzTest, ThousandsOfDamagedStoreAndExchangeFilesAreReadSafely)
{
    {
        // This manager lives only for the block, and is destroyed before the good store is read
        // back from disk.
        auto seedManager = std::make_unique<PresetManager> (processor.parameters, processor.stateLock, "Parlotta");
        setPlain ("decay", 1.0f);
        seedManager->saveAsNewPreset ("Plain");
        setPlain ("mix", 12.0f);
        // Characters special to XML plus a two-byte UTF-8 letter, so the good files already hold
        // escaped text for the mutations to break.
        seedManager->saveAsNewPreset ("Odd <&\"'> \xc3\xa9 name");
        ASSERT_TRUE (seedManager->exportPreset (1, exchangeFile ("seed.qvpreset")));
    }
    const auto goodStore = contentOf (storeFile());
    const auto goodExchangeFile = contentOf (exchangeFile ("seed.qvpreset"));
    Mutator mutator (20240611);

    // Each iteration mutates the good store afresh rather than the previous mutant, so damage
    // never exceeds four edits.
    for (int iteration = 0; iteration < 2000; ++iteration)
    {
        const auto storeContent = mutator.mutate (goodStore);
        writeBytes (storeFile(), storeContent);

        PresetManager manager (processor.parameters, processor.stateLock, "Parlotta");
        // Loads at most three presets per iteration; a store that yielded none loads nothing.
        for (int index = 0; index < std::min (manager.getNumUserPresets(), 3); ++index)
        {
            ASSERT_TRUE (manager.getPresetName (index).isNotEmpty()) << iteration;
            manager.loadPreset (index);
            expectParametersFiniteAndInRange (processor, iteration);
        }

        // Reading and loading must leave even a damaged store byte for byte as written.
        ASSERT_EQ (contentOf (storeFile()), storeContent) << iteration;
    }

    // Puts the good store back, so every import iteration starts from its two user presets.
    writeBytes (storeFile(), goodStore);
    PresetManager manager (processor.parameters, processor.stateLock, "Parlotta");
    const auto importFile = exchangeFile ("mutated.qvpreset");

    for (int iteration = 0; iteration < 2000; ++iteration)
    {
        writeBytes (importFile, mutator.mutate (goodExchangeFile));

        // A successful import adds a third user preset. Deleting it again afterwards is what lets
        // the store still equal goodStore below.
        if (manager.importPreset (importFile) == PresetManager::ImportResult::imported)
        {
            ASSERT_EQ (manager.getNumUserPresets(), 3) << iteration;
            ASSERT_TRUE (manager.getCurrentPresetName().isNotEmpty()) << iteration;
            manager.loadPreset (2);
            expectParametersFiniteAndInRange (processor, iteration);
            manager.deleteUserPreset (2);
        }

        // This also holds for rejected imports, which must not touch the list or the file.
        ASSERT_EQ (manager.getNumUserPresets(), 2) << iteration;
        ASSERT_EQ (contentOf (storeFile()), goodStore) << iteration;
    }
}
} // namespace
