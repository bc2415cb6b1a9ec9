# Loads the framework (JUCE 7.0.5 from Debian's juce-modules-source) with the mends in cmake/juce-patches applied:
# its module tree is copied into the build folder, each patch applied to the copy, and the package's own
# configuration loaded with the copy in place of the installed tree. Linux and Windows builds both use it.
# The package's folder is found among Debian's, or named by JUCE_DIR (the Windows cross-build does that).

set(parlottaJuceVersion 7.0.5)

if(JUCE_DIR)
    set(juceConfigFile "${JUCE_DIR}/JUCEConfig.cmake")
else()
    file(GLOB juceConfigFiles /usr/lib/*/cmake/JUCE-${parlottaJuceVersion}/JUCEConfig.cmake
                              /usr/lib/cmake/JUCE-${parlottaJuceVersion}/JUCEConfig.cmake)
    list(SORT juceConfigFiles)
    list(APPEND juceConfigFiles NOTFOUND)
    list(GET juceConfigFiles 0 juceConfigFile)
endif()
if(NOT EXISTS "${juceConfigFile}")
    message(FATAL_ERROR "JUCE ${parlottaJuceVersion} was not found; tools/setup.sh installs it (juce-modules-source)")
endif()
get_filename_component(juceConfigDir "${juceConfigFile}" DIRECTORY)

set(PACKAGE_FIND_VERSION ${parlottaJuceVersion})
include("${juceConfigDir}/JUCEConfigVersion.cmake")
if(NOT PACKAGE_VERSION_COMPATIBLE)
    message(FATAL_ERROR "${juceConfigDir} holds JUCE ${PACKAGE_VERSION}, not ${parlottaJuceVersion}")
endif()

file(READ "${juceConfigFile}" juceConfigText)
if(NOT juceConfigText MATCHES "set\\(JUCE_MODULES_DIR \"([^\"]+)\"")
    message(FATAL_ERROR "${juceConfigFile} names no module folder")
endif()
set(installedModulesDir "${CMAKE_MATCH_1}")

# The copy is made again whenever the installed tree's place or any patch changes.
set(patchedJuceDir "${CMAKE_BINARY_DIR}/juce-patched")
set(patchedModulesDir "${patchedJuceDir}/modules")
file(GLOB juceUpdates CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")
list(SORT juceUpdates)
set(patchStamp "${installedModulesDir}")
foreach(patchFile IN LISTS juceUpdates)
    file(SHA256 "${patchFile}" patchHash)
    string(APPEND patchStamp ";${patchHash}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patchFile}")
endforeach()

set(patchStampFile "${patchedJuceDir}/applied-patches")
if(EXISTS "${patchStampFile}")
    file(READ "${patchStampFile}" appliedStamp)
endif()
if(NOT appliedStamp STREQUAL patchStamp)
    find_program(PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE "${patchedJuceDir}")
    file(COPY "${installedModulesDir}/" DESTINATION "${patchedModulesDir}")
    foreach(patchFile IN LISTS juceUpdates)
        execute_process(COMMAND "${PATCH_PROGRAM}" --strip=1 --forward --batch --silent
                                --directory "${patchedModulesDir}" --input "${patchFile}"
                        RESULT_VARIABLE patchResult OUTPUT_VARIABLE patchOutput ERROR_VARIABLE patchOutput)
        if(NOT patchResult EQUAL 0)
            message(FATAL_ERROR "${patchFile} does not apply to ${installedModulesDir}:\n${patchOutput}")
        endif()
    endforeach()
    file(WRITE "${patchStampFile}" "${patchStamp}")
    list(LENGTH juceUpdates numPatches)
    message(STATUS "JUCE modules copied to ${patchedModulesDir} with ${numPatches} patches")
endif()

# The package's configuration, reading the copy: it names the module folder and includes its helpers by the
# folder it lies in.
string(REPLACE "${installedModulesDir}" "${patchedModulesDir}" juceConfigText "${juceConfigText}")
string(REPLACE "\${CMAKE_CURRENT_LIST_DIR}" "${juceConfigDir}" juceConfigText "${juceConfigText}")
file(WRITE "${patchedJuceDir}/JUCEConfig.cmake" "${juceConfigText}")
include("${patchedJuceDir}/JUCEConfig.cmake")
set(JUCE_FOUND TRUE)
set(JUCE_VERSION ${PACKAGE_VERSION})
