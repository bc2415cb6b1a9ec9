// state-save: the plug-in's VST3 component state, written to a file.

#include "CommandSupport.h"

#include "FileChecks.h"
#include "HostedPlugin.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace
{
// settings holds the raw ID=VALUE strings, checked and applied in runStateSave.
struct StateSaveArguments
{
    std::string bundle;
    std::string file;
    std::vector<std::string> settings;
};

// Through a temporary file beside the target, moved over it once complete: a full disk leaves the old file.
void writeBinaryFile (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    FileChecks::requireReplaceable (path);
    // The temporary file sits in the same directory as the target; an existing file with that name
    // is truncated.
    const auto temporary = path + ".partial";

    {
        std::ofstream stream (temporary, std::ios::binary | std::ios::trunc);
        stream.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
        // close flushes the buffered bytes, so a failed write, such as on a full disk, shows up in
        // the stream state checked next.
        stream.close();

        if (! stream)
        {
            std::error_code ignored;
            std::filesystem::remove (temporary, ignored);
            throw HostError ("could not write " + path);
        }
    }

    std::error_code error;
    // std::filesystem::rename replaces an existing target file. On failure the temporary file is
    // removed and the target is left untouched.
    std::filesystem::rename (temporary, path, error);

    if (error)
    {
        std::error_code ignored;
        std::filesystem::remove (temporary, ignored);
        throw HostError ("could not write " + path + ": " + error.message());
    }
}

void runStateSave (const StateSaveArguments& arguments)
{
    // Malformed settings are refused before the plug-in loads; their values are checked when the
    // plug-in applies them.
    for (const auto& setting : arguments.settings)
        parseSetting (setting);

    HostedPlugin plugin (arguments.bundle, defaultSampleRate, defaultBlockSize);
    applySettings (plugin, arguments.settings);

    // Taken after the settings are applied, so the saved state includes them.
    const auto state = plugin.componentState();
    writeBinaryFile (arguments.file, state);

    std::cout << "wrote " << state.size() << " bytes of component state to " << arguments.file << '\n';
    printPluginState (state);
}
} // namespace

CommandLine::Command addStateSaveCommand (CLI::App& host)
{
    auto* command = host.add_subcommand ("state-save", "Writes the plug-in's VST3 component state to FILE");
    auto arguments = std::make_shared<StateSaveArguments>();
    CommandLine::addArgument (*command, "BUNDLE", arguments->bundle, "the .vst3 bundle");
    CommandLine::addArgument (*command, "FILE", arguments->file, "the state file, new or replaced");
    CommandLine::addRepeatedOption (*command, "--set", "ID=VALUE", arguments->settings,
                                    "sets a parameter before the state is saved");
    command->footer (parameterHelp());
    return { command, [arguments]
             {
                 runStateSave (*arguments);
             } };
}
