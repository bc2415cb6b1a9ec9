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
};

// Reads a PNG, JPEG or GIF file; throws HostError when it cannot.
ImageData readImageFile (const std::string& path);
