#pragma once

#include "HostError.h"

#include <cstdint>
#include <string>
#include <vector>

// An image held in memory: width * height pixels as 0xAARRGGBB, row by row from the top.
struct ImageData
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at (int x, int y) const { return pixels[static_cast<std::size_t> (y * width + x)]; }
};

// Reads a PNG, JPEG or GIF file; throws HostError when it cannot.
ImageData readImageFile (const std::string& path);

// Writes a PNG file, replacing any existing file; throws HostError when it cannot.
void writePngFile (const std::string& path, const ImageData& image);
