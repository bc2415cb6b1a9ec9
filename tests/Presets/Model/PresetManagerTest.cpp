/*
 * Tests PresetManager against the factory preset table, the processor's parameter state tree and a
 * user preset store. It covers loading rows into parameters, choosing the current preset on
 * reopening from the name stored in the tree, the modified flag, and change broadcasts. Tests use
 * the PresetTest fixture's processor or fresh ones, build managers with makeManager or openEditor,
 * and drive them with setPlain, flushParametersToState and the message loop. Order matters: the
 * tree takes parameter values on a timer, so broadcasts and some checks hold only after a flush or
 * letParameterTreesCatchUp.
 */
#include "Presets/Model/PresetSnapshot.h"
#include "Presets/Model/PresetTestSupport.h"

#include <thread>

namespace
{
using PresetManagerTest = PresetTest;

TEST_F (PresetManagerTest, EveryFactoryPresetWritesItsElevenValues)
{
    auto manager = makeManager();
    ASSERT_EQ (manager->getNumFactoryPresets(), 30);
    ASSERT_EQ (manager->getNumPresets(), 30);

    for (int index = 0; index < 30; ++index)
    {
        const auto& row = factoryPresetTable[(size_t) index];
        // Moves three parameters off their usual values before each load, so a row whose value the
        // load skipped shows up as a mismatch wherever the row holds a different value.
        setPlain ("vu", 1.0f);
        setPlain ("power", 0.0f);
        setPlain ("predelay", 50.0f);

        manager->loadPreset (index);

        EXPECT_EQ (manager->getPresetName (index), row.name);
        // Compares each row's id/value pairs in plain units with a tolerance of 1e-4.
        for (const auto& [id, value] : parameterValuesOf (row))
            EXPECT_NEAR (plain (id), value, 1.0e-4f) << row.name << " " << id;
    }
}

// Rows whose columns all differ, so that a value written to the wrong parameter shows.
TEST_F (PresetManagerTest, FactoryValuesReachTheRightParameters)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> values;
    };
    const Case cases[] {
        { "Tight Plate",
          { { "input", 0 },
            { "decay", 1.8f },
            { "tone", 50 },
            { "spread", 85 },
            { "mix", 45 },
            { "cut80", 3 },
            { "character", 0 } } },
        { "Guitar Spring",
          { { "decay", 2.6f }, { "tone", 45 }, { "spread", 60 }, { "mix", 40 }, { "cut80", 1 }, { "character", 1 } } },
        { "Driven Tube",
          { { "input", 8 }, { "decay", 6.53f }, { "tone", 65 }, { "mix", 60 }, { "output", 0 }, { "predelay", 0 } } },
        { "Default",
          { { "decay", 6.53f },
            { "tone", 73.6f },
            { "spread", 100 },
            { "mix", 71.6f },
            { "cut80", 3 },
            { "vu", 0 },
            { "power", 1 } } },
    };

    auto manager = makeManager();

    for (const auto& c : cases)
    {
        const auto* row = findFactoryPreset (c.name);
        ASSERT_NE (row, nullptr) << c.name;
        // The pointer difference is the row's position in the table. The first test shows that
        // position is also the manager's index, since factory presets come first.
        manager->loadPreset ((int) (row - factoryPresetTable.data()));

        for (const auto& [id, value] : c.values)
            EXPECT_NEAR (plain (id), value, 1.0e-4f) << c.name << " " << id;
    }

    // The lookup is case-sensitive: only the exact spelling finds row 7.
    EXPECT_EQ (findFactoryPreset ("cathedral"), nullptr);
    EXPECT_EQ (findFactoryPreset ("Cathedral"), &factoryPresetTable[7]);
}

// An instance at its first values starts from "Default"; values the host set before the editor ever opened are
// kept, as settings of no preset.
TEST_F (PresetManagerTest, FirstOpeningLoadsDefaultUnlessTheHostSetValues)
{
    auto manager = openEditor();

    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
    EXPECT_EQ (manager->getCurrentPresetName(), "Default");
    // The chosen name is also written into the state tree's current preset property.
    EXPECT_EQ (currentPresetProperty(), "Default");
    EXPECT_FALSE (manager->isCurrentPresetModified());
    EXPECT_FLOAT_EQ (plain ("decay"), 6.53f);
    EXPECT_FLOAT_EQ (plain ("mix"), 71.6f);
    EXPECT_EQ (plain ("vu"), 0.0f);

    // A second processor whose vu the host set before any editor opened.
    ParlottaAudioProcessor automated;
    setPlain (automated, "vu", 1.0f);
    const auto managerOfAutomated = openEditor (automated);

    // An index of -1 means no preset is selected; the host's value stays and counts as modified.
    EXPECT_EQ (managerOfAutomated->getCurrentPresetIndex(), -1);
    EXPECT_TRUE (managerOfAutomated->isCurrentPresetModified());
    EXPECT_EQ (automated.parameters.getRawParameterValue ("vu")->load(), 1.0f);
}

TEST_F (PresetManagerTest, ReopeningSelectsTheProjectsPresetByExactNameWithoutApplyingIt)
{
    struct Case
    {
        const char* storedName;
        int expectedIndex;
        const char* expectedName;
        bool expectedModified;
    };
    // An exact name selects Cathedral at 7, but decay 1 differs from its values, so it is
    // modified. A wrong-case or unknown name selects nothing. In every case the stored property is
    // kept and exactly one change is delivered.
    const Case cases[] {
        { "Cathedral", 7, "Cathedral", true },
        { "cathedral", -1, "", true },
        { "A Removed User Preset", -1, "", true },
    };

    for (const auto& c : cases)
    {
        processor.parameters.state.setProperty (PluginState::currentPresetProperty, c.storedName, nullptr);
        setPlain ("decay", 1.0f); // not Cathedral's 8 s
        // Copies decay 1 into the tree before the manager reads it.
        flushParametersToState();

        auto manager = makeManager();
        ChangeCounter changes (*manager);
        manager->restoreCurrentPresetFromState();

        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expectedIndex) << c.storedName;
        EXPECT_EQ (manager->getCurrentPresetName(), c.expectedName) << c.storedName;
        EXPECT_EQ (manager->isCurrentPresetModified(), c.expectedModified) << c.storedName;
        EXPECT_FLOAT_EQ (plain ("decay"), 1.0f) << c.storedName;
        EXPECT_EQ (currentPresetProperty(), c.storedName);
        EXPECT_EQ (changes.deliveredChanges(), 1) << c.storedName;
    }
}

// Stores of older versions may hold a user preset under a factory preset's name, or two of one name. The
// project's values tell which was loaded; where none matches, the first of the name is taken, marked modified.
TEST_F (PresetManagerTest, DuplicateNamesSelectThePresetWhoseValuesAreLoaded)
{
    // Sets decay on the fixture's processor and captures the whole state. The three snapshots
    // therefore differ only in decay: 1, 2 and 3.
    const auto snapshotWithDecay = [this] (float decay)
    {
        setPlain ("decay", decay);
        return PresetSnapshot::capture (processor.parameters);
    };
    const auto vocalPlate = snapshotWithDecay (1.0f);
    const auto firstMine = snapshotWithDecay (2.0f);
    const auto secondMine = snapshotWithDecay (3.0f);

    juce::XmlElement store ("UserPresets");
    for (const auto& [name, state] :
         { std::pair { "Vocal Plate", vocalPlate }, std::pair { "Mine", firstMine }, std::pair { "Mine", secondMine } })
    {
        auto* preset = store.createNewChildElement ("Preset");
        preset->setAttribute ("name", name);
        preset->setAttribute ("state", state);
    }
    writeStore (store.toString());

    auto manager = makeManager();
    // 30 factory presets plus 3 user ones; the user presets take indices 30, 31 and 32.
    ASSERT_EQ (manager->getNumPresets(), 33);

    struct Case
    {
        const char* name;
        float decay;
        int expectedIndex;
        bool expectedModified;
    };
    // A decay matching one preset of the name selects it, unmodified. Decay 5 matches none, so the
    // first of the name is taken and marked modified: factory 3 for Vocal Plate, 31 for Mine.
    const Case cases[] {
        { "Vocal Plate", 3.2f, 3, false }, { "Vocal Plate", 1.0f, 30, false }, { "Vocal Plate", 5.0f, 3, true },
        { "Mine", 2.0f, 31, false },       { "Mine", 3.0f, 32, false },        { "Mine", 5.0f, 31, true },
    };

    for (const auto& c : cases)
    {
        // Loading the expected preset first makes every parameter but decay match it, so decay
        // alone decides the choice.
        manager->loadPreset (c.expectedIndex);
        setPlain ("decay", c.decay);
        processor.parameters.state.setProperty (PluginState::currentPresetProperty, c.name, nullptr);
        manager->restoreCurrentPresetFromState();
        EXPECT_EQ (manager->getCurrentPresetIndex(), c.expectedIndex) << c.name << " " << c.decay;
        EXPECT_EQ (manager->isCurrentPresetModified(), c.expectedModified) << c.name << " " << c.decay;
    }
}

TEST_F (PresetManagerTest, IndicesOutsideTheListChangeNothingAndBroadcastNothing)
{
    auto manager = openEditor();
    setPlain ("decay", 1.0f);
    flushParametersToState();
    ChangeCounter changes (*manager);
    const auto stateBefore = processor.parameters.copyState().toXmlString();

    // Two negative indices and the two just past the end; each must be ignored and name nothing.
    for (const int index : { -1, -2, manager->getNumPresets(), manager->getNumPresets() + 1 })
    {
        manager->loadPreset (index);
        EXPECT_EQ (manager->getPresetName (index), "") << index;
    }

    EXPECT_EQ (changes.deliveredChanges(), 0);
    EXPECT_EQ (processor.parameters.copyState().toXmlString(), stateBefore);
    // Index 0 is the Default that openEditor selected, still current after the ignored loads.
    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
    EXPECT_EQ (manager->getPresetName (manager->getNumPresets() - 1), "Dub Chamber");
}

// Modified means the parameters differ from the current preset's stored values, however they came to: each
// case runs on an instance of its own, checked at once and again after the parameter trees' timers have copied
// the values into the state trees.
TEST_F (PresetManagerTest, ModifiedMeansTheParametersDifferFromTheCurrentPreset)
{
    // Exports the current values with tone at 12, so the import case brings in values that differ
    // from a fresh instance.
    setPlain ("tone", 12.0f);
    const auto importFile = exchangeFile ("Imported.qvpreset");
    ASSERT_TRUE (makeManager()->exportPreset (-1, importFile));

    struct Case
    {
        const char* what;
        std::function<void (ParlottaAudioProcessor&, PresetManager&)> act;
        bool expectedModified;
    };
    const Case cases[] {
        { "first opening of a new instance", [] (auto&, auto&) {}, false },
        { "loading a factory preset of another name", [] (auto&, auto& manager) { manager.loadPreset (7); }, false },
        { "loading the preset the project names, after edits",
          [] (auto& instance, auto& manager)
          {
              setPlain (instance, "mix", 10.0f);
              // copyState flushes the edited mix into the state tree before the load, so the load
              // must overrule a tree that already holds the edit.
              instance.parameters.copyState();
              manager.loadPreset (0);
          },
          false },
        { "loading a user preset",
          [] (auto& instance, auto& manager)
          {
              setPlain (instance, "decay", 1.0f);
              manager.saveAsNewPreset ("Loaded");
              manager.loadPreset (7);
              // A new user preset is appended, so it is the last index; loading Cathedral in
              // between makes this a real switch.
              manager.loadPreset (manager.getNumPresets() - 1);
          },
          false },
        { "saving as new",
          [] (auto& instance, auto& manager)
          {
              setPlain (instance, "mix", 10.0f);
              manager.saveAsNewPreset ("Saved As");
          },
          false },
        { "saving over a user preset",
          [] (auto& instance, auto& manager)
          {
              manager.saveAsNewPreset ("Saved Over");
              setPlain (instance, "mix", 10.0f);
              manager.saveCurrentPreset();
          },
          false },
        { "copying the current preset", [] (auto&, auto& manager) { manager.copyPreset (0, "Default (Copy)"); },
          false },
        { "copying another preset", [] (auto&, auto& manager) { manager.copyPreset (7, "Cathedral (Copy)"); }, true },
        { "importing",
          [&importFile] (auto& instance, auto& manager)
          {
              setPlain (instance, "mix", 10.0f);
              manager.importPreset (importFile);
          },
          false },
        { "reopening after the host restored a project",
          [] (auto& instance, auto& manager)
          {
              juce::MemoryBlock project;
              instance.getStateInformation (project);
              setPlain (instance, "mix", 10.0f);
              // The restore brings back both the values and the preset property, undoing the mix
              // edit before the reselection.
              instance.setStateInformation (project.getData(), (int) project.getSize());
              manager.restoreCurrentPresetFromState();
          },
          false },
        { "a host edit after loading",
          [] (auto& instance, auto& manager)
          {
              manager.loadPreset (7);
              // setValueNotifyingHost takes a normalised value, here a quarter of tone's range.
              instance.parameters.getParameter ("tone")->setValueNotifyingHost (0.25f);
          },
          true },
        { "a user edit after saving",
          [] (auto& instance, auto& manager)
          {
              manager.saveAsNewPreset ("Edited");
              setPlain (instance, "spread", 10.0f);
          },
          true },
        { "an edit turned back",
          [] (auto& instance, auto& manager)
          {
              manager.loadPreset (7);
              setPlain (instance, "spread", 10.0f);
              // Putting spread back leaves no difference. Modified is computed by comparing
              // values, not by remembering edits.
              setPlain (instance, "spread", 100.0f);
          },
          false },
    };

    // Keeps every instance alive so the second round of checks sees each one after its timers have
    // run.
    std::vector<std::unique_ptr<ParlottaAudioProcessor>> processors;
    std::vector<std::unique_ptr<PresetManager>> managers;

    for (const auto& c : cases)
    {
        processors.push_back (std::make_unique<ParlottaAudioProcessor>());
        managers.push_back (openEditor (*processors.back()));
        c.act (*processors.back(), *managers.back());
        EXPECT_EQ (managers.back()->isCurrentPresetModified(), c.expectedModified) << c.what << ": at once";
    }

    letParameterTreesCatchUp();

    for (size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (managers[i]->isCurrentPresetModified(), cases[i].expectedModified) << cases[i].what;
}

TEST_F (PresetManagerTest, AnEditBroadcastsOnceTheTreeHasSeenIt)
{
    auto manager = openEditor();
    ChangeCounter changes (*manager);

    setPlain ("mix", 10.0f);
    // The flag follows the parameter at once, while the broadcast waits until the edit reaches the
    // tree.
    EXPECT_TRUE (manager->isCurrentPresetModified());
    EXPECT_EQ (changes.deliveredChanges(), 0) << "the tree has not seen the edit yet";
    flushParametersToState();

    EXPECT_EQ (changes.deliveredChanges(), 1);
}

// A host that restores its state while the editor is open, on the message thread or another, brings the
// project's preset selection with it.
TEST_F (PresetManagerTest, AHostRestoreWhileOpenSelectsTheProjectsPreset)
{
    auto manager = openEditor();
    manager->loadPreset (7);
    // Captures a project with Cathedral selected. Loading preset 4 before each restore makes the
    // reselection observable.
    const auto cathedral = [this]
    {
        juce::MemoryBlock project;
        processor.getStateInformation (project);
        return project;
    }();
    manager->loadPreset (4);

    for (const bool onAnotherThread : { false, true })
    {
        manager->loadPreset (4);

        if (onAnotherThread)
            std::thread ([&] { processor.setStateInformation (cathedral.getData(), (int) cathedral.getSize()); })
                .join();
        else
            processor.setStateInformation (cathedral.getData(), (int) cathedral.getSize());

        // Runs the message loop for 30 ms, so work the restore left for the message thread is done
        // before the checks.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (manager->getCurrentPresetIndex(), 7) << onAnotherThread;
        EXPECT_FALSE (manager->isCurrentPresetModified()) << onAnotherThread;
    }
}
} // namespace
