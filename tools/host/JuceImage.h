#pragma once

#include "ImageFile.h"

#include <juce_graphics/juce_graphics.h>

// Conversions between the host's plain images and the framework's.
ImageData toImageData (const juce::Image& image);
juce::Image toJuceImage (const ImageData& image);
