/*
 * Draws the car page's pictures in memory and hands them on as content files ready to write. One
 * table ties each banner's path to a manufacturer and a colour, and both the banner painter and
 * the colour lookup read it, so a colour changed there changes in both places. MakeCarPageArt
 * encodes the pictures and WriteCarPageArt passes its list to the shared content writer.
 */
#include "tools/fontgen/CarPageArt.h"

#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkImageWriter.h"

#include <cstdint>
#include <iterator>

namespace fontgen
{

namespace
{

constexpr int32_t kBannerWidth = 256;
constexpr int32_t kBannerHeight = 32;
// The showroom's car window on the car page.
constexpr int32_t kMaskWidth = 576;
constexpr int32_t kMaskHeight = 400;

struct TeamBanner
{
    const char* path;
    const char* manufacturer; // null: the banner of a car without one
    uint32_t colour;          // 0xRRGGBB
};

// The entry with the null manufacturer must stay last: the lookup stops at it, so an entry after
// it would never be found by name.
constexpr TeamBanner kBanners[] = {
    {"GameData/Teams/KVLS_2006/Aurel/Aurel_Works/AurelMainBK.DDS", "Aurel", 0xB02030},
    {"GameData/Teams/KVLS_2006/Brenna/Brenna_Racing/BrennaMainBK.DDS", "Brenna", 0x208040},
    {"GameData/Teams/KVLS_2006/Corvid/Corvid_Sport/CorvidMainBK.DDS", "Corvid", 0x2040A0},
    {"GameData/Teams/KVLS_2006/Dunmore/Dunmore_Privateers/DunmoreMainBK.DDS", "Dunmore", 0xD08020},
    {"UIData/Menu/Common/DFMainBk.DDS", nullptr, 0x505860},
};

// The team's colour with a light stripe across and a dark edge below.
uint32_t BannerColour(int32_t x, int32_t y, uint32_t colour)
{
    if (y >= kBannerHeight - 3)
        return 0xFF101418u;
    // The stripe slants two pixels right for each row down: it covers x 96 to 127 in row 0 and x
    // 116 to 147 in row 10.
    const int32_t stripe = x - 2 * y;
    if (stripe >= 96 && stripe < 128)
        return 0xFFE8E8E8u;
    return 0xFF000000u | colour;
}

uint32_t White(int32_t, int32_t, uint32_t)
{
    return 0xFFFFFFFFu;
}

} // namespace

uint32_t ManufacturerColour(const std::string& manufacturer)
{
    for (const TeamBanner& banner : kBanners)
    {
        // The null test comes first because a std::string may not be compared with a null pointer.
        if (banner.manufacturer == nullptr || manufacturer == banner.manufacturer)
            return banner.colour;
    }
    return kBanners[std::size(kBanners) - 1].colour;
}

std::vector<TvContentFile> MakeCarPageArt()
{
    std::vector<TvContentFile> files;
    for (const TeamBanner& banner : kBanners)
        files.push_back(
            {banner.path, ZelkWriteDDS(FilledImage(kBannerWidth, kBannerHeight, &BannerColour, banner.colour))});
    // White ignores its arguments, so the colour 0 passed here has no effect.
    files.push_back({"UIData/Menu/Common/MenuArt_Showroom_Mask.tga",
                     ZelkWriteTGA(FilledImage(kMaskWidth, kMaskHeight, &White, 0), true)});
    return files;
}

bool WriteCarPageArt(const std::string& root)
{
    return WriteContentFiles(root, MakeCarPageArt());
}

} // namespace fontgen
