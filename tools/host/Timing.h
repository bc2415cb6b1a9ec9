#pragma once

#include "BenchmarkSignals.h"

#include <string>
#include <vector>

class RawVst3Module;

struct TimingSetup
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    int passes = 5;
};

// Nanoseconds per stereo sample on one signal: the module's plug-in (a new instance with its parameters at
// their defaults, driven through its bare VST3 interfaces as a host's audio thread drives it) and the
// framework's own reverb with its default parameters, the yardstick.
struct SignalTiming
{
    double plugin = 0.0;
    double frameworkReverb = 0.0;
};

// Each signal's blocks are copied into a buffer one by one and processed in place, the whole signal passes
// times, the passes of all signals and both processors taking turns. Each block counts with the fastest of
// its process calls (the copy is not timed): on a machine shared with other work, that is the figure least
// disturbed by it, and every block of every signal still counts.
std::vector<SignalTiming> timeOnSignals (RawVst3Module& module, const std::vector<BenchmarkSignal>& signals,
                                         const TimingSetup& setup);

// The system's load averages over 1, 5 and 15 minutes as text, or empty where the system does not tell them.
std::string loadAverages();
