#include "CommandLine.h"

#include <algorithm>
#include <iostream>

namespace CommandLine
{
void addArgument (CLI::App& command, const std::string& name, std::string& value, const std::string& description)
{
    command.add_option (name, value, description)->required()->type_name ("");
}

void addOption (CLI::App& command, const std::string& name, const std::string& valueName,
                std::optional<std::string>& value, const std::string& description)
{
    command
        .add_option_function<std::string> (
            name, [&value] (const std::string& text) { value = text; }, description)
        ->type_name (valueName);
}

void addRepeatedOption (CLI::App& command, const std::string& name, const std::string& valueName,
                        std::vector<std::string>& values, const std::string& description)
{
    // One value for each time it is given, so that the words after it stay arguments.
    command.add_option (name, values, description)->type_name (valueName)->allow_extra_args (false);
}

namespace
{
bool isOption (const std::string& word) { return word.size() > 1 && word.front() == '-'; }

// The words CLI11 left over for a command: its unknown options and its extra arguments, also those after "--".
std::vector<std::string> leftOverWords (const CLI::App& host, const CLI::App& command)
{
    auto words = command.remaining();
    const auto afterCommand = host.remaining();
    words.insert (words.end(), afterCommand.begin(), afterCommand.end());
    return words;
}

// An unknown option first, then a wrong number of arguments: as the command would have met them reading the words.
void checkArgumentCount (const CLI::App& host, const CLI::App& command)
{
    const auto leftOver = leftOverWords (host, command);

    if (const auto unknown = std::find_if (leftOver.begin(), leftOver.end(), isOption); unknown != leftOver.end())
        throw UsageError ("unknown option " + *unknown);

    const auto arguments = command.get_options ([] (const CLI::Option* option) { return option->get_positional(); });
    auto given = leftOver.size();

    for (const auto* argument : arguments)
        given += argument->count();

    if (given != arguments.size())
        throw UsageError ("expected " + std::to_string (arguments.size()) + " argument(s) before the options, got "
                          + std::to_string (given));
}

// CLI11's refusals, in the host's words.
UsageError usageErrorFor (const CLI::ParseError& error, const CLI::App& host, const CLI::App* command)
{
    if (command == nullptr)
        return UsageError (error.what());

    // The only required arguments are the commands' positional ones.
    if (dynamic_cast<const CLI::RequiredError*> (&error) != nullptr)
    {
        checkArgumentCount (host, *command);
        return UsageError (error.what());
    }

    // An option given twice, or last without its value: CLI11 names it before a colon.
    if (dynamic_cast<const CLI::ArgumentMismatch*> (&error) != nullptr)
    {
        const std::string message = error.what();
        const auto name = message.substr (0, message.find (':'));

        if (const auto* option = command->get_option_no_throw (name))
            return UsageError (name + (option->count() > 1 ? " is given more than once" : " needs a value"));
    }

    return UsageError (error.what());
}

const CLI::App* chosenCommand (const CLI::App& host)
{
    const auto chosen = host.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

int reportUsageError (const std::string& message, const CLI::App* command)
{
    const auto help = command == nullptr ? std::string ("--help") : command->get_name() + " --help";
    std::cerr << "parlotta-host: " << message << "\nRun \"parlotta-host " << help << "\" for the usage.\n";
    return 2;
}

void parse (CLI::App& host, int argc, char* argv[])
{
    try
    {
        host.parse (argc, argv);
    }
    catch (const CLI::CallForHelp&)
    {
        throw;
    }
    catch (const CLI::ParseError& error)
    {
        throw usageErrorFor (error, host, chosenCommand (host));
    }

    const auto* command = chosenCommand (host);

    if (command == nullptr)
    {
        if (host.remaining().empty())
            throw UsageError ("no command given");

        throw UsageError ("unknown command \"" + host.remaining().front() + "\"");
    }

    checkArgumentCount (host, *command);
}
} // namespace

int run (CLI::App& host, const std::vector<Command>& commands, int argc, char* argv[])
{
    // Unknown words are left over for the host to name in its own refusal. Options start with "-" on every
    // system: on Windows too, a word starting with "/" is a path.
    host.allow_extras()->allow_windows_style_options (false);

    for (const auto& command : commands)
        command.arguments->allow_extras()->allow_windows_style_options (false)->group ("Commands");

    try
    {
        // "help" as the command, as "--help".
        if (argc >= 2 && std::string (argv[1]) == "help")
        {
            std::cout << host.help();
            return 0;
        }

        parse (host, argc, argv);

        for (const auto& command : commands)
            if (command.arguments->parsed())
                command.run();

        return 0;
    }
    catch (const CLI::CallForHelp&)
    {
        // The help of the command given, or of the host.
        std::cout << host.help();
        return 0;
    }
    catch (const UsageError& error)
    {
        return reportUsageError (error.what(), chosenCommand (host));
    }
    catch (const std::exception& error)
    {
        std::cerr << "parlotta-host: " << error.what() << '\n';
        return 1;
    }
}
} // namespace CommandLine
