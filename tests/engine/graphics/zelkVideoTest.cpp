/*
 * Checks that movies are found by name, shared by reference count and decoded frame by frame into
 * a surface. Tests write small movies into a temporary folder that is also the current one, so the
 * locator finds them there or in an archive opened from it. Videos opened through ZelkOpenVideo
 * are registered and counted, while a zelkVideo on the stack is opened directly. The pixel tests
 * fill the surface's system copy with a known byte, decode, and read the same copy back.
 */
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkMASWriter.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkVideo.h"
#include "platform/MovieDecoder.h"
#include "support/CurrentFolder.h"
#include "support/EngineOnDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The file locator's state is static and would carry over from one test to the next, so it is
// emptied both before and after each test.
class zelkVideoTest : public test::EngineOnDevice
{
protected:
    zelkVideoTest() : mCurrent(mDir.Path()) {}
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        zelkFileLocator::Reset();
        zelkFileLocator::AddCurrentDirectory();
    }
    void TearDown() override
    {
        EngineOnDevice::TearDown();
        zelkFileLocator::Reset();
    }

    // The bytes of the surface's system copy.
    static std::vector<uint8_t> VideoPixels(zelkSurface& surface)
    {
        // The size is width * height * bits / 8, so rows are taken as packed: 4 x 2 at 32 bits
        // gives 32 bytes. If the lock yields nothing, the result is an empty vector, which then
        // fails the comparison in the test.
        const auto* bits = static_cast<const uint8_t*>(surface.Lock(ZELK_SURFACE_SYSTEM_SURFACE, 0, 0));
        std::vector<uint8_t> pixels;
        if (bits != nullptr)
            pixels.assign(bits, bits + surface.mWidth * surface.mHeight * surface.mBitsPerPixel / 8);
        surface.Unlock(ZELK_SURFACE_SYSTEM_SURFACE, 0, 0);
        return pixels;
    }
    static void FillVideoPixels(zelkSurface& surface, uint8_t value)
    {
        if (void* bits = surface.Lock(ZELK_SURFACE_SYSTEM_SURFACE, 0, 0))
            std::memset(bits, value, static_cast<size_t>(surface.mWidth * surface.mHeight * surface.mBitsPerPixel / 8));
        surface.Unlock(ZELK_SURFACE_SYSTEM_SURFACE, 0, 0);
    }

    // mCurrent is constructed from mDir.Path(), so mDir has to stay declared before it.
    test::TempDir mDir;
    test::CurrentFolder mCurrent;
};

// The name is upper-cased and completed with .BIK, so "intro" and "INTRO.BIK" are one video. A
// release answers -2 while another holder remains, 0 when the last one lets go and -1 for null.
TEST_F(zelkVideoTest, OneVideoPerNameCountedByReference)
{
    mDir.Write("INTRO.BIK", platform::PlaceholderMovieBytes(8, 4, 3));
    zelkVideo* first = nullptr;
    zelkVideo* second = nullptr;
    ASSERT_EQ(ZelkOpenVideo(&first, "intro", 0, nullptr), 0);
    ASSERT_EQ(ZelkOpenVideo(&second, "INTRO.BIK", 0, nullptr), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->mRefCount, 2);
    EXPECT_STREQ(first->GetName(), "INTRO.BIK");
    EXPECT_EQ(first->GetFrameCount(), 3);
    EXPECT_EQ(ZelkFindVideo("Intro"), first);
    EXPECT_EQ(ZelkReleaseVideo(first), -2);
    EXPECT_EQ(ZelkReleaseVideo(first), 0);
    EXPECT_EQ(ZelkFindVideo("INTRO"), nullptr);
    EXPECT_EQ(ZelkReleaseVideo(nullptr), -1);
    EXPECT_EQ(ZelkFindVideo(nullptr), nullptr);
}

// The two failures have different messages: a file that is found but has no frames fails in
// opening, a missing one already in locating. Both name the file with its extension added.
TEST_F(zelkVideoTest, MoviesWithoutFramesOrFileDoNotOpen)
{
    mDir.Write("EMPTY.BIK", platform::PlaceholderMovieBytes(8, 4, 0));
    char text[ZELK_LAST_ERROR_SIZE] = {};
    zelkVideo* video = nullptr;
    EXPECT_EQ(ZelkOpenVideo(&video, "EMPTY", 0, nullptr), -1);
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Error opening BINK file EMPTY.BIK");
    EXPECT_EQ(video, nullptr);
    EXPECT_EQ(ZelkOpenVideo(&video, "MISSING", 0, nullptr), -1);
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Error locating BINK file MISSING.BIK");
}

TEST_F(zelkVideoTest, CopyFormatsByTheTableElseTheCallersFlags)
{
    // The first five formats have an entry in the table. 21 has none, so the caller's 0x1234 comes
    // back unchanged.
    const int32_t surfaceFormats[] = {5, 6, 7, 8, 14, 21};
    const uint32_t copyFormats[] = {9, 10, 1, 5, 3, 0x1234};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(ZelkVideoCopyFormat(surfaceFormats[i], 0x1234), copyFormats[i]) << surfaceFormats[i];
}

TEST_F(zelkVideoTest, DecodingWrapsAfterTheLastFrame)
{
    mDir.Write("LOOP.BIK", platform::PlaceholderMovieBytes(8, 4, 3));
    zelkVideo video;
    ASSERT_EQ(video.Open("loop", 0, nullptr), 0);
    // The surface gets its sides but no storage, since this test looks at the return value and the
    // frame number, not at pixels.
    zelkSurface target;
    target.mWidth = 8;
    target.mHeight = 4;
    // DecodeToSurface returns true on the call that passes the end of the movie. With 3 frames
    // that is the third call, and the fourth is an ordinary one again.
    const bool wrapped[] = {false, false, true, false};
    for (bool expected : wrapped)
        EXPECT_EQ(video.DecodeToSurface(&target, 0, 0, 0), expected);
    video.SetFrame(1);
    EXPECT_EQ(video.mFrame, 1);
    // The frames are numbered 0 to 2, so 3 is out of range and leaves mFrame at 1.
    video.SetFrame(3);
    EXPECT_EQ(video.mFrame, 1);
}

TEST_F(zelkVideoTest, MovieOnlyInsideAnArchiveOpensFromMemory)
{
    zelkMASWriter writer;
    writer.Add("archived.bik", platform::PlaceholderMovieBytes(8, 4, 5), true);
    mDir.Write("Data/movies.mas", writer.Bytes());
    zelkFileLocator::Reset();
    zelkFileLocator::AddCurrentDirectory();
    // The path is found although its case and its slash differ from the file that was written,
    // Data/movies.mas.
    ASSERT_TRUE(zelkFileLocator::OpenArchive(nullptr, "data\\movies.mas", 0, true));
    zelkVideo* video = nullptr;
    ASSERT_EQ(ZelkOpenVideo(&video, "Archived", 0, nullptr), 0);
    // No loose ARCHIVED.BIK exists in the folder, so the movie can only have come out of the
    // archive, and mFp is set for it.
    ASSERT_NE(video->mFp, nullptr);
    EXPECT_EQ(video->GetWidth(), 8);
    EXPECT_EQ(video->GetHeight(), 4);
    EXPECT_EQ(video->GetFrameCount(), 5);
    EXPECT_STREQ(video->GetName(), "ARCHIVED.BIK");
    EXPECT_EQ(ZelkReleaseVideo(video), 0);
}

// Every byte of a frame the stand-in decoder yields is that frame's number.
TEST_F(zelkVideoTest, SetFrameAddressesTheNextDecoderFrameGoToFrameTheSame)
{
    mDir.Write("STEPS.BIK", platform::PlaceholderMovieBytes(4, 2, 4));
    zelkVideo video;
    ASSERT_EQ(video.Open("steps", 0, nullptr), 0);
    zelkSurface target;
    ASSERT_EQ(target.Create(4, 2, ZELK_FORMAT_A8R8G8B8, 1, ZELK_SURFACE_SYSTEM_SURFACE), 0);
    // SetFrame(n) followed by a decode yields frame n + 1, while GoToFrame(n) yields frame n
    // itself: SetFrame(2) gives 3 and GoToFrame(2) gives 2.
    const struct
    {
        bool goTo;
        int32_t n;
        uint8_t decoded;
    } cases[] = {{false, 0, 1}, {true, 0, 0}, {false, 2, 3}, {true, 2, 2}};
    for (const auto& c : cases)
    {
        // No frame of this movie has the number 0xAA, so a pixel the decoder left out would show
        // in the comparison.
        FillVideoPixels(target, 0xAA);
        if (c.goTo)
        {
            video.GoToFrame(&target, c.n, 0, 0, ZELK_VIDEO_WHOLE);
        }
        else
        {
            video.SetFrame(c.n);
            video.DecodeToSurface(&target, 0, 0, ZELK_VIDEO_WHOLE);
        }
        EXPECT_EQ(VideoPixels(target), std::vector<uint8_t>(4 * 2 * 4, c.decoded)) << c.goTo << " " << c.n;
    }
    target.Release();
}

TEST_F(zelkVideoTest, DecodingIntoAMemorySurfaceCopiesTheWholeFrame)
{
    mDir.Write("COPY.BIK", platform::PlaceholderMovieBytes(6, 3, 2));
    zelkVideo video;
    ASSERT_EQ(video.Open("copy", 0, nullptr), 0);
    zelkSurface target;
    // The surface starts with ZELK_SURFACE_UP_TO_DATE set, so that the check at the end can see
    // the decode take the flag away.
    ASSERT_EQ(target.Create(6, 3, ZELK_FORMAT_A8R8G8B8, 1, ZELK_SURFACE_SYSTEM_SURFACE | ZELK_SURFACE_UP_TO_DATE), 0);
    ASSERT_EQ(target.mBitsPerPixel, 32);
    FillVideoPixels(target, 0xAA);
    EXPECT_FALSE(video.DecodeToSurface(&target, 0, 0, 0));
    // The first decode after Open yields frame 1, so all 6 * 3 * 4 = 72 bytes are 1. The movie has
    // 2 frames and has not wrapped yet, hence the false above.
    EXPECT_EQ(VideoPixels(target), std::vector<uint8_t>(6 * 3 * 4, 1));
    EXPECT_EQ(target.mFlags & ZELK_SURFACE_UP_TO_DATE, 0u);
    target.Release();
}

} // namespace
