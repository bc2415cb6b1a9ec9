/*
 * Times setStateInformation with GrowthCheck on blobs of growing size built from two repetitive
 * bodies: one parameter element repeated, and one attribute made of character references. The test
 * expects steepSteps to report nothing, so that restore time grows at most linearly with the size
 * of the state.
 */
#include "Processor/PluginProcessor.h"
#include "Processor/StateTestSupport.h"
#include "Support/GrowthCheck.h"

#include <gtest/gtest.h>

// A damaged or hostile project must not freeze the host that opens it: a state restores in time linear in its
// size, whatever it repeats.
TEST (PluginState, RestoringTakesTimeLinearInTheSizeOfTheState)
{
    struct Case
    {
        const char* what;
        std::function<juce::String (size_t bytes)> body;
    };
    const Case cases[] {
        { "one parameter repeated",
          [] (size_t bytes)
          {
              // Repeats the same mix element about bytes / 29 times, so the body grows in step
              // with the requested size.
              return juce::String::repeatedString ("<PARAM id=\"mix\" value=\"50\"/>", (int) (bytes / 29));
          } },
        { "an attribute dense with character references",
          [] (size_t bytes)
          {
              // Each "x&amp;" repeat is 6 bytes, so a single attribute value grows to about the
              // requested size.
              return "<PARAM id=\"mix\" value=\"50\" note=\""
                     + juce::String::repeatedString ("x&amp;", (int) (bytes / 6)) + "\"/>";
          } },
    };

    for (const auto& c : cases)
    {
        ParlottaAudioProcessor processor;
        juce::MemoryBlock blob;
        // The first lambda builds the blob for a given size apart from the restore; the second
        // only restores it.
        const GrowthCheck growth { [&] (size_t bytes)
                                   { blob = blobFromText ("<Parlotta>" + c.body (bytes) + "</Parlotta>"); },
                                   [&]
                                   {
                                       processor.setStateInformation (blob.getData(), (int) blob.getSize());
                                   } };

        EXPECT_EQ (growth.steepSteps (512 * 1024, 3), "") << c.what;
        // Mix must end at 50, so the repeated content was actually applied and not simply refused.
        EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("mix")->load(), 50.0f) << c.what;
    }
}
