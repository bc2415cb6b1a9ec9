#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Runs the tests with the framework's message manager (parameter trees, change broadcasts and timers need it)
// and with a private home folder, so that preset and settings files never touch the user's own.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    char homeTemplate[] = "/tmp/parlotta-tests-XXXXXX";
    const char* home = mkdtemp (homeTemplate);
    if (home == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    setenv ("XDG_CONFIG_HOME", (std::string (home) + "/.config").c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    juce::File (home).deleteRecursively();
    return result;
}
