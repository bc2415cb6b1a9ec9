# Fails when a source file in FOLDER includes a GUI module, the preset bar or the editor, or names a
# component, a picture or a look: the preset model must run without a window (hosts, tests, tools).
# Usage: cmake -DFOLDER=<folder> -P CheckHeadless.cmake
file(GLOB_RECURSE sources "${FOLDER}/*.h" "${FOLDER}/*.cpp")
if(NOT sources)
    message(FATAL_ERROR "no sources in ${FOLDER}")
endif()

set(guiInclude "#include[ \t]*[<\"](juce_gui_basics|juce_gui_extra|juce_opengl|Presets/Bar/|Editor/)")
set(guiName "juce::(Component|Graphics|LookAndFeel[A-Za-z0-9_]*|PopupMenu|Image|Colour|Font|TextEditor|AlertWindow|FileChooser|Desktop)[^A-Za-z0-9_]")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${guiInclude}|${guiName}")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${source}: ${line}")
    endforeach()
endforeach()

if(found)
    message(FATAL_ERROR "GUI code in the headless folder ${FOLDER}:${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files in ${FOLDER}, none of them uses the GUI")
