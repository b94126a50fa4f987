// The sample content's textures, drawn in code: a canvas of ARGB pixels, tileable value noise
// from a fixed hash (the same bytes on every machine), a 5 x 7 digit font for the cars'
// numbers, and the files: DDS with its mip chain box-filtered down to 1 x 1 (so that a texture
// seen from afar does not shimmer), or run-length TGA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools
{

class SampleCanvas
{
public:
    SampleCanvas(int32_t width, int32_t height, uint32_t fill = 0xFF000000u);

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    // Coordinates wrap: a tileable texture draws across its edges.
    uint32_t At(int32_t x, int32_t y) const;
    void Set(int32_t x, int32_t y, uint32_t argb);
    void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t argb);
    // The colour's red, green and blue scaled by factor (alpha kept), clamped.
    static uint32_t Shade(uint32_t argb, double factor);
    // a + (b - a) t on every channel.
    static uint32_t Mix(uint32_t a, uint32_t b, double t);
    // A number's digits in the 5 x 7 font, each cell scaleX by scaleY pixels, from (x, y) at the
    // top left.
    void DrawNumber(const char* digits, int32_t x, int32_t y, int32_t scaleX, int32_t scaleY, uint32_t argb);
    // The width in pixels DrawNumber takes.
    static int32_t NumberWidth(const char* digits, int32_t scaleX);

    // The files: DDS (A8R8G8B8) with its whole mip chain or its one level, or a single-level
    // TGA or BMP.
    std::string DdsBytes(bool mipChain = true) const;
    std::string TgaBytes() const;
    std::string BmpBytes() const;

private:
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint32_t> mPixels;
};

// A hash of integers to 0 .. 1, the same everywhere.
double SampleHash(uint32_t seed, int32_t x, int32_t y);
// Smooth value noise in 0 .. 1 that tiles over a canvas side: cells lattice cells across it.
double SampleNoise(uint32_t seed, double x, double y, int32_t side, int32_t cells);
// Three octaves of it, from cells across.
double SampleFractal(uint32_t seed, double x, double y, int32_t side, int32_t cells);

} // namespace tools
