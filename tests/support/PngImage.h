// PNG files of 32-bit pixels for golden-image tests: written as 8-bit RGBA, read back from any
// 8-bit RGBA or RGB file that is not interlaced. Pixels are ARGB words, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

struct PngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

bool WritePng(const std::string& path, const PngImage& image);
// False for a file that is missing, broken or of another kind.
bool ReadPng(const std::string& path, PngImage* image);

// The share of pixels whose channels all lie within tolerance of the other image's; 0 when
// the sizes differ.
double ShareOfMatchingPixels(const PngImage& a, const PngImage& b, int32_t tolerance);

} // namespace test
