/*
 * Records the panel's edits as undo steps. beginEdit snapshots the normalised values of the named
 * parameters into pending, and endEdit compares them with the current values and hands the ones
 * that changed to the undo manager as one Step. Step later sets the before or after values back,
 * each as a host gesture. A depth counter folds nested begin and end pairs into the outermost
 * pair, and undo and redo are refused while an edit is open.
 */
#include "Editor/EditHistory.h"

namespace
{
void setAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

class EditHistory::Step : public juce::UndoableAction
{
public:
    explicit Step (std::vector<Change> changesMade) : changes (std::move (changesMade)) {}

    // The values are already set when a step is recorded; performing it again (a redo) sets them.
    bool perform() override
    {
        // Only values that differ are set, so the first perform, which the manager runs as the
        // step is recorded, sends nothing for values already in place.
        for (const auto& change : changes)
            if (change.parameter->getValue() != change.after)
                setAsGesture (*change.parameter, change.after);

        return true;
    }

    bool undo() override
    {
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
            setAsGesture (*change->parameter, change->before);

        return true;
    }

    // One unit a step, so that the manager's limits count steps.
    int getSizeInUnits() override { return 1; }

private:
    std::vector<Change> changes;
};

EditHistory::EditHistory (juce::AudioProcessorValueTreeState& parametersToEdit) : parameters (parametersToEdit) {}

void EditHistory::beginEdit (std::vector<juce::RangedAudioParameter*> edited)
{
    // Only the outermost call takes the snapshot; inner calls just count, and the parameters they
    // name are ignored.
    if (depth++ > 0)
        return;

    // With no parameters named, every ranged parameter of the processor is remembered.
    if (edited.empty())
        for (auto* parameter : parameters.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                edited.push_back (ranged);

    pending.clear();

    for (auto* parameter : edited)
        if (parameter != nullptr)
            pending.push_back ({ parameter, parameter->getValue(), 0.0f });
}

void EditHistory::endEdit()
{
    // An endEdit without a matching beginEdit does nothing, so depth never goes below zero.
    if (depth == 0 || --depth > 0)
        return;

    std::vector<Change> changes;

    for (auto change : pending)
    {
        change.after = change.parameter->getValue();

        // The comparison is exact: any change counts, however small, but a value moved and brought
        // back counts as none.
        if (change.after != change.before)
            changes.push_back (change);
    }

    pending.clear();

    if (changes.empty())
        return;

    // The step is named after its single parameter, in at most 64 characters, or "Settings" when
    // several changed.
    const auto name = changes.size() == 1 ? changes.front().parameter->getName (64) : juce::String ("Settings");
    manager.beginNewTransaction (name);
    manager.perform (new Step (std::move (changes)));
}

void EditHistory::setValue (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    beginEdit ({ &parameter });
    setAsGesture (parameter, normalisedValue);
    endEdit();
}

// Refused during an open edit, whose pending snapshot would otherwise be compared against values
// the undo itself set.
bool EditHistory::undo() { return depth == 0 && manager.undo(); }

bool EditHistory::redo() { return depth == 0 && manager.redo(); }

bool EditHistory::canUndo() const { return manager.canUndo(); }

bool EditHistory::canRedo() const { return manager.canRedo(); }

int EditHistory::getNumSteps() const
{
    return manager.getUndoDescriptions().size() + manager.getRedoDescriptions().size();
}
