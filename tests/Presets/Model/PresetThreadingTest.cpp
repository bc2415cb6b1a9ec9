#include "Presets/Model/PresetTestSupport.h"

#include <atomic>
#include <thread>

// A host may save or restore its state on any thread (autosave, undo) while the musician uses the preset bar
// and audio runs. The preset operations run here as the bar runs them, on the message thread, with a host thread
// saving and restoring and an audio thread processing; nothing may race (the thread sanitizer's run checks it),
// crash or lose a preset.
namespace
{
using PresetThreadingTest = PresetTest;

TEST_F (PresetThreadingTest, StateCallsOnOtherThreadsWhileThePresetsAreUsed)
{
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);
    auto manager = openEditor();
    const auto exported = exchangeFile ("Shared.qvpreset");
    ASSERT_TRUE (manager->exportPreset (7, exported));

    std::atomic<bool> stop { false };
    std::thread host (
        [&]
        {
            juce::MemoryBlock state;

            while (! stop)
            {
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
        });
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            while (! stop)
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
            }
        });

    int saved = 0;

    for (int step = 0; step < 240; ++step)
    {
        switch (step % 6)
        {
            case 0: manager->loadPreset (step % manager->getNumPresets()); break;
            case 1: saved += manager->saveAsNewPreset ("Mine " + juce::String (step)) ? 1 : 0; break;
            case 2:
                saved += manager->copyPreset (manager->getCurrentPresetIndex(), "Copy " + juce::String (step)) ? 1 : 0;
                break;
            case 3: saved += manager->importPreset (exported) == PresetManager::ImportResult::imported ? 1 : 0; break;
            case 4:
                if (manager->isUserIndex (manager->getCurrentPresetIndex()))
                    saved -= manager->deleteUserPreset (manager->getCurrentPresetIndex()) ? 1 : 0;
                break;
            default: setPlain ("mix", (float) (step % 100)); break;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    stop = true;
    host.join();
    audio.join();

    EXPECT_EQ (manager->getNumUserPresets(), saved);
    EXPECT_EQ (makeManager()->getNumUserPresets(), saved) << "the store holds what the operations saved";
}
} // namespace
