/*
 * Runs the command-line host tool as a child process for each case and checks its exit code, the
 * text it prints, and the files it writes or leaves alone. runTool builds a shell command from an
 * optional launcher prefix, the tool path and the arguments, merges stderr into stdout and reads
 * all of it. HostToolTest gives each test an empty folder in the temporary directory for inputs
 * and outputs. The editor tests run only off Windows: inVirtualDisplay starts the tool in a
 * virtual X display with a home folder of its own, and the tests then read back screenshots to
 * compare their sizes and detail. Argument mistakes are expected to exit with 2 and failures at
 * run time with 1.
 */
#include "AudioFile.h"
#include "HostTestSupport.h"
#include "ImageFile.h"
#include "RenderAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace
{
namespace fs = std::filesystem;

#ifdef _WIN32
// cmd.exe strips the outermost pair of quotes from the command.
FILE* startCommand (const std::string& command) { return _popen (("\"" + command + "\"").c_str(), "r"); }
// _pclose returns the child's exit code directly.
int exitCodeOfCommand (FILE* pipe) { return _pclose (pipe); }
#else
FILE* startCommand (const std::string& command) { return popen (command.c_str(), "r"); }

int exitCodeOfCommand (FILE* pipe)
{
    const auto status = pclose (pipe);
    // A child ended by a signal has no exit status, so -1 is returned for it.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
#endif

struct ToolRun
{
    // Stays -1 when the command could not be started.
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// The launcher, when given, runs the tool (e.g. "DISPLAY=:65535 ").
ToolRun runTool (const std::string& arguments, const std::string& launcher = {})
{
    ToolRun run;

    // The tool path is quoted in case it holds spaces, and 2>&1 merges stderr, so a message is
    // found whichever stream carries it.
    if (auto* pipe = startCommand (launcher + "\"" + PARLOTTA_HOST_TOOL + "\" " + arguments + " 2>&1"))
    {
        char chunk[4096];

        // fread returns 0 at the end of the stream, which ends the loop; pclose then waits for the
        // child to finish.
        while (const auto length = std::fread (chunk, 1, sizeof (chunk), pipe))
            run.output.append (chunk, length);

        run.exitCode = exitCodeOfCommand (pipe);
    }

    return run;
}

// The line of the tool's parameter list whose ID column (the second) holds this ID.
std::string parameterRow (const std::string& output, const std::string& id)
{
    std::istringstream lines (output);
    std::string line;

    while (std::getline (lines, line))
    {
        std::istringstream words (line);
        std::string index, idColumn;

        // Both words must be read, so a line with fewer than two words is skipped. When no row
        // matches, the function returns an empty string.
        if (words >> index >> idColumn && idColumn == id)
            return line;
    }

    return {};
}

// Wraps the path in double quotes so that spaces survive the shell.
std::string shellQuoted (const fs::path& path) { return "\"" + path.string() + "\""; }

#ifndef _WIN32
// Runs the tool in a virtual X display of its own with a screen of the given size, and with a home folder of its
// own, so that no settings file of the user's decides the editor's width.
std::string inVirtualDisplay (const fs::path& home, const std::string& screen = "1280x1024x24")
{
    // XDG_CONFIG_HOME also points into the private home, so the settings file lands there. The
    // screen is given as width x height x depth through an environment variable, ahead of the
    // display launcher.
    return "HOME=" + shellQuoted (home) + " XDG_CONFIG_HOME=" + shellQuoted (home / ".config")
           + " PARLOTTA_SCREEN=" + screen + " \"" + PARLOTTA_WITH_DISPLAY + "\" ";
}
#endif

// A fresh folder per test for the files the tool writes.
class HostToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is named after the test, so tests never share files; anything left from an
        // earlier run is removed first.
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / (std::string ("parlotta-host-") + test->name());
        fs::remove_all (folder);
        fs::create_directories (folder);
    }

    void TearDown() override { fs::remove_all (folder); }

    fs::path folder;
};
} // namespace

TEST_F (HostToolTest, BadInvocationsFailWithAMessage)
{
    // A plain folder, and a folder named like a bundle that holds only an empty Contents, give the
    // two kinds of bad bundle.
    fs::create_directories (folder / "NotABundle");
    fs::create_directories (folder / "Empty.vst3" / "Contents");

    const auto bundle = shellQuoted (bundlePath);
    const auto out = " --out " + shellQuoted (folder / "out.wav");

    struct Case
    {
        std::string arguments;
        int exitCode;
        std::string message;
    };

    // Argument mistakes exit with 2, while a missing file or a bundle that will not load exits
    // with 1. Each case must also print its message fragment.
    const Case cases[] = {
        { "", 2, "no command given" },
        { "reverberate " + bundle, 2, "unknown command" },
        { "info", 2, "expected 1 argument" },
        { "info " + bundle + " --verbose yes", 2, "unknown option --verbose" },
        { "render " + bundle + out, 2, "either --in FILE.wav or --signal" },
        { "render " + bundle + " --signal chirp" + out, 2, "--signal takes impulse, noise, sine or silence" },
        { "render " + bundle + " --signal sine --seconds -1" + out, 2, "--seconds takes a positive number" },
        { "render " + bundle + " --signal sine --block 0" + out, 2, "--block takes a positive number" },
        { "render " + bundle + " --signal sine --rate 44100 --rate 48000" + out, 2, "--rate is given more than once" },
        { "render " + bundle + " --signal sine", 2, "render needs --out" },
        { "render " + bundle + " --signal sine --set decay" + out, 2, "--set takes ID=VALUE" },
        { "render " + bundle + " --signal sine --set decay=long" + out, 2, "\"decay\" takes a number" },
        { "render " + bundle + " --signal sine --set cut80=-3" + out, 2, "\"cut80\" takes one of 0, -4, -10, -16" },
        { "render " + bundle + " --signal sine --set width=3" + out, 2, "no parameter \"width\"" },
        { "render " + bundle + " --signal sine --preset Nowhere" + out, 2, "no factory preset \"Nowhere\"" },
        { "render " + bundle + " --in " + shellQuoted (folder / "missing.wav") + out, 1, "no such file" },
        { "info " + shellQuoted (folder / "Missing.vst3"), 1, "no such plug-in bundle" },
        { "info " + shellQuoted (folder / "NotABundle"), 1, "not a VST3 bundle" },
        { "info " + shellQuoted (folder / "Empty.vst3"), 1, "does not load or offers no plug-in" },
        { "state-load " + bundle + " " + shellQuoted (folder / "missing.state"), 1, "no such file" },
        { "editor " + bundle + " --seconds 0", 2, "--seconds takes a positive number" },
        { "editor " + bundle + " --screenshot \"\"", 2, "--screenshot takes a file name" },
        { "editor " + bundle + " --width 0", 2, "--width takes a positive number" },
        { "editor " + bundle + " --width 1000.5", 2, "--width takes a whole number" },
        { "bench " + bundle + " --passes 0", 2, "--passes takes a positive number" },
        { "bench " + bundle + " --passes 2.5", 2, "--passes takes a whole number" },
        { "bench " + shellQuoted (folder / "Missing.vst3"), 1, "cannot load" },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.arguments << '\n' << run.output;
        EXPECT_NE (run.output.find (c.message), std::string::npos) << c.arguments << '\n' << run.output;
    }
}

// Words the argument reader meets before any command runs: options out of place, missing or repeated, and arguments
// between the options, which are taken as before.
TEST_F (HostToolTest, ArgumentsAreReadWhereverTheyStand)
{
    const auto bundle = shellQuoted (bundlePath);
    const auto state = shellQuoted (folder / "between.state");

    struct Case
    {
        std::string arguments;
        int exitCode;
        std::string message;
    };

    // Positional arguments may stand before, between or after the options; they are counted once
    // the options are taken out, and words after -- count as positional. The last case puts --set
    // before the bundle and uses the --set=ID=VALUE form, and it must succeed.
    const Case cases[] = {
        { "--verbose", 2, "unknown command \"--verbose\"" },
        { "info " + bundle + " extra", 2, "expected 1 argument(s) before the options, got 2" },
        { "info " + bundle + " -v", 2, "unknown option -v" },
        { "state-save " + bundle, 2, "expected 2 argument(s) before the options, got 1" },
        { "state-load --set mix=1 " + bundle + " " + state, 2, "unknown option --set" },
        { "render " + bundle + " --signal sine --out", 2, "--out needs a value" },
        { "editor " + bundle + " --width 900 --width 1000", 2, "--width is given more than once" },
        { "render " + bundle + " --signal sine --seconds 1 --seconds 2 --out x.wav", 2,
          "--seconds is given more than once" },
        { "render " + bundle + " --signal sine --out x.wav -- extra", 2,
          "expected 1 argument(s) before the options, got 2" },
        { "state-save --set mix=12 " + bundle + " --set=power=Off " + state, 0, "set power = Off" },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.arguments << '\n' << run.output;
        EXPECT_NE (run.output.find (c.message), std::string::npos) << c.arguments << '\n' << run.output;
    }

    // Shows that the state-save with mixed-order arguments wrote its file.
    EXPECT_TRUE (fs::is_regular_file (folder / "between.state"));
}

// The help lists every command, and each command's help its arguments and every option it takes.
TEST_F (HostToolTest, HelpListsEachCommandAndItsOptions)
{
    struct Case
    {
        std::string arguments;
        std::vector<std::string> expected;
    };

    // --help and help both print the full usage; a command's --help or -h prints only that
    // command's usage and options.
    const Case cases[] = {
        { "--help",
          { "Usage: parlotta-host", "info", "render", "state-save", "state-load", "editor", "bench", "IDs: input",
            "Exit status" } },
        { "help", { "Usage: parlotta-host", "render", "bench" } },
        { "info --help", { "Usage: parlotta-host info [OPTIONS] BUNDLE" } },
        { "render --help",
          { "Usage: parlotta-host render [OPTIONS] BUNDLE", "--in FILE.wav", "--signal NAME", "--seconds S",
            "--out FILE.wav", "--rate HZ", "--block N", "--preset NAME", "--set ID=VALUE", "--tail S", "IDs: input" } },
        { "state-save -h", { "Usage: parlotta-host state-save [OPTIONS] BUNDLE FILE", "--set ID=VALUE" } },
        { "state-load --help", { "Usage: parlotta-host state-load [OPTIONS] BUNDLE FILE" } },
        { "editor --help",
          { "Usage: parlotta-host editor [OPTIONS] BUNDLE", "--screenshot FILE.png", "--seconds S", "--width W",
            "--scale F" } },
        { "bench --help", { "Usage: parlotta-host bench [OPTIONS] BUNDLE", "--rate HZ", "--block N", "--passes N" } },
        // Help comes before the arguments are checked.
        { "render --help --no-such-option", { "Usage: parlotta-host render" } },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, 0) << c.arguments << '\n' << run.output;

        for (const auto& expected : c.expected)
            EXPECT_NE (run.output.find (expected), std::string::npos) << c.arguments << ": " << expected << '\n'
                                                                      << run.output;
    }

    // A command's help is its own: the render options are not in the editor's.
    EXPECT_EQ (runTool ("editor --help").output.find ("--tail"), std::string::npos);
}

// A WAV file whose header says what the test wants, with as many data bytes as given.
std::string wavBytes (std::uint16_t channels, std::uint32_t rate, std::uint32_t declaredDataBytes,
                      std::size_t dataBytes)
{
    // Builds the usual 44-byte header: RIFF with a size of 36 plus the data, a 16-byte fmt chunk,
    // then the data chunk.
    std::string bytes;
    // Little-endian, low byte first.
    const auto put32 = [&bytes] (std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes += (char) (value >> (8 * i));
    };
    const auto put16 = [&bytes] (std::uint16_t value)
    {
        bytes += (char) value;
        bytes += (char) (value >> 8);
    };

    bytes += "RIFF";
    put32 (36 + declaredDataBytes);
    bytes += "WAVEfmt ";
    put32 (16);
    put16 (1); // integer samples
    put16 (channels);
    put32 (rate);
    // Byte rate and block align follow from 16-bit samples: 48000 Hz stereo gives 192000 bytes per
    // second and 4 bytes per frame.
    put32 (rate * channels * 2);
    put16 ((std::uint16_t) (channels * 2));
    put16 (16);
    bytes += "data";
    // The declared size may differ from the bytes appended below, which is how the truncated case
    // is made.
    put32 (declaredDataBytes);
    bytes.append (dataBytes, '\0');
    return bytes;
}

// Input that lies about itself and numbers out of range are refused with a message saying what is wrong, before
// anything large is allocated or written.
TEST_F (HostToolTest, BadHeadersAndNumbersAreRefusedWithAMessage)
{
    const auto bundle = shellQuoted (bundlePath);
    const auto out = " --out " + shellQuoted (folder / "out.wav");
    // Writes the bytes as a binary file in the test folder and returns the --in option that names
    // it.
    const auto writeWav = [this] (const std::string& name, const std::string& bytes)
    {
        std::ofstream (folder / name, std::ios::binary) << bytes;
        return " --in " + shellQuoted (folder / name);
    };

    struct Case
    {
        std::string arguments;
        int exitCode;
        std::string message;
    };

    // 65535 channels is reported as -1, the 16-bit count read as signed. In the truncated case,
    // 19200 declared bytes at 4 bytes per frame claim 4800 frames, but only 1001 data bytes follow
    // the header. 4294967296 is one past the largest 32-bit unsigned value.
    const Case cases[] = {
        { "render " + bundle + writeWav ("channels.wav", wavBytes (65535, 48000, 4, 4)) + out, 1,
          "gives -1 channels; 1 to 64 are read" },
        { "render " + bundle + writeWav ("slow.wav", wavBytes (2, 2, 4, 4)) + out, 1,
          "a sample rate of 2 Hz; 8000 to 768000 Hz" },
        { "render " + bundle + writeWav ("fast.wav", wavBytes (2, 1000000, 4, 4)) + out, 1,
          "a sample rate of 1000000 Hz; 8000 to 768000 Hz" },
        { "render " + bundle + writeWav ("truncated.wav", wavBytes (2, 48000, 19200, 1001)) + out, 1,
          "gives 4800 frames, more than the file holds" },
        { "render " + bundle + " --signal sine --rate 0.5" + out, 2,
          "--rate takes a sample rate from 8000 to 768000 Hz" },
        { "render " + bundle + " --signal sine --rate 4294967296" + out, 2,
          "--rate takes a sample rate from 8000 to 768000 Hz" },
        { "render " + bundle + " --signal sine --seconds 1e9" + out, 2, "--seconds takes at most 600 seconds" },
        { "render " + bundle + " --signal sine --tail 3000" + out, 2, "--tail takes at most 600 seconds" },
        { "bench " + bundle + " --rate 100", 2, "--rate takes a sample rate" },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.arguments << '\n' << run.output;
        EXPECT_NE (run.output.find (c.message), std::string::npos) << c.arguments << '\n' << run.output;
        // A refusal writes nothing, not even an empty output file.
        EXPECT_FALSE (fs::exists (folder / "out.wav")) << c.arguments;
    }
}

#ifndef _WIN32
// The tool reads only regular files and writes only new paths or regular files: a pipe or a device is neither
// waited on nor replaced, nor is a folder or a link.
TEST_F (HostToolTest, OnlyRegularFilesAreReadOrReplaced)
{
    const auto bundle = shellQuoted (bundlePath);
    const auto pipe = folder / "pipe";
    // A named pipe: reading from it would block until a writer appeared.
    ASSERT_EQ (mkfifo (pipe.c_str(), 0600), 0);
    fs::create_directories (folder / "folder.wav");
    std::ofstream (folder / "kept.wav") << "kept";
    // The link points at a regular file, so kept.wav stays untouched only if links themselves are
    // refused.
    fs::create_symlink (folder / "kept.wav", folder / "link.wav");

    struct Case
    {
        std::string arguments;
        std::string message;
    };

    // Reading from a pipe or /dev/zero is refused, and so is writing to a pipe, a folder or a
    // link.
    const Case cases[] = {
        { "render " + bundle + " --in " + shellQuoted (pipe) + " --out " + shellQuoted (folder / "out.wav"),
          "not a regular file" },
        { "state-load " + bundle + " " + shellQuoted (pipe), "not a regular file" },
        { "state-load " + bundle + " /dev/zero", "not a regular file" },
        { "render " + bundle + " --signal impulse --out " + shellQuoted (pipe), "not a regular file, so not replaced" },
        { "render " + bundle + " --signal impulse --out " + shellQuoted (folder / "folder.wav"),
          "not a regular file, so not replaced" },
        { "render " + bundle + " --signal impulse --out " + shellQuoted (folder / "link.wav"),
          "not a regular file, so not replaced" },
        { "state-save " + bundle + " " + shellQuoted (folder / "link.wav"), "not a regular file, so not replaced" },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool (c.arguments);
        EXPECT_EQ (run.exitCode, 1) << c.arguments << '\n' << run.output;
        EXPECT_NE (run.output.find (c.message), std::string::npos) << c.arguments << '\n' << run.output;
    }

    // Afterwards each special path is still what it was, and kept.wav still holds its four bytes.
    EXPECT_TRUE (fs::is_fifo (pipe));
    EXPECT_TRUE (fs::is_directory (folder / "folder.wav"));
    EXPECT_TRUE (fs::is_symlink (folder / "link.wav"));
    std::ifstream kept (folder / "kept.wav");
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (kept), {}), "kept");
    EXPECT_FALSE (fs::exists (folder / "out.wav"));
}
#endif

TEST_F (HostToolTest, InfoListsWhatAHostSees)
{
    const auto run = runTool ("info " + shellQuoted (bundlePath));

    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Expects the vendor, the version, the category, the stereo layout, a parameter's name and
    // default text, the latency and the program count.
    for (const auto* expected : { "Parlotta", "Quorvane", PARLOTTA_VERSION, "Fx", "Stereo -> Stereo: accepted", "Decay",
                                  "2.50", "80Hz Cut", "Bypass", "Latency:    0 samples", "Programs:   1" })
        EXPECT_NE (run.output.find (expected), std::string::npos) << expected << '\n' << run.output;
}

TEST_F (HostToolTest, RendersTheInputAndTheTailToFloatWav)
{
    const auto out = folder / "impulse.wav";
    // Half a second of impulse plus a quarter-second tail at 44100 Hz in blocks of 100, with a
    // factory preset and one setting applied on top of it.
    const auto run = runTool ("render " + shellQuoted (bundlePath)
                              + " --signal impulse --seconds 0.5 --tail 0.25 --rate 44100 --block 100"
                                " --preset Cathedral --set mix=20 --out "
                              + shellQuoted (out));

    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The preset's values are echoed, and the --set is applied after the preset.
    EXPECT_NE (run.output.find ("decay=8.00"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("cut80=-10"), std::string::npos) << run.output;
    EXPECT_NE (run.output.find ("set mix = 20.0"), std::string::npos) << run.output;

    const auto audio = readWavFile (out.string());
    EXPECT_EQ (audio.sampleRate, 44100.0);
    ASSERT_EQ (audio.channels.size(), 2u);
    // 0.75 s × 44100 = 33075 frames: the tail is added to the length of the input.
    EXPECT_EQ (audio.numFrames(), static_cast<std::size_t> (0.75 * 44100));
    EXPECT_EQ (countNonFiniteSamples (audio), 0u);
    // The first measured level must peak above -60 dB, so the render is not silent.
    EXPECT_GT (measureLevels (audio)[0].peakDb, -60.0);
}

TEST_F (HostToolTest, BenchTimesThePlugInAndTheFrameworkReverbOnFourSignals)
{
    // One pass with 2048-sample blocks keeps the run short.
    const auto run = runTool ("bench " + shellQuoted (bundlePath) + " --passes 1 --block 2048 --rate 44100");

    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_NE (run.output.find ("44100 Hz, blocks of 2048"), std::string::npos) << run.output;

    // Each signal's row reads: name, plug-in time, unit, reference time, unit, ratio.
    for (const std::string name : { "noise", "noise-6dB", "quiet", "bursts" })
    {
        std::istringstream lines (run.output);
        std::string line;
        bool found = false;

        while (std::getline (lines, line))
        {
            std::istringstream words (line);
            std::string signal, unit, referenceUnit;
            double plugin = 0.0, reference = 0.0, ratio = 0.0;

            if (! (words >> signal) || signal != name)
                continue;

            found = true;
            ASSERT_TRUE (words >> plugin >> unit >> reference >> referenceUnit >> ratio) << line;
            // Both times are in nanoseconds.
            EXPECT_EQ (unit + referenceUnit, "nsns") << line;
            EXPECT_GT (plugin, 0.0) << line;
            EXPECT_GT (reference, 0.0) << line;
            // The printed ratio is checked against the quotient of the printed times, allowing 6 %
            // plus 0.001 for their rounding.
            EXPECT_NEAR (ratio, plugin / reference, 0.06 * ratio + 0.001) << line; // the figures are rounded
        }

        EXPECT_TRUE (found) << name << '\n' << run.output;
    }
}

TEST_F (HostToolTest, StateSavedWithSettingsLoadsBack)
{
    const auto state = shellQuoted (folder / "settings.state");
    // Three settings of different kinds: a number, a choice and an on/off value.
    const auto saved = runTool ("state-save " + shellQuoted (bundlePath) + " " + state
                                + " --set mix=12 --set cut80=-10 --set power=Off");

    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto loaded = runTool ("state-load " + shellQuoted (bundlePath) + " " + state);

    ASSERT_EQ (loaded.exitCode, 0) << loaded.output;

    const std::pair<const char*, const char*> expectedValues[] = { { "mix", "12.0" },
                                                                   { "cut80", "-10" },
                                                                   { "power", "Off" } };

    for (const auto& [id, text] : expectedValues)
    {
        // Spaces are added around both the row and the value, so 12.0 must match as a whole word
        // and not as part of 112.0.
        const auto row = " " + parameterRow (loaded.output, id) + " ";
        EXPECT_NE (row.find (std::string (" ") + text + " "), std::string::npos) << id << '\n' << loaded.output;
    }
}

#ifndef _WIN32
// Under a virtual X display (Xvfb, no window manager). The screenshot comes from the window's pixels, which
// show the plug-in's own view; an editor that did not draw, or a snapshot of the host's side of it, is one
// flat colour, where sliders, boxes and anti-aliased labels give hundreds.
TEST_F (HostToolTest, EditorOpensInAWindowAndItsScreenshotShowsTheControls)
{
    const auto screenshot = folder / "editor.png";
    const auto run = runTool ("editor " + shellQuoted (bundlePath) + " --screenshot " + shellQuoted (screenshot),
                              inVirtualDisplay (folder / "home"));

    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto sizeLine = run.output.find ("editor: ");
    int width = 0, height = 0;
    ASSERT_NE (sizeLine, std::string::npos) << run.output;
    // The tool prints the editor's size, and the screenshot must match it exactly.
    ASSERT_EQ (std::sscanf (run.output.c_str() + sizeLine, "editor: %d x %d", &width, &height), 2) << run.output;

    const auto image = readImageFile (screenshot.string());
    EXPECT_EQ (image.width, width);
    EXPECT_EQ (image.height, height);

    const std::set<std::uint32_t> colours (image.pixels.begin(), image.pixels.end());
    // An editor that did not draw would give one colour; 16 distinct colours show that the
    // controls were drawn.
    EXPECT_GE (colours.size(), 16u);
}

// Screenshots for people to look at stay in the temporary folder: parlotta-editor-WIDTH.png.
TEST_F (HostToolTest, EditorOpensAtTheGivenWidthAndPutsTheUsersSettingsBack)
{
    // The user's settings file, in a home folder of the test's own, with a width and a key of another version.
    const auto home = folder / "home";
    // While it runs, the tool is expected to write its own width into this file and afterwards put
    // the user's content back byte for byte.
    const auto settings = home / ".config" / "Quorvane" / "Parlotta.settings";
    fs::create_directories (settings.parent_path());
    const std::string usersSettings =
        "<PROPERTIES><VALUE name=\"windowWidth\" val=\"1234\"/><VALUE name=\"other\" val=\"1\"/></PROPERTIES>";
    std::ofstream (settings) << usersSettings;

    // A 2560 by 1600 screen, so the 2000-pixel editor fits.
    const auto launcher = inVirtualDisplay (home, "2560x1600x24");

    // Heights follow width × 815 / 2000, rounded down: 1000 gives 407.5, shown as 407.
    const std::pair<int, int> sizes[] = { { 800, 326 }, { 1000, 407 }, { 2000, 815 } };

    for (const auto& [width, height] : sizes)
    {
        const auto screenshot = fs::temp_directory_path() / ("parlotta-editor-" + std::to_string (width) + ".png");
        const auto run = runTool ("editor " + shellQuoted (bundlePath) + " --width " + std::to_string (width)
                                      + " --screenshot " + shellQuoted (screenshot),
                                  launcher);

        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_NE (run.output.find ("editor: " + std::to_string (width) + " x " + std::to_string (height)),
                   std::string::npos)
            << run.output;

        const auto image = readImageFile (screenshot.string());
        EXPECT_EQ (image.width, width);
        EXPECT_EQ (image.height, height);
        // A higher bar than in the first screenshot test: at least 256 colours.
        EXPECT_GE (std::set<std::uint32_t> (image.pixels.begin(), image.pixels.end()).size(), 256u);

        std::ifstream stream (settings);
        // Checked after each width, so a write left behind by any single run is caught.
        EXPECT_EQ (std::string (std::istreambuf_iterator<char> (stream), {}), usersSettings) << width;
    }

    // Without a file of the user's, none is left behind.
    fs::remove_all (home);
    const auto run = runTool ("editor " + shellQuoted (bundlePath) + " --width 900", launcher);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_NE (run.output.find ("editor: 900 x 366"), std::string::npos) << run.output;
    // Without a file of the user's, the tool creates none, nor even the folder that would hold it.
    EXPECT_FALSE (fs::exists (settings.parent_path()));
}

// Ended by Ctrl+C or told to end while the editor is open, the tool still puts the user's settings back. The
// signal comes once the tool has stored its width.
TEST_F (HostToolTest, AnInterruptedEditorPutsTheUsersSettingsBack)
{
    const auto home = folder / "home";
    const auto settings = home / ".config" / "Quorvane" / "Parlotta.settings";
    const std::string usersSettings = "<PROPERTIES><VALUE name=\"windowWidth\" val=\"1234\"/></PROPERTIES>";
    const auto script = folder / "interrupt.sh";

    for (const auto* signalName : { "INT", "TERM" })
    {
        // The script starts the editor in the background for up to 30 s and polls up to 400 × 0.05
        // s = 20 s until the settings file shows the width 1500. It then sends the signal and
        // waits, so the shell's exit status is the tool's.
        std::ofstream (script) << "\"" << PARLOTTA_HOST_TOOL << "\" editor " << shellQuoted (bundlePath)
                               << " --width 1500 --seconds 30 &\n"
                               << "tool=$!\n"
                               << "for i in $(seq 400); do grep -q 'val=\"1500\"' " << shellQuoted (settings)
                               << " 2>/dev/null && break; sleep 0.05; done\n"
                               << "kill -" << signalName << " $tool\n"
                               << "wait $tool\n";

        for (const bool userHadSettings : { true, false })
        {
            // Each run starts from a fresh home, either with the user's file or without it.
            fs::remove_all (home);
            fs::create_directories (home);

            if (userHadSettings)
            {
                fs::create_directories (settings.parent_path());
                std::ofstream (settings) << usersSettings;
            }

            std::string output;

            if (auto* pipe =
                    startCommand (inVirtualDisplay (home, "2560x1600x24") + "sh " + shellQuoted (script) + " 2>&1"))
            {
                char chunk[4096];

                while (const auto length = std::fread (chunk, 1, sizeof (chunk), pipe))
                    output.append (chunk, length);

                // A tool ended by the signal must not report success.
                EXPECT_NE (exitCodeOfCommand (pipe), 0) << signalName << '\n' << output;
            }

            if (userHadSettings)
            {
                std::ifstream stream (settings);
                EXPECT_EQ (std::string (std::istreambuf_iterator<char> (stream), {}), usersSettings)
                    << signalName << '\n'
                    << output;
            }
            else
            {
                EXPECT_FALSE (fs::exists (settings.parent_path())) << signalName << '\n' << output;
            }
        }
    }
}

TEST_F (HostToolTest, EditorFailsWithAMessageWithoutADisplayOrWhenItsWindowDoesNotFit)
{
    const auto bundle = shellQuoted (bundlePath);
    const auto screenshot = folder / "editor.png";

    struct Case
    {
        std::string launcher;
        std::string message;
    };

    // Display :65535 has no server, and a 320 by 240 screen is too small for the window; both
    // cases must exit with 1 and leave no screenshot.
    const Case cases[] = {
        { "DISPLAY=:65535 ", "there is no display" },
        { inVirtualDisplay (folder / "home", "320x240x24"), "not wholly on the screen" },
    };

    for (const auto& c : cases)
    {
        const auto run = runTool ("editor " + bundle + " --screenshot " + shellQuoted (screenshot), c.launcher);
        EXPECT_EQ (run.exitCode, 1) << c.launcher << '\n' << run.output;
        EXPECT_NE (run.output.find (c.message), std::string::npos) << c.launcher << '\n' << run.output;
        EXPECT_FALSE (fs::exists (screenshot)) << c.launcher;
    }
}

namespace
{
double greyOf (std::uint32_t pixel)
{
    // Luma weights applied to the red, green and blue bytes of a 0xAARRGGBB pixel; alpha is
    // ignored.
    return 0.299 * (double) ((pixel >> 16) & 0xff) + 0.587 * (double) ((pixel >> 8) & 0xff)
           + 0.114 * (double) (pixel & 0xff);
}

// The detail in a picture: the mean difference in grey between neighbouring pixels, across and down. A picture
// blown up from fewer pixels has less of it than one drawn at its size.
double detailOf (const ImageData& image)
{
    double sum = 0.0;

    for (int y = 0; y + 1 < image.height; ++y)
        for (int x = 0; x + 1 < image.width; ++x)
            sum += std::abs (greyOf (image.at (x + 1, y)) - greyOf (image.at (x, y)))
                   + std::abs (greyOf (image.at (x, y + 1)) - greyOf (image.at (x, y)));

    // Divided by the number of pixels that have both a right and a lower neighbour.
    return sum / ((double) (image.width - 1) * (double) (image.height - 1));
}

// The picture stretched to a size with bilinear interpolation of its grey levels, as a display that scales a
// window's pixels shows it.
ImageData stretched (const ImageData& image, int width, int height)
{
    ImageData result { width, height, std::vector<std::uint32_t> ((std::size_t) (width * height)) };

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Maps pixel centres back into the source. The upper clamp of width − 1.001 keeps x0 +
            // 1 a valid column; stretching 1000 pixels to 1500, x = 0 gives −0.167, which is
            // clamped to 0.
            const auto sx = std::clamp (((double) x + 0.5) * image.width / width - 0.5, 0.0, image.width - 1.001);
            const auto sy = std::clamp (((double) y + 0.5) * image.height / height - 0.5, 0.0, image.height - 1.001);
            const auto x0 = (int) sx, y0 = (int) sy;
            const auto fx = sx - x0, fy = sy - y0;
            const auto grey =
                (1 - fy) * ((1 - fx) * greyOf (image.at (x0, y0)) + fx * greyOf (image.at (x0 + 1, y0)))
                + fy * ((1 - fx) * greyOf (image.at (x0, y0 + 1)) + fx * greyOf (image.at (x0 + 1, y0 + 1)));
            const auto level = (std::uint32_t) std::lround (grey);
            // The result is opaque grey, with the level in all three colour bytes.
            result.pixels[(std::size_t) (y * width + x)] = 0xff000000u | (level << 16) | (level << 8) | level;
        }

    return result;
}
} // namespace

// A host on a display scaled to 150 % or 200 % gives the view that content scale through VST3; the panel then
// takes that many pixels for each of its own and is drawn from its pictures at that size, as sharp as the panel
// opened at the larger width, and sharper than the smaller panel blown up.
TEST_F (HostToolTest, ContentScaleGivesAPanelAsSharpAsOneDrawnAtThatSize)
{
    const auto launcher = inVirtualDisplay (folder / "home", "2560x1600x24");

    // Files named by width and scale percentage stay in the temporary folder after the test.
    const auto screenshot = [&] (int width, double scale)
    {
        const auto file =
            fs::temp_directory_path()
            / ("parlotta-editor-" + std::to_string (width) + "-at-" + std::to_string ((int) (scale * 100)) + ".png");
        const auto run = runTool ("editor " + shellQuoted (bundlePath) + " --width " + std::to_string (width)
                                      + " --scale " + std::to_string (scale) + " --screenshot " + shellQuoted (file),
                                  launcher);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readImageFile (file.string());
    };

    const auto small = screenshot (1000, 1.0);

    // At scales 1.5 and 2, the 1000-pixel panel takes 1500 and 2000 physical pixels and is
    // compared with panels opened at those widths.
    for (const auto& [scale, physicalWidth] : { std::pair { 1.5, 1500 }, std::pair { 2.0, 2000 } })
    {
        const auto scaled = screenshot (1000, scale);
        const auto drawnAtSize = screenshot (physicalWidth, 1.0);
        // The height of the panel at 1000 pixels, 407, is rounded down from 407.5.
        ASSERT_EQ (scaled.width, physicalWidth);
        // Heights may differ by one: 407 × 1.5 = 610.5 and 407 × 2 = 814, while widths of 1500 and
        // 2000 give 611 and 815.
        ASSERT_NEAR (scaled.height, drawnAtSize.height, 1);

        const auto blownUp = stretched (small, scaled.width, scaled.height);
        // The scaled panel must keep 95 % of the detail of a panel drawn at that size, while the
        // 1000-pixel screenshot stretched to the same size must fall below 90 %.
        EXPECT_GT (detailOf (scaled), 0.95 * detailOf (drawnAtSize)) << scale;
        EXPECT_LT (detailOf (blownUp), 0.9 * detailOf (drawnAtSize)) << scale;
    }
}

// A click on the badge opens the manual inside the bundle the host loaded, or the maker's page when the bundle
// has none. The browser is a stand-in first in the PATH that writes down what it was asked to open, as the
// framework starts "xdg-open"; the click comes from xdotool once the window shows.
TEST_F (HostToolTest, BadgeOpensTheManualOfTheLoadedBundle)
{
    const auto browser = folder / "bin" / "xdg-open";
    const auto opened = folder / "opened.txt";
    fs::create_directories (browser.parent_path());
    // The script appends its first argument to opened.txt, one line per call; clickBadge reads
    // only the first line.
    std::ofstream (browser) << "#!/bin/sh\necho \"$1\" >> " << shellQuoted (opened) << "\n";
    // Owner read, write and execute, so the shell can run it.
    fs::permissions (browser, fs::perms::owner_all);

    // The script finds the visible window, reads its position into X and Y, and waits a second for
    // drawing. It then clicks the badge, polls up to 100 × 0.1 s for the record, and ends the
    // tool.
    const auto script = folder / "click-badge.sh";
    // The badge's centre at 1000 pixels: design (1817, 220) scaled by a half.
    std::ofstream (script) << "\"" << PARLOTTA_HOST_TOOL << "\" editor \"$1\" --width 1000 --seconds 20 &\n"
                           << "tool=$!\n"
                           << "window=$(xdotool search --sync --onlyvisible --name Parlotta | head -1)\n"
                           << "eval $(xdotool getwindowgeometry --shell \"$window\")\n"
                           << "sleep 1\n"
                           << "xdotool mousemove $((X + 908)) $((Y + 110)) click 1\n"
                           << "for i in $(seq 100); do [ -s " << shellQuoted (opened)
                           << " ] && break; sleep 0.1; done\n"
                           << "kill $tool; wait $tool\n";

    // The bin folder comes first in PATH, ahead of any system xdg-open.
    const auto launcher =
        "PATH=" + shellQuoted (browser.parent_path()) + ":\"$PATH\" " + inVirtualDisplay (folder / "home");

    // Removes the old record, runs the script against a bundle, and returns the first line
    // written, or an empty string when nothing was opened.
    const auto clickBadge = [&] (const fs::path& bundle)
    {
        fs::remove (opened);
        std::system (
            (launcher + "sh " + shellQuoted (script) + " " + shellQuoted (bundle) + " >/dev/null 2>&1").c_str());
        std::ifstream stream (opened);
        std::string line;
        std::getline (stream, line);
        return line;
    };

    const auto manual = fs::path (bundlePath) / "Contents" / "Resources" / "documentation" / "index.html";
    ASSERT_TRUE (fs::is_regular_file (manual));
    // The manual is opened as a file URL built from its canonical path, inside the bundle the tool
    // loaded.
    EXPECT_EQ (clickBadge (bundlePath), "file://" + fs::canonical (manual).string());

    // A bundle without its manual.
    const auto bare = folder / "Parlotta.vst3";
    // A copied bundle with its documentation folder removed makes the badge fall back to the web
    // page.
    fs::copy (bundlePath, bare, fs::copy_options::recursive);
    fs::remove_all (bare / "Contents" / "Resources" / "documentation");
    EXPECT_EQ (clickBadge (bare), "https://www.quorvane.example/documentation");
}
#endif
