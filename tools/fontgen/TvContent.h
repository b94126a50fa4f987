// The sample content of the TV overlays: the sample bitmap font under the file name of each TV
// font in UIData/Fonts, and plain one-colour images for the page backgrounds that the overlays
// draw (the pit board, the escape menu, the replay border, the classification and the grid, and
// the data display's, the dial's, the minimal dial's and the pit menu's pages);
// the race panel's box, rev-counter and minimal-HUD images, its picture fonts, the needle of the
// rev counter and of the cockpit dials, the HUD's name-tag, network and grid-guide icons, and
// the data displays' fonts.
#pragma once

#include "engine/device/zelkImageFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fontgen
{

struct TvContentFile
{
    // Under content/, "/" separated.
    const char* path;
    std::vector<uint8_t> bytes;
};

std::vector<TvContentFile> MakeTvContent();
// A width x height A8R8G8B8 image, each pixel colourAt(x, y).
zelkImage FilledImage(int32_t width, int32_t height,
                      const std::function<uint32_t(int32_t x, int32_t y)>& colourAt);
// The same, each pixel colourAt(x, y, colour).
zelkImage FilledImage(int32_t width, int32_t height,
                      uint32_t (*colourAt)(int32_t x, int32_t y, uint32_t colour), uint32_t colour);
// The sample car AW_34's cockpit archive: its dial faces and its data display's screens.
TvContentFile MakeCockpitContent();

// Writes every file under root/content; false when one could not be written.
bool WriteTvContent(const std::string& root);
// The same for any list of files.
bool WriteContentFiles(const std::string& root, const std::vector<TvContentFile>& files);

} // namespace fontgen
