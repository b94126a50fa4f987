// The menus' asset archive "UIData/UIASSETS.QVF": the tool tip's font, our outlined bitmap font
// "FTTOOLTIP14.TGA" (the sample face drawn twice as large in white, ringed one pixel wide in
// near-black, in cells of 11 x 14 with the three key colours), and the tool tip's background
// picture "ToolTip_bg_01.tga", a light grey shade the box's colour tints.
#pragma once

#include "engine/device/zelkImageFile.h"
#include "tools/fontgen/TvContent.h"

#include <string>

namespace fontgen
{

constexpr const char* kToolTipArchivePath = "UIData/UIASSETS.QVF";
constexpr const char* kToolTipFontEntry = "FTTOOLTIP14.TGA";
constexpr const char* kToolTipBackgroundEntry = "ToolTip_bg_01.tga";
constexpr int32_t kToolTipFontCellWidth = 11;
constexpr int32_t kToolTipFontCellHeight = 14;
// Eight pixels of outlined ink and one of spacing.
constexpr int32_t kToolTipFontGlyphWidth = 9;

zelkImage MakeToolTipFontImage();
zelkImage MakeToolTipBackgroundImage();
// The archive with both.
TvContentFile MakeToolTipContent();

// Writes the archive under root/content; false when it could not be written.
bool WriteToolTipContent(const std::string& root);

} // namespace fontgen
