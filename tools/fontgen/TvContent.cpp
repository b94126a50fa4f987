#include "tools/fontgen/TvContent.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "tools/fontgen/SampleFont.h"

#include <cstring>

namespace fontgen
{

namespace
{

// The TV fonts' files; fonts 0 and 1 share "TvSans_30px.TGA" (names are found in any case).
constexpr const char* kTvFontTargas[] = {"UIData/Fonts/TvSans_30px.TGA", "UIData/Fonts/TvSans_18px.tga",
                                         "UIData/Fonts/TvBlock17.tga",   "UIData/Fonts/HUDIcons.TGA",
                                         "UIData/Fonts/fntpitmn.TGA",    "UIData/Fonts/TvBlock_29px.TGA"};
constexpr const char* kTvFontBitmaps[] = {"UIData/Fonts/fntpitbd.BMP", "UIData/Fonts/FTingame01.BMP"};

struct TvPlainImage
{
    const char* path;
    uint32_t colour;
    bool dds;
};

// Background types 10, 11, 12, 13 and 14. The escape menu's is named by its folder in the game
// data; the others are found by name.
constexpr TvPlainImage kTvBackgroundImages[] = {
    {"UIData/Hud/Hud_PitBoard_Background.tga", 0xC0202830u, false},
    {"GameData/Teams/ESCMENU.DDS", 0xC0000000u, true},
    {"UIData/Hud/MenuArt_ReplayMode_In-game_Border.tga", 0xFF101010u, false},
    {"UIData/Hud/HUD_Classification_Background.tga", 0xC0202830u, false},
    {"UIData/Hud/MenuArt_GridOrder_Background.tga", 0xC0181818u, false},
};
constexpr int32_t kTvPlainImageSide = 16;

zelkImage PlainImage(uint32_t colour)
{
    zelkImage image;
    image.info = {0, kTvPlainImageSide, kTvPlainImageSide, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(static_cast<size_t>(kTvPlainImageSide * kTvPlainImageSide) * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        std::memcpy(&image.pixels[i], &colour, 4);
    return image;
}

} // namespace

std::vector<TvContentFile> MakeTvContent()
{
    std::vector<TvContentFile> files;
    const zelkImage font = MakeSampleFontImage();
    for (const char* path : kTvFontTargas)
        files.push_back({path, ZelkWriteTGA(font, false)});
    for (const char* path : kTvFontBitmaps)
        files.push_back({path, ZelkWriteBMP(font)});
    for (const TvPlainImage& plain : kTvBackgroundImages)
    {
        const zelkImage image = PlainImage(plain.colour);
        files.push_back({plain.path, plain.dds ? ZelkWriteDDS(image) : ZelkWriteTGA(image, false)});
    }
    return files;
}

bool WriteTvContent(const std::string& root)
{
    bool written = true;
    for (const TvContentFile& file : MakeTvContent())
        written = WriteContentFile(root, file.path, file.bytes) && written;
    return written;
}

} // namespace fontgen
