#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// How the time of a piece of work grows with the size of its input, as a property of the code rather than of the
// machine: for sizes that double, each step should at most about double the time (a quadratic reader quadruples
// it). The sizes take turns, round after round, and each counts with its fastest run, so a burst of load on the
// machine slows one run of one size, not the comparison; a steep step must show in a second measurement too,
// as a quadratic reader's always does.
struct GrowthCheck
{
    std::function<void (size_t size)> prepare; // makes the input of a size, untimed
    std::function<void()> work; // reads the input prepared last, timed
    int rounds = 5;

    // Describes each step from size n to 2n whose time grew more than maxRatio times, for sizes from smallest
    // over the given number of doublings; empty when none did.
    std::string steepSteps (size_t smallest, int doublings, double maxRatio = 2.5) const
    {
        const auto found = measureSteepSteps (smallest, doublings, maxRatio);
        return found.empty() ? found : measureSteepSteps (smallest, doublings, maxRatio);
    }

private:
    std::string measureSteepSteps (size_t smallest, int doublings, double maxRatio) const
    {
        std::vector<double> fastest ((size_t) doublings + 1, 1.0e9);

        for (int round = 0; round < rounds; ++round)
        {
            for (size_t step = 0; step < fastest.size(); ++step)
            {
                prepare (smallest << step);
                const auto start = juce::Time::getHighResolutionTicks();
                work();
                const auto seconds =
                    juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
                fastest[step] = std::min (fastest[step], seconds);
            }
        }

        std::string found;

        for (size_t step = 1; step < fastest.size(); ++step)
            if (fastest[step] > maxRatio * fastest[step - 1])
                found += "size " + std::to_string (smallest << step) + " took "
                         + std::to_string (fastest[step] / fastest[step - 1]) + " times as long as half of it; ";

        return found;
    }
};
