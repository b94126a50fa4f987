#include "tools/trackgen/SampleSkies.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkMASWriter.h"

#include <string>

namespace tools
{

namespace
{

struct SampleSkyTexture
{
    const char* name;
    uint32_t top;
    uint32_t horizon;
};

// Two sets: set 0 whole, set 1's day sky in two lettered parts.
constexpr SampleSkyTexture kSampleSkyTextures[] = {
    {"DYTEX000.TGA", 0xFF3C78D8, 0xFFB8D4F0},  {"SRTEX000.TGA", 0xFF40508C, 0xFFF0A050},
    {"SSTEX000.TGA", 0xFF302C70, 0xFFE86030},  {"DYTEX001A.TGA", 0xFF5080C0, 0xFFC8D8E8},
    {"DYTEX001B.TGA", 0xFF6088B8, 0xFFD0D8E0}, {"SRTEX001.TGA", 0xFF485890, 0xFFF0B868},
    {"SSTEX001.TGA", 0xFF383070, 0xFFD85838},
};

// A sky from its top colour down to the horizon's, side pixels square.
std::string SkyTexture(const SampleSkyTexture& texture, int32_t side)
{
    zelkImage image;
    image.info = {0, side, side, ZELK_FORMAT_A8R8G8B8, 1, 1};
    for (int32_t y = 0; y < side; ++y)
    {
        uint32_t colour = 0;
        for (int32_t shift = 0; shift < 32; shift += 8)
        {
            const auto top = static_cast<int32_t>((texture.top >> shift) & 0xFF);
            const auto low = static_cast<int32_t>((texture.horizon >> shift) & 0xFF);
            colour |= static_cast<uint32_t>(top + (low - top) * y / (side - 1)) << shift;
        }
        for (int32_t x = 0; x < side; ++x)
            for (int32_t shift = 0; shift < 32; shift += 8)
                image.pixels.push_back(static_cast<uint8_t>(colour >> shift));
    }
    const std::vector<uint8_t> bytes = ZelkWriteTGA(image, true);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::vector<SampleFile> MakeSampleSkyFiles()
{
    std::vector<SampleFile> files;
    for (const bool reduced : {false, true})
    {
        zelkMASWriter archive;
        for (const SampleSkyTexture& texture : kSampleSkyTextures)
            archive.Add(texture.name, SkyTexture(texture, reduced ? 8 : 32), true);
        files.push_back({std::string("GameData/Locations/SHARED/") +
                             (reduced ? "SKIES_LOWTEX_CENTRAL.QVF" : "SKIES_CENTRAL.QVF"),
                         archive.Bytes()});
    }
    return files;
}

} // namespace tools
