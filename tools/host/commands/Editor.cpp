// editor: the plug-in's editor in a window, its size, and a screenshot of it.

#include "CommandSupport.h"

#include "HostedPlugin.h"
#include "StoredEditorWidth.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

namespace
{
constexpr double defaultEditorSeconds = 1.0;

// Options are stored as raw text while the command line is parsed, and runEditor converts and
// checks them later.
struct EditorArguments
{
    std::string bundle;
    std::optional<std::string> screenshot, seconds, width, scale;
};

// Zero and fractions are refused. The 100000 cap keeps the cast to int in range.
int parseWidth (const std::string& text)
{
    const auto value = parsePositiveNumber ("width", text);

    if (value != std::floor (value) || value > 100000.0)
        throw UsageError ("--width takes a whole number of pixels, not \"" + text + "\"");

    return static_cast<int> (value);
}

void runEditor (const EditorArguments& arguments)
{
    // Any positive number of seconds is accepted here, with no upper bound; zero is refused.
    const auto seconds =
        arguments.seconds.has_value() ? parsePositiveNumber ("seconds", *arguments.seconds) : defaultEditorSeconds;
    const auto& screenshot = arguments.screenshot;
    // 0 means --width was not given, and then no StoredEditorWidth is created.
    const auto width = arguments.width.has_value() ? parseWidth (*arguments.width) : 0;
    const auto scale = arguments.scale.has_value() ? parsePositiveNumber ("scale", *arguments.scale) : 1.0;

    if (scale < 0.5 || scale > 4.0)
        throw UsageError ("--scale takes a factor from 0.5 to 4");

    // An empty name is refused because the empty string is what showEditor receives when no
    // screenshot is wanted.
    if (screenshot.has_value() && screenshot->empty())
        throw UsageError ("--screenshot takes a file name");

    HostedPlugin plugin (arguments.bundle, defaultSampleRate, defaultBlockSize);
    // Declared before the editor is shown and held until runEditor returns, so it exists for the
    // whole time showEditor runs.
    std::unique_ptr<StoredEditorWidth> storedWidth;

    if (width > 0)
        storedWidth = std::make_unique<StoredEditorWidth> (width);

    const auto editor = plugin.showEditor (seconds, screenshot.value_or (""), (float) scale);

    std::cout << "editor: " << editor.width << " x " << editor.height << '\n';

    if (screenshot.has_value())
        std::cout << "wrote " << *screenshot << '\n';
}
} // namespace

CommandLine::Command addEditorCommand (CLI::App& host)
{
    auto* command = host.add_subcommand ("editor", "Shows the plug-in's editor in a window and prints its size");
    // The options write into this shared struct during parsing. The returned callback holds a copy
    // of the pointer, which keeps the struct alive until the command runs.
    auto arguments = std::make_shared<EditorArguments>();
    auto& a = *arguments;
    CommandLine::addArgument (*command, "BUNDLE", a.bundle, "the .vst3 bundle");
    CommandLine::addOption (*command, "--screenshot", "FILE.png", a.screenshot,
                            "writes a PNG of the editor as its window showed it");
    CommandLine::addOption (*command, "--seconds", "S", a.seconds,
                            "how long the window stays open unless closed first (default 1)");
    CommandLine::addOption (*command, "--width", "W", a.width,
                            "opens the editor at that width (the plug-in keeps it within its limits)");
    CommandLine::addOption (*command, "--scale", "F", a.scale, "the view's content scale, 0.5 to 4 (default 1)");
    command->footer (
        "--width stores the width in the plug-in's settings file for the time the editor is open; the file is\n"
        "put back as it was afterwards. --scale gives the view a content scale (1.5 as on a display scaled to\n"
        "150 %), so that it takes that many pixels for each of its own. The editor needs a display.");
    return { command, [arguments]
             {
                 runEditor (*arguments);
             } };
}
