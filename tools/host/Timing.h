#pragma once

#include "BenchmarkSignals.h"

#include <string>

class RawVst3Module;

// How long processing takes, in nanoseconds per stereo sample: a signal's blocks are copied into a buffer one
// by one and processed in place, passes times over the whole signal. Each block counts with the fastest of
// its process calls (the copy is not timed): on a machine shared with other work, that is the figure least
// disturbed by it, and every block of the signal still counts.
struct TimingSetup
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    int passes = 5;
};

// A new instance of the module's plug-in, with its parameters at their defaults, driven through its bare VST3
// interfaces as a host's audio thread drives it.
double timePlugin (RawVst3Module& module, const BenchmarkSignal& signal, const TimingSetup& setup);

// The framework's own reverb with its default parameters, the yardstick for the plug-in's cost.
double timeFrameworkReverb (const BenchmarkSignal& signal, const TimingSetup& setup);

// The system's load averages over 1, 5 and 15 minutes as text, or empty where the system does not tell them.
std::string loadAverages();
