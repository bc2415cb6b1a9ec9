// parlotta-host: loads the built VST3 bundle as a host does, reports what a host sees, renders audio through
// the plug-in, saves or restores its component state and shows its editor. Each command is in commands/.

#include "commands/CommandSupport.h"

int main (int argc, char* argv[])
{
    CLI::App host ("Loads a VST3 plug-in bundle as a host does: reports what a host sees, renders audio through it,\n"
                   "saves or restores its component state, shows its editor and times it.",
                   "parlotta-host");
    host.footer (
        "BUNDLE is a .vst3 bundle. " + parameterHelp()
        + "\n\nExit status: 0 on success, 1 when the host fails (bundle, files, plug-in), 2 for bad arguments.\n"
          "Run \"parlotta-host COMMAND --help\" for a command's arguments.");

    // The commands' formatter is the host's, so their help uses these words too.
    auto& words = *host.get_formatter();
    words.label ("SUBCOMMAND", "COMMAND");
    words.label ("Positionals", "Arguments");

    const std::vector<CommandLine::Command> commands = {
        addInfoCommand (host),      addRenderCommand (host), addStateSaveCommand (host),
        addStateLoadCommand (host), addEditorCommand (host), addBenchCommand (host),
    };

    return CommandLine::run (host, commands, argc, argv);
}
