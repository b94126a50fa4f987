// The face the frame-rate counter and the input readout draw with, "FTFRAMERATE": a small
// TrueType font of the sample font's 3 x 5 pixel face (characters 32 to 127), each face pixel a
// square of the outline, so that at the engine's default face height of 16 pixels every face
// pixel is 2 x 2 screen pixels. Its family name is the font's name, so the engine finds it as an
// installed face once the file is beside the game's fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

// Under content/, "/" separated: on the options folder, where the counter looks for its font.
constexpr const char* kFrameRateFontPath = "UIData/FTFRAMERATE.TTF";
constexpr const char* kFrameRateFontFamily = "FTFRAMERATE";
// Font units: one face pixel, and the em (ascent of six pixels, descent of two).
constexpr int32_t kFrameRateFontPixel = 128;
constexpr int32_t kFrameRateFontEm = 8 * kFrameRateFontPixel;

std::vector<uint8_t> MakeFrameRateFont();

// Writes the font under root/content; false when it could not be written.
bool WriteFrameRateFont(const std::string& root);

} // namespace fontgen
