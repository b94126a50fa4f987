/*
 * Checks how textures are named, shared by reference count, sized and formatted on load, and
 * filled with the right pixels. Images are placed with AddDDS or AddFile and then loaded, either
 * through ZelkLoadTexture, which hands out registered and counted records, or by LoadFromFile on a
 * bare record, which leaves its error text in LastError. The detail reduction, the compression
 * switch and the device's answers are shared engine state, so a test sets them before the load
 * they are meant to affect. Some tests restart the engine without images or on the null device,
 * where a load yields a named record without pixels. The last tests cover textures the engine
 * makes itself: the specular ramp, the cube normalizer and render textures.
 */
#include "engine/graphics/zelkTexture.h"

#include "EngineWithImages.h"
#include "engine/graphics/zelkMASWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using zelkTextureTest = test::EngineWithImages;

// The registry matches names without regard to case, so "sky" returns the record made for "SKY"
// and raises its count to 2. The first release leaves the texture findable, the second removes it.
TEST_F(zelkTextureTest, ATextureMadeTwiceIsSharedAndFreedByItsLastHolder)
{
    zelkTexture* first = nullptr;
    zelkTexture* second = nullptr;
    ASSERT_EQ(ZelkCreateTexture(nullptr, &first, "SKY", 256, 256, ZELK_FORMAT_A8R8G8B8, 1, 4, 0), 0);
    ASSERT_EQ(ZelkCreateTexture(nullptr, &second, "sky", 256, 256, ZELK_FORMAT_A8R8G8B8, 1, 4, 0), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->mRefCount, 2);
    EXPECT_STREQ(first->GetName(), "SKY");
    EXPECT_EQ(ZelkReleaseTexture(nullptr, first), 0);
    EXPECT_EQ(ZelkFindTexture("SKY", 1), first);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, first), 0);
    EXPECT_EQ(ZelkFindTexture("SKY", 1), nullptr);
    // Both holders have let go, so the same pointer is no longer a registered texture and the
    // release answers -1 with a message instead of counting below zero.
    EXPECT_EQ(ZelkReleaseTexture(nullptr, first), -1);
    EXPECT_EQ(LastError(), "Invalid texture pointer");
    // Without a place to store the result the call fails, and the message names the texture that
    // was asked for.
    EXPECT_EQ(ZelkCreateTexture(nullptr, nullptr, "SKY", 1, 1, 0, 1, 4, 0), -1);
    EXPECT_EQ(LastError(), "Invalid texture pointer for SKY");
}

TEST_F(zelkTextureTest, ASequenceIsFoundByAnyFrameWithEnoughFrames)
{
    // The four records are one array. They are loaded one by one but registered together through
    // the first, so they share one count, kept in frames[0].
    zelkTexture* frames = ZelkAllocateTextureFrames(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        const std::string name = "SIGN0" + std::to_string(i) + ".DDS";
        AddDDS(name, 16, 16, ZELK_FORMAT_DXT1);
        ASSERT_EQ(frames[i].LoadFromFile(name.c_str(), 0, 0, 0, 0, 0, 4, 0), 0) << LastError();
    }
    ZelkRegisterTexture(frames);
    // The extension may be left out of the name. The second argument is the number of frames
    // needed: the sequence from SIGN00 has 4, so asking for 4 finds it and asking for 5 does not.
    EXPECT_EQ(ZelkFindTexture("sign00", 4), &frames[0]);
    EXPECT_EQ(ZelkFindTexture("SIGN00", 5), nullptr);
    EXPECT_EQ(ZelkFindTexture("SIGN02.DDS", 1), &frames[2]);
    // An extension that is given has to match. Leaving it out is allowed, but a different one is a
    // different file.
    EXPECT_EQ(ZelkFindTexture("SIGN02.BMP", 1), nullptr);
    // A name's beginning is not the name.
    EXPECT_EQ(ZelkFindTexture("SIGN0", 1), nullptr);
    EXPECT_EQ(ZelkFindTexture("SIGN02.DD", 1), nullptr);
    // A holder of any frame holds the whole array, through its first record.
    zelkTexture* shared = nullptr;
    // SIGN03 is already registered as the last frame, so the call succeeds with a size and format
    // of 0, returns the start of the array and raises the count from 1 to 2.
    ASSERT_EQ(ZelkCreateTexture(nullptr, &shared, "SIGN03", 0, 0, 0, 1, 4, 0), 0);
    EXPECT_EQ(shared, frames);
    EXPECT_EQ(frames->mRefCount, 2);
    // A pointer to an inner frame is not a handle to the array. The refusal leaves the count at 2,
    // which is why it still takes two releases before the names are gone.
    EXPECT_EQ(ZelkReleaseTexture(nullptr, &frames[3]), -1);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, shared), 0);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, frames), 0);
    EXPECT_EQ(ZelkFindTexture("SIGN00", 1), nullptr);
}

TEST_F(zelkTextureTest, SidesMustBePowersOfTwoUnlessTheOptionSaysOtherwise)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        uint32_t surfaceFlags;
        uint32_t options;
        int32_t result;
        const char* error;
    };
    // 1000 fails as a side that is no power of two. 8192 is one, yet it gets the same message, so
    // the check also refuses sizes that are too large. ZELK_TEXTURE_ANY_SIZE lets 1000 x 512
    // through, a width of 0 passes without any option, and a plain system surface is refused as a
    // type whatever its size.
    const Case cases[] = {
        {1000, 512, 4, 0, -1, "Texture maps\\odd is not power of 2 size"},
        {8192, 8192, 4, 0, -1, "Texture maps\\odd is not power of 2 size"},
        {1000, 512, 4, ZELK_TEXTURE_ANY_SIZE, 0, ""},
        {0, 1, 4, 0, 0, ""},
        {64, 64, ZELK_SURFACE_SYSTEM_SURFACE, 0, -1, "Surface type must be SYSTEMTEXTURE or VIDEOTEXTURE"},
    };
    for (const Case& c : cases)
    {
        // The rows that succeed expect an empty message, so the text left by a failing row before
        // them has to be gone.
        ZelkClearLastError(nullptr);
        zelkTexture texture;
        EXPECT_EQ(texture.Init("maps\\odd", c.width, c.height, ZELK_FORMAT_A8R8G8B8, 1, c.surfaceFlags, c.options),
                  c.result)
            << c.width << " x " << c.height;
        EXPECT_EQ(LastError(), c.error);
        if (c.result == 0)
        {
            // The stored name drops the folder and is upper-cased: "maps\\odd" becomes "ODD". The
            // error messages above keep the name as the caller wrote it.
            EXPECT_STREQ(texture.GetName(), "ODD");
        }
        texture.Release();
    }
    // Through the registry the same bad size leaves the caller's pointer null, and the message is
    // the registry's own, not the one about powers of 2 that Init gives.
    zelkTexture* texture = nullptr;
    EXPECT_EQ(ZelkCreateTexture(nullptr, &texture, "ODD", 1000, 512, ZELK_FORMAT_A8R8G8B8, 1, 4, 0), -1);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(LastError(), "Error initializing texture ODD");
}

TEST_F(zelkTextureTest, SizeMipsAndFormatFollowTheFileTheSettingsAndTheDevice)
{
    struct Case
    {
        const char* name;
        int32_t side[2];
        int32_t fileFormat;
        int32_t fileMips;
        // Number of times the engine halves the sides. With 2, a 1024 x 1024 file with 11 levels
        // gives 256 x 256 with 9 levels, because each halving uses up one level.
        int32_t reduction;
        bool compression;
        // Largest width and height the adapter reports. The rows with 0 are loaded as if there
        // were no limit.
        int32_t adapterLimit;
        uint32_t surfaceFlags;
        uint32_t loadFlags;
        // From here on come the values expected in the loaded record.
        int32_t size[2];
        int32_t mips;
        int32_t format;
    };
    // With compression on, a 64 x 64 file with alpha becomes DXT5 and one without becomes DXT1,
    // while a file already in DXT3 stays as it is. An 8 x 8 image and a load with
    // ZELK_TEXTURE_LOAD_KEEP_FORMAT keep their format too. Load flag 1 turns the reduction off, as
    // FULLSIZE shows against REDUCED.
    const Case cases[] = {
        {"REDUCED.DDS", {1024, 1024}, ZELK_FORMAT_DXT1, 11, 2, false, 0, 4, 0, {256, 256}, 9, ZELK_FORMAT_DXT1},
        {"NARROW.DDS", {32, 16}, ZELK_FORMAT_A8R8G8B8, 1, 2, false, 0, 4, 0, {32, 16}, 1, ZELK_FORMAT_A8R8G8B8},
        {"FULLSIZE.DDS", {1024, 1024}, ZELK_FORMAT_DXT1, 11, 2, false, 0, 4, 1, {1024, 1024}, 11, ZELK_FORMAT_DXT1},
        // The adapter's limit halves once and the engine's reduction no more.
        {"LIMITED.DDS", {1024, 1024}, ZELK_FORMAT_DXT1, 11, 2, false, 512, 4, 0, {512, 512}, 10, ZELK_FORMAT_DXT1},
        {"ALPHA.DDS", {64, 64}, ZELK_FORMAT_A8R8G8B8, 1, 0, true, 0, 4, 0, {64, 64}, 1, ZELK_FORMAT_DXT5},
        {"PLAIN.DDS", {64, 64}, ZELK_FORMAT_R5G6B5, 1, 0, true, 0, 4, 0, {64, 64}, 1, ZELK_FORMAT_DXT1},
        {"BLOCKS.DDS", {64, 64}, ZELK_FORMAT_DXT3, 1, 0, true, 0, 4, 0, {64, 64}, 1, ZELK_FORMAT_DXT3},
        {"SMALL.DDS", {8, 8}, ZELK_FORMAT_A8R8G8B8, 1, 0, true, 0, 4, 0, {8, 8}, 1, ZELK_FORMAT_A8R8G8B8},
        {"KEPT.DDS", {64, 64}, ZELK_FORMAT_A8R8G8B8, 1, 0, true, 0, 4, ZELK_TEXTURE_LOAD_KEEP_FORMAT, {64, 64}, 1,
         ZELK_FORMAT_A8R8G8B8},
        // A render target takes one level and, with compression, the device's best format.
        {"TARGET.DDS", {64, 64}, ZELK_FORMAT_X8R8G8B8, 1, 0, true, 0, 0x48, 0x8003, {64, 64}, 1, ZELK_FORMAT_A4R4G4B4},
        {"TARGET2.DDS", {64, 64}, ZELK_FORMAT_X8R8G8B8, 1, 0, false, 0, 0x48, 0x8003, {64, 64}, 1,
         ZELK_FORMAT_X8R8G8B8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AddDDS(c.name, c.side[0], c.side[1], c.fileFormat, c.fileMips);
        // The device's answers must be in place before the load reads them. The limit serves as
        // both greatest width and greatest height.
        Device().adapters = {{"adapter", {}, c.adapterLimit, c.adapterLimit}};
        // No file in the table has this format, so finding it in a texture proves that it came
        // from the device's answer.
        Device().bestFormat = ZELK_FORMAT_A4R4G4B4;
        // Both settings outlive a load, so they are set again for each row, including the rows
        // that want them off.
        ZelkSetTextureDetailReduction(c.reduction);
        ZelkSetTextureCompression(c.compression ? 1 : 0);
        zelkTexture* texture = nullptr;
        // With zeros passed for the other values, the file, the settings and the adapter alone
        // decide the size, levels and format.
        ASSERT_EQ(ZelkLoadTexture(nullptr, &texture, c.name, 0, 0, 0, 0, 0, c.surfaceFlags, c.loadFlags), 0)
            << LastError();
        EXPECT_EQ(texture->mWidth, c.size[0]);
        EXPECT_EQ(texture->mHeight, c.size[1]);
        EXPECT_EQ(texture->mMipLevels, c.mips);
        EXPECT_EQ(texture->mFormat, c.format);
        EXPECT_STREQ(texture->GetName(), c.name);
        EXPECT_EQ(ZelkReleaseTexture(nullptr, texture), 0);
    }
}

// A 64 x 64 file with 7 levels loaded at reduction 1 gives a 32 x 32 texture whose first level is
// the file's own level 1, byte for byte. The loader takes over the stored smaller level and does
// not scale the large one down.
TEST_F(zelkTextureTest, TheDetailReductionSkipsTheFilesLargestLevels)
{
    AddDDS("CHAIN.DDS", 64, 64, ZELK_FORMAT_A8R8G8B8, 7);
    ZelkSetTextureDetailReduction(1);
    zelkTexture* texture = nullptr;
    ASSERT_EQ(ZelkLoadTexture(nullptr, &texture, "CHAIN.DDS", 0, 0, 0, 0, 0, 4, 0), 0) << LastError();
    ASSERT_EQ(texture->mWidth, 32);
    // The same arguments as for AddDDS give the same pixels, so this image serves as the known
    // content of the file.
    const zelkImage file = test::MakeTestImage(64, 64, ZELK_FORMAT_A8R8G8B8, 7);
    const size_t level1 = ZelkImageLevelOffset(file.info, 0, 1);
    auto* pixels = static_cast<const uint8_t*>(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0));
    ASSERT_NE(pixels, nullptr);
    // Compares 32 * 32 * 4 = 4096 bytes in one run, which holds because the rows of the system
    // copy follow each other without padding.
    EXPECT_TRUE(std::equal(pixels, pixels + 32 * 32 * 4, file.pixels.begin() + static_cast<std::ptrdiff_t>(level1)));
    texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0);
    ZelkReleaseTexture(nullptr, texture);
}

// The file's whole mip chain comes across: every level of the texture holds the file's level,
// not only the first (the lower ones were left empty, which a filtered mip map draws black).
TEST_F(zelkTextureTest, EveryLevelOfTheFilesMipChainReachesTheTexture)
{
    AddDDS("CHAIN.DDS", 64, 64, ZELK_FORMAT_A8R8G8B8, 7);
    zelkTexture* texture = nullptr;
    ASSERT_EQ(ZelkLoadTexture(nullptr, &texture, "CHAIN.DDS", 0, 0, 0, 0, 0, 4, 0), 0) << LastError();
    ASSERT_EQ(texture->mMipLevels, 7);
    const zelkImage file = test::MakeTestImage(64, 64, ZELK_FORMAT_A8R8G8B8, 7);
    // The levels go from 64 x 64, with 16384 bytes, down to 1 x 1, with 4 bytes at level 6. Each
    // one is locked, compared and unlocked before the next.
    for (int32_t level = 0; level < 7; ++level)
    {
        const size_t offset = ZelkImageLevelOffset(file.info, 0, level);
        const size_t bytes = ZelkImageLevelBytes(file.info, level);
        auto* pixels = static_cast<const uint8_t*>(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, level, 0));
        ASSERT_NE(pixels, nullptr) << level;
        EXPECT_TRUE(std::equal(pixels, pixels + bytes, file.pixels.begin() + static_cast<std::ptrdiff_t>(offset)))
            << level;
        texture->Unlock(ZELK_SURFACE_SYSTEM_TEXTURE, level, 0);
    }
    ZelkReleaseTexture(nullptr, texture);
}

// The failures are provoked on a bare record, where LoadFromFile returns -1 and its message can be
// read directly. ZelkLoadTexture reports the first of them with a code of its own, -32, and leaves
// the pointer null.
TEST_F(zelkTextureTest, LoadsThatCannotBeDoneFailWithTheirMessages)
{
    AddDDS("BLOCKS.DDS", 64, 64, ZELK_FORMAT_DXT1);
    // The four letters that open a DDS file followed by three bytes, far too few for the header
    // that should come next.
    AddFile("BROKEN.DDS", {'D', 'D', 'S', ' ', 1, 2, 3});
    zelkTexture* texture = nullptr;
    EXPECT_EQ(ZelkLoadTexture(nullptr, &texture, "BLOCKS.DDS", 0, 0, 0, 0, 0, 0x48, 0), -32);
    EXPECT_EQ(texture, nullptr);
    zelkTexture record;
    EXPECT_EQ(record.LoadFromFile("BLOCKS.DDS", 0, 0, 0, 0, 0, 0x48, 0), -1);
    EXPECT_EQ(LastError(), "Source map for render target BLOCKS.DDS CANNOT be a DXTn format.");
    EXPECT_EQ(record.LoadFromFile("BROKEN.DDS", 0, 0, 0, 0, 0, 4, 0), -1);
    EXPECT_EQ(LastError(), "Could not get info for texture file BROKEN.DDS");
    EXPECT_EQ(record.LoadFromFile("MISSING.DDS", 0, 0, 0, 0, 0, 4, 0), -1);
    EXPECT_EQ(LastError(), "Could not get info for texture file MISSING.DDS");
    EXPECT_EQ(record.LoadFromFile(nullptr, 0, 0, 0, 0, 0, 4, 0), -1);
    // None of the failed loads above, the null name included, has left a name in the record.
    EXPECT_STREQ(record.GetName(), "");

    // A device's answer the engine could not hold is refused like an unreadable file.
    struct Answer
    {
        int32_t width;
        int32_t height;
        int32_t format;
        int32_t mips;
    };
    // A zero side, a width of 1048576, an unknown or missing format and too many levels. In the
    // last row 64 x 64 can have 7 levels (64, 32, 16, 8, 4, 2, 1), so 8 cannot be true.
    const Answer answers[] = {{0, 0, ZELK_FORMAT_A8R8G8B8, 1},
                              {64, 0, ZELK_FORMAT_A8R8G8B8, 1},
                              {1 << 20, 64, ZELK_FORMAT_A8R8G8B8, 1},
                              {64, 64, 200, 1},
                              {64, 64, ZELK_FORMAT_NONE, 1},
                              {64, 64, ZELK_FORMAT_A8R8G8B8, 8}};
    // From here on the device answers with imageInfo. BLOCKS.DDS itself is sound, so a refusal can
    // come only from the prepared answer.
    Device().answerImageInfo = true;
    for (const Answer& a : answers)
    {
        Device().imageInfo = {ZELK_IMAGE_DDS, a.width, a.height, a.format, a.mips, 1};
        EXPECT_EQ(record.LoadFromFile("BLOCKS.DDS", 0, 0, 0, 0, 0, 4, 0), -1) << a.width << " " << a.format;
        EXPECT_EQ(LastError(), "Could not get info for texture file BLOCKS.DDS");
    }
}

// The texture is still registered under its name, but it has no device texture, and the recorded
// calls must show no surface being created or filled.
TEST_F(zelkTextureTest, WithoutImageLoadingTexturesAreNamedButNothingIsDecoded)
{
    Restart(ZELK_STARTUP_NO_IMAGES);
    AddDDS("SKY.DDS", 64, 64, ZELK_FORMAT_A8R8G8B8);
    zelkTexture* texture = nullptr;
    ASSERT_EQ(ZelkLoadTexture(nullptr, &texture, "SKY.DDS", 0, 0, 0, 0, 0, 4, 0), 0) << LastError();
    EXPECT_STREQ(texture->GetName(), "SKY.DDS");
    EXPECT_EQ(texture->GetD3DTexture(0), nullptr);
    for (const std::string& call : test::RecordingDevice::Names())
    {
        EXPECT_NE(call, "LoadSurfaceFromMemory");
        EXPECT_NE(call, "CreateSurfaceObjects");
    }
    ZelkReleaseTexture(nullptr, texture);
}

TEST_F(zelkTextureTest, OnTheNullDeviceTexturesAndMapsComeOutEmpty)
{
    Restart(ZELK_STARTUP_NULL_DEVICE);
    AddDDS("SKY.DDS", 64, 64, ZELK_FORMAT_A8R8G8B8, 7);
    // A reduction is set although there is nothing to reduce: the size stays 0 x 0, and the level
    // count stays 1 and does not drop to 0.
    ZelkSetTextureDetailReduction(1);
    zelkTexture* texture = nullptr;
    ASSERT_EQ(ZelkLoadTexture(nullptr, &texture, "sky.dds", 0, 0, 0, 0, 0, 4, 0), 0) << LastError();
    EXPECT_STREQ(texture->GetName(), "SKY.DDS");
    EXPECT_EQ(texture->mWidth, 0);
    EXPECT_EQ(texture->mHeight, 0);
    EXPECT_EQ(texture->mMipLevels, 1);
    EXPECT_EQ(texture->mFormat, ZELK_FORMAT_NONE);
    EXPECT_EQ(texture->Lock(ZELK_SURFACE_SYSTEM_TEXTURE, 0, 0), nullptr);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, texture), 0);

    // Textures the engine computes itself follow the same rule: a record exists and can be
    // released, but it holds no pixels.
    zelkTexture* ramp = ZelkGetSpecularPowerMap(8.0f);
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->mPixels, nullptr);
    zelkTexture* cube = ZelkGetCubeNormalizer();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, ramp), 0);
    EXPECT_EQ(ZelkReleaseTexture(nullptr, cube), 0);
}

// The null device reads a texture's header, not its pixels: a file whose header is refused or
// whose size cannot hold the pixels it promises is still reported, on disk and in an archive.
TEST_F(zelkTextureTest, OnTheNullDeviceABrokenTextureIsStillReported)
{
    Restart(ZELK_STARTUP_NULL_DEVICE);
    const std::vector<uint8_t> dds = ZelkWriteDDS(test::MakeTestImage(64, 64, ZELK_FORMAT_A8R8G8B8, 7));
    const std::vector<uint8_t> tga = ZelkWriteTGA(test::MakeTestImage(40, 20, ZELK_FORMAT_A8R8G8B8), false);
    // One byte is missing from the end while the header still promises the full mip chain, so only
    // a comparison with the file's size can find it.
    const std::vector<uint8_t> shortDds(dds.begin(), dds.end() - 1);
    std::vector<uint8_t> badHeader = dds;
    // Byte 4 is the first one after the "DDS " mark and belongs to the header's own size field, so
    // the header no longer describes itself correctly.
    badHeader[4] ^= 0x55;
    const struct
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool sound;
    } cases[] = {
        {"SOUND.DDS", &dds, true},
        {"SOUND.TGA", &tga, true},
        {"SHORT.DDS", &shortDds, false},
        {"HEADER.DDS", &badHeader, false},
    };
    zelkMASWriter writer;
    for (const auto& c : cases)
    {
        // Each image is stored twice, loose with the prefix DISK and inside the archive with the
        // prefix MAS, so the name alone decides which way the loader has to read it.
        mDir.Write(std::string("DISK") + c.name, test::ImageBytes(*c.bytes));
        writer.Add(std::string("MAS") + c.name, test::ImageBytes(*c.bytes), true);
    }
    std::string archive = writer.Bytes();
    mDir.Write("images.mas", archive);
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    ASSERT_TRUE(zelkFileLocator::OpenArchive(nullptr, "images.mas", 0, true));
    for (const char* where : {"DISK", "MAS"})
        for (const auto& c : cases)
        {
            const std::string name = where + std::string(c.name);
            zelkTexture texture;
            ZelkClearLastError(nullptr);
            EXPECT_EQ(texture.LoadFromFile(name.c_str(), 0, 0, 0, 0, 0, 4, 0), c.sound ? 0 : -1) << name;
            EXPECT_EQ(LastError(), c.sound ? "" : "Could not get info for texture file " + name);
            // The size is 0 for the sound files too, since the null device reads the header to
            // judge the file but does not keep its measurements.
            EXPECT_EQ(texture.mWidth, 0) << name;
            texture.Release();
        }
}

// Texel i of the 1024 x 1 ramp is floor(256 * (i / 1024) ^ power). For power 2, texel 512 gives
// 256 * 0.25 = 64, stored as 0x40404040, and texel 1023 gives 255.
TEST_F(zelkTextureTest, TheSpecularRampHoldsThePowerCurveInEveryChannel)
{
    zelkTexture* ramp = ZelkGetSpecularPowerMap(2.0f);
    ASSERT_NE(ramp, nullptr);
    EXPECT_STREQ(ramp->GetName(), "SPECPOWER2.0");
    // The name is built from the power, so asking for the same power again finds the same texture
    // and only raises its count.
    EXPECT_EQ(ZelkGetSpecularPowerMap(2.0f), ramp);
    EXPECT_EQ(ramp->mRefCount, 2);
    EXPECT_EQ(ramp->mWidth, 1024);
    EXPECT_EQ(ramp->mHeight, 1);
    auto* copy = test::CopyOf(ramp, ZELK_SURFACE_SYSTEM_TEXTURE);
    ASSERT_NE(copy, nullptr);
    for (int32_t i : {0, 1, 100, 512, 777, 1023})
    {
        const auto v = static_cast<uint32_t>(std::floor(256.0 * std::pow(i / 1024.0, 2.0)));
        // Multiplying a value of at most 255 by 0x01010101 repeats it in all four bytes without a
        // carry between them.
        EXPECT_EQ(copy->Pixel32(i, 0), v * 0x01010101u) << "texel " << i;
    }
    // A power of 0 would put 256 into texel 0: the ramp stays within a byte.
    zelkTexture* flat = ZelkGetSpecularPowerMap(0.0f);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(test::CopyOf(flat, ZELK_SURFACE_SYSTEM_TEXTURE)->Pixel32(0, 0), 0xFFFFFFFFu);

    zelkTexture* cube = ZelkGetCubeNormalizer();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->mFlags, ZELK_SURFACE_CUBE | ZELK_SURFACE_SYSTEM_TEXTURE);
    EXPECT_EQ(cube->mWidth, 256);
    EXPECT_EQ(cube->mFormat, ZELK_FORMAT_A8R8G8B8);
    EXPECT_EQ(ZelkGetCubeNormalizer(), cube);
    const std::vector<std::string> calls = test::RecordingDevice::Names();
    // The second request for the cube found the first one by name or pointer and must not fill its
    // faces again.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FillCubeTexture"), 1);
}

TEST_F(zelkTextureTest, ARenderTextureIsRegisteredAsOneFrame)
{
    zelkTexture* target = nullptr;
    ASSERT_EQ(ZelkCreateRenderTexture(&target, 256, 128, "MIRROR"), 0);
    EXPECT_EQ(ZelkFindTexture("MIRROR", 1), target);
    EXPECT_EQ(target->mFlags, 0x8004Cu);
    EXPECT_EQ(target->mFormat, ZELK_FORMAT_A8R8G8B8);
    EXPECT_EQ(target->mMipLevels, 1);
    EXPECT_EQ(target->mFrameCount, 1);
    EXPECT_EQ(target->mRefCount, 1);
    // 200 is not a power of two, so the call fails. It also clears the caller's pointer, which
    // still held the MIRROR texture from before.
    EXPECT_EQ(ZelkCreateRenderTexture(&target, 200, 128, "ODD"), -1);
    EXPECT_EQ(target, nullptr);
}

} // namespace
