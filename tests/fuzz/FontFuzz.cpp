// Fuzz target for fonts. An input that starts with "FACE" names a system face: a 16-bit height,
// a 16-bit weight and 16-bit creation flags (little-endian, the height and weight signed), then
// the face's name; the face is opened as a font opens it, its characters measured and those of
// its name drawn into a small coverage image, and every width must stay within a few cells.
// Any other input is a bitmap-font image: one the image reader takes is either refused by the
// font's grid reader or gives cells, glyphs and an end character that stay inside the image and
// the glyph table.
//
// The graphics engine tests include this file and run it over tests/fuzz/seeds/font (font
// images of the tests' generator and the sample font, and face requests) and fixed mutations of
// them; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkFont.h"
#include "platform/FontFace.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr char kFontFuzzFaceMagic[] = {'F', 'A', 'C', 'E'};
constexpr size_t kFontFuzzFaceHeader = 10;
// The largest cell a font keeps glyphs of, and the characters of the name drawn.
constexpr int32_t kFontFuzzLargestCell = 255;
constexpr size_t kFontFuzzDrawn = 16;

int32_t FontFuzzWord(const uint8_t* data)
{
    return static_cast<int16_t>(static_cast<uint16_t>(data[0] | data[1] << 8));
}

void FontFuzzFace(const uint8_t* data, size_t size)
{
    platform::FontFaceStyle style;
    // As a font asks for its face.
    style.height = static_cast<int32_t>(std::trunc(FontFuzzWord(data + 4) * 1.045));
    style.weight = FontFuzzWord(data + 6);
    const uint32_t flags = static_cast<uint16_t>(data[8] | data[9] << 8);
    style.italic = (flags & ZELK_FONT_ITALIC) != 0;
    style.underline = (flags & ZELK_FONT_UNDERLINE) != 0;
    style.strikeOut = (flags & ZELK_FONT_STRIKEOUT) != 0;
    const std::string name(reinterpret_cast<const char*>(data + kFontFuzzFaceHeader),
                           size - kFontFuzzFaceHeader);
    platform::FontFace face;
    std::string why;
    if (!face.Open(name.c_str(), style, why))
        return;
    const int32_t cell = face.GetCellHeight();
    if (cell < 0 || face.GetAscent() < 0)
        __builtin_trap();
    if (cell == 0 || cell > kFontFuzzLargestCell)
        return;
    for (int32_t code = ZELK_FONT_FIRST_CHAR; code < ZELK_FONT_FIRST_CHAR + ZELK_FONT_GLYPHS - 32; ++code)
    {
        const platform::CharacterWidths widths = face.Measure(static_cast<uint8_t>(code));
        if (widths.b < 0 || widths.b > 8 * cell + 16 || std::abs(widths.a) > 8 * cell + 16 ||
            std::abs(widths.Advance()) > 8 * cell + 16)
            __builtin_trap();
    }
    const int32_t width = 3 * cell;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(cell + 2), 0);
    const platform::CoverageImage image{pixels.data(), width, cell + 2};
    for (size_t i = 0; i < name.size() && i < kFontFuzzDrawn; ++i)
        face.Draw(static_cast<uint8_t>(name[i]), cell / 2 - static_cast<int32_t>(i % 3), 1, image,
                  {-1, -1, width + 1, cell + 3});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= kFontFuzzFaceHeader && std::memcmp(data, kFontFuzzFaceMagic, sizeof(kFontFuzzFaceMagic)) == 0)
    {
        FontFuzzFace(data, size);
        return 0;
    }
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
        if (glyph.width >= font.mCellWidth || glyph.x + glyph.width > width ||
            glyph.y + glyph.height > height || glyph.u0 < 0.0f || glyph.u1 > 1.0f || glyph.v0 < 0.0f ||
            glyph.v1 > 1.0f)
            __builtin_trap();
    }
    return 0;
}
