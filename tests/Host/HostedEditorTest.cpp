// The editor of the built bundle, opened in a window as a host opens it. Needs a display (the test program runs
// in a virtual one); Windows builds check the editor through the command-line host instead.
#ifndef _WIN32

#include "HostTestSupport.h"
#include "StateBlob.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace
{
namespace fs = std::filesystem;

// A panel area given in the panel's design space (2000 by 815), in the pixels of a window of the given size.
struct DesignArea
{
    int x, y, width, height;
};

double meanBrightness (const ImageData& image, DesignArea area, int windowWidth, int windowHeight)
{
    const auto sx = windowWidth / 2000.0, sy = windowHeight / 815.0;
    double sum = 0.0;
    int count = 0;

    for (auto y = (int) (area.y * sy); y < (int) ((area.y + area.height) * sy); ++y)
    {
        for (auto x = (int) (area.x * sx); x < (int) ((area.x + area.width) * sx); ++x, ++count)
        {
            const auto pixel = image.at (x, y);
            sum += ((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff);
        }
    }

    return sum / (3.0 * count);
}

int differingPixels (const ImageData& a, const ImageData& b, DesignArea area, int windowWidth, int windowHeight)
{
    const auto sx = windowWidth / 2000.0, sy = windowHeight / 815.0;
    int count = 0;

    for (auto y = (int) (area.y * sy); y < (int) ((area.y + area.height) * sy); ++y)
        for (auto x = (int) (area.x * sx); x < (int) ((area.x + area.width) * sx); ++x)
            count += a.at (x, y) != b.at (x, y) ? 1 : 0;

    return count;
}

// The pixels of the preset bar (at the top of a window of the default width) in its accent red: the modified dot
// is the only red element while nothing is hovered and no A/B slot is lit.
int redPixelsInPresetBar (const ImageData& image)
{
    int count = 0;

    for (int y = 9; y < 31; ++y)
    {
        for (int x = 8; x < 992; ++x)
        {
            const auto pixel = image.at (x, y);
            count += ((pixel >> 16) & 0xff) > 0x60 && ((pixel >> 8) & 0xff) < 0x30 && (pixel & 0xff) < 0x30 ? 1 : 0;
        }
    }

    return count;
}

constexpr DesignArea inputKnob { 183, 570, 180, 180 };
constexpr DesignArea decayKnob { 665, 570, 180, 180 };
constexpr DesignArea pilotLamp { 144, 289, 81, 81 };
constexpr DesignArea pilotLampGlass { 164, 309, 41, 41 }; // the middle of the lamp, inside its bezel
constexpr double timerTick = 0.033;

// The editor's settings and the user presets live in a home folder of this test's own, which starts empty.
class HostedEditorTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        previousHome = std::getenv ("HOME");
        home = fs::temp_directory_path() / "parlotta-hosted-editor-home";
        fs::remove_all (home);
        fs::create_directories (home);
        setenv ("HOME", home.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        plugin = std::make_unique<HostedPlugin> (bundlePath, testSampleRate, testBlockSize);
    }

    static void TearDownTestSuite()
    {
        plugin.reset();
        setenv ("HOME", previousHome.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        fs::remove_all (home);
    }

    static inline std::unique_ptr<HostedPlugin> plugin;
    static inline fs::path home;
    static inline std::string previousHome;
};
} // namespace

TEST_F (HostedEditorTest, OpensAtTheDefaultWidthWithNoStoredWidthAndStoresNothing)
{
    const auto editor = plugin->openEditor();
    editor->run (0.1);
    EXPECT_EQ (editor->size().width, 1000);
    EXPECT_EQ (editor->size().height, 407);
    EXPECT_FALSE (fs::exists (home / ".config" / "Quorvane" / "Parlotta.settings"));
}

TEST_F (HostedEditorTest, AutomationMovesTheKnobAndPowerOffDarkensTheLamp)
{
    const auto editor = plugin->openEditor();
    const auto [width, height] = editor->size();
    editor->run (0.2);
    const auto before = editor->screenshot();

    plugin->setParameterValue ("decay", plugin->parameter ("decay").value > 0.5f ? 0.0f : 1.0f);
    editor->run (0.1);
    const auto knobMoved = editor->screenshot();
    EXPECT_GT (differingPixels (before, knobMoved, decayKnob, width, height), 100);
    EXPECT_EQ (differingPixels (before, knobMoved, inputKnob, width, height), 0);

    ASSERT_EQ (plugin->parameter ("power").text, "On");
    plugin->setParameterText ("power", "Off");
    // One tick, with room for a busy machine.
    editor->run (3 * timerTick);
    const auto powerOff = editor->screenshot();
    EXPECT_LT (meanBrightness (powerOff, pilotLampGlass, width, height),
               meanBrightness (knobMoved, pilotLampGlass, width, height) * 0.8);

    plugin->setParameterText ("power", "On");
    editor->run (3 * timerTick);
    EXPECT_EQ (differingPixels (knobMoved, editor->screenshot(), pilotLamp, width, height), 0);
}

// A musician loads a user preset, turns a knob, closes the plug-in window and opens it again: the dot still says
// the settings differ from the stored preset.
TEST_F (HostedEditorTest, AReopenedWindowStillShowsAnEditOfTheUserPreset)
{
    const std::string values = R"(<PARAM id="input" value="0.0"/><PARAM id="predelay" value="20.0"/>)"
                               R"(<PARAM id="decay" value="3.0"/><PARAM id="tone" value="40.0"/>)"
                               R"(<PARAM id="spread" value="80.0"/><PARAM id="mix" value="50.0"/>)"
                               R"(<PARAM id="output" value="0.0"/><PARAM id="cut80" value="1.0"/>)"
                               R"(<PARAM id="character" value="1.0"/><PARAM id="vu" value="0.0"/>)"
                               R"(<PARAM id="power" value="1.0"/>)";
    const auto snapshot =
        R"(<?xml version="1.0" encoding="UTF-8"?><Parlotta currentPreset="Mine">)" + values + "</Parlotta>";
    const auto store = home / ".config" / "Quorvane" / "Parlotta-presets.xml";
    fs::create_directories (store.parent_path());
    std::ofstream (store) << R"(<UserPresets><Preset name="Mine" state=")"
                          << std::regex_replace (std::regex_replace (snapshot, std::regex ("<"), "&lt;"),
                                                 std::regex ("\""), "&quot;")
                          << R"("/></UserPresets>)";
    plugin->setComponentState (pluginStateBlob (snapshot));

    auto editor = plugin->openEditor();
    editor->run (0.2);
    ASSERT_EQ (editor->size().width, 1000);
    EXPECT_EQ (redPixelsInPresetBar (editor->screenshot()), 0) << "the preset as stored";

    plugin->setParameterText ("mix", "20.0");
    editor->run (0.2);
    const auto edited = redPixelsInPresetBar (editor->screenshot());
    EXPECT_GT (edited, 0) << "the edit shows";

    editor.reset();
    editor = plugin->openEditor();
    editor->run (0.2);
    const auto reopened = editor->screenshot();
    EXPECT_EQ (redPixelsInPresetBar (reopened), edited) << "the reopened window shows the dot as before";
}

#endif
