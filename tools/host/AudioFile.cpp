/*
 * Reads WAV files into AudioData and writes AudioData out as 32-bit WAV for the host. Reading
 * checks the file kind, then the header's channel count, sample rate and length against the file's
 * real size, before allocating one buffer and copying each channel into its own vector. Writing
 * goes through a temporary file that replaces the target only after every sample is written and
 * the file is large enough to hold them.
 */
#include "AudioFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "FileChecks.h"

#include <cmath>

namespace
{
juce::File fileAt (const std::string& path)
{
    // A relative path is taken from the current working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
}

// Rounds for messages only; for example, a header rate of 44100.4 is shown as "44100".
std::string describe (double number) { return std::to_string (std::llround (number)); }
} // namespace

AudioData readWavFile (const std::string& path)
{
    const auto file = fileAt (path);
    // Checked before opening, so a pipe or device is refused instead of blocking the read.
    FileChecks::requireReadable (file.getFullPathName().toStdString());
    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw HostError ("cannot open " + path);

    juce::WavAudioFormat wav;
    // The reader takes the stream over, so the unique_ptr lets it go.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw HostError ("not a WAV file the host can read: " + path);

    // The header is checked before anything is allocated from it: the framework reads a channel count of 65535 as
    // a negative number, and a length beyond the file's own data would be read as silence.
    const auto numChannels = static_cast<int> (reader->numChannels);

    if (numChannels < 1 || numChannels > maxWavChannels)
        throw HostError ("the header of " + path + " gives " + std::to_string (numChannels) + " channels; 1 to "
                         + std::to_string (maxWavChannels) + " are read");

    // Written as a negated range test so that a NaN rate fails it too.
    if (! (reader->sampleRate >= minSampleRate && reader->sampleRate <= maxSampleRate))
        throw HostError ("the header of " + path + " gives a sample rate of " + describe (reader->sampleRate) + " Hz; "
                         + describe (minSampleRate) + " to " + describe (maxSampleRate) + " Hz are read");

    // For example, two channels of 24-bit samples give 2 * 3 = 6 bytes per frame; a sample size
    // below 8 bits gives 0, which the next check refuses.
    const auto bytesPerFrame =
        static_cast<juce::int64> (numChannels) * static_cast<juce::int64> (reader->bitsPerSample / 8);

    // Comparing against size / bytesPerFrame avoids multiplying a huge header length; a 1200-byte
    // file with 6-byte frames allows at most 200 frames, an upper bound since the header is
    // counted in the size.
    if (bytesPerFrame <= 0 || reader->lengthInSamples < 0 || reader->lengthInSamples > file.getSize() / bytesPerFrame)
        throw HostError ("the header of " + path + " gives " + std::to_string (reader->lengthInSamples)
                         + " frames, more than the file holds (" + std::to_string (file.getSize()) + " bytes)");

    if (reader->lengthInSamples > maxFrames)
        throw HostError ("too long to read at once: " + path);

    // maxFrames is 460 800 000, below the int limit, so this cast is exact.
    const auto numFrames = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    if (! reader->read (&buffer, 0, numFrames, 0, true, true))
        throw HostError ("could not read the samples of " + path);

    AudioData audio;
    audio.sampleRate = reader->sampleRate;

    for (int channel = 0; channel < numChannels; ++channel)
        audio.channels.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + numFrames);

    return audio;
}

void writeFloatWavFile (const std::string& path, const AudioData& audio)
{
    const auto file = fileAt (path);
    // The target is examined without following links, so a link is refused.
    FileChecks::requireReplaceable (file.getFullPathName().toStdString());

    // Written beside the target and moved over it in one step: a full disk leaves the old file as it was.
    const juce::TemporaryFile temporary (file);

    {
        // The scope ends the writer and its stream before the size check and the move.
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr)
            throw HostError ("cannot write " + path);

        juce::WavAudioFormat wav;
        const auto numChannels = static_cast<unsigned int> (audio.channels.size());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), audio.sampleRate, numChannels, 32, {}, 0));

        if (writer == nullptr)
            throw HostError ("cannot write a " + std::to_string (numChannels)
                             + "-channel WAV file at this sample rate: " + path);

        stream.release(); // the writer owns the stream now

        std::vector<const float*> channels;

        for (const auto& samples : audio.channels)
            channels.push_back (samples.data());

        if (! writer->writeFromFloatArrays (channels.data(), static_cast<int> (numChannels),
                                            static_cast<int> (audio.numFrames())))
            throw HostError ("could not write all samples to " + path);

        // Destroying the writer finishes the WAV header and closes the stream.
        writer.reset();
    }

    // For example, two channels of 1000 frames need at least 8000 bytes; a shorter file means a
    // write fell short.
    const auto sampleBytes = static_cast<juce::int64> (audio.numFrames() * audio.channels.size() * sizeof (float));

    // On either failure the target keeps its old contents.
    if (temporary.getFile().getSize() < sampleBytes || ! temporary.overwriteTargetFileWithTemporary())
        throw HostError ("could not write all samples to " + path);
}
