#pragma once

#include "Dsp/ReverbTank.h"

#include <array>

// Block settings, read once per block by the processor.
struct ChainSettings
{
    float inputDb = 0.0f, outputDb = 0.0f, predelayMs = 0.0f, decaySeconds = 2.5f;
    float tone = 0.5f, spread = 1.0f, mix = 0.35f; // 0..1
    int cut80Index = 0; // index into the low-cut table, clamped to 0..3
    bool tubeCharacter = true; // tube drive, else solid state
    bool meterInput = false; // meters measure the input, else the output
};

// The stereo signal path: mono sum with input gain, drive, DC blocker, reverb tank, dry/wet mix and output
// gain, plus the running RMS levels for the meters. The dry signal is the untouched input.
class ReverbChain
{
public:
    // Rates the chain runs at. The tank holds 100 ms per element, so the upper end bounds its memory (about
    // 2.8 MB at 768 kHz); below the lower end the 80 Hz and 5 Hz filters would have no meaning.
    static constexpr double minSampleRate = 8000.0;
    static constexpr double maxSampleRate = 768000.0;
    static bool supportsSampleRate (double sampleRate) noexcept;

    // Resets the meters, the tank and the DC blocker for a sample rate and allocates the tank's buffers.
    // A rate that is not supported (NaN included) allocates nothing and leaves the chain unprepared.
    bool prepare (double sampleRate);
    bool isPrepared() const noexcept;

    // Silences the tail, the DC blocker and the meters, keeping the buffers and the rate. Allocates nothing.
    void reset() noexcept;

    // Applies the block settings, then processes numSamples (possibly 0) in place on two channels.
    // Allocates nothing and takes no lock. Must not be called while the chain is unprepared.
    // Settings that are not finite are treated as the lowest value of their range, so the tank never sees them.
    void process (float* left, float* right, int numSamples, const ChainSettings& settings) noexcept;

    // RMS levels of the metered signal, linear, 1 being full scale.
    float meterLevelLeft() const noexcept;
    float meterLevelRight() const noexcept;

    float meterSmoothing = 0.001f; // one-pole coefficient of the squares, time constant 0.3 s
    float meterMeanSquareLeft = 0.0f;
    float meterMeanSquareRight = 0.0f;
    ReverbTank reverbTank;
    float dcBlockCoeff = 0.0f;
    float dcBlockPrevIn = 0.0f;
    float dcBlockPrevOut = 0.0f;

private:
    void applyBlockSettings (const ChainSettings& settings) noexcept;

    bool prepared = false;
    std::array<float, 256> reverbFeed {}; // the driven mono feed of up to this many samples at a time
};
