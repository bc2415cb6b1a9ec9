// info: what a host sees of the plug-in.

#include "CommandSupport.h"

#include "HostedPlugin.h"

#include <iomanip>
#include <iostream>
#include <memory>

namespace
{
struct InfoArguments
{
    std::string bundle;
};

void runInfo (const InfoArguments& arguments)
{
    // The plug-in is loaded at the default rate and block size, so the tail and latency lines
    // refer to that setup.
    const HostedPlugin plugin (arguments.bundle, defaultSampleRate, defaultBlockSize);
    const auto identity = plugin.identity();

    // Returns a string literal, so it can be streamed directly.
    auto yesNo = [] (bool flag)
    {
        return flag ? "yes" : "no";
    };

    // The unique ID prints as eight uppercase hex digits, zero-padded. Hex mode and '0' fill stick
    // on std::cout, so both are reset right after; otherwise every later number in this command
    // would print wrongly.
    std::cout << "Plug-in:    " << identity.name << '\n'
              << "Vendor:     " << identity.vendor << '\n'
              << "Version:    " << identity.version << '\n'
              << "Format:     " << identity.format << '\n'
              << "Category:   " << identity.category << '\n'
              << "Unique ID:  " << std::hex << std::uppercase << std::setw (8) << std::setfill ('0')
              << static_cast<std::uint32_t> (identity.uniqueId) << std::dec << std::setfill (' ') << '\n'
              << "Instrument: " << yesNo (identity.isInstrument) << "   MIDI in: " << yesNo (identity.acceptsMidi)
              << "   MIDI out: " << yesNo (identity.producesMidi) << '\n';

    std::cout << "Buses:\n";

    for (const auto& bus : plugin.buses())
        std::cout << "  " << (bus.isInput ? "input  " : "output ") << '"' << bus.name << "\": " << bus.layout << " ("
                  << bus.numChannels << " channels)\n";

    std::cout << "Layouts (input -> output):\n";

    // Each check reports whether the plug-in accepted one input-to-output layout pair.
    for (const auto& check : plugin.layoutChecks())
        std::cout << "  " << (check.input + " -> " + check.output) << ": " << (check.accepted ? "accepted" : "refused")
                  << '\n';

    printParameters (plugin);

    const auto programs = plugin.programNames();
    std::cout << "Tail:       " << formatNumber (plugin.tailSeconds(), 3) << " s (at " << plugin.sampleRate()
              << " Hz)\n"
              << "Latency:    " << plugin.latencySamples() << " samples\n"
              << "Programs:   " << programs.size() << '\n';

    // Programs are listed with zero-based indices, in the order programNames returns them.
    for (std::size_t i = 0; i < programs.size(); ++i)
        std::cout << "  " << i << ": \"" << programs[i] << "\"\n";
}
} // namespace

CommandLine::Command addInfoCommand (CLI::App& host)
{
    auto* command =
        host.add_subcommand ("info", "Lists what a host sees: identity, buses, layouts, parameters, tail, latency");
    // Shared with the callback so that bundle, which is filled during parsing, is still there when
    // runInfo reads it.
    auto arguments = std::make_shared<InfoArguments>();
    CommandLine::addArgument (*command, "BUNDLE", arguments->bundle, "the .vst3 bundle");
    return { command, [arguments]
             {
                 runInfo (*arguments);
             } };
}
