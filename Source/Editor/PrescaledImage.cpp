/*
 * Draws one source picture into an area of any size. The draw keeps a copy resampled to that
 * area's size in physical pixels. Later paints reuse the copy until the size or the pixel scale
 * changes.
 */
#include "Editor/PrescaledImage.h"

namespace
{
juce::Image shrinkTo (juce::Image picture, int width, int height)
{
    // The picture is halved while both sides are at least twice the target, then given one final
    // resample. For example, a width of 4000 aimed at 900 goes 4000, 2000, 1000, then 900.
    while (picture.getWidth() >= 2 * width && picture.getHeight() >= 2 * height)
        picture =
            picture.rescaled (picture.getWidth() / 2, picture.getHeight() / 2, juce::Graphics::mediumResamplingQuality);

    return picture.rescaled (width, height, juce::Graphics::mediumResamplingQuality);
}
} // namespace

PrescaledImage::PrescaledImage (juce::Image picture) : source (std::move (picture)) {}

void PrescaledImage::draw (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (! source.isValid() || area.isEmpty())
        return;

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // For example, a 600-wide area at a pixel scale of 2 asks for 1200 pixels. jmax keeps a tiny
    // area from asking for a zero-sized image.
    const auto pixelWidth = juce::jmax (1, juce::roundToInt ((float) area.getWidth() * pixelScale));
    const auto pixelHeight = juce::jmax (1, juce::roundToInt ((float) area.getHeight() * pixelScale));

    // The copy is rebuilt only when the needed pixel size differs.
    if (scaled.getWidth() != pixelWidth || scaled.getHeight() != pixelHeight)
        scaled = shrinkTo (source, pixelWidth, pixelHeight);

    // An identity at a pixel scale of 1, which the renderer draws as a plain copy.
    g.drawImageTransformed (scaled, juce::AffineTransform::scale ((float) area.getWidth() / (float) pixelWidth,
                                                                  (float) area.getHeight() / (float) pixelHeight)
                                        .translated ((float) area.getX(), (float) area.getY()));
}
