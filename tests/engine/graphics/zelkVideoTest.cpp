#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/graphics/zelkSurface.h"
#include "engine/graphics/zelkVideo.h"
#include "platform/MovieDecoder.h"
#include "support/CurrentFolder.h"
#include "support/EngineOnDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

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

    test::TempDir mDir;
    test::CurrentFolder mCurrent;
};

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
    zelkSurface target;
    target.mWidth = 8;
    target.mHeight = 4;
    const bool wrapped[] = {false, false, true, false};
    for (bool expected : wrapped)
        EXPECT_EQ(video.DecodeToSurface(&target, 0, 0, 0), expected);
    video.SetFrame(1);
    EXPECT_EQ(video.mFrame, 1);
    video.SetFrame(3);
    EXPECT_EQ(video.mFrame, 1);
}

} // namespace
