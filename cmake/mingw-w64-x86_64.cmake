# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix thread model, which the framework needs).
# tools/windows/build.sh configures with it; by hand:
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 -DPARLOTTA_WIN_DEPS=PREFIX
# where PREFIX holds the target's static libpng, libjpeg and googletest (tools/windows/deps.sh builds it).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(mingwTriple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingwTriple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingwTriple}-windres)
set(CMAKE_AR /usr/bin/${mingwTriple}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB /usr/bin/${mingwTriple}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

set(PARLOTTA_WIN_DEPS "" CACHE PATH "Prefix with the target's static third-party libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PARLOTTA_WIN_DEPS)

# Libraries, headers and packages come from the target's sysroot and the dependency prefix only; programs
# (the framework's juceaide) run on the build machine. The framework's CMake package is plain CMake code
# and sources, so the build machine's serves both platforms: JUCE_DIR names it, which bypasses the search.
set(CMAKE_FIND_ROOT_PATH /usr/${mingwTriple} ${PARLOTTA_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime and static third-party libraries, so the module and the programs need no MinGW DLLs
# beside them. find_library would prefer zlib's import library (libz.dll.a), so name the archive.
set(ZLIB_LIBRARY /usr/${mingwTriple}/lib/libz.a CACHE FILEPATH "The target's static zlib")
foreach(linkKind EXE SHARED MODULE)
    set(CMAKE_${linkKind}_LINKER_FLAGS_INIT "-static")
endforeach()
