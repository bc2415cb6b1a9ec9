// parlotta-host: loads the built VST3 bundle as a host does, reports what a host sees, renders audio through
// the plug-in, saves or restores its component state and shows its editor.

#include "AudioFile.h"
#include "FileChecks.h"
#include "HostedPlugin.h"
#include "RenderAnalysis.h"
#include "RawVst3Plugin.h"
#include "StateBlob.h"
#include "StoredEditorWidth.h"
#include "TestSignals.h"
#include "Timing.h"

#include "Presets/FactoryPresetTable.h"
#include "Processor/ParameterIds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double defaultSampleRate = 48000.0;
constexpr int defaultBlockSize = 512;
constexpr double defaultSignalSeconds = 1.0;
constexpr double defaultEditorSeconds = 1.0;
constexpr double longestDefaultTailSeconds = 60.0;
constexpr double progressFromSeconds = 30.0; // renders of more audio than this report their progress
// The largest state file state-load reads; the plug-in's own states are a few kilobytes.
constexpr std::streamoff longestStateBytes = 64 * 1024 * 1024;
// The longest signal and tail a render makes: ten minutes, which at the highest rate still fits in memory.
constexpr double longestRenderSeconds = 600.0;

// The plug-in's parameter IDs and the wrapper's bypass, to name the parameters in the lists that "info" and
// "state-load" print.
std::vector<std::string> knownParameterIds()
{
    std::vector<std::string> ids;

    for (const auto& definition : parameterDefinitions)
        ids.emplace_back (definition.id);

    ids.emplace_back (HostedPlugin::bypassId);
    return ids;
}

std::string usage()
{
    std::string ids;

    for (const auto& id : knownParameterIds())
        ids += " " + id;

    return R"(usage:
  parlotta-host info BUNDLE
  parlotta-host render BUNDLE (--in FILE.wav | --signal impulse|noise|sine|silence [--seconds S])
                --out FILE.wav [--rate HZ] [--block N] [--preset NAME] [--set ID=VALUE ...] [--tail S]
  parlotta-host state-save BUNDLE FILE [--set ID=VALUE ...]
  parlotta-host state-load BUNDLE FILE
  parlotta-host editor BUNDLE [--screenshot FILE.png] [--seconds S] [--width W] [--scale F]
  parlotta-host bench BUNDLE [--rate HZ] [--block N] [--passes N]

BUNDLE is a .vst3 bundle. Parameters are set by ID with the plug-in's own text for the value, e.g.
--set decay=4 --set cut80=-10 --set power=Off; --set is applied after --preset.
IDs:)" + ids + R"(

render writes 32-bit float stereo WAV. Defaults: --rate 48000 (or the input file's rate), --block 512,
--seconds 1, --tail the plug-in's reported tail. Test signals: a full-scale impulse, or -6 dBFS white
noise or 440 Hz sine, on both channels.
state-save writes the plug-in's VST3 component state; state-load restores one and lists the parameters.
editor shows the plug-in's editor in a window for S seconds (default 1) or until the window is closed,
prints the editor's size and, with --screenshot, writes a PNG of the editor as its window showed it.
--width opens it at that width (the plug-in keeps it within its limits) by storing the width in the
plug-in's settings file for the time the editor is open; the file is put back as it was afterwards.
--scale gives the view a content scale (0.5 to 4; 1.5 as on a display scaled to 150 %), so that it takes
that many pixels for each of its own. It needs a display.
bench times the plug-in, driven through its bare VST3 interfaces with default parameters, and the framework's
juce::Reverb on four 16 s signals (full-scale noise, noise within +-0.5, noise at -36 dBFS RMS, and 0.25 s
bursts of noise every 2 s), block by block, the whole signal --passes times (default 5), the passes of all
signals and both processors taking turns; each block counts with its fastest time. It prints nanoseconds per stereo sample and the ratio of the two, with the system's
load average. Defaults: --rate 48000, --block 512.

Exit status: 0 on success, 1 when the host fails (bundle, files, plug-in), 2 for bad arguments.
)";
}

// Bad arguments: reported with a pointer to the usage text.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Arguments
{
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> options;

    std::optional<std::string> option (const std::string& name) const
    {
        if (options.count (name) > 1)
            throw UsageError ("--" + name + " is given more than once");

        const auto found = options.find (name);
        return found == options.end() ? std::nullopt : std::optional<std::string> (found->second);
    }

    std::vector<std::string> repeatedOption (const std::string& name) const
    {
        std::vector<std::string> values;
        const auto [first, last] = options.equal_range (name);

        for (auto it = first; it != last; ++it)
            values.push_back (it->second);

        return values;
    }
};

// Every option takes a value; positional arguments are counted by the command.
Arguments parseArguments (const std::vector<std::string>& words, const std::vector<std::string>& allowedOptions,
                          std::size_t numPositional)
{
    Arguments arguments;

    for (std::size_t i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];

        if (word.rfind ("--", 0) != 0)
        {
            arguments.positional.push_back (word);
            continue;
        }

        const auto name = word.substr (2);

        if (std::find (allowedOptions.begin(), allowedOptions.end(), name) == allowedOptions.end())
            throw UsageError ("unknown option " + word);

        if (i + 1 == words.size())
            throw UsageError (word + " needs a value");

        arguments.options.emplace (name, words[++i]);
    }

    if (arguments.positional.size() != numPositional)
        throw UsageError ("expected " + std::to_string (numPositional) + " argument(s) before the options, got "
                          + std::to_string (arguments.positional.size()));

    return arguments;
}

double parsePositiveNumber (const std::string& option, const std::string& text, bool zeroAllowed = false)
{
    char* end = nullptr;
    const auto value = std::strtod (text.c_str(), &end);

    if (end == text.c_str() || *end != '\0' || ! std::isfinite (value) || value < 0.0 || (value == 0.0 && ! zeroAllowed))
        throw UsageError ("--" + option + " takes a " + (zeroAllowed ? "non-negative" : "positive") + " number, not \"" + text + "\"");

    return value;
}

std::string formatNumber (double value, int decimals);

double parseSampleRate (const std::string& text)
{
    const auto value = parsePositiveNumber ("rate", text);

    if (value < minSampleRate || value > maxSampleRate)
        throw UsageError ("--rate takes a sample rate from " + formatNumber (minSampleRate, 0) + " to " + formatNumber (maxSampleRate, 0)
                          + " Hz, the plug-in's range, not \"" + text + "\"");

    return value;
}

// --seconds and --tail: at most longestRenderSeconds.
double parseRenderSeconds (const std::string& option, const std::string& text, bool zeroAllowed)
{
    const auto value = parsePositiveNumber (option, text, zeroAllowed);

    if (value > longestRenderSeconds)
        throw UsageError ("--" + option + " takes at most " + formatNumber (longestRenderSeconds, 0) + " seconds, not \"" + text + "\"");

    return value;
}

int parseBlockSize (const std::string& text)
{
    const auto value = parsePositiveNumber ("block", text);

    if (value != std::floor (value) || value > 65536.0)
        throw UsageError ("--block takes a whole number of samples from 1 to 65536, not \"" + text + "\"");

    return static_cast<int> (value);
}

int parseWidth (const std::string& text)
{
    const auto value = parsePositiveNumber ("width", text);

    if (value != std::floor (value) || value > 100000.0)
        throw UsageError ("--width takes a whole number of pixels, not \"" + text + "\"");

    return static_cast<int> (value);
}

std::pair<std::string, std::string> parseSetting (const std::string& setting)
{
    const auto equals = setting.find ('=');

    if (equals == std::string::npos || equals == 0)
        throw UsageError ("--set takes ID=VALUE, not \"" + setting + "\"");

    return { setting.substr (0, equals), setting.substr (equals + 1) };
}

std::string formatNumber (double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision (decimals) << value;
    return text.str();
}

std::string formatDecibels (double decibels)
{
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

        std::cout << ' ' << id << '=' << plugin.parameter (id).text;
    }

    std::cout << '\n';
}

// Applies --set options in the order given and reports what the plug-in made of each.
void applySettings (HostedPlugin& plugin, const std::vector<std::string>& settings)
{
    for (const auto& setting : settings)
    {
        const auto [id, text] = parseSetting (setting);

        try
        {
            std::cout << "set " << id << " = " << plugin.setParameterText (id, text) << '\n';
        }
        catch (const HostError& error)
        {
            throw UsageError (error.what());
        }
    }
}

std::map<int, std::string> knownIdsByIndex (const HostedPlugin& plugin)
{
    std::map<int, std::string> ids;

    for (const auto& id : knownParameterIds())
    {
        try
        {
            ids[plugin.parameter (id).index] = id;
        }
        catch (const HostError&)
        {
            // Another plug-in, or one without this parameter: the parameter is listed without an ID.
        }
    }

    return ids;
}

void printParameters (const HostedPlugin& plugin)
{
    const auto parameters = plugin.parameters();
    const auto ids = knownIdsByIndex (plugin);

    std::cout << "Parameters (" << parameters.size() << "):\n"
              << "  index  ID         VST3 number  name          value     default   steps       label  flags\n";

    for (const auto& parameter : parameters)
    {
        const auto id = ids.count (parameter.index) != 0 ? ids.at (parameter.index) : "-";
        const auto steps = parameter.isDiscrete ? std::to_string (parameter.numSteps) : "continuous";
        std::string flags = parameter.isAutomatable ? "automatable" : "";

        if (parameter.isBypass)
            flags += " bypass";

        std::cout << "  " << std::left << std::setw (7) << parameter.index << std::setw (11) << id << std::setw (13)
                  << parameter.vst3Id << std::setw (14) << parameter.name << std::setw (10) << parameter.text
                  << std::setw (10) << parameter.defaultText << std::setw (12) << steps << std::setw (7)
                  << (parameter.label.empty() ? "-" : parameter.label) << flags << '\n';
    }
}

int runInfo (const std::vector<std::string>& words)
{
    const auto arguments = parseArguments (words, {}, 1);
    const HostedPlugin plugin (arguments.positional[0], defaultSampleRate, defaultBlockSize);
    const auto identity = plugin.identity();

    auto yesNo = [] (bool flag) { return flag ? "yes" : "no"; };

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

    for (const auto& check : plugin.layoutChecks())
        std::cout << "  " << (check.input + " -> " + check.output) << ": " << (check.accepted ? "accepted" : "refused") << '\n';

    printParameters (plugin);

    const auto programs = plugin.programNames();
    std::cout << "Tail:       " << formatNumber (plugin.tailSeconds(), 3) << " s (at " << plugin.sampleRate() << " Hz)\n"
              << "Latency:    " << plugin.latencySamples() << " samples\n"
              << "Programs:   " << programs.size() << '\n';

    for (std::size_t i = 0; i < programs.size(); ++i)
        std::cout << "  " << i << ": \"" << programs[i] << "\"\n";

    return 0;
}

// requestedRate is 0 when --rate is not given.
AudioData loadRenderInput (const Arguments& arguments, double requestedRate)
{
    const auto inputFile = arguments.option ("in");
    const auto signalName = arguments.option ("signal");

    if (inputFile.has_value() == signalName.has_value())
        throw UsageError ("render takes either --in FILE.wav or --signal NAME");

    if (signalName.has_value())
    {
        const auto signal = testSignalNamed (*signalName);

        if (! signal.has_value())
            throw UsageError ("--signal takes impulse, noise, sine or silence, not \"" + *signalName + "\"");

        const auto seconds = arguments.option ("seconds");
        return makeTestSignal (*signal, requestedRate > 0.0 ? requestedRate : defaultSampleRate,
                               seconds.has_value() ? parseRenderSeconds ("seconds", *seconds, false) : defaultSignalSeconds);
    }

    if (arguments.option ("seconds").has_value())
        throw UsageError ("--seconds goes with --signal; an input file has its own length");

    auto audio = readWavFile (*inputFile);

    if (requestedRate > 0.0 && requestedRate != audio.sampleRate)
        throw UsageError ("--rate " + formatNumber (requestedRate, 0) + " differs from the rate of " + *inputFile + " ("
                          + formatNumber (audio.sampleRate, 0) + " Hz); the host does not resample");

    if (audio.channels.size() == 1)
        audio.channels.push_back (audio.channels.front());

    if (audio.channels.size() != 2)
        throw HostError (*inputFile + " has " + std::to_string (audio.channels.size())
                         + " channels; the host renders mono or stereo files");

    return audio;
}

// The first frame after the input's last sound, where the plug-in's own decay begins.
std::size_t endOfInputSound (const AudioData& input)
{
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
    const auto reportsProgress = static_cast<double> (numFrames) > progressFromSeconds * audio.sampleRate;
    int reportedPercent = -1;

    for (std::size_t start = 0; start < numFrames; start += blockSize)
    {
        const auto length = std::min (blockSize, numFrames - start);
        plugin.process (audio.channels[0].data() + start, audio.channels[1].data() + start, static_cast<int> (length));

        if (reportsProgress)
        {
            const auto percent = static_cast<int> (100 * (start + length) / numFrames) / 10 * 10;

            if (percent != reportedPercent)
            {
                std::cerr << "\rrendering: " << std::setw (3) << percent << '%' << std::flush;
                reportedPercent = percent;
            }
        }
    }

    if (reportsProgress)
        std::cerr << '\n';
}

int runRender (const std::vector<std::string>& words)
{
    const auto arguments = parseArguments (words, { "in", "signal", "seconds", "out", "rate", "block", "set", "preset", "tail" }, 1);
    const auto outputFile = arguments.option ("out");

    if (! outputFile.has_value())
        throw UsageError ("render needs --out FILE.wav");

    const auto rateOption = arguments.option ("rate");
    const auto requestedRate = rateOption.has_value() ? parseSampleRate (*rateOption) : 0.0; // 0: not given
    const auto blockOption = arguments.option ("block");
    const auto blockSize = blockOption.has_value() ? parseBlockSize (*blockOption) : defaultBlockSize;
    const auto tailOption = arguments.option ("tail");
    const auto requestedTail = tailOption.has_value() ? parseRenderSeconds ("tail", *tailOption, true) : -1.0; // < 0: not given
    const auto presetName = arguments.option ("preset");
    const auto settings = arguments.repeatedOption ("set");

    // Malformed settings are refused before the plug-in loads; their values are checked by the plug-in.
    for (const auto& setting : settings)
        parseSetting (setting);

    auto audio = loadRenderInput (arguments, requestedRate);
    const auto inputFrames = audio.numFrames();
    const auto decayStart = endOfInputSound (audio);

    HostedPlugin plugin (arguments.positional[0], audio.sampleRate, blockSize);

    if (presetName.has_value())
        applyPreset (plugin, *presetName);

    applySettings (plugin, settings);

    const auto tailSeconds = requestedTail >= 0.0 ? requestedTail : std::clamp (plugin.tailSeconds(), 0.0, longestDefaultTailSeconds);
    const auto tailFrames = static_cast<std::size_t> (std::llround (tailSeconds * audio.sampleRate));

    for (auto& samples : audio.channels)
        samples.resize (inputFrames + tailFrames, 0.0f);

    renderInPlace (plugin, audio);
    writeFloatWavFile (*outputFile, audio);

    const char* const channelNames[] = { "left", "right" };
    const auto levels = measureLevels (audio);

    std::cout << "wrote " << *outputFile << ": " << formatNumber (static_cast<double> (audio.numFrames()) / audio.sampleRate, 3)
              << " s (" << formatNumber (tailSeconds, 3) << " s of it tail), stereo 32-bit float at " << audio.sampleRate
              << " Hz, block " << blockSize << '\n';

    for (std::size_t channel = 0; channel < levels.size(); ++channel)
        std::cout << "  " << std::left << std::setw (6) << channelNames[channel] << "peak " << std::setw (12)
                  << formatDecibels (levels[channel].peakDb) << "RMS " << formatDecibels (levels[channel].rmsDb) << '\n';

    const auto rt60 = estimateRt60 (audio, decayStart);
    std::cout << "  RT60 (crude, after the input ends): " << (rt60.has_value() ? formatNumber (*rt60, 2) + " s" : "n/a") << '\n';

    if (const auto nonFinite = countNonFiniteSamples (audio); nonFinite > 0)
        throw HostError ("the plug-in produced " + std::to_string (nonFinite) + " samples that are not finite numbers");

    return 0;
}

std::vector<std::uint8_t> readBinaryFile (const std::string& path)
{
    FileChecks::requireReadable (path);
    std::ifstream stream (path, std::ios::binary);

    if (! stream)
        throw HostError ("cannot open " + path);

    stream.seekg (0, std::ios::end);
    const auto size = static_cast<std::streamoff> (stream.tellg());

    if (size > longestStateBytes)
        throw HostError (path + " holds " + std::to_string (size) + " bytes; a state is at most " + std::to_string (longestStateBytes));

    stream.seekg (0);
    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (std::max<std::streamoff> (size, 0)));
    stream.read (reinterpret_cast<char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));

    if (stream.gcount() != static_cast<std::streamsize> (bytes.size()))
        throw HostError ("could not read " + path);

    return bytes;
}

// Through a temporary file beside the target, moved over it once complete: a full disk leaves the old file.
void writeBinaryFile (const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    FileChecks::requireReplaceable (path);
    const auto temporary = path + ".partial";

    {
        std::ofstream stream (temporary, std::ios::binary | std::ios::trunc);
        stream.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
        stream.close();

        if (! stream)
        {
            std::error_code ignored;
            std::filesystem::remove (temporary, ignored);
            throw HostError ("could not write " + path);
        }
    }

    std::error_code error;
    std::filesystem::rename (temporary, path, error);

    if (error)
    {
        std::error_code ignored;
        std::filesystem::remove (temporary, ignored);
        throw HostError ("could not write " + path + ": " + error.message());
    }
}

void printPluginState (const std::vector<std::uint8_t>& state)
{
    if (const auto xml = pluginStateXml (state))
        std::cout << "plug-in state: " << *xml << '\n';
}

int runStateSave (const std::vector<std::string>& words)
{
    const auto arguments = parseArguments (words, { "set" }, 2);
    const auto settings = arguments.repeatedOption ("set");

    for (const auto& setting : settings)
        parseSetting (setting);

    HostedPlugin plugin (arguments.positional[0], defaultSampleRate, defaultBlockSize);
    applySettings (plugin, settings);

    const auto state = plugin.componentState();
    writeBinaryFile (arguments.positional[1], state);

    std::cout << "wrote " << state.size() << " bytes of component state to " << arguments.positional[1] << '\n';
    printPluginState (state);
    return 0;
}

int runStateLoad (const std::vector<std::string>& words)
{
    const auto arguments = parseArguments (words, {}, 2);
    const auto& file = arguments.positional[1];
    const auto state = readBinaryFile (file);

    if (state.empty())
        throw HostError (file + " is empty");

    if (! pluginStateXml (state).has_value())
        std::cerr << "parlotta-host: warning: " << file << " does not start with a Parlotta state; the plug-in will likely ignore it\n";

    HostedPlugin plugin (arguments.positional[0], defaultSampleRate, defaultBlockSize);
    plugin.setComponentState (state);

    std::cout << "restored " << state.size() << " bytes of component state from " << file << '\n';
    printPluginState (plugin.componentState());
    printParameters (plugin);
    return 0;
}

int runEditor (const std::vector<std::string>& words)
{
    const auto arguments = parseArguments (words, { "screenshot", "seconds", "width", "scale" }, 1);
    const auto secondsOption = arguments.option ("seconds");
    const auto seconds = secondsOption.has_value() ? parsePositiveNumber ("seconds", *secondsOption) : defaultEditorSeconds;
    const auto screenshot = arguments.option ("screenshot");
    const auto widthOption = arguments.option ("width");
    const auto width = widthOption.has_value() ? parseWidth (*widthOption) : 0;

    const auto scaleOption = arguments.option ("scale");
    const auto scale = scaleOption.has_value() ? parsePositiveNumber ("scale", *scaleOption) : 1.0;

    if (scale < 0.5 || scale > 4.0)
        throw UsageError ("--scale takes a factor from 0.5 to 4");

    if (screenshot.has_value() && screenshot->empty())
        throw UsageError ("--screenshot takes a file name");

    HostedPlugin plugin (arguments.positional[0], defaultSampleRate, defaultBlockSize);
    std::unique_ptr<StoredEditorWidth> storedWidth;

    if (width > 0)
        storedWidth = std::make_unique<StoredEditorWidth> (width);

    const auto editor = plugin.showEditor (seconds, screenshot.value_or (""), (float) scale);

    std::cout << "editor: " << editor.width << " x " << editor.height << '\n';

    if (screenshot.has_value())
        std::cout << "wrote " << *screenshot << '\n';

    return 0;
}

int runBench (const std::vector<std::string>& words)
{
    const auto arguments = parseArguments (words, { "rate", "block", "passes" }, 1);
    TimingSetup setup;

    if (const auto rate = arguments.option ("rate"))
        setup.sampleRate = parseSampleRate (*rate);
    if (const auto block = arguments.option ("block"))
        setup.blockSize = parseBlockSize (*block);
    if (const auto passes = arguments.option ("passes"))
    {
        const auto value = parsePositiveNumber ("passes", *passes);
        if (value != std::floor (value) || value > 1000.0)
            throw UsageError ("--passes takes a whole number from 1 to 1000, not \"" + *passes + "\"");
        setup.passes = static_cast<int> (value);
    }

    RawVst3Module module (arguments.positional[0]);
    const auto signals = benchmarkSignals::make (setup.sampleRate);
    const auto load = loadAverages();

    std::cout << "bench: " << setup.sampleRate << " Hz, blocks of " << setup.blockSize << ", " << benchmarkSignals::seconds
              << " s of each signal, each block's fastest of " << setup.passes << " passes"
              << (load.empty() ? "" : " (load average " + load + ")") << '\n'
              << "  signal      plug-in   juce::Reverb  ratio\n";

    const auto timings = timeOnSignals (module, signals, setup);

    for (std::size_t i = 0; i < signals.size(); ++i)
    {
        const auto& timing = timings[i];
        std::cout << "  " << std::left << std::setw (10) << signals[i].name << std::right << std::setw (7) << formatNumber (timing.plugin, 1)
                  << " ns" << std::setw (10) << formatNumber (timing.frameworkReverb, 1) << " ns" << std::setw (8)
                  << formatNumber (timing.plugin / timing.frameworkReverb, 3) << "   " << signals[i].description << '\n';
    }

    return 0;
}

int run (const std::vector<std::string>& words)
{
    if (words.empty())
        throw UsageError ("no command given");

    const auto& command = words.front();
    const std::vector<std::string> rest (words.begin() + 1, words.end());

    if (command == "--help" || command == "-h" || command == "help")
    {
        std::cout << usage();
        return 0;
    }

    if (command == "info")
        return runInfo (rest);
    if (command == "render")
        return runRender (rest);
    if (command == "state-save")
        return runStateSave (rest);
    if (command == "state-load")
        return runStateLoad (rest);
    if (command == "editor")
        return runEditor (rest);
    if (command == "bench")
        return runBench (rest);

    throw UsageError ("unknown command \"" + command + "\"");
}
} // namespace

int main (int argc, char* argv[])
{
    try
    {
        return run ({ argv + 1, argv + argc });
    }
    catch (const UsageError& error)
    {
        std::cerr << "parlotta-host: " << error.what() << "\nRun \"parlotta-host --help\" for the usage.\n";
        return 2;
    }
    catch (const std::exception& error)
    {
        std::cerr << "parlotta-host: " << error.what() << '\n';
        return 1;
    }
}
