// Fuzz target for textures loaded from image files (a car's livery, a track's signs): the first
// two bytes of the input choose the engine's compression and detail reduction, the pixel format,
// colour key, size, mip levels and load flags; the rest is the image file. On the hardware
// device over the recording driver, a texture either fails to load or has a size, levels and
// system copies whose every level locks, and releases cleanly (the sanitizers check the
// conversions, halvings and compressions between).
//
// The graphics engine tests include this file and run it over tests/fuzz/seeds/texture and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/BlowFishFile.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/RecordedAdapters.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// The folder of the image file, removed when the process ends (the name is never freed, so
// the exit handler can still read it).
const std::string& TextureFuzzFolder()
{
    static const std::string& sFolder = *new std::string([]
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/texturefuzz.XXXXXX";
        const char* made = mkdtemp(pattern.data());
        std::string folder = made != nullptr ? made : "";
        if (!folder.empty())
            std::atexit([] { std::filesystem::remove_all(TextureFuzzFolder()); });
        return folder;
    }());
    return sFolder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20) || TextureFuzzFolder().empty())
        return 0;
    const std::string path = TextureFuzzFolder() + "/FUZZ.IMG";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data + 2, 1, size - 2, file);
        std::fclose(file);
    }
    // The game makes the data files' cipher before it loads anything: an image file whose
    // first bytes read as an enciphered file's length is deciphered.
    BlowFishFile::CreateCipher();
    platform::RecordingGraphicsDriver driver;
    zelkEngine* engine = test::StartEngineOnRecordedDriver(driver, 640, 480);
    if (engine == nullptr)
        __builtin_trap();

    const uint8_t first = data[0];
    const uint8_t second = data[1];
    gZELK->mTextureCompression = first & 1;
    gZELK->mTextureDetailReduction = (first >> 1) & 3;
    static const int32_t kFormats[] = {0,
                                       ZELK_FORMAT_A8R8G8B8,
                                       ZELK_FORMAT_X8R8G8B8,
                                       ZELK_FORMAT_R5G6B5,
                                       ZELK_FORMAT_X1R5G5B5,
                                       ZELK_FORMAT_A4R4G4B4,
                                       ZELK_FORMAT_DXT1,
                                       ZELK_FORMAT_DXT5};
    const int32_t format = kFormats[(first >> 3) & 7];
    uint32_t surfaceFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    if ((first & 0x40) != 0)
        surfaceFlags |= ZELK_SURFACE_COLOR_KEYED;
    const uint32_t loadFlags = (first & 0x80) != 0 ? ZELK_TEXTURE_LOAD_FULL_SIZE : 0u;
    static const int32_t kSides[] = {0, 0, 16, 64};
    const int32_t width = kSides[second & 3];
    const int32_t height = kSides[(second >> 2) & 3];
    static const int32_t kMipLevels[] = {0, 0, -1, 1, 2, 4, 8, 12};
    const int32_t mipLevels = kMipLevels[(second >> 4) & 7];

    zelkTexture texture;
    if (texture.LoadFromFile(path.c_str(), width, height, format, mipLevels, 0xFFFF00FFu, surfaceFlags, loadFlags) == 0)
    {
        if (texture.mWidth <= 0 || texture.mHeight <= 0 || texture.mMipLevels < 1)
            __builtin_trap();
        for (int32_t level = 0; level < texture.mMipLevels; ++level)
        {
            if (texture.Lock(ZELK_SURFACE_SYSTEM_TEXTURE, level, 0) == nullptr)
                __builtin_trap();
            texture.Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, level, 0);
        }
    }
    texture.Release();
    ZelkDestroyEngine(&engine);
    BlowFishFile::DestroyCipher();
    return 0;
}
