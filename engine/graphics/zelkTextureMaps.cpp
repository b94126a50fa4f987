// Textures made rather than loaded: render textures and the generated maps of material stages.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkTexture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

constexpr char kCubeNormalizerName[] = "CUBENORMALIZER";
constexpr int32_t kCubeNormalizerSide = 256;
constexpr int32_t kSpecularRampWidth = 1024;
constexpr uint32_t kRenderTextureFlags = 0x8004C;
// Passed as Init's options. It lacks ZELK_TEXTURE_ANY_SIZE, so each side of a render texture must
// be 0, 1 or a power of two up to 4096.
constexpr uint32_t kRenderTextureKind = 2;

// Finds the map (with a new holder) or makes it with make, which fills a fresh record.
template <typename Make> zelkTexture* SharedMap(const char* name, Make make)
{
    // The search may return any frame's record, while holders keep and count the first, hence
    // FirstFrame on return.
    if (zelkTexture* found = ZelkFindTexture(name, 1))
    {
        ZelkAddTextureRef(found);
        return found->FirstFrame();
    }
    // The record is registered only once make has succeeded, so a half-made map can't be found by
    // name and a failed one is freed directly rather than released.
    zelkTexture* map = ZelkAllocateTextureFrames(1);
    if (!make(*map))
    {
        ZelkFreeTextureFrames(map);
        ZelkSetLastError(nullptr, -1, "Error initializing texture surface for %s", name);
        return nullptr;
    }
    ZelkRegisterTexture(map);
    return map;
}

uint8_t SpecularTexel(int32_t i, float power)
{
    // With power 2, texel 512 gives floor(256 x 0.25) = 64; with power 1, texel 1023 gives
    // floor(255.75) = 255. The negated test below also sends a NaN to 0 before the cast.
    const double value = std::floor(256.0 * std::pow(static_cast<double>(i) / kSpecularRampWidth, power));
    // A power of 0 would give 256 at texel 0, a negative one infinities: the ramp stays a byte.
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : static_cast<uint8_t>(value);
}

} // namespace

int32_t ZelkCreateRenderTexture(zelkTexture** out, int32_t width, int32_t height, const char* name)
{
    if (out == nullptr)
        return -1;
    // No search by name comes first, unlike ZelkCreateTexture: each call makes a new texture, even
    // under a name already registered.
    zelkTexture* texture = ZelkAllocateTextureFrames(1);
    if (texture->Init(name != nullptr ? name : "", width, height, ZELK_FORMAT_A8R8G8B8, 1, kRenderTextureFlags,
                      kRenderTextureKind) != 0)
    {
        ZelkFreeTextureFrames(texture);
        *out = nullptr;
        return -1;
    }
    ZelkRegisterTexture(texture);
    *out = texture;
    return 0;
}

zelkTexture* ZelkGetCubeNormalizer()
{
    return SharedMap(kCubeNormalizerName,
                     [](zelkTexture& map)
                     {
                         if (map.Init(kCubeNormalizerName, kCubeNormalizerSide, kCubeNormalizerSide,
                                      ZELK_FORMAT_A8R8G8B8, 1, ZELK_SURFACE_CUBE | ZELK_SURFACE_SYSTEM_TEXTURE, 0) != 0)
                             return false;
                         // Without a device, or when the fill fails, the map counts as not made
                         // and SharedMap frees it.
                         return gZELK->mGDev != nullptr && gZELK->mGDev->FillCubeTexture(&map) == 0;
                     });
}

zelkTexture* ZelkGetSpecularPowerMap(float power)
{
    char name[ZELK_TEXTURE_NAME_SIZE];
    // The name is the sharing key, so powers that round to the same tenth share one ramp: 10.02
    // and 10.04 both give SPECPOWER10.0, and the texels follow the power that made the map.
    std::snprintf(name, sizeof(name), "SPECPOWER%.1f", static_cast<double>(power));
    return SharedMap(name,
                     [&](zelkTexture& map)
                     {
                         if (map.Init(name, kSpecularRampWidth, 1, ZELK_FORMAT_A8R8G8B8, 1,
                                      ZELK_SURFACE_SYSTEM_TEXTURE, 0) != 0)
                             return false;
                         // The null device locks no pixels: then nothing is written.
                         if (auto* texels = static_cast<uint8_t*>(map.Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0)))
                         {
                             for (int32_t i = 0; i < kSpecularRampWidth; ++i)
                                 std::memset(texels + 4 * i, SpecularTexel(i, power), 4);
                         }
                         map.Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
                         return true;
                     });
}
