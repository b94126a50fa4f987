/*
 * Drives the device's work on surfaces and images: reading DDS data from memory, copying, filling
 * and compressing pixels, and saving screenshots. A surface is described by size, format and
 * flags, gets its storage from CreateSurfaceObjects, is locked and unlocked around pixel access,
 * and is given back with ReleaseSurfaceObjects. The flags help decide whether its pixels can be
 * locked, and they mark the back buffer, which goes without an object. Error texts are read
 * straight after the failing call, before another can replace them.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkLastError.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace platform;

std::string TextureLastError()
{
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    return text;
}

// A DXT1 DDS of side x side with a full chain, each level's bytes holding its level number.
std::vector<uint8_t> ChainedDds(int32_t side)
{
    zelkImage image;
    image.info.kind = ZELK_IMAGE_DDS;
    image.info.width = image.info.height = side;
    image.info.format = ZELK_FORMAT_DXT1;
    image.info.mipLevels = ZelkFullMipChain(side, side);
    // Levels follow one another from the largest down, as DDS stores them. For a side of 256,
    // level 2 is the 64 x 64 one and consists of bytes of value 2, so a loaded byte tells which
    // level it came from.
    for (int32_t level = 0; level < image.info.mipLevels; ++level)
        image.pixels.insert(image.pixels.end(), ZelkImageLevelBytes(image.info, level), static_cast<uint8_t>(level));
    return ZelkWriteDDS(image);
}

struct TexturesOnRecordingDriver : ::testing::Test
{
    RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
};

TEST_F(TexturesOnRecordingDriver, RoundUpPowerOfTwo)
{
    const int32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048}};
    for (const auto& c : cases)
    {
        int32_t value = c[0];
        device.RoundUpPowerOfTwo(&value);
        EXPECT_EQ(value, c[1]) << c[0];
    }
}

TEST_F(TexturesOnRecordingDriver, ADdsInMemoryMustHaveItsExactSize)
{
    std::vector<uint8_t> dds = ChainedDds(256);
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = 0;
    int32_t mips = 0;
    // 128 header bytes and the blocks of nine levels.
    int32_t blocks = 0;
    // A DXT1 block covers 4 x 4 pixels in 8 bytes, and the levels of side 2 and 1 still take a
    // whole block. That gives 4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1 = 5463 blocks, or 43704
    // bytes.
    for (int32_t side = 256; side >= 1; side /= 2)
        blocks += std::max(1, side / 4) * std::max(1, side / 4);
    ASSERT_EQ(dds.size(), static_cast<size_t>(128 + blocks * 8));
    ASSERT_EQ(device.GetImageInfo(dds.data(), static_cast<int32_t>(dds.size()), &width, &height, &format, &mips), 0);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(format, ZELK_FORMAT_DXT1);
    EXPECT_EQ(mips, 9);
    dds.push_back(0);
    EXPECT_EQ(device.GetImageInfo(dds.data(), static_cast<int32_t>(dds.size()), &width, &height, &format, &mips), -1);
    EXPECT_EQ(TextureLastError(), "DDS file size error for file");
    // One byte has been added, so taking two away is one short of the right size; too short fails
    // like too long.
    EXPECT_EQ(device.GetImageInfo(dds.data(), static_cast<int32_t>(dds.size()) - 2, &width, &height, &format, &mips),
              -1);
}

TEST_F(TexturesOnRecordingDriver, AReductionLoadsTheLaterLevelsAndIsClampedToTheLast)
{
    const std::vector<uint8_t> dds = ChainedDds(256);
    zelkSurfaceData surface;
    // Two levels skipped from 256 leave 64, 32, 16, 8, 4, 2 and 1, so the surface is described as
    // 64 wide with seven levels.
    surface.mWidth = surface.mHeight = 64;
    surface.mFormat = ZELK_FORMAT_DXT1;
    surface.mMipLevels = 7;
    surface.mFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    ASSERT_EQ(device.CreateSurfaceObjects(&surface, 0), 0);
    ASSERT_EQ(device.LoadSurfaceFromMemory(dds.data(), static_cast<int32_t>(dds.size()), &surface, 0, 2), 0);
    for (int32_t level = 0; level < 7; ++level)
    {
        const auto* pixels = static_cast<const uint8_t*>(device.LockSurface(&surface, level, 0, 0));
        ASSERT_NE(pixels, nullptr) << level;
        EXPECT_EQ(pixels[0], level + 2) << level;
        device.UnlockSurface(&surface, level, 0);
    }
    EXPECT_EQ(device.ReleaseSurfaceObjects(&surface), 0);

    zelkSurfaceData last;
    last.mWidth = last.mHeight = 1;
    last.mFormat = ZELK_FORMAT_DXT1;
    last.mFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    ASSERT_EQ(device.CreateSurfaceObjects(&last, 0), 0);
    // The chain ends at level 8, the 1 x 1 one, so a reduction of 12 loads that level.
    ASSERT_EQ(device.LoadSurfaceFromMemory(dds.data(), static_cast<int32_t>(dds.size()), &last, 0, 12), 0);
    EXPECT_EQ(static_cast<const uint8_t*>(device.LockSurface(&last, 0, 0, 0))[0], 8);
    EXPECT_EQ(device.ReleaseSurfaceObjects(&last), 0);
}

TEST_F(TexturesOnRecordingDriver, TheColourKeyIsComparedWithoutItsAlpha)
{
    // The key loses its top byte but the pixels keep theirs: with either key 0x00FF00FF is
    // compared, so the first pixel drops out and the second, 0xFFFF00FF, is copied. The last
    // differs from the key by one in blue and is copied too.
    const uint32_t source[4] = {0x00FF00FF, 0xFFFF00FF, 0x12345678, 0x00FF00FE};
    for (uint32_t key : {0x00FF00FFu, 0xFFFF00FFu})
    {
        uint32_t destination[4] = {};
        device.CopyPixels32(source, 16, destination, 16, 4, 1, key, ZELK_FORMAT_A8R8G8B8);
        EXPECT_EQ(destination[0], 0u) << key;
        EXPECT_EQ(destination[1], 0xFFFF00FFu) << key;
        EXPECT_EQ(destination[2], 0x12345678u) << key;
        EXPECT_EQ(destination[3], 0x00FF00FEu) << key;
    }
    uint32_t copied[4] = {};
    device.CopyPixels32(source, 16, copied, 16, 4, 1, 0xFFFFFFFF, ZELK_FORMAT_A8R8G8B8);
    EXPECT_EQ(copied[0], 0x00FF00FFu);
    uint32_t untouched[4] = {};
    device.CopyPixels32(source, 16, untouched, 16, 4, 1, 0xFFFFFFFF, ZELK_FORMAT_R5G6B5);
    EXPECT_EQ(untouched[0], 0u);
}

TEST_F(TexturesOnRecordingDriver, VideoTexturesDoNotLockAndUnmappedCodesLeaveTheFormat)
{
    zelkSurfaceData surface;
    surface.mWidth = surface.mHeight = 4;
    surface.mFormat = ZELK_FORMAT_A8R8G8B8;
    surface.mFlags = ZELK_SURFACE_VIDEO_TEXTURE;
    ASSERT_EQ(device.CreateSurfaceObjects(&surface, 0), 0);
    EXPECT_EQ(device.LockSurface(&surface, 0, 0, 0), nullptr);
    EXPECT_EQ(TextureLastError(), "Cannot lock video memory texture.");
    EXPECT_EQ(device.ReleaseSurfaceObjects(&surface), 0);
    EXPECT_EQ(driver.LiveResources(), 0u);

    // The format and the bit depth together select the driver's code. X8R8G8B8 at 16 bits has none
    // and the variable keeps what it held, so a caller has to set it beforehand.
    uint32_t format = 12345;
    device.GetD3DFormat(&format, ZELK_FORMAT_X8R8G8B8, 16);
    EXPECT_EQ(format, 12345u);
    device.GetD3DFormat(&format, ZELK_FORMAT_X8R8G8B8, 32);
    EXPECT_EQ(format, uint32_t{GFMT_X8R8G8B8});
}

TEST_F(TexturesOnRecordingDriver, ScreenshotsAreNamedByTheTimeAndNeverOverwrite)
{
    test::TempDir folder;
    // Screenshots go to the current folder, so the test moves into a temporary one. This object is
    // declared after the folder and so is destroyed before it.
    test::CurrentFolder inside(folder.Path());
    // With the clock held still both shots ask for the same name, and the second gets the suffix
    // _2. The fourth value, 4, is not part of the name.
    device.mScreenshotClock = [] { return LocalDateTime{2006, 3, 2, 4, 9, 5, 3, 0}; };
    zelkSurfaceData surface;
    surface.mWidth = surface.mHeight = 2;
    surface.mFormat = ZELK_FORMAT_A8R8G8B8;
    surface.mFlags = ZELK_SURFACE_SYSTEM_SURFACE;
    ASSERT_EQ(device.CreateSurfaceObjects(&surface, 0), 0);
    ASSERT_EQ(device.SaveScreenshot(&surface, 0, 0, 0, 0, nullptr), 0);
    ASSERT_EQ(device.SaveScreenshot(&surface, 0, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists("capture_2006-03-02_09-05-03.bmp"));
    EXPECT_TRUE(std::filesystem::exists("capture_2006-03-02_09-05-03_2.bmp"));
    zelkImageInfo info;
    std::vector<uint8_t> bytes(std::filesystem::file_size("capture_2006-03-02_09-05-03.bmp"));
    std::FILE* file = std::fopen("capture_2006-03-02_09-05-03.bmp", "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    ASSERT_TRUE(ZelkReadImageInfo(bytes.data(), bytes.size(), info));
    EXPECT_EQ(info.width, 2);

    // A shadow map that cannot be written fails.
    std::filesystem::create_directory("shadowmap.dds");
    // A directory holds this name, so no file can be opened for writing. A name given by the
    // caller is used as it stands, without the suffix that timed names get.
    EXPECT_EQ(device.SaveScreenshot(&surface, 0, 0, 0, 0, "shadowmap.dds"), -1);
    EXPECT_EQ(TextureLastError(), "Error saving surface to file shadowmap.dds");
    EXPECT_EQ(device.ReleaseSurfaceObjects(&surface), 0);
}

// A memory surface of the size with the pixels counting up from 1.
void MakeCountingSurface(zelkDirectX& device, zelkSurfaceData& surface, int32_t width, int32_t height)
{
    surface.mWidth = width;
    surface.mHeight = height;
    surface.mFormat = ZELK_FORMAT_A8R8G8B8;
    surface.mFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    // A failing assert returns from this function alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(device.CreateSurfaceObjects(&surface, 0), 0);
    auto* pixels = static_cast<uint32_t*>(device.LockSurface(&surface, 0, 0, 0));
    ASSERT_NE(pixels, nullptr);
    // Pixel (x, y) gets y * width + x + 1, so in a 4 x 4 surface (1, 3) holds 14. The index runs
    // straight on from row to row, which needs rows without padding.
    for (int32_t i = 0; i < width * height; ++i)
        pixels[i] = static_cast<uint32_t>(i + 1);
    device.UnlockSurface(&surface, 0, 0);
}

// The back buffer has no surface object: a fill clears render target 0, whichever target is
// current; another render target without its object fails.
TEST_F(TexturesOnRecordingDriver, AFillOfTheBackBufferClearsRenderTargetZero)
{
    zelkSurfaceData screen;
    screen.mWidth = 8;
    screen.mHeight = 6;
    screen.mFormat = ZELK_FORMAT_X8R8G8B8;
    screen.mFlags = ZELK_SURFACE_BACK_BUFFER | ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_VIDEO_SURFACE;
    driver.Clear();
    // The rectangle is given as x, y, width and height, while the driver gets edges: right is 2 +
    // 10 = 12 cut to the width of 8, bottom is 1 + 3 = 4.
    ASSERT_EQ(device.ColorFill(&screen, 2, 1, 10, 3, 0), 0);
    EXPECT_EQ(driver.CallsNamed({"Clear", "SetRenderTarget"}), std::vector<std::string>{"Clear(2,1,8,4,1,0,0,0)"});
    EXPECT_NE(screen.mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);

    zelkSurfaceData target = screen;
    target.mFlags = ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_VIDEO_SURFACE;
    driver.Clear();
    EXPECT_EQ(device.ColorFill(&target, 0, 0, 8, 6, 0), -1);
    EXPECT_TRUE(driver.CallsNamed({"Clear"}).empty());
}

TEST_F(TexturesOnRecordingDriver, MemoryCopiesFillAndCopyWithinTheirSurfaces)
{
    zelkSurfaceData surface;
    ASSERT_NO_FATAL_FAILURE(MakeCountingSurface(device, surface, 4, 4));
    // Set by hand so that the fill can be seen to clear it; a fill of the back buffer sets it
    // instead.
    surface.mFlags |= ZELK_SURFACE_UP_TO_DATE;
    // A rectangle reaching past the right and bottom edges fills only what lies inside.
    ASSERT_EQ(device.ColorFill(&surface, 2, 3, 10, 10, 0xFFABCDEF), 0);
    EXPECT_EQ(surface.mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    const auto* pixels = static_cast<const uint32_t*>(device.LockSurface(&surface, 0, 0, 0));
    // A rectangle starting at (2, 3) covers two pixels of a 4 x 4 surface, indices 14 and 15. The
    // neighbours keep their counting values: index 13 holds 14 and index 11 holds 12.
    EXPECT_EQ(pixels[3 * 4 + 1], 14u);
    EXPECT_EQ(pixels[3 * 4 + 2], 0xFFABCDEFu);
    EXPECT_EQ(pixels[3 * 4 + 3], 0xFFABCDEFu);
    EXPECT_EQ(pixels[2 * 4 + 3], 12u);
    device.UnlockSurface(&surface, 0, 0);

    // Whole to whole: a 2 x 2 source stretches over 4 x 4, each pixel to its nearest.
    zelkSurfaceData small;
    ASSERT_NO_FATAL_FAILURE(MakeCountingSurface(device, small, 2, 2));
    ASSERT_EQ(device.CopySurface(&small, 0, &surface, 0, 0), 0);
    pixels = static_cast<const uint32_t*>(device.LockSurface(&surface, 0, 0, 0));
    // Target column x reads source column x * 2 / 4, so 0, 0, 1, 1, and rows go the same way; the
    // pixels filled before are overwritten.
    const uint32_t stretched[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 16), std::vector<uint32_t>(stretched, stretched + 16));
    device.UnlockSurface(&surface, 0, 0);

    // 32-bit pixels compress into a block format; other differing formats do not copy.
    zelkSurfaceData compressed;
    compressed.mWidth = compressed.mHeight = 4;
    compressed.mFormat = ZELK_FORMAT_DXT1;
    compressed.mFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    ASSERT_EQ(device.CreateSurfaceObjects(&compressed, 0), 0);
    EXPECT_EQ(device.CopySurface(&small, 0, &compressed, 0, 0), 0);
    zelkSurfaceData other;
    other.mWidth = other.mHeight = 4;
    other.mFormat = ZELK_FORMAT_R5G6B5;
    other.mFlags = ZELK_SURFACE_SYSTEM_TEXTURE;
    ASSERT_EQ(device.CreateSurfaceObjects(&other, 0), 0);
    EXPECT_EQ(device.CopySurface(&small, 0, &other, 0, 0), -1);
    EXPECT_EQ(TextureLastError().rfind("Error 0x", 0), 0u) << TextureLastError();
    for (zelkSurfaceData* made : {&surface, &small, &compressed, &other})
        EXPECT_EQ(device.ReleaseSurfaceObjects(made), 0);
}

} // namespace
