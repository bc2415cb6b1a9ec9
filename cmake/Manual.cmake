# The musician's manual (docs/manual) as HTML with its pictures, built into the VST3 bundle as
# Contents/Resources/documentation, where the editor's badge finds it beside the loaded module.

# Debian's python3 with python3-markdown; the first configure installs the package when it is missing.
find_program(PARLOTTA_SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
execute_process(COMMAND ${PARLOTTA_SYSTEM_PYTHON3} -c "import markdown" RESULT_VARIABLE parlottaMarkdownMissing
    OUTPUT_QUIET ERROR_QUIET)
if(parlottaMarkdownMissing)
    execute_process(COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/packaging/need-packages.sh python3-markdown
        RESULT_VARIABLE parlottaInstallFailed)
    if(parlottaInstallFailed)
        message(FATAL_ERROR "The manual needs Debian's python3-markdown, which could not be installed")
    endif()
endif()

set(PARLOTTA_MANUAL_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/docs/manual)
set(PARLOTTA_MANUAL_DIR ${CMAKE_CURRENT_BINARY_DIR}/manual)
# The pictures the manual may show: its own, the plots and the panel's screenshot.
file(GLOB parlottaManualInputs CONFIGURE_DEPENDS
    ${PARLOTTA_MANUAL_SOURCE}/*.md ${PARLOTTA_MANUAL_SOURCE}/*.py ${PARLOTTA_MANUAL_SOURCE}/*.html
    ${PARLOTTA_MANUAL_SOURCE}/*.css ${PARLOTTA_MANUAL_SOURCE}/pictures/* ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.png)

# Rewritten only when the version changes, so that a new version remakes the manual.
set(parlottaManualVersionStamp ${CMAKE_CURRENT_BINARY_DIR}/manual-version.txt)
file(CONFIGURE OUTPUT ${parlottaManualVersionStamp} CONTENT "${PROJECT_VERSION}\n")

# The manual's tables of factory presets and of control ranges are checked against these.
set(parlottaFactoryPresets ${CMAKE_CURRENT_SOURCE_DIR}/Source/Presets/Model/FactoryPresetTable.h)
set(parlottaParameters ${CMAKE_CURRENT_SOURCE_DIR}/Source/Processor/ParameterIds.h)

add_custom_command(OUTPUT ${PARLOTTA_MANUAL_DIR}/index.html
    COMMAND ${PARLOTTA_SYSTEM_PYTHON3} ${PARLOTTA_MANUAL_SOURCE}/build.py
        --version ${PROJECT_VERSION} --out ${PARLOTTA_MANUAL_DIR}
        --factory-presets ${parlottaFactoryPresets} --parameters ${parlottaParameters}
    DEPENDS ${parlottaManualInputs} ${parlottaManualVersionStamp} ${parlottaFactoryPresets} ${parlottaParameters}
    COMMENT "Building the manual"
    VERBATIM)

# juce_add_plugin puts the bundle here (the VST3 target's file is Contents/<architecture>/ inside it).
set(PARLOTTA_BUNDLE_DOCUMENTATION
    ${CMAKE_CURRENT_BINARY_DIR}/Parlotta_artefacts/$<CONFIG>/VST3/Parlotta.vst3/Contents/Resources/documentation)
add_custom_command(OUTPUT ${PARLOTTA_BUNDLE_DOCUMENTATION}/index.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PARLOTTA_BUNDLE_DOCUMENTATION}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PARLOTTA_MANUAL_DIR} ${PARLOTTA_BUNDLE_DOCUMENTATION}
    DEPENDS ${PARLOTTA_MANUAL_DIR}/index.html
    COMMENT "Putting the manual into the bundle"
    VERBATIM)
add_custom_target(ParlottaManual DEPENDS ${PARLOTTA_BUNDLE_DOCUMENTATION}/index.html)

# Whatever builds or loads the bundle finds the manual in it.
add_dependencies(Parlotta_VST3 ParlottaManual)
