// render: a file or a test signal through the plug-in, with its tail, to a 32-bit float WAV file.

#include "CommandSupport.h"

#include "AudioFile.h"
#include "HostedPlugin.h"
#include "RenderAnalysis.h"
#include "TestSignals.h"

#include "Presets/Model/FactoryPresetTable.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>

namespace
{
constexpr double defaultSignalSeconds = 1.0;
// Caps the plug-in's reported tail only when --tail is absent; an explicit --tail may go up to
// longestRenderSeconds.
constexpr double longestDefaultTailSeconds = 60.0;
constexpr double progressFromSeconds = 30.0; // renders of more audio than this report their progress

// Options are kept as text and converted in runRender, where each conversion can throw UsageError.
struct RenderArguments
{
    std::string bundle;
    std::optional<std::string> in, signal, seconds, out, rate, block, preset, tail;
    std::vector<std::string> settings;
};

std::string formatDecibels (double decibels)
{
    // Non-finite levels print as "-inf dBFS". Finite ones get one decimal, so -6.02 prints as
    // "-6.0 dBFS".
    return std::isfinite (decibels) ? formatNumber (decibels, 1) + " dBFS" : "-inf dBFS";
}

void applyPreset (HostedPlugin& plugin, const std::string& name)
{
    const auto* preset = findFactoryPreset (name);

    if (preset == nullptr)
    {
        std::string names;

        for (const auto& candidate : factoryPresetTable)
            names += std::string (names.empty() ? "" : ", ") + candidate.name;

        throw UsageError ("no factory preset \"" + name + "\"; the presets are: " + names);
    }

    std::cout << "preset " << name << ':';

    for (const auto& [id, plainValue] : parameterValuesOf (*preset))
    {
        // Choices and switches take their step index; continuous values take their number as text.
        if (const auto info = plugin.parameter (id); info.isDiscrete)
            plugin.setParameterValue (id, plainValue / static_cast<float> (info.numSteps - 1));
        else
            plugin.setParameterText (id, formatNumber (plainValue, 3));

        // Prints the parameter's text after it is set, so the line shows what the plug-in made of
        // each value.
        std::cout << ' ' << id << '=' << plugin.parameter (id).text;
    }

    std::cout << '\n';
}

// requestedRate is 0 when --rate is not given.
AudioData loadRenderInput (const RenderArguments& arguments, double requestedRate)
{
    const auto& inputFile = arguments.in;
    const auto& signalName = arguments.signal;

    // Exactly one of the two must be given; giving both or neither is refused.
    if (inputFile.has_value() == signalName.has_value())
        throw UsageError ("render takes either --in FILE.wav or --signal NAME");

    if (signalName.has_value())
    {
        const auto signal = testSignalNamed (*signalName);

        if (! signal.has_value())
            throw UsageError ("--signal takes impulse, noise, sine or silence, not \"" + *signalName + "\"");

        const auto& seconds = arguments.seconds;
        // A test signal is made at the requested rate, or at defaultSampleRate without --rate. Its
        // length is --seconds, where zero is refused, or defaultSignalSeconds.
        return makeTestSignal (*signal, requestedRate > 0.0 ? requestedRate : defaultSampleRate,
                               seconds.has_value() ? parseRenderSeconds ("seconds", *seconds, false)
                                                   : defaultSignalSeconds);
    }

    // A file's length is fixed, so --seconds is refused alongside --in.
    if (arguments.seconds.has_value())
        throw UsageError ("--seconds goes with --signal; an input file has its own length");

    auto audio = readWavFile (*inputFile);

    // The file's own rate is used; a --rate that differs from it is refused instead of converted.
    if (requestedRate > 0.0 && requestedRate != audio.sampleRate)
        throw UsageError ("--rate " + formatNumber (requestedRate, 0) + " differs from the rate of " + *inputFile + " ("
                          + formatNumber (audio.sampleRate, 0) + " Hz); the host does not resample");

    // A mono file is duplicated into two identical channels, because renderInPlace processes
    // exactly channels 0 and 1.
    if (audio.channels.size() == 1)
        audio.channels.push_back (audio.channels.front());

    // Files with no channels or more than two are refused here, after mono has already become
    // stereo.
    if (audio.channels.size() != 2)
        throw HostError (*inputFile + " has " + std::to_string (audio.channels.size())
                         + " channels; the host renders mono or stereo files");

    return audio;
}

// The first frame after the input's last sound, where the plug-in's own decay begins.
std::size_t endOfInputSound (const AudioData& input)
{
    // For each channel, the reverse search finds the last non-zero sample, and rend() - last is
    // that sample's index plus one. For {0, 0.5, 0, 0} this gives 2; an all-zero channel gives 0.
    // The largest value over all channels is kept.
    std::size_t end = 0;

    for (const auto& samples : input.channels)
    {
        const auto last = std::find_if (samples.rbegin(), samples.rend(), [] (float sample) { return sample != 0.0f; });
        end = std::max (end, static_cast<std::size_t> (samples.rend() - last));
    }

    return end;
}

void renderInPlace (HostedPlugin& plugin, AudioData& audio)
{
    const auto numFrames = audio.numFrames();
    const auto blockSize = static_cast<std::size_t> (plugin.blockSize());
    // Progress is shown only for more than 30 seconds of audio, which at 48000 Hz means more than
    // 1,440,000 frames.
    const auto reportsProgress = static_cast<double> (numFrames) > progressFromSeconds * audio.sampleRate;
    int reportedPercent = -1;

    for (std::size_t start = 0; start < numFrames; start += blockSize)
    {
        // The last block is shorter when numFrames is not a multiple of blockSize.
        const auto length = std::min (blockSize, numFrames - start);
        // Works in place, so the input in channels 0 and 1 is overwritten with the plug-in's
        // output.
        plugin.process (audio.channels[0].data() + start, audio.channels[1].data() + start, static_cast<int> (length));

        if (reportsProgress)
        {
            // Rounded down to whole tens, so 57 % done shows as 50. There are then at most eleven
            // distinct values to print, from 0 to 100.
            const auto percent = static_cast<int> (100 * (start + length) / numFrames) / 10 * 10;

            if (percent != reportedPercent)
            {
                // The carriage return moves back to the start of the line, so each update
                // overwrites the last. Writing to stderr keeps progress out of the report on
                // stdout.
                std::cerr << "\rrendering: " << std::setw (3) << percent << '%' << std::flush;
                reportedPercent = percent;
            }
        }
    }

    // Ends the progress line so that later output starts on a fresh line.
    if (reportsProgress)
        std::cerr << '\n';
}

void runRender (const RenderArguments& arguments)
{
    const auto& outputFile = arguments.out;

    if (! outputFile.has_value())
        throw UsageError ("render needs --out FILE.wav");

    // Every option is parsed before the input is read or the plug-in is loaded, so a mistyped
    // value fails early.
    const auto requestedRate = arguments.rate.has_value() ? parseSampleRate (*arguments.rate) : 0.0; // 0: not given
    const auto blockSize = arguments.block.has_value() ? parseBlockSize (*arguments.block) : defaultBlockSize;
    const auto requestedTail =
        arguments.tail.has_value() ? parseRenderSeconds ("tail", *arguments.tail, true) : -1.0; // < 0: not given

    // Malformed settings are refused before the plug-in loads; their values are checked by the plug-in.
    for (const auto& setting : arguments.settings)
        parseSetting (setting);

    // The input is read before the plug-in loads, because the plug-in is created at the input's
    // sample rate.
    auto audio = loadRenderInput (arguments, requestedRate);
    const auto inputFrames = audio.numFrames();
    // Measured on the dry input before any tail padding, so trailing silence already in the file
    // is not counted as sound.
    const auto decayStart = endOfInputSound (audio);

    HostedPlugin plugin (arguments.bundle, audio.sampleRate, blockSize);

    if (arguments.preset.has_value())
        applyPreset (plugin, *arguments.preset);

    // Settings are applied after the preset, so a --set overrides the preset's value for the same
    // ID.
    applySettings (plugin, arguments.settings);

    // An explicit --tail wins, even 0. Otherwise the plug-in's reported tail is used, clamped to 0
    // to 60 s; a reported 2.5 s at 48000 Hz gives llround(120000), which is 120000 frames.
    const auto tailSeconds =
        requestedTail >= 0.0 ? requestedTail : std::clamp (plugin.tailSeconds(), 0.0, longestDefaultTailSeconds);
    const auto tailFrames = static_cast<std::size_t> (std::llround (tailSeconds * audio.sampleRate));

    // The appended zeros give the plug-in silence to decay into.
    for (auto& samples : audio.channels)
        samples.resize (inputFrames + tailFrames, 0.0f);

    renderInPlace (plugin, audio);
    writeFloatWavFile (*outputFile, audio);

    const char* const channelNames[] = { "left", "right" };
    // Measured on the processed output, including the tail.
    const auto levels = measureLevels (audio);

    std::cout << "wrote " << *outputFile << ": "
              << formatNumber (static_cast<double> (audio.numFrames()) / audio.sampleRate, 3) << " s ("
              << formatNumber (tailSeconds, 3) << " s of it tail), stereo 32-bit float at " << audio.sampleRate
              << " Hz, block " << blockSize << '\n';

    for (std::size_t channel = 0; channel < levels.size(); ++channel)
        std::cout << "  " << std::left << std::setw (6) << channelNames[channel] << "peak " << std::setw (12)
                  << formatDecibels (levels[channel].peakDb) << "RMS " << formatDecibels (levels[channel].rmsDb)
                  << '\n';

    // The estimate starts at decayStart, one past the input's last non-zero frame, so it covers
    // the decay that follows the input's sound.
    const auto rt60 = estimateRt60 (audio, decayStart);
    std::cout << "  RT60 (crude, after the input ends): " << (rt60.has_value() ? formatNumber (*rt60, 2) + " s" : "n/a")
              << '\n';

    // Checked after the file is written and the report is printed, so a bad output is still saved
    // and described before the command fails.
    if (const auto nonFinite = countNonFiniteSamples (audio); nonFinite > 0)
        throw HostError ("the plug-in produced " + std::to_string (nonFinite) + " samples that are not finite numbers");
}
} // namespace

CommandLine::Command addRenderCommand (CLI::App& host)
{
    auto* command =
        host.add_subcommand ("render", "Renders a WAV file or a test signal and its tail to 32-bit float stereo WAV");
    auto arguments = std::make_shared<RenderArguments>();
    auto& a = *arguments;
    CommandLine::addArgument (*command, "BUNDLE", a.bundle, "the .vst3 bundle");
    CommandLine::addOption (*command, "--in", "FILE.wav", a.in, "the input, mono or stereo (or --signal)");
    CommandLine::addOption (*command, "--signal", "NAME", a.signal,
                            "a test signal instead: impulse, noise, sine or silence");
    CommandLine::addOption (*command, "--seconds", "S", a.seconds, "the test signal's length, up to 600 (default 1)");
    CommandLine::addOption (*command, "--out", "FILE.wav", a.out, "the output file (needed)");
    CommandLine::addOption (*command, "--rate", "HZ", a.rate,
                            "the sample rate, 8000 to 768000 (default 48000, or the input file's rate)");
    CommandLine::addOption (*command, "--block", "N", a.block, "samples per block, 1 to 65536 (default 512)");
    CommandLine::addOption (*command, "--preset", "NAME", a.preset, "a factory preset, applied before --set");
    // Each --set adds one entry, kept in command-line order, which is the order applySettings
    // uses.
    CommandLine::addRepeatedOption (*command, "--set", "ID=VALUE", a.settings,
                                    "sets a parameter; may be given more than once");
    CommandLine::addOption (*command, "--tail", "S", a.tail,
                            "seconds rendered after the input, up to 600 (default the plug-in's reported tail)");
    command->footer ("Test signals: a full-scale impulse, or -6 dBFS white noise or 440 Hz sine, on both channels.\n"
                     + parameterHelp());
    return { command, [arguments]
             {
                 runRender (*arguments);
             } };
}
