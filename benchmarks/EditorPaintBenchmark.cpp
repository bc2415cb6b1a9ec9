// Cost of drawing the editor into an image, as a window does, at 1000 and 2000 pixels wide: the whole panel (an
// opening, a resize, an uncovered window), one timer tick with both needles moving and one at rest, each of which
// repaints only what the tick changed, and the time from creating the editor to its first painted frame. The
// ticks also report the editor's time per second of being open (the timer ticks every 33 ms).

#include "Editor/EditorSettings.h"
#include "Editor/PanelLayout.h"
#include "Editor/PluginEditor.h"
#include "Processor/PluginProcessor.h"
#include "Support/RepaintRecorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// An editor at the given width, with the needles already away from rest.
struct PaintedEditor
{
    explicit PaintedEditor (int width) : editor (processor.createEditorIfNeeded())
    {
        editor->setSize (width, PanelLayout::heightForWidth (width));
        editor->setVisible (true);
        recorder = new RepaintRecorder (*editor);
        editor->setCachedComponentImage (recorder);
    }

    ParlottaAudioProcessorEditor& panel() { return *dynamic_cast<ParlottaAudioProcessorEditor*> (editor.get()); }

    ParlottaAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    RepaintRecorder* recorder = nullptr;
};

void editorFullPaint (benchmark::State& state)
{
    PaintedEditor painted ((int) state.range (0));
    juce::Image image (juce::Image::ARGB, painted.editor->getWidth(), painted.editor->getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        painted.editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

// The editor's busy time per second of being open, from the time of one tick.
void countTimePerSecond (benchmark::State& state)
{
    const auto ticksPerSecond = 1000.0 / ParlottaAudioProcessorEditor::timerPeriodMs;
    state.counters["per_second"] = benchmark::Counter (
        1.0 / ticksPerSecond, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void editorTimerTick (benchmark::State& state)
{
    PaintedEditor painted ((int) state.range (0));
    painted.recorder->invalidateAll();
    painted.recorder->repaintDirtyAreas();
    int tick = 0;

    for (auto _ : state)
    {
        // Levels of music: every tick moves both needles.
        painted.processor.meterLeft = 0.12f + 0.1f * std::sin ((float) tick * 0.7f);
        painted.processor.meterRight = 0.12f + 0.1f * std::cos ((float) tick * 0.5f);
        ++tick;

        painted.panel().timerCallback();
        benchmark::DoNotOptimize (painted.recorder->repaintDirtyAreas());
    }

    countTimePerSecond (state);
}

// Silence: the needles rest and nothing changes, so a tick repaints nothing.
void editorTimerTickAtRest (benchmark::State& state)
{
    PaintedEditor painted ((int) state.range (0));
    painted.recorder->invalidateAll();
    painted.recorder->repaintDirtyAreas();

    for (int settle = 0; settle < 200; ++settle)
        painted.panel().timerCallback();

    painted.recorder->repaintDirtyAreas();

    for (auto _ : state)
    {
        painted.panel().timerCallback();
        benchmark::DoNotOptimize (painted.recorder->repaintDirtyAreas());
    }

    countTimePerSecond (state);
}

// From the host's request for the editor to its first frame drawn: pictures, controls, the preset model, the
// whole panel painted once.
void editorOpening (benchmark::State& state)
{
    ParlottaAudioProcessor processor;
    EditorSettings::saveWindowWidth ((int) state.range (0));

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

// Each at 1000 and 2000 pixels wide, five repetitions, reported as their aggregates and their fastest.
void registerAtBothWidths (const char* name, void (*benchmarkFunction) (benchmark::State&), benchmark::TimeUnit unit)
{
    benchmark::RegisterBenchmark (name, benchmarkFunction)
        ->Arg (1000)
        ->Arg (2000)
        ->Unit (unit)
        ->Repetitions (5)
        ->ReportAggregatesOnly (true)
        ->ComputeStatistics ("min",
                             [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); });
}

const bool registered = []
{
    registerAtBothWidths ("editorFullPaint", editorFullPaint, benchmark::kMillisecond);
    registerAtBothWidths ("editorTimerTick", editorTimerTick, benchmark::kMillisecond);
    registerAtBothWidths ("editorTimerTickAtRest", editorTimerTickAtRest, benchmark::kMicrosecond);
    registerAtBothWidths ("editorOpening", editorOpening, benchmark::kMillisecond);
    return true;
}();
} // namespace
