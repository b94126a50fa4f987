// Fuzz target for bitmap-font loading: an image file the image reader takes is either refused
// by the font's grid reader or gives cells, glyphs and an end character that stay inside the
// image and the glyph table.
//
// The graphics engine tests include this file and run it over tests/fuzz/seeds/font (font
// images of the tests' generator and the sample font) and fixed mutations of them; a libFuzzer
// build links it alone with -fsanitize=fuzzer.
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkFont.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zelkImage image;
    // Surfaces hold R8G8B8 as 32-bit pixels; the reader keeps it as stored, so it is left out.
    if (!ZelkReadImage(data, size, image) || image.info.format == ZELK_FORMAT_R8G8B8)
        return 0;
    const int32_t width = image.info.width;
    const int32_t height = image.info.height;
    zelkFont font;
    if (font.ReadGrid(image.pixels.data(), width, height, image.info.format, width, height) != 0)
        return 0;
    if (font.mCellWidth < 1 || font.mCellHeight < 1 || font.mEndChar <= ZELK_FONT_FIRST_CHAR ||
        font.mEndChar > ZELK_FONT_FIRST_CHAR + ZELK_FONT_GLYPHS)
        __builtin_trap();
    for (int32_t i = 0; i < font.mEndChar - ZELK_FONT_FIRST_CHAR; ++i)
    {
        const zelkGlyph& glyph = font.mGlyphs[i];
        if (glyph.width >= font.mCellWidth || glyph.x + glyph.width > width || glyph.y + glyph.height > height ||
            glyph.u0 < 0.0f || glyph.u1 > 1.0f || glyph.v0 < 0.0f || glyph.v1 > 1.0f)
            __builtin_trap();
    }
    return 0;
}
