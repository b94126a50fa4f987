/*
 * Builds small flat-coloured badge pictures in memory as TGA bytes and hands them to the shared
 * content writer. Two tables pair a file path with one colour; for each entry an image is filled
 * pixel by pixel through a colour callback and then encoded. The callbacks share one badge shape
 * and differ in size and in which part takes the table's colour.
 */
#include "tools/fontgen/ResultPictures.h"

#include "engine/device/zelkImageWriter.h"

#include <cstdint>

namespace fontgen
{

namespace
{

constexpr int32_t kResultWidth = 256;
constexpr int32_t kResultHeight = 64;
constexpr int32_t kLogoWidth = 64;
constexpr int32_t kLogoHeight = 32;
constexpr int32_t kFlagWidth = 32;
constexpr int32_t kFlagHeight = 20;

// The path goes unchanged into the TvContentFile; the colour carries no alpha, which Badge sets.
struct Picture
{
    const char* path;
    uint32_t colour; // 0xRRGGBB
};

// Gold, silver and bronze, a grey last place and a blue top ten.
constexpr Picture kResults[] = {
    {"GameData/Locations/Eastmoor/2006_Eastmoor_1stplace.tga", 0xD4AF37},
    {"GameData/Locations/Eastmoor/2006_Eastmoor_2ndplace.tga", 0xC0C0C8},
    {"GameData/Locations/Eastmoor/2006_Eastmoor_3rdplace.tga", 0xB0703A},
    {"GameData/Locations/Eastmoor/2006_Eastmoor_lastplace.tga", 0x606468},
    {"GameData/Locations/Eastmoor/2006_Eastmoor_topten.tga", 0x3060B0},
};

// The colours of the sample makes' team banners.
constexpr Picture kLogos[] = {
    {"UIData/Menu/Results/HUD_DriverName_CarLogo_Aurel.tga", 0xB02030},
    {"UIData/Menu/Results/HUD_DriverName_CarLogo_Brenna.tga", 0x208040},
    {"UIData/Menu/Results/HUD_DriverName_CarLogo_Corvid.tga", 0x2040A0},
    {"UIData/Menu/Results/HUD_DriverName_CarLogo_Dunmore.tga", 0xD08020},
};

constexpr const char* kDefaultFlag = "UIData/Menu/Results/HUD_DriverName_CountryFlag_Default.tga";

// A dark frame of two pixels, band across the middle third, fill elsewhere.
uint32_t Badge(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t band, uint32_t fill)
{
    // The frame is tested first, so it also cuts off the ends of the band.
    if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
        return 0xFF101418u;
    // Integer thirds are taken from both ends, so the band gets the remainder: a height of 64
    // gives rows 21 to 42, 22 rows against 21 above and below.
    if (y >= height / 3 && y < height - height / 3)
        return 0xFF000000u | band;
    return 0xFF000000u | fill;
}

uint32_t ResultColour(int32_t x, int32_t y, uint32_t colour)
{
    // Band and fill are the same colour, so the band does not show inside the frame.
    return Badge(x, y, kResultWidth, kResultHeight, colour, colour);
}

// The make's colour with a light band.
uint32_t LogoColour(int32_t x, int32_t y, uint32_t colour)
{
    return Badge(x, y, kLogoWidth, kLogoHeight, 0xE8E8E8, colour);
}

// White with a grey band: no country's.
uint32_t FlagColour(int32_t x, int32_t y, uint32_t)
{
    // The colour argument is ignored; the parameter only keeps the signature the same as the other
    // callbacks'.
    return Badge(x, y, kFlagWidth, kFlagHeight, 0x909498, 0xF0F0F0);
}

} // namespace

std::vector<TvContentFile> MakeResultPictures()
{
    std::vector<TvContentFile> files;
    for (const Picture& picture : kResults)
        files.push_back(
            {picture.path, ZelkWriteTGA(FilledImage(kResultWidth, kResultHeight, &ResultColour, picture.colour), true)});
    for (const Picture& picture : kLogos)
        files.push_back(
            {picture.path, ZelkWriteTGA(FilledImage(kLogoWidth, kLogoHeight, &LogoColour, picture.colour), true)});
    files.push_back({kDefaultFlag, ZelkWriteTGA(FilledImage(kFlagWidth, kFlagHeight, &FlagColour, 0), true)});
    return files;
}

bool WriteResultPictures(const std::string& root)
{
    return WriteContentFiles(root, MakeResultPictures());
}

} // namespace fontgen
