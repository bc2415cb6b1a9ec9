#pragma once

#include <random>

// Uniform white noise within +-peak from a seeded generator, the same sequence on every run and platform of
// one standard library: the test signal of the tests, the benchmarks and the command-line host.
class WhiteNoise
{
public:
    WhiteNoise (unsigned int seed, float peak) : generator (seed), distribution (-peak, peak) {}

    float next() { return distribution (generator); }

private:
    std::mt19937 generator;
    std::uniform_real_distribution<float> distribution;
};
