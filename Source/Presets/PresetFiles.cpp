#include "Presets/PresetFiles.h"

namespace PresetFiles
{
std::optional<juce::MemoryBlock> readFileUpTo (const juce::File& file, juce::int64 maxBytes)
{
    if (! file.existsAsFile())
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    juce::MemoryBlock content;
    in.readIntoMemoryBlock (content, (juce::pointer_sized_int) maxBytes + 1);

    if ((juce::int64) content.getSize() > maxBytes)
        return std::nullopt;

    return content;
}

bool replaceFileAtomically (const juce::File& target, const juce::MemoryBlock& content)
{
    if (target.isDirectory())
        return false;

    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        out.write (content.getData(), content.getSize());
        out.flush(); // also syncs the data to the disk before the move makes it the target

        if (out.getStatus().failed())
            return false;
    }

    // A full disk can cut a buffered write short without an error status; only a complete copy may replace
    // the target.
    if (temporary.getFile().getSize() != (juce::int64) content.getSize())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace PresetFiles
