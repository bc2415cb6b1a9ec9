#pragma once

#include "HostError.h"

#include <memory>

// Stores a window width for the plug-in's editor in the plug-in's settings file ("Parlotta.settings" in the folder
// "Quorvane" of the user's application data, key "windowWidth"), where its editor reads the width it opens at,
// and puts the file back as it was when the object goes, or when an interrupt (Ctrl+C), a termination or a hang-up
// ends the tool meanwhile: the user's own width is never lost. One object at a time.
// Throws HostError when the file cannot be written.
class StoredEditorWidth
{
public:
    explicit StoredEditorWidth (int width);
    ~StoredEditorWidth();

    StoredEditorWidth (const StoredEditorWidth&) = delete;
    StoredEditorWidth& operator= (const StoredEditorWidth&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved;
};
