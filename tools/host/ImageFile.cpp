/*
 * Converts between ImageData and the framework's images pixel by pixel, and reads or writes image
 * files through the framework's codecs. fileAt resolves each path against the current working
 * directory, so relative paths name files there. Reading decodes a file and flattens it with
 * toImageData; writing rebuilds an image with toJuceImage and encodes it as PNG. Each failure
 * becomes a HostError naming the path.
 */
#include "ImageFile.h"

#include "JuceImage.h"

namespace
{
juce::File fileAt (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
}
} // namespace

ImageData toImageData (const juce::Image& image)
{
    ImageData data;
    data.width = image.getWidth();
    data.height = image.getHeight();
    data.pixels.reserve (static_cast<std::size_t> (data.width) * static_cast<std::size_t> (data.height));

    // Rows run top to bottom and each row left to right, so pixel (x, y) lands at index y * width
    // + x, where ImageData::at reads it.
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            data.pixels.push_back (image.getPixelAt (x, y).getARGB());

    return data;
}

juce::Image toJuceImage (const ImageData& data)
{
    juce::Image image (juce::Image::ARGB, data.width, data.height, false);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            image.setPixelAt (x, y, juce::Colour (data.at (x, y)));

    return image;
}

ImageData readImageFile (const std::string& path)
{
    const auto file = fileAt (path);

    if (! file.existsAsFile())
        throw HostError ("no such file: " + path);

    const auto image = juce::ImageFileFormat::loadFrom (file);

    if (! image.isValid())
        throw HostError ("not an image file the host can read: " + path);

    return toImageData (image);
}

void writePngFile (const std::string& path, const ImageData& image)
{
    const auto file = fileAt (path);
    // FileOutputStream appends to an existing file, so removing the file first makes the PNG
    // replace it.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (toJuceImage (image), stream))
        throw HostError ("cannot write " + path);

    stream.flush();

    if (stream.getStatus().failed())
        throw HostError ("could not write " + path + ": " + stream.getStatus().getErrorMessage().toStdString());
}
