#include "tools/fontgen/TvContent.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkMASWriter.h"
#include "tools/fontgen/HudGlyphFonts.h"
#include "tools/fontgen/SampleFont.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace fontgen
{

namespace
{

// The TV fonts' files; fonts 0 and 1 share "TvSans_30px.TGA" (names are found in any case).
// The icon font "HUDIcons.TGA" is one of the race panel's picture fonts.
constexpr const char* kTvFontTargas[] = {"UIData/Fonts/TvSans_30px.TGA", "UIData/Fonts/TvSans_18px.tga",
                                         "UIData/Fonts/TvBlock17.tga", "UIData/Fonts/fntpitmn.TGA",
                                         "UIData/Fonts/TvBlock_29px.TGA"};
// The glyph font "FTingame01.BMP" is a picture font too.
constexpr const char* kTvFontBitmaps[] = {"UIData/Fonts/fntpitbd.BMP"};

struct TvPlainImage
{
    const char* path;
    uint32_t colour;
    bool dds;
};

// Background types 10, 11, 12, 13 and 14. The escape menu's is named by its folder in the game
// data; the others are found by name in the menus' HUD folder.
constexpr TvPlainImage kTvBackgroundImages[] = {
    {"UIData/Menu/HUD/Hud_PitBoard_Background.tga", 0xC0202830u, false},
    {"GameData/Teams/ESCMENU.DDS", 0xC0000000u, true},
    {"UIData/Menu/HUD/MenuArt_ReplayMode_In-game_Border.tga", 0xFF101010u, false},
    {"UIData/Menu/HUD/HUD_Classification_Background.tga", 0xC0202830u, false},
    {"UIData/Menu/HUD/MenuArt_GridOrder_Background.tga", 0xC0181818u, false},
};
constexpr int32_t kTvPlainImageSide = 16;

// The race panel's boxes, rev counter and minimal HUD, in the sizes the panel lays out from;
// one colour each, so they are stored run-length coded.
struct HudImage
{
    const char* path;
    uint32_t colour;
    int32_t width;
    int32_t height;
};

constexpr HudImage kHudImages[] = {
    {"UIData/Hud/HUD_RacePosition_Background.tga", 0xC0202830u, 128, 64},
    {"UIData/Hud/HUD_LapNumber_Background.tga", 0xC0202830u, 128, 64},
    {"UIData/Hud/RevCounter_Background.tga", 0xC0101010u, 256, 256},
    {"UIData/Hud/MiniHUD_Background.tga", 0xC0101010u, 256, 128},
    {"UIData/Hud/MiniHUD_RevBar_White.tga", 0xFFFFFFFFu, 4, 16},
    {"UIData/Hud/MiniHUD_GearLight.tga", 0xFFFFFFFFu, 32, 32},
};

// The needles of the race panel's rev counter and of the cockpit dials: a white bar up the
// middle of a clear image, pointing to the image's top.
constexpr const char* kNeedleImages[] = {"UIData/Hud/RevCounter_Needle.tga", "UIData/Hud/NEEDLE_01.TGA"};
constexpr int32_t kNeedleWidth = 16;
constexpr int32_t kNeedleHeight = 128;

// The first data display's fonts, large, medium and small.
constexpr const char* kDisplayFonts[] = {"UIData/Fonts/fntdatal.BMP", "UIData/Fonts/fntdatam.BMP",
                                         "UIData/Fonts/fntdatas.BMP"};

// The sample car with a cockpit archive: its seven dial faces and its data display's unlit and
// lit screens.
constexpr const char* kCockpitArchive = "GameData/Teams/KVLS_2006/Aurel/Aurel_Works/AW_34_CPIT.QVF";
constexpr HudImage kCockpitImages[] = {
    {"SPEEDO_COCKPIT.TGA", 0xFF181818u, 128, 128},    {"TAC_01.TGA", 0xFF181818u, 128, 128},
    {"WATERTEMP_COCKPIT.TGA", 0xFF202020u, 64, 64},   {"OILTEMP_COCKPIT.TGA", 0xFF202020u, 64, 64},
    {"OILPRESS_COCKPIT.TGA", 0xFF202020u, 64, 64},    {"FUEL_COCKPIT.TGA", 0xFF202020u, 64, 64},
    {"FUELV_COCKPIT.TGA", 0xFF202020u, 64, 64},       {"DATADISPLAYNL.TGA", 0xFF0A1A0Au, 128, 64},
    {"DATADISPLAYL.TGA", 0xFF3AB04Au, 128, 64},
};

// The HUD's icons: the name tag's background (tinted by the HUD), the network icons and the
// grid guide's arrow, stop and reverse signs, drawn in a 64-pixel square.
constexpr int32_t kIconSide = 64;

uint32_t ArrowUp(int32_t x, int32_t y, uint32_t colour)
{
    const int32_t half = kIconSide / 2;
    const bool head = y < half && std::abs(x - half) <= y;
    const bool stem = y >= half && std::abs(x - half) < kIconSide / 8;
    return head || stem ? colour : 0x00000000u;
}

uint32_t ArrowDown(int32_t x, int32_t y, uint32_t colour)
{
    return ArrowUp(x, kIconSide - 1 - y, colour);
}

uint32_t Disc(int32_t x, int32_t y, uint32_t colour)
{
    const int32_t dx = 2 * x + 1 - kIconSide;
    const int32_t dy = 2 * y + 1 - kIconSide;
    return dx * dx + dy * dy <= kIconSide * kIconSide ? colour : 0x00000000u;
}

struct IconImage
{
    const char* path;
    uint32_t (*colourAt)(int32_t x, int32_t y, uint32_t colour);
    uint32_t colour;
    bool bmp;
};

uint32_t Plain(int32_t, int32_t, uint32_t colour)
{
    return colour;
}

// The rev counter's gear light: a ring round the dial's hub, placed by the panel so that its
// centre is the needle's pivot; the panel colours it by the engine speed and shows the gear
// inside it.
constexpr const char* kGearLightImage = "UIData/Hud/RevCounter_GearLight.tga";
constexpr int32_t kGearLightWidth = 134;
constexpr int32_t kGearLightHeight = 132;

uint32_t GearLightRing(int32_t x, int32_t y, uint32_t colour)
{
    const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(kGearLightWidth) / 2.0f;
    const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(kGearLightHeight) / 2.0f;
    const float squared = dx * dx + dy * dy;
    return squared <= 66.0f * 66.0f && squared >= 58.0f * 58.0f ? colour : 0x00000000u;
}

uint32_t NeedleBar(int32_t x, int32_t y, uint32_t)
{
    // The half above the pivot carries the needle; a short tail below it.
    const bool bar = x >= kNeedleWidth / 2 - 2 && x < kNeedleWidth / 2 + 2 && y < kNeedleHeight * 5 / 8;
    return bar ? 0xFFFFFFFFu : 0x00000000u;
}

// The TV pages' backgrounds that come with the game data's vehicles folder, each stretched over
// the part of the screen its page covers: the data display's page (the whole screen) and the
// dial's (its lower part) darken the band the figures stand in, the minimal dial its disc, the
// pit menu the panel on the left its items stand in.
constexpr int32_t kPageSide = 64;

uint32_t LowerBand(int32_t, int32_t y, uint32_t colour)
{
    return y >= kPageSide * 3 / 4 ? colour : 0x00000000u;
}

uint32_t LeftPanel(int32_t x, int32_t y, uint32_t colour)
{
    return x < kPageSide * 2 / 5 && y >= kPageSide / 8 && y < kPageSide * 7 / 8 ? colour : 0x00000000u;
}

uint32_t PageDisc(int32_t x, int32_t y, uint32_t colour)
{
    const int32_t dx = 2 * x + 1 - kPageSide;
    const int32_t dy = 2 * y + 1 - kPageSide;
    return dx * dx + dy * dy <= kPageSide * kPageSide * 9 / 16 ? colour : 0x00000000u;
}

struct PageImage
{
    const char* path;
    uint32_t (*colourAt)(int32_t x, int32_t y, uint32_t colour);
    uint32_t colour;
};

constexpr PageImage kPageImages[] = {
    {"GameData/Teams/DATADISPLAYHUD.DDS", &LowerBand, 0xA0101418u},
    {"GameData/Teams/DIALHUD.DDS", &LowerBand, 0xA0101418u},
    {"GameData/Teams/DIALHUDMIN.DDS", &PageDisc, 0xA0101418u},
    {"GameData/Teams/PITMENU.DDS", &LeftPanel, 0xC0182028u},
};

constexpr IconImage kIconImages[] = {
    {"UIData/Hud/HUD_DriverNameTag_Background.tga", &Plain, 0xFFFFFFFFu, false},
    {"UIData/Hud/NetProblem.bmp", &Disc, 0xFFE02020u, true},
    {"UIData/Hud/NextTrack.bmp", &ArrowUp, 0xFF20C040u, true},
    {"UIData/Hud/NextSession.bmp", &Disc, 0xFF2060E0u, true},
    {"UIData/Hud/HUD_GridArrow.tga", &ArrowUp, 0xFFFFFFFFu, false},
    {"UIData/Hud/HUD_GridStop.tga", &Disc, 0xFFE02020u, false},
    {"UIData/Hud/HUD_GridReverse.tga", &ArrowDown, 0xFFFFD020u, false},
};

zelkImage PlainImage(uint32_t colour)
{
    return FilledImage(kTvPlainImageSide, kTvPlainImageSide, &Plain, colour);
}

} // namespace

zelkImage FilledImage(int32_t width, int32_t height,
                      uint32_t (*colourAt)(int32_t x, int32_t y, uint32_t colour), uint32_t colour)
{
    return FilledImage(width, height,
                       [colourAt, colour](int32_t x, int32_t y) { return colourAt(x, y, colour); });
}

zelkImage FilledImage(int32_t width, int32_t height,
                      const std::function<uint32_t(int32_t x, int32_t y)>& colourAt)
{
    zelkImage image;
    image.info = {0, width, height, ZELK_FORMAT_A8R8G8B8, 1, 1};
    image.pixels.resize(static_cast<size_t>(width * height) * 4);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = colourAt(x, y);
            std::memcpy(&image.pixels[static_cast<size_t>(y * width + x) * 4], &pixel, 4);
        }
    }
    return image;
}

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
    for (const HudImage& hud : kHudImages)
        files.push_back(
            {hud.path, ZelkWriteTGA(FilledImage(hud.width, hud.height, &Plain, hud.colour), true)});
    files.push_back(
        {kGearLightImage,
         ZelkWriteTGA(FilledImage(kGearLightWidth, kGearLightHeight, &GearLightRing, 0xFFFFFFFFu), true)});
    for (const char* path : kNeedleImages)
        files.push_back({path, ZelkWriteTGA(FilledImage(kNeedleWidth, kNeedleHeight, &NeedleBar, 0), true)});
    for (TvContentFile& glyphs : MakeHudGlyphFonts())
        files.push_back(std::move(glyphs));
    for (const IconImage& icon : kIconImages)
    {
        const zelkImage image = FilledImage(kIconSide, kIconSide, icon.colourAt, icon.colour);
        files.push_back({icon.path, icon.bmp ? ZelkWriteBMP(image) : ZelkWriteTGA(image, true)});
    }
    for (const char* path : kDisplayFonts)
        files.push_back({path, ZelkWriteBMP(font)});
    for (const PageImage& page : kPageImages)
        files.push_back(
            {page.path, ZelkWriteDDS(FilledImage(kPageSide, kPageSide, page.colourAt, page.colour))});
    return files;
}

TvContentFile MakeCockpitContent()
{
    zelkMASWriter archive;
    for (const HudImage& image : kCockpitImages)
    {
        const std::vector<uint8_t> bytes =
            ZelkWriteTGA(FilledImage(image.width, image.height, &Plain, image.colour), true);
        archive.Add(image.path, std::string(bytes.begin(), bytes.end()), false);
    }
    const std::string bytes = archive.Bytes();
    return {kCockpitArchive, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

bool WriteTvContent(const std::string& root)
{
    return WriteContentFiles(root, MakeTvContent());
}

bool WriteContentFiles(const std::string& root, const std::vector<TvContentFile>& files)
{
    bool written = true;
    for (const TvContentFile& file : files)
        written = WriteContentFile(root, file.path, file.bytes) && written;
    const TvContentFile cockpit = MakeCockpitContent();
    return WriteContentFile(root, cockpit.path, cockpit.bytes) && written;
}

} // namespace fontgen
