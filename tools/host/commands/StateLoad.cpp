// state-load: a VST3 component state restored from a file, and the parameters it gives.

#include "CommandSupport.h"

#include "FileChecks.h"
#include "HostedPlugin.h"
#include "StateBlob.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

namespace
{
// The largest state file state-load reads; the plug-in's own states are a few kilobytes.
constexpr std::streamoff longestStateBytes = 64 * 1024 * 1024;

// Both positional arguments are required text; the file is read only when the command runs.
struct StateLoadArguments
{
    std::string bundle;
    std::string file;
};

std::vector<std::uint8_t> readBinaryFile (const std::string& path)
{
    FileChecks::requireReadable (path);
    std::ifstream stream (path, std::ios::binary);

    if (! stream)
        throw HostError ("cannot open " + path);

    // The size is found by seeking to the end, and it is checked against the limit before any
    // memory is allocated.
    stream.seekg (0, std::ios::end);
    const auto size = static_cast<std::streamoff> (stream.tellg());

    if (size > longestStateBytes)
        throw HostError (path + " holds " + std::to_string (size) + " bytes; a state is at most "
                         + std::to_string (longestStateBytes));

    stream.seekg (0);
    // If tellg fails it returns -1. Clamping to 0 then gives an empty vector, and runStateLoad
    // reports the file as empty.
    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (std::max<std::streamoff> (size, 0)));
    stream.read (reinterpret_cast<char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));

    // A short read, such as a file that shrank after its size was taken, fails here instead of
    // returning zero-filled bytes.
    if (stream.gcount() != static_cast<std::streamsize> (bytes.size()))
        throw HostError ("could not read " + path);

    return bytes;
}

void runStateLoad (const StateLoadArguments& arguments)
{
    const auto& file = arguments.file;
    const auto state = readBinaryFile (file);

    if (state.empty())
        throw HostError (file + " is empty");

    // This is only a warning: the bytes are still handed to the plug-in.
    if (! pluginStateXml (state).has_value())
        std::cerr << "parlotta-host: warning: " << file
                  << " does not start with a Parlotta state; the plug-in will likely ignore it\n";

    HostedPlugin plugin (arguments.bundle, defaultSampleRate, defaultBlockSize);
    plugin.setComponentState (state);

    std::cout << "restored " << state.size() << " bytes of component state from " << file << '\n';
    // Prints the state read back from the plug-in after restoring, not the file's bytes, so the
    // output shows what the plug-in kept.
    printPluginState (plugin.componentState());
    printParameters (plugin);
}
} // namespace

CommandLine::Command addStateLoadCommand (CLI::App& host)
{
    auto* command =
        host.add_subcommand ("state-load", "Restores a VST3 component state from FILE and lists the parameters");
    auto arguments = std::make_shared<StateLoadArguments>();
    CommandLine::addArgument (*command, "BUNDLE", arguments->bundle, "the .vst3 bundle");
    // Shared with the callback, which runs after both arguments have been filled during parsing.
    CommandLine::addArgument (*command, "FILE", arguments->file, "the state file, at most 64 MiB");
    return { command, [arguments]
             {
                 runStateLoad (*arguments);
             } };
}
