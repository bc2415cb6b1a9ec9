#pragma once

#include "Dsp/ReverbTank.h"

// Block settings, read once per block by the processor.
struct ChainSettings
{
    float inputDb = 0.0f, outputDb = 0.0f, predelayMs = 0.0f, decaySeconds = 2.5f;
    float tone = 0.5f, spread = 1.0f, mix = 0.35f;   // 0..1
    int cut80Index = 0;                              // index into the low-cut table, clamped to 0..3
    bool tubeCharacter = true;                       // tube drive, else solid state
    bool meterInput = false;                         // meters measure the input, else the output
};

// The stereo signal path: mono sum with input gain, drive, DC blocker, reverb tank, dry/wet mix and output
// gain, plus the running RMS levels for the meters. The dry signal is the untouched input.
class ReverbChain
{
public:
    // Resets the meters, the tank and the DC blocker for a sample rate. Allocates the tank's buffers.
    void prepare (double sampleRate);

    // Applies the block settings, then processes numSamples (possibly 0) in place on two channels.
    // Allocates nothing and takes no lock.
    void process (float* left, float* right, int numSamples, const ChainSettings& settings) noexcept;

    // RMS levels of the metered signal, linear, 1 being full scale.
    float meterLevelLeft() const noexcept;
    float meterLevelRight() const noexcept;

    float meterSmoothing = 0.001f;   // one-pole coefficient of the squares, time constant 0.3 s
    float meterMeanSquareLeft = 0.0f;
    float meterMeanSquareRight = 0.0f;
    ReverbTank reverbTank;
    float dcBlockCoeff = 0.0f;
    float dcBlockPrevIn = 0.0f;
    float dcBlockPrevOut = 0.0f;

private:
    void applyBlockSettings (const ChainSettings& settings) noexcept;
};
