/*
 * Drives a preset bar over a real preset model and checks after each step that the bar's name,
 * category and unsaved mark agree with the parameters, the project's current-preset property and
 * the user store file. PresetBarTruthTest supplies the bar, a scratch processor for finding what a
 * preset or snapshot holds, and untruths(), which turns every mismatch into text. PresetBarSession
 * keeps its own model of what the store should hold and what the A/B slots hold, takes random
 * steps through the test's helpers, and compares the store file with that model after each one.
 * The fixed cases each start from an empty store, a fresh editor and the first preset.
 */
#include "Presets/Bar/PresetBarTestSupport.h"
#include "Presets/Model/PresetExchangeFile.h"
#include "Presets/Model/PresetSnapshot.h"
#include "Presets/Model/UserPresetStore.h"

#include <map>
#include <optional>
#include <random>

// Whether the bar tells the truth about what is loaded, and whether any click throws a musician's work away.
namespace
{
using Zone = PresetBarZone;

// Normalised parameter values by parameter ID, as the parameters use them: a switch's value is on or off.
using Values = std::map<juce::String, float>;

// Converting each normalised value to its plain value and back snaps it to what the parameter can
// hold, so two settings that differ only within one step of a stepped parameter compare equal.
// Parameters that are not ranged are left out of the map.
Values valuesOf (const juce::AudioProcessorValueTreeState& parameters)
{
    Values values;

    for (auto* parameter : parameters.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = ranged->convertTo0to1 (ranged->convertFrom0to1 (ranged->getValue()));

    return values;
}

// Equal sizes plus every ID of a found in b means the two maps have the same keys, since map keys
// are unique. The tolerance absorbs float rounding from capturing and applying snapshots.
bool sameValues (const Values& a, const Values& b)
{
    if (a.size() != b.size())
        return false;

    for (const auto& [id, value] : a)
        if (const auto found = b.find (id); found == b.end() || std::abs (found->second - value) > 1.0e-5f)
            return false;

    return true;
}

// For failure messages: "id=value" pairs with four decimals, in the map's ID order, separated by
// spaces.
juce::String describe (const Values& values)
{
    juce::StringArray parts;

    for (const auto& [id, value] : values)
        parts.add (id + "=" + juce::String (value, 4));

    return parts.joinIntoString (" ");
}

bool isFactoryName (const juce::String& name) { return findFactoryPreset (name.toStdString()) != nullptr; }

// A user store file as older versions could leave it: names that today's bar refuses.
void writeStoreHolding (const std::vector<UserPreset>& presets)
{
    // Writes the store directly, bypassing the model's name checks, so a test can hold names that
    // saving would refuse, such as a factory preset's name.
    juce::XmlElement root ("UserPresets");

    for (const auto& preset : presets)
    {
        auto* element = root.createNewChildElement ("Preset");
        element->setAttribute ("name", preset.name);
        element->setAttribute ("state", preset.state);
    }

    writeStore (root.toString());
}

class PresetBarTruthTest : public PresetBarTest
{
public:
    // Every test starts with a bar whose questions go to the question log, so no alert windows
    // have to be waited for.
    PresetBarTruthTest() { makeBarAnsweringQuestions(); }

    // For the random sessions, which drive the bar from outside.
    using PresetBarTest::answerFileRequest;
    using PresetBarTest::click;
    using PresetBarTest::exchangeFile;
    using PresetBarTest::flushParametersToState;
    using PresetBarTest::manager;
    using PresetBarTest::processor;
    using PresetBarTest::questions;
    using PresetBarTest::system;

    // User presets follow the factory presets in the model's list, so index numFactory is the
    // first user preset and index minus numFactory is its position in the store; untruths and the
    // session both rely on this.
    static constexpr int numFactory = (int) factoryPresetTable.size();

    // What a preset holds, found by loading it into a processor of its own.
    Values factoryValues (int index)
    {
        // Loading into the scratch processor leaves the processor under test untouched, so asking
        // what a preset holds never changes the settings being checked.
        applyFactoryPreset (scratch.parameters, factoryPresetTable[(size_t) index]);
        return valuesOf (scratch.parameters);
    }

    Values snapshotValues (const juce::String& snapshot)
    {
        PresetSnapshot::apply (scratch.parameters, snapshot);
        return valuesOf (scratch.parameters);
    }

    // A snapshot of settings unlike any preset's.
    juce::String randomSnapshot (std::mt19937& random)
    {
        // Every parameter of the scratch processor gets an independent random normalised value
        // before the capture.
        for (auto* parameter : scratch.getParameters())
            parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));

        return PresetSnapshot::capture (scratch.parameters);
    }

    Values present() const { return valuesOf (processor.parameters); }

    // Reads the file afresh on each call, so it reports what was actually written rather than what
    // the model holds in memory.
    static std::vector<UserPreset> storeOnDisk() { return UserPresetStore (storeFile()).getPresets(); }

    int userIndexOf (const juce::String& name) const
    {
        // Starts at numFactory so that a user preset sharing a factory preset's name is found
        // instead of the factory entry.
        for (int i = numFactory; i < manager->getNumPresets(); ++i)
            if (manager->getPresetName (i) == name)
                return i;

        return -1;
    }

    // The editor closes and opens again: a new preset model and a new bar over the same parameters.
    void reopenEditor()
    {
        // The bar was built over *manager, so it is destroyed before the model it was given.
        bar.reset();
        manager.reset();
        manager = openEditor();
        makeBarAnsweringQuestions();
    }

    void restoreProject (const juce::MemoryBlock& project)
    {
        // The short loop lets queued change notifications reach the model and the bar before the
        // test looks at them.
        processor.setStateInformation (project.getData(), (int) project.getSize());
        runMessageLoop (1);
    }

    juce::MemoryBlock project()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // The request is copied and the log cleared before answering, because the answer can push a
    // new request (the bar asks again after a factory name); clearing afterwards would erase that
    // new question.
    void answerName (const juce::String& name)
    {
        ASSERT_FALSE (questions->nameRequests.empty());
        auto request = questions->nameRequests.back();
        questions->nameRequests.clear();
        request.onOk (name);
    }

    // Cleared before confirming for the same reason as answerName: the callback may log a new
    // question.
    void confirmLast()
    {
        ASSERT_FALSE (questions->confirmations.empty());
        auto confirmation = questions->confirmations.back();
        questions->confirmations.clear();
        confirmation.onConfirm();
    }

    // What the bar shows against what the parameters and the store hold; empty when all is true.
    juce::String untruths()
    {
        juce::StringArray found;
        const auto index = manager->getCurrentPresetIndex();
        const auto view = bar->view();
        const auto disk = storeOnDisk();

        // The model's user presets and the file must match in number; a mismatch means a save or
        // delete reached one but not the other.
        if ((int) disk.size() != manager->getNumUserPresets())
            found.add ("the list holds " + juce::String (manager->getNumUserPresets()) + " user presets, the store "
                       + juce::String ((int) disk.size()));

        if (index >= 0 && view.presetName != manager->getPresetName (index))
            found.add ("the bar shows \"" + view.presetName + "\" for preset " + juce::String (index));

        // With no current preset the bar must show neither a name nor a category.
        if (index < 0 && (view.presetName.isNotEmpty() || view.category.isNotEmpty()))
            found.add ("no preset is current, but the bar shows \"" + view.category + " " + view.presetName + "\"");

        // The name saved in the project must be the one the bar shows, or reopening the editor
        // would select a different preset.
        if (index >= 0 && currentPresetProperty() != manager->getPresetName (index))
            found.add ("the project names \"" + currentPresetProperty() + "\", the bar \""
                       + manager->getPresetName (index) + "\"");

        // An unmarked bar claims the parameters equal the current preset's stored values: factory
        // values come from the table, user values from the file entry at index minus numFactory.
        // The bounds check skips the comparison when the file is shorter than the list, a case
        // already reported as a count mismatch.
        if (! view.modified)
        {
            if (index < 0)
                found.add ("no preset is current, yet nothing is marked unsaved");
            else if (index < numFactory || index - numFactory < (int) disk.size())
            {
                const auto stored = index < numFactory ? factoryValues (index)
                                                       : snapshotValues (disk[(size_t) (index - numFactory)].state);

                if (! sameValues (stored, present()))
                    found.add ("no dot on \"" + manager->getPresetName (index) + "\", but the parameters hold "
                               + describe (present()) + " and the preset " + describe (stored));
            }
        }

        return found.joinIntoString ("; ");
    }

    // A second processor used only for reading presets and snapshots and for making random ones.
    ParlottaAudioProcessor scratch;
};

// Random sessions of clicks, host edits, host restores and reopened editors, with every answer a user could give
// to the bar's questions. After every step the bar must tell the truth, the store file must hold exactly what
// the clicks saved, and a step that loads nothing must leave the settings as they were.
class PresetBarSession
{
public:
    // File contents come from their own generator seeded from the session seed, so making them
    // does not draw from the step generator. Three valid exchange files are written, plus one
    // cut-off file whose empty name marks it as not a preset. The first project recorded gives
    // restoreProject something to choose from before any step records another.
    PresetBarSession (PresetBarTruthTest& testToUse, unsigned seed) : test (testToUse), random (seed)
    {
        std::mt19937 fileRandom (seed + 1000);

        for (const auto* name : { "Imported", "Cathedral", "Mine 1" })
        {
            const auto file = test.exchangeFile (juce::String (name) + ".qvpreset");
            const auto snapshot = test.randomSnapshot (fileRandom);
            EXPECT_TRUE (PresetExchangeFile::write (file, { name, snapshot }, "Parlotta"));
            importFiles.push_back ({ file, name, test.snapshotValues (snapshot) });
        }

        const auto broken = test.exchangeFile ("Broken.qvpreset");
        broken.replaceWithText ("<QuorvanePreset");
        importFiles.push_back ({ broken, {}, {} });
        projects.push_back (test.project());
    }

    // Runs the steps; stops at the first that breaks a rule and says which, after what.
    void run (int numSteps)
    {
        // The settings are taken before the step so a step that must keep them can be checked, and
        // all logs are cleared so each step sees only its own questions.
        for (int step = 0; step < numSteps; ++step)
        {
            const auto before = test.present();
            test.questions->nameRequests.clear();
            test.questions->confirmations.clear();
            test.system->fileRequests.clear();

            const auto keptSettings = takeRandomStep();
            runMessageLoop (1);

            auto problems = test.untruths();

            if (const auto stored = expectedStoreDifference(); stored.isNotEmpty())
                problems += "; " + stored;

            // Only steps that load nothing are held to this; loads, host edits and restores change
            // the settings on purpose.
            if (keptSettings && ! sameValues (before, test.present()))
                problems += "; the settings changed from " + describe (before) + " to " + describe (test.present());

            if (problems.isNotEmpty())
            {
                ADD_FAILURE() << "step " << step << ": " << problems << "\nafter: " << history.joinIntoString (", ");
                return;
            }

            // Trimmed only after a step that passes, so a failure message shows up to twelve
            // earlier notes plus the failing step's own.
            history.removeRange (0, history.size() - 12);
        }
    }

private:
    struct ExpectedPreset
    {
        juce::String name;
        Values values;
    };

    struct ImportFile
    {
        juce::File file;
        juce::String name; // empty: not a preset file
        Values values;
    };

    // As the chooser answers, without waiting for the message loop.
    void answerFileRequest (const juce::File& file) { test.system->fileRequests.back().onChosen (file); }

    // Returns 0 to count - 1 inclusive; count must be at least 1.
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }
    bool chance (double probability) { return std::bernoulli_distribution (probability) (random); }

    int current() const { return test.manager->getCurrentPresetIndex(); }
    bool currentIsUser() const { return current() >= PresetBarTruthTest::numFactory; }

    // User values come from the session's own model of the store rather than the file, so a store
    // that drifted is still caught by expectedStoreDifference.
    Values storedValuesOfCurrent()
    {
        return currentIsUser() ? expected[(size_t) (current() - PresetBarTruthTest::numFactory)].values
                               : test.factoryValues (current());
    }

    int expectedIndexOf (const juce::String& name) const
    {
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i].name == name)
                return (int) i;

        return -1;
    }

    // Takes one step; returns whether it must keep the present settings.
    bool takeRandomStep()
    {
        // One step in ten first records the present project, giving later restores a mix of older
        // and newer states.
        if (chance (0.1))
            projects.push_back (test.project());

        // Thirteen outcomes: host edits take two of them (case 0 and the default), the rest one
        // each. Arrow, menu, import, snapshot and restore steps return false because they may load
        // other settings; reopening must keep them.
        switch (pick (13))
        {
            case 0: return hostEdit();
            // The comma operator notes the step, clicks, then yields false.
            case 1: return note ("arrow"), test.click (chance (0.5) ? Zone::nextPreset : Zone::previousPreset), false;
            case 2: return note ("menu"), test.manager->loadPreset (pick (test.manager->getNumPresets())), false;
            case 3: return save();
            case 4: return saveAs();
            case 5: return copy();
            case 6: return remove();
            case 7: return import();
            case 8: return exportPreset();
            case 9: return snapshot();
            case 10: return restoreProject();
            // The session's slot model starts over with the new bar.
            case 11: return note ("reopen"), test.reopenEditor(), forgetSlots(), true;
            default: return hostEdit();
        }
    }

    void note (const juce::String& what) { history.add (what); }

    // Flushing keeps the parameter state in line with the edit, as the project and the model would
    // see it from a host.
    bool hostEdit()
    {
        auto* parameter = test.processor.getParameters()[pick (test.processor.getParameters().size())];
        parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
        test.flushParametersToState();
        note ("host edit");
        return false;
    }

    // On a user preset, save overwrites that entry with the present settings without asking, so
    // the model is updated before the click. On a factory preset or none, save asks for a name and
    // is answered like save as.
    bool save()
    {
        note ("SAVE");
        const auto values = test.present();

        if (currentIsUser())
        {
            expected[(size_t) (current() - PresetBarTruthTest::numFactory)].values = values;
            test.click (Zone::save);
        }
        else
        {
            test.click (Zone::save);
            answerNameQuestions (values);
        }

        return true;
    }

    bool saveAs()
    {
        note ("SAVE AS");
        const auto values = test.present();
        test.click (Zone::saveAs);
        answerNameQuestions (values);
        return true;
    }

    // Copy stores the current preset's stored values, not the present edits, as the fixed case
    // "copying keeps unsaved edits" shows. Without a preset nothing is expected; if the bar asks
    // for a name anyway, that is only noted.
    bool copy()
    {
        note ("COPY");
        const auto hadPreset = current() >= 0;
        const auto values = hadPreset ? storedValuesOfCurrent() : Values();
        test.click (Zone::copy);

        if (! hadPreset && ! test.questions->nameRequests.empty())
            history.add ("(COPY without a preset asked for a name)");

        if (hadPreset)
            answerNameQuestions (values);

        return true;
    }

    // The index is read before the click because deleting changes the current preset. Three times
    // in ten the confirmation is left unanswered, which must change nothing; a factory index
    // removes nothing from the model.
    bool remove()
    {
        note ("DELETE");
        const auto index = current();
        test.click (Zone::deletePreset);

        if (test.questions->confirmations.empty() || chance (0.3))
            return true;

        note ("yes");
        test.confirmLast();

        if (index >= PresetBarTruthTest::numFactory)
            expected.erase (expected.begin() + (index - PresetBarTruthTest::numFactory));

        return true;
    }

    // A fifth of imports are cancelled. The cut-off file, or any import that does not add exactly
    // one preset, leaves the model as it was; a successful import loads the preset, so the
    // settings may change.
    bool import()
    {
        test.click (Zone::importPreset);

        if (test.system->fileRequests.empty())
            return note ("IMPORT asked nothing"), true;

        if (chance (0.2))
        {
            note ("IMPORT cancelled");
            answerFileRequest ({});
            return true;
        }

        const auto& file = importFiles[(size_t) pick ((int) importFiles.size())];
        note ("IMPORT " + file.file.getFileName());
        const auto numBefore = test.manager->getNumPresets();
        answerFileRequest (file.file);

        if (file.name.isEmpty() || test.manager->getNumPresets() != numBefore + 1)
            return true;

        // The imported preset keeps its name where it is free, and takes a number after it where not.
        const auto name = test.manager->getPresetName (numBefore);
        // An unexpected name is only noted; the model takes whatever name the list shows, and
        // expectedStoreDifference then checks the file against it.
        if (name != file.name && ! name.startsWith (file.name + " ("))
            history.add ("(imported as \"" + name + "\")");

        expected.push_back ({ name, file.values });
        return false;
    }

    // Seven exports in ten write a file, the rest cancel; neither may touch the store or the
    // settings.
    bool exportPreset()
    {
        test.click (Zone::exportPreset);

        if (! test.system->fileRequests.empty())
            answerFileRequest (chance (0.7) ? test.exchangeFile ("Exported.qvpreset") : juce::File());

        note ("EXPORT");
        return true;
    }

    // A and B as a musician compares two settings: the slot left keeps the settings it had, the slot clicked
    // brings back what it holds (or takes the present settings when empty). Alt-click copies the active slot
    // into the other.
    bool snapshot()
    {
        // Example: A is active holding X and B is empty; clicking B stores X in A, B takes X too,
        // and B becomes active. Clicking the active slot changes nothing. An alt-click with a slot
        // active copies the present settings into the other slot.
        const auto slot = pick (2);
        const auto zone = slot == 0 ? Zone::snapshotA : Zone::snapshotB;

        if (chance (0.2))
        {
            note (juce::String ("alt-click ") + (slot == 0 ? "A" : "B"));
            test.click (zone, juce::ModifierKeys::altModifier);

            if (activeSlot >= 0)
                slots[(size_t) (1 - activeSlot)] = test.present();

            return true;
        }

        note (slot == 0 ? "A" : "B");
        const auto present = test.present();
        test.click (zone);

        if (slot == activeSlot)
            return true;

        if (activeSlot >= 0)
            slots[(size_t) activeSlot] = present;

        activeSlot = slot;

        if (! slots[(size_t) slot].has_value())
        {
            slots[(size_t) slot] = present;
            return true;
        }

        // A slot that brings back other values is only noted here; whether the bar then tells the
        // truth is what untruths checks after the step.
        if (! sameValues (*slots[(size_t) slot], test.present()))
            history.add ("(the slot brought back " + describe (test.present()) + ", not "
                         + describe (*slots[(size_t) slot]) + ")");

        return false;
    }

    void forgetSlots()
    {
        slots = {};
        activeSlot = -1;
    }

    // Restores any recorded project, old or new, the way a host does when it reloads a session.
    bool restoreProject()
    {
        note ("host restores a project");
        test.restoreProject (projects[(size_t) pick ((int) projects.size())]);
        return false;
    }

    // Answers the name question of the last click, and whatever the bar asks after it, as a user might: cancel, a
    // new name, the name of a user preset or a factory preset, nothing, or the name offered.
    void answerNameQuestions (const Values& valuesToSave)
    {
        // Up to four rounds, because a factory name makes the bar ask again. A blank name is
        // dropped by FakeQuestions before it reaches the bar, and answerName has cleared the log,
        // so the loop then ends.
        for (int round = 0; round < 4 && ! test.questions->nameRequests.empty(); ++round)
        {
            const auto offered = test.questions->nameRequests.back().defaultText;
            juce::String name;

            switch (pick (6))
            {
                case 0:
                    note ("cancel");
                    test.questions->nameRequests.clear();
                    return;
                case 1: name = "Mine " + juce::String (++namesMade); break;
                case 2:
                    name = expected.empty() ? "Mine 1" : expected[(size_t) pick ((int) expected.size())].name;
                    break;
                case 3: name = factoryPresetTable[(size_t) pick ((int) factoryPresetTable.size())].name; break;
                case 4: name = "  "; break;
                default: name = offered; break;
            }

            note ("name \"" + name + "\"");
            test.answerName (name);
            name = name.trim();

            // Empty and factory names save nothing; any repeated question is taken in the next
            // round.
            if (name.isEmpty() || isFactoryName (name))
                continue;

            // An existing name makes the bar ask before replacing; seven times in ten the answer
            // is yes and the entry keeps its place with the new values, otherwise the model stays
            // as it was.
            if (const auto existing = expectedIndexOf (name); existing >= 0)
            {
                if (! test.questions->confirmations.empty() && chance (0.7))
                {
                    note ("replace");
                    test.confirmLast();
                    expected[(size_t) existing].values = valuesToSave;
                }

                return;
            }

            // A new name is appended, as expectedStoreDifference compares names in order.
            expected.push_back ({ name, valuesToSave });
            return;
        }
    }

    // How the store file differs from what the steps saved; empty when it holds just that.
    juce::String expectedStoreDifference()
    {
        // Names are compared first, in order, then the values of each entry by position; the first
        // difference is reported.
        const auto disk = PresetBarTruthTest::storeOnDisk();
        juce::StringArray names, expectedNames;

        for (const auto& preset : disk)
            names.add (preset.name);

        for (const auto& preset : expected)
            expectedNames.add (preset.name);

        if (names != expectedNames)
            return "the store holds [" + names.joinIntoString (", ") + "], the steps saved ["
                   + expectedNames.joinIntoString (", ") + "]";

        for (size_t i = 0; i < disk.size(); ++i)
            if (! sameValues (test.snapshotValues (disk[i].state), expected[i].values))
                return "the store holds other values for \"" + disk[i].name + "\"";

        return {};
    }

    PresetBarTruthTest& test;
    std::mt19937 random;
    // Mirrors the store file entry by entry, in the same order.
    std::vector<ExpectedPreset> expected;
    std::vector<ImportFile> importFiles;
    std::vector<juce::MemoryBlock> projects;
    // An empty optional is a slot that has never been clicked; activeSlot is -1 until a plain
    // click.
    std::array<std::optional<Values>, 2> slots;
    int activeSlot = -1;
    // Starts at 1 so the first made-up name is "Mine 2", leaving "Mine 1" to the import file and
    // the fallback in answerNameQuestions.
    int namesMade = 1;
    juce::StringArray history;
};

// Each seed gets an empty store and a fresh editor, then a thousand steps; the first broken rule
// ends that seed's session.
TEST_F (PresetBarTruthTest, RandomSessionsKeepTheBarTruthfulAndLoseNothing)
{
    for (const unsigned seed : { 11u, 12u, 13u })
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        storeFolder().deleteRecursively();
        reopenEditor();
        PresetBarSession (*this, seed).run (1000);
    }
}

// Each case was a way, found by trying the bar as a musician would, in which the bar showed one preset's name over
// other settings or a click threw work away.
TEST_F (PresetBarTruthTest, NoClickHidesAnEditOrThrowsOneAway)
{
    struct Case
    {
        const char* what;
        std::function<void()> run;
    };

    // Each case runs from an empty store, a fresh editor and preset 0, as set up by the loop
    // below.
    const Case cases[] {
        { "importing applies the imported preset, so saving cannot overwrite it with other settings",
          [this]
          {
              std::mt19937 random (1);
              const auto file = exchangeFile ("Drum Room.qvpreset");
              const auto imported = randomSnapshot (random);
              ASSERT_TRUE (PresetExchangeFile::write (file, { "Drum Room", imported }, "Parlotta"));
              // A factory preset is current before the import, so a save afterwards would expose
              // the factory settings if the import had not applied the imported ones.
              manager->loadPreset (7);

              click (Zone::importPreset);
              answerFileRequest (file);
              EXPECT_EQ (untruths(), "");

              click (Zone::save);
              ASSERT_EQ (storeOnDisk().size(), 1u);
              EXPECT_EQ (storeOnDisk()[0].name, "Drum Room (2)");
              EXPECT_TRUE (sameValues (snapshotValues (storeOnDisk()[0].state), snapshotValues (imported)));
          } },
        { "deleting the current preset does not put the neighbour's name over its settings",
          [this]
          {
              // Second is current when deleted; the settings must stay at decay 2, and the save
              // that follows finds no current preset, so its name question is dropped and the
              // store keeps only First at decay 1.
              setPlain ("decay", 1.0f);
              ASSERT_TRUE (manager->saveAsNewPreset ("First"));
              setPlain ("decay", 2.0f);
              ASSERT_TRUE (manager->saveAsNewPreset ("Second"));

              click (Zone::deletePreset);
              confirmLast();
              EXPECT_EQ (untruths(), "");
              EXPECT_FLOAT_EQ (plain ("decay"), 2.0f) << "the settings stay";

              click (Zone::save);
              questions->nameRequests.clear();
              ASSERT_EQ (storeOnDisk().size(), 1u);
              EXPECT_FLOAT_EQ (snapshotValues (storeOnDisk()[0].state)["decay"],
                               processor.parameters.getParameter ("decay")->convertTo0to1 (1.0f));
          } },
        { "a new editor on an edited preset shows the edit",
          [this]
          {
              ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
              setPlain ("mix", 12.0f);
              flushParametersToState();
              reopenEditor();
              EXPECT_TRUE (bar->view().modified);
              EXPECT_EQ (bar->view().presetName, "Mine");
          } },
        { "copying keeps unsaved edits",
          [this]
          {
              manager->loadPreset (7);
              setPlain ("decay", 3.0f);
              click (Zone::copy);
              answerName ("Cathedral (Copy)");
              EXPECT_FLOAT_EQ (plain ("decay"), 3.0f);
              EXPECT_EQ (untruths(), "");
              ASSERT_EQ (storeOnDisk().size(), 1u);
              EXPECT_TRUE (sameValues (snapshotValues (storeOnDisk()[0].state), factoryValues (7)))
                  << "the stored version is copied";
          } },
        { "A and B alternate between two settings",
          [this]
          {
              // A takes preset 0's settings, B takes the same, and the mix edit then lives in B;
              // alternating must bring back preset 0's mix for A and the edit for B.
              manager->loadPreset (0);
              click (Zone::snapshotA);
              click (Zone::snapshotB);
              setPlain ("mix", 10.0f);

              for (const auto& [slot, mix] :
                   { std::pair { Zone::snapshotA, 71.6f }, std::pair { Zone::snapshotB, 10.0f },
                     std::pair { Zone::snapshotA, 71.6f }, std::pair { Zone::snapshotB, 10.0f } })
              {
                  click (slot);
                  EXPECT_NEAR (plain ("mix"), mix, 0.01f) << (slot == Zone::snapshotA ? "A" : "B");
              }
          } },
        { "saving as the name of a user preset replaces it, after asking",
          [this]
          {
              setPlain ("decay", 1.0f);
              ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
              setPlain ("decay", 2.0f);

              click (Zone::saveAs);
              answerName ("Mine");
              ASSERT_EQ (questions->confirmations.size(), 1u);
              EXPECT_EQ (questions->confirmations[0].message,
                         "A user preset named \"Mine\" already exists. Replace it?");
              EXPECT_EQ (storeOnDisk().size(), 1u) << "nothing is written before the answer";
              confirmLast();

              ASSERT_EQ (storeOnDisk().size(), 1u);
              EXPECT_FLOAT_EQ (snapshotValues (storeOnDisk()[0].state)["decay"],
                               processor.parameters.getParameter ("decay")->convertTo0to1 (2.0f));
              EXPECT_EQ (untruths(), "");
          } },
        { "delete looks disabled where it cannot act, and does nothing",
          [this]
          {
              // The brightest pixel in the delete area stands in for how enabled the caption
              // looks; on a factory preset it must be under sixty percent of its brightness on a
              // user preset.
              const auto deleteCaptionBrightness = [this]
              {
                  const auto image = bar->createComponentSnapshot (bar->getLocalBounds());
                  const auto area =
                      PresetBarLayout::forSize (bar->getWidth(), bar->getHeight()).area (Zone::deletePreset);
                  float brightest = 0.0f;

                  for (int y = area.getY(); y < area.getBottom(); ++y)
                      for (int x = area.getX(); x < area.getRight(); ++x)
                          brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());

                  return brightest;
              };

              ASSERT_TRUE (manager->saveAsNewPreset ("Mine"));
              const auto onUserPreset = deleteCaptionBrightness();
              manager->loadPreset (7);
              const auto onFactoryPreset = deleteCaptionBrightness();

              EXPECT_LT (onFactoryPreset, 0.6f * onUserPreset);
              click (Zone::deletePreset);
              EXPECT_TRUE (questions->confirmations.empty());
          } },
        { "a new editor after save as shows the saved preset",
          [this]
          {
              setPlain ("decay", 8.0f);
              click (Zone::saveAs);
              answerName ("Mine");
              EXPECT_EQ (currentPresetProperty(), "Mine");

              reopenEditor();
              EXPECT_EQ (bar->view().presetName, "Mine");
              EXPECT_FALSE (bar->view().modified);
              EXPECT_EQ (untruths(), "");
          } },
        { "no new user preset takes a factory name or none, and old stores that hold such names still work",
          [this]
          {
              // Empty, blank and factory names are refused by the model itself, and nothing
              // reaches the file.
              EXPECT_FALSE (manager->saveAsNewPreset (""));
              EXPECT_FALSE (manager->saveAsNewPreset ("  "));
              EXPECT_FALSE (manager->saveAsNewPreset ("Cathedral"));
              EXPECT_TRUE (storeOnDisk().empty());

              click (Zone::saveAs);
              answerName ("Cathedral");
              EXPECT_TRUE (storeOnDisk().empty());
              ASSERT_EQ (questions->nameRequests.size(), 1u) << "the bar asks for another name";
              EXPECT_EQ (questions->nameRequests[0].prompt,
                         "\"Cathedral\" is the name of a factory preset. Preset name:");

              std::mt19937 random (2);
              const auto userCathedral = randomSnapshot (random);
              bar.reset();
              manager.reset();
              // A store as older versions could leave it, with a user preset named like a factory
              // one. The project's values then decide which of the two the name means: the user
              // entry at numFactory, or factory preset 7.
              writeStoreHolding ({ { "Cathedral", userCathedral } });

              PresetSnapshot::apply (processor.parameters, userCathedral);
              processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Cathedral", nullptr);
              reopenEditor();
              EXPECT_EQ (manager->getCurrentPresetIndex(), numFactory) << "the project's values are the user preset's";
              EXPECT_FALSE (bar->view().modified);
              EXPECT_EQ (untruths(), "");

              manager->loadPreset (7);
              processor.parameters.state.setProperty (PluginState::currentPresetProperty, "Cathedral", nullptr);
              reopenEditor();
              EXPECT_EQ (manager->getCurrentPresetIndex(), 7) << "the project's values are the factory preset's";
              EXPECT_EQ (untruths(), "");
          } },
    };

    // Each case starts from an empty store folder, a new editor and preset 0, so no case sees
    // another's presets.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        storeFolder().deleteRecursively();
        reopenEditor();
        manager->loadPreset (0);
        c.run();
    }
}
} // namespace
