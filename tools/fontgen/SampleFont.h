// The sample content's bitmap font: characters 32 to 127 of a 3 x 5 pixel face drawn twice
// as large, in a 32-bit TGA grid of 16 x 6 cells with the three key colours (red grid, black
// background, green end marker) that the engine's font reader takes.
#pragma once

#include "engine/device/zelkImageFile.h"
#include "tools/fontgen/FontGrid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

// Under content/, "/" separated.
constexpr const char* kSampleFontPath = "UIData/FTSAMPLE.TGA";
constexpr int32_t kSampleFontCellWidth = 9;
constexpr int32_t kSampleFontCellHeight = 12;
constexpr int32_t kSampleFontColumns = 16;
constexpr int32_t kSampleFontRows = 6;
// Every glyph: six pixels of ink and one of spacing.
constexpr int32_t kSampleFontGlyphWidth = 7;

zelkImage MakeSampleFontImage();
// The 3 x 5 face of character face (32..127): five rows from the top, each an octal digit with
// the left pixel in its high bit; null for other characters.
const char* SampleFaceRows(int32_t face);
// Draws the 3 x 5 face of character face (32..127) into the grid's glyph, its top-left corner
// at (left, top), each face pixel a square of scale pixels.
void DrawSampleFace(FontGrid& grid, int32_t glyph, int32_t face, int32_t left, int32_t top, int32_t scale,
                    uint32_t colour);
// The image as a 32-bit TGA file.
std::vector<uint8_t> MakeSampleFont();

// Writes bytes to root/content/path ("/" separated), making its folders; false when it could
// not be written.
bool WriteContentFile(const std::string& root, const std::string& path, const std::vector<uint8_t>& bytes);

// Writes the font under root/content; false when it could not be written.
bool WriteSampleFont(const std::string& root);

} // namespace fontgen
