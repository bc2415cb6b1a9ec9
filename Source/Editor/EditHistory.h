#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// The undo history of the panel's own edits. An edit is bracketed by beginEdit and endEdit around what the
// user did (a knob gesture, a switch click, a typed value, a preset load); what changed between the two, in
// the parameters the edit names, becomes one step. Nothing else is recorded: host automation and state
// restores never pass through here. Undo and redo set the values as gestures, so a host records them as
// edits too. Runs on the message thread only; at most maxSteps steps are kept, the oldest dropped first.
class EditHistory
{
public:
    static constexpr int maxSteps = 100;

    explicit EditHistory (juce::AudioProcessorValueTreeState& parameters);

    // Remembers the values of the given parameters, or of all when none are given. An edit begun inside
    // another belongs to the outer one.
    void beginEdit (std::vector<juce::RangedAudioParameter*> edited = {});
    // Records the changes since beginEdit as one step; a step that changed nothing is not recorded.
    void endEdit();
    // Sets one parameter from the panel as a gesture of its own, and records it as one step.
    void setValue (juce::RangedAudioParameter& parameter, float normalisedValue);

    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    int getNumSteps() const;

private:
    struct Change
    {
        juce::RangedAudioParameter* parameter;
        float before;
        float after;
    };

    class Step;

    juce::AudioProcessorValueTreeState& parameters;
    juce::UndoManager manager { maxSteps, maxSteps };
    std::vector<Change> pending;
    int depth = 0;
};
