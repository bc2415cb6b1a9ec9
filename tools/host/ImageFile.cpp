#include "ImageFile.h"

#include <juce_graphics/juce_graphics.h>

ImageData readImageFile (const std::string& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));

    if (! file.existsAsFile())
        throw HostError ("no such file: " + path);

    const auto image = juce::ImageFileFormat::loadFrom (file);

    if (! image.isValid())
        throw HostError ("not an image file the host can read: " + path);

    ImageData data;
    data.width = image.getWidth();
    data.height = image.getHeight();
    data.pixels.reserve (static_cast<std::size_t> (data.width) * static_cast<std::size_t> (data.height));

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            data.pixels.push_back (image.getPixelAt (x, y).getARGB());

    return data;
}
