#include "AudioFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
juce::File fileAt (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
}
} // namespace

AudioData readWavFile (const std::string& path)
{
    const auto file = fileAt (path);

    if (! file.existsAsFile())
        throw HostError ("no such file: " + path);

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw HostError ("cannot open " + path);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw HostError ("not a WAV file the host can read: " + path);

    if (reader->lengthInSamples > std::numeric_limits<int>::max())
        throw HostError ("too long to read at once: " + path);

    const auto numChannels = static_cast<int> (reader->numChannels);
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
    file.deleteFile();
    auto stream = file.createOutputStream();

    if (stream == nullptr)
        throw HostError ("cannot write " + path);

    juce::WavAudioFormat wav;
    const auto numChannels = static_cast<unsigned int> (audio.channels.size());
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), audio.sampleRate, numChannels, 32, {}, 0));

    if (writer == nullptr)
        throw HostError ("cannot write a " + std::to_string (numChannels) + "-channel WAV file at this sample rate: " + path);

    stream.release(); // the writer owns the stream now

    std::vector<const float*> channels;

    for (const auto& samples : audio.channels)
        channels.push_back (samples.data());

    if (! writer->writeFromFloatArrays (channels.data(), static_cast<int> (numChannels), static_cast<int> (audio.numFrames())))
        throw HostError ("could not write all samples to " + path);
}
