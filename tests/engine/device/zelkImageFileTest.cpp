/*
 * Exercises the reading and writing of DDS, BMP and TGA images held in memory. Generated images
 * are written, read back and compared; other inputs are valid files whose header bytes are patched
 * or whose ends are cut off. Reading comes in two forms, header only and whole image, and the
 * tests hold them to the same answer wherever the header alone can tell. Much of the care goes to
 * sizes: a header must not claim more than its bytes can hold, because the claim decides how much
 * memory is allocated.
 */
#include "engine/device/zelkImageFile.h"

#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "support/AllocationCounter.h"
#include "support/FileBytes.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

bool ReadBack(const std::vector<uint8_t>& bytes, zelkImage& image)
{
    return ZelkReadImage(bytes.data(), bytes.size(), image);
}

TEST(zelkImageFileTest, WrittenFilesReadBackWithTheirFormatMipsAndPixels)
{
    // One row of the round trip. The writer is a function object because the TGA writer takes an
    // extra run-length argument, which the lambdas below fix.
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t width;
        int32_t height;
        int32_t format;
        int32_t mips;
        int32_t faces;
        std::function<std::vector<uint8_t>(const zelkImage&)> write;
    };
    const auto dds = [](const zelkImage& image) { return ZelkWriteDDS(image); };
    const auto bmp = [](const zelkImage& image) { return ZelkWriteBMP(image); };
    const auto tga = [](const zelkImage& image) { return ZelkWriteTGA(image, false); };
    const auto rle = [](const zelkImage& image) { return ZelkWriteTGA(image, true); };
    const Case cases[] = {
        {"DXT1 with a full mip chain", ZELK_IMAGE_DDS, 64, 32, ZELK_FORMAT_DXT1, 7, 1, dds},
        {"DXT5 of an odd size", ZELK_IMAGE_DDS, 10, 6, ZELK_FORMAT_DXT5, 4, 1, dds},
        {"A8R8G8B8 cube map", ZELK_IMAGE_DDS, 8, 8, ZELK_FORMAT_A8R8G8B8, 4, 6, dds},
        {"X8R8G8B8", ZELK_IMAGE_DDS, 4, 4, ZELK_FORMAT_X8R8G8B8, 1, 1, dds},
        {"R8G8B8", ZELK_IMAGE_DDS, 4, 2, ZELK_FORMAT_R8G8B8, 2, 1, dds},
        {"A4R4G4B4", ZELK_IMAGE_DDS, 4, 4, ZELK_FORMAT_A4R4G4B4, 3, 1, dds},
        {"R5G6B5", ZELK_IMAGE_DDS, 4, 4, ZELK_FORMAT_R5G6B5, 1, 1, dds},
        {"8-bit BMP", ZELK_IMAGE_BMP, 5, 3, ZELK_FORMAT_P8, 1, 1, bmp},
        {"16-bit BMP", ZELK_IMAGE_BMP, 5, 3, ZELK_FORMAT_X1R5G5B5, 1, 1, bmp},
        {"16-bit BMP of bit fields", ZELK_IMAGE_BMP, 3, 3, ZELK_FORMAT_R5G6B5, 1, 1, bmp},
        {"24-bit BMP", ZELK_IMAGE_BMP, 5, 3, ZELK_FORMAT_R8G8B8, 1, 1, bmp},
        {"32-bit BMP", ZELK_IMAGE_BMP, 5, 3, ZELK_FORMAT_X8R8G8B8, 1, 1, bmp},
        {"32-bit BMP with alpha", ZELK_IMAGE_BMP, 5, 3, ZELK_FORMAT_A8R8G8B8, 1, 1, bmp},
        {"16-bit TGA", ZELK_IMAGE_TGA, 7, 3, ZELK_FORMAT_X1R5G5B5, 1, 1, tga},
        {"24-bit TGA", ZELK_IMAGE_TGA, 7, 3, ZELK_FORMAT_R8G8B8, 1, 1, tga},
        {"32-bit TGA", ZELK_IMAGE_TGA, 7, 3, ZELK_FORMAT_A8R8G8B8, 1, 1, tga},
        {"16-bit run-length TGA", ZELK_IMAGE_TGA, 7, 3, ZELK_FORMAT_X1R5G5B5, 1, 1, rle},
        {"32-bit run-length TGA", ZELK_IMAGE_TGA, 7, 3, ZELK_FORMAT_A8R8G8B8, 1, 1, rle},
    };
    // The widths and mip counts are chosen for their edges. 10 x 6 halves to 5 x 3, 2 x 1 and 1 x
    // 1, four levels, none of the later ones a whole 4 x 4 block. A 5-pixel BMP row of 24 bits is
    // 15 bytes but takes 16 in the file, so padding handled differently by reader and writer would
    // shift the rows.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const zelkImage written = test::MakeTestImage(c.width, c.height, c.format, c.mips, c.faces);
        const std::vector<uint8_t> bytes = c.write(written);
        ASSERT_FALSE(bytes.empty());
        zelkImageInfo info;
        ASSERT_TRUE(ZelkReadImageInfo(bytes.data(), bytes.size(), info));
        zelkImage read;
        ASSERT_TRUE(ReadBack(bytes, read));
        // The header-only read and the full read must report the same facts, as a caller may size
        // its memory from the first and fill it from the second.
        for (const zelkImageInfo& got : {info, read.info})
        {
            EXPECT_EQ(got.kind, c.kind);
            EXPECT_EQ(got.width, c.width);
            EXPECT_EQ(got.height, c.height);
            EXPECT_EQ(got.format, c.format);
            EXPECT_EQ(got.mipLevels, c.mips);
            EXPECT_EQ(got.faces, c.faces);
        }
        EXPECT_EQ(read.pixels, written.pixels);
        if (c.format == ZELK_FORMAT_P8)
        {
            EXPECT_EQ(read.palette, written.palette);
        }
    }
}

TEST(zelkImageFileTest, RunsOfEqualPixelsPackAndRowsMayRunTopDown)
{
    zelkImage flat = test::MakeTestImage(200, 2, ZELK_FORMAT_A8R8G8B8);
    std::fill(flat.pixels.begin(), flat.pixels.end(), 0x5A);
    const std::vector<uint8_t> packed = ZelkWriteTGA(flat, true);
    // A packet covers at most 128 pixels, so 400 equal ones need at least four packets of five
    // bytes. The limit of 18 header bytes plus 40 leaves some slack but fails if the pixels are
    // stored raw, which takes 1600 bytes.
    EXPECT_LT(packed.size(), 18u + 4 * 10u);
    zelkImage read;
    ASSERT_TRUE(ReadBack(packed, read));
    EXPECT_EQ(read.pixels, flat.pixels);

    // The same pixels stored top row first, as both formats allow.
    const zelkImage image = test::MakeTestImage(4, 3, ZELK_FORMAT_X8R8G8B8);
    std::vector<uint8_t> bmp = ZelkWriteBMP(image);
    // The height is at byte 22 of a BMP, and a negative one means that the top row is stored
    // first.
    const int32_t up = -3;
    std::memcpy(&bmp[22], &up, 4);
    const size_t row = 16;
    // The pixels are the last 48 bytes, three rows of 16 with no padding. Rewriting them in
    // top-down order must give the same image as before.
    for (size_t r = 0; r < 3; ++r)
        std::copy_n(&image.pixels[r * row], row, &bmp[bmp.size() - 3 * row + r * row]);
    ASSERT_TRUE(ReadBack(bmp, read));
    EXPECT_EQ(read.pixels, image.pixels);

    const zelkImage truecolour = test::MakeTestImage(4, 3, ZELK_FORMAT_A8R8G8B8);
    std::vector<uint8_t> tga = ZelkWriteTGA(truecolour, false);
    // Bit 0x20 of the last header byte marks the top row as stored first. The pixels follow
    // directly at byte 18, since this file has no colour map.
    tga[17] |= 0x20;
    std::copy(truecolour.pixels.begin(), truecolour.pixels.end(), tga.begin() + 18);
    ASSERT_TRUE(ReadBack(tga, read));
    EXPECT_EQ(read.pixels, truecolour.pixels);

    // A packet that runs on from one row into the next (3 pixels a row): four of A, then B
    // and C raw; stored bottom row first unless marked top row first.
    const uint32_t A = 0xFF102030u, B = 0xFF405060u, C = 0xFF708090u;
    const std::vector<uint8_t> head = ZelkWriteTGA(test::MakeTestImage(3, 2, ZELK_FORMAT_A8R8G8B8), true);
    for (const bool topDown : {false, true})
    {
        SCOPED_TRACE(topDown ? "top row first" : "bottom row first");
        std::vector<uint8_t> crossing(head.begin(), head.begin() + 18);
        crossing[17] = static_cast<uint8_t>((crossing[17] & ~0x20) | (topDown ? 0x20 : 0));
        const auto put = [&crossing](uint32_t pixel)
        {
            for (int i = 0; i < 4; ++i)
                crossing.push_back(static_cast<uint8_t>(pixel >> (8 * i)));
        };
        // A packet's low seven bits hold its pixel count less one and the high bit marks a run:
        // 0x83 repeats one pixel 4 times, 0x01 is followed by 2 raw pixels. Together they make the
        // 6 pixels of a 3 x 2 image, and the run covers the first row plus one pixel of the
        // second.
        crossing.push_back(0x83);
        put(A);
        crossing.push_back(0x01);
        put(B);
        put(C);
        ASSERT_TRUE(ReadBack(crossing, read));
        ASSERT_EQ(24u, read.pixels.size());
        std::vector<uint32_t> pixels(6);
        std::memcpy(pixels.data(), read.pixels.data(), 24);
        // In stored order the rows are AAA and ABC. Stored bottom row first, they must come out
        // swapped, which has to happen after unpacking because the run spans both.
        const std::vector<uint32_t> first = {A, A, A}, second = {A, B, C};
        EXPECT_EQ(topDown ? first : second, std::vector<uint32_t>(pixels.begin(), pixels.begin() + 3));
        EXPECT_EQ(topDown ? second : first, std::vector<uint32_t>(pixels.begin() + 3, pixels.end()));
    }
}

TEST(zelkImageFileTest, UnsoundFilesAreRefused)
{
    const std::vector<uint8_t> dds = ZelkWriteDDS(test::MakeTestImage(16, 16, ZELK_FORMAT_DXT1, 5));
    const std::vector<uint8_t> cube = ZelkWriteDDS(test::MakeTestImage(8, 8, ZELK_FORMAT_A8R8G8B8, 1, 6));
    const std::vector<uint8_t> bmp = ZelkWriteBMP(test::MakeTestImage(8, 8, ZELK_FORMAT_P8));
    const std::vector<uint8_t> tga = ZelkWriteTGA(test::MakeTestImage(8, 8, ZELK_FORMAT_A8R8G8B8), true);
    // Takes the bytes by value, so the valid original stays intact for the next case. Values go in
    // low byte first, the order all three formats use.
    const auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t value, size_t width = 4)
    {
        for (size_t i = 0; i < width; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    // A copy of its own size, so a read past the cut is a read past the allocation.
    const auto cut = [](const std::vector<uint8_t>& bytes, size_t count)
    { return std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(count)); };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each case spoils one thing in a valid file, so a refusal points to one check. A 16 x 16
    // image has 5 levels, hence the refused 6. Face bits 0x0E00 mark a cube map with only two of
    // its six faces. For the bit-field BMP, 14 + 43 = 57 bytes remain, while the red mask fills
    // bytes 54 to 57, so its last byte is missing. The TGA packet 0xFF is a run of 128 in an image
    // of 64 pixels.
    const Case cases[] = {
        {"DDS of width 0", patched(dds, 16, 0)},
        {"DDS of height 0", patched(dds, 12, 0)},
        {"DDS of a huge side", patched(dds, 16, 0x40000000)},
        {"DDS with more mips than its size has", patched(dds, 28, 6)},
        {"DDS of an unknown four-character code", patched(dds, 84, 0x31545844 + 0x100)},
        {"DDS one byte short", cut(dds, 1)},
        {"DDS without its header", cut(dds, dds.size() - 100)},
        {"cube map without all faces", patched(cube, 112, 0x0E00)},
        {"cube map one face short", cut(cube, 8 * 8 * 4)},
        {"BMP of width 0", patched(bmp, 18, 0)},
        {"BMP of a huge side", patched(bmp, 22, 0x7FFFFFFF)},
        {"BMP of 4 bits", patched(bmp, 28, 4, 2)},
        {"BMP with a run-length code", patched(bmp, 30, 1)},
        {"BMP whose palette passes the end", patched(bmp, 46, 255 * 4)},
        {"BMP whose pixels start past the end", patched(bmp, 10, 0xFFFFFF)},
        {"BMP one row short", cut(bmp, 8)},
        {"BMP of bit fields whose header ends inside the red mask",
         cut(patched(patched(bmp, 14, 43), 30, 3), bmp.size() - 57)},
        {"TGA of width 0", patched(tga, 12, 0, 2)},
        {"TGA of 8 bits", patched(tga, 16, 8, 1)},
        {"TGA of a colour-mapped type", patched(tga, 2, 1, 1)},
        {"TGA whose last packet is short", cut(tga, 1)},
        {"TGA whose first run passes the image", patched(tga, 18, 0xFF, 1)},
        {"nothing", {}},
    };
    for (const Case& c : cases)
    {
        zelkImageInfo info;
        zelkImage image;
        const bool header = ZelkReadImageInfo(c.bytes.data(), c.bytes.size(), info);
        EXPECT_FALSE(ReadBack(c.bytes, image)) << c.name;
        // A refused read must leave no pixels behind, so a caller that ignores the result does not
        // get half an image.
        EXPECT_TRUE(image.pixels.empty()) << c.name;
        // A header alone may look sound only when what is short is the run-length data.
        if (header)
        {
            EXPECT_EQ(info.kind, ZELK_IMAGE_TGA) << c.name;
        }
    }
    // A header whose image its bytes cannot hold is refused itself, so that no one takes its
    // size (and allocates it): 16384 x 16384 over a few bytes, stored and run-length coded.
    const std::vector<uint8_t> plain = ZelkWriteTGA(test::MakeTestImage(8, 8, ZELK_FORMAT_A8R8G8B8), false);
    // Bytes 12 and 14 are the width and height of a TGA. At four bytes a pixel the claim comes to
    // 1 GiB.
    for (const std::vector<uint8_t>& bytes :
         {patched(patched(plain, 12, 16384, 2), 14, 16384, 2), patched(patched(tga, 12, 16384, 2), 14, 16384, 2)})
    {
        zelkImageInfo info;
        EXPECT_FALSE(ZelkReadImageInfo(bytes.data(), bytes.size(), info));
    }
    zelkImageInfo info;
    EXPECT_TRUE(ZelkReadImageInfo(plain.data(), plain.size(), info)) << "a whole one still reads";
}

// A header that claims 16384 x 16384 x 32 over a few bytes is refused before its gigabyte is
// allocated: a run-length file needs a packet per 128 pixels, a true-colour one every pixel.
TEST(zelkImageFileTest, FilesThatClaimMoreThanTheyHoldAreRefusedWithoutAllocating)
{
    for (const char* file : {"rle-claims-16384-squared.tga", "truecolour-claims-16384-squared.tga"})
    {
        const std::string bytes = test::ReadAll(std::string(CHICANE_SOURCE_DIR) + "/tests/fuzz/seeds/image/" + file);
        ASSERT_FALSE(bytes.empty()) << file;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        zelkImageInfo info;
        EXPECT_FALSE(ZelkReadImageInfo(data, bytes.size(), info)) << file;
        zelkImage image;
        // Counting is optional: where no counter is available the refusal is still checked, only
        // the allocation count is left out. The count spans just the one read, and the image is
        // built before it starts.
        const bool counted = test::AllocationCounter::Available();
        if (counted)
            test::AllocationCounter::Start();
        EXPECT_FALSE(ZelkReadImage(data, bytes.size(), image)) << file;
        if (counted)
        {
            EXPECT_EQ(test::AllocationCounter::Stop(), 0) << file;
        }
    }
}

// The writers report failure with an empty vector, so callers must test for that before saving.
// The first image is one byte short of its stated size; the others have a format or a second mip
// level that the file kind is not written with.
TEST(zelkImageFileTest, TheWriterRefusesWhatItsFileKindCannotHold)
{
    zelkImage shortPixels = test::MakeTestImage(8, 8, ZELK_FORMAT_A8R8G8B8);
    shortPixels.pixels.pop_back();
    EXPECT_TRUE(ZelkWriteDDS(shortPixels).empty());
    EXPECT_TRUE(ZelkWriteBMP(test::MakeTestImage(8, 8, ZELK_FORMAT_DXT1)).empty());
    EXPECT_TRUE(ZelkWriteBMP(test::MakeTestImage(8, 8, ZELK_FORMAT_A8R8G8B8, 2)).empty());
    EXPECT_TRUE(ZelkWriteTGA(test::MakeTestImage(8, 8, ZELK_FORMAT_P8), false).empty());
    EXPECT_TRUE(ZelkWriteDDS(test::MakeTestImage(8, 8, ZELK_FORMAT_P8)).empty());
}

TEST(zelkImageFileTest, LevelSizesAreComputedWithoutOverflow)
{
    // 32768 x 16384 x 4 is 2^31, one more than a signed 32-bit number holds, and is answered with
    // 0, as is a format without a size. So 0 means failure here, not an empty level.
    EXPECT_EQ(ZelkFormatLevelBytes(ZELK_FORMAT_A8R8G8B8, 32768, 16384), 0);
    EXPECT_EQ(ZelkFormatLevelBytes(ZELK_FORMAT_A8R8G8B8, 8192, 8192), int64_t{8192} * 8192 * 4);
    // Compressed formats are counted in whole 4 x 4 blocks: a single DXT1 pixel still costs one
    // block of 8 bytes, and 5 x 5 in DXT5 needs 2 x 2 blocks of 16, which is 64.
    EXPECT_EQ(ZelkFormatLevelBytes(ZELK_FORMAT_DXT1, 1, 1), 8);
    EXPECT_EQ(ZelkFormatLevelBytes(ZELK_FORMAT_DXT5, 5, 5), 64);
    EXPECT_EQ(ZelkFormatLevelBytes(ZELK_FORMAT_NONE, 4, 4), 0);
    // The longer side sets the count: 1024 halves ten times to reach 1, giving 11 levels, while
    // the side of 16 stays at 1 once it gets there.
    EXPECT_EQ(ZelkFullMipChain(1024, 16), 11);
    EXPECT_EQ(ZelkFullMipChain(1, 1), 1);
    EXPECT_FALSE(ZelkImageInfoSound(16, 16, ZELK_FORMAT_A8R8G8B8, 6));
    EXPECT_TRUE(ZelkImageInfoSound(16, 16, ZELK_FORMAT_A8R8G8B8, 5));
    EXPECT_FALSE(ZelkImageInfoSound(16, 16, ZELK_FORMAT_1BIT, 1));
}

} // namespace
