#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Bad arguments: reported with a pointer to the usage, exit status 2.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The host's commands on CLI11 subcommands. CLI11 reads the words and writes each --help; option values stay text
// for the command to convert, so that a bad value is refused in the host's own words and in the order the command
// checks them.
namespace CommandLine
{
// A command: its subcommand, which declares its arguments, and what runs it once they are read.
struct Command
{
    CLI::App* arguments = nullptr;
    std::function<void()> run;
};

// An argument before or between the options, which the command needs.
void addArgument (CLI::App& command, const std::string& name, std::string& value, const std::string& description);

// An option that takes one value and may be given once.
void addOption (CLI::App& command, const std::string& name, const std::string& valueName,
                std::optional<std::string>& value, const std::string& description);

// An option that may be given any number of times; the values are kept in the order given.
void addRepeatedOption (CLI::App& command, const std::string& name, const std::string& valueName,
                        std::vector<std::string>& values, const std::string& description);

// Reads the command line and runs the command it names. Returns the exit status: 0 on success (and for --help),
// 1 when the host fails, 2 for bad arguments; either failure is reported on stderr.
int run (CLI::App& host, const std::vector<Command>& commands, int argc, char* argv[]);
} // namespace CommandLine
