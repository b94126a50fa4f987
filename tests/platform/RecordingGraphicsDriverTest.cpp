/*
 * Checks the graphics driver that stands in for a device: it writes each call down as text,
 * returns results queued under the call's name and keeps real memory behind its buffers. Tests
 * queue an answer first, make the call, then compare the result and the list of calls.
 */
#include "platform/RecordingGraphicsDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using platform::RecordingGraphicsDriver;

TEST(RecordingGraphicsDriver, RecordsCallsAndAnswersQueuedResults)
{
    RecordingGraphicsDriver driver;
    // A queued answer is used up by one call: the first SetRenderState gets it and the second
    // falls back to GRAPHICS_OK.
    driver.Answer("SetRenderState", {platform::GRAPHICS_INVALID_CALL});
    EXPECT_EQ(driver.SetRenderState(27, 1), platform::GRAPHICS_INVALID_CALL);
    EXPECT_EQ(driver.SetRenderState(27, 0), platform::GRAPHICS_OK);
    driver.cooperativeLevel = platform::GRAPHICS_DEVICE_LOST;
    EXPECT_EQ(driver.TestCooperativeLevel(), platform::GRAPHICS_DEVICE_LOST);
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"SetRenderState(27,1)", "SetRenderState(27,0)",
                                                        "TestCooperativeLevel()"}));
    // With recording off the list stays at three entries, but callCount still rises to 4.
    driver.recording = false;
    driver.SetTexture(0, nullptr);
    EXPECT_EQ(driver.Calls().size(), 3u);
    EXPECT_EQ(driver.callCount, 4);
}

TEST(RecordingGraphicsDriver, BuffersHaveMemoryThatLocksHandOutWithinBounds)
{
    RecordingGraphicsDriver driver;
    platform::GraphicsHandle buffer = 0;
    driver.Answer("CreateVertexBuffer", {platform::GRAPHICS_OUT_OF_VIDEO_MEMORY});
    EXPECT_EQ(driver.CreateVertexBuffer(64, 8, 0, 0, &buffer), platform::GRAPHICS_OUT_OF_VIDEO_MEMORY);
    // A creation that fails must leave the caller's handle as it was.
    EXPECT_EQ(buffer, 0u);
    ASSERT_EQ(driver.CreateVertexBuffer(64, 8, 0, 0, &buffer), platform::GRAPHICS_OK);
    ASSERT_NE(driver.BufferMemory(buffer), nullptr);
    void* data = nullptr;
    // A lock of size 0 at offset 32 is accepted and points 32 bytes into the buffer's own memory.
    ASSERT_EQ(driver.LockVertexBuffer(buffer, 32, 0, &data, 0), platform::GRAPHICS_OK);
    EXPECT_EQ(data, driver.BufferMemory(buffer)->data() + 32);
    // The buffer has 64 bytes: 65 starts past its end, 32 + 33 ends at 65, and the last length is
    // far too large even from offset 0.
    const struct
    {
        uint32_t offset;
        uint32_t bytes;
    } outside[] = {{65, 0}, {32, 33}, {0, 0xFFFFFFFF}};
    for (const auto& o : outside)
        EXPECT_EQ(driver.LockVertexBuffer(buffer, o.offset, o.bytes, &data, 0), platform::GRAPHICS_INVALID_CALL);
    // No buffer was created under this handle, so the lock is refused.
    EXPECT_EQ(driver.LockIndexBuffer(buffer + 1, 0, 0, &data, 0), platform::GRAPHICS_INVALID_CALL);
    EXPECT_EQ(driver.ReleaseBuffer(buffer), 0u);
    EXPECT_EQ(driver.BufferMemory(buffer), nullptr);
    EXPECT_EQ(driver.LiveBuffers(), 0u);
}

TEST(RecordingGraphicsDriver, ResultCodesHaveNamesAndDescriptions)
{
    EXPECT_STREQ(platform::GraphicsResultName(platform::GRAPHICS_OUT_OF_VIDEO_MEMORY), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_STREQ(platform::GraphicsResultDescription(platform::GRAPHICS_OUT_OF_VIDEO_MEMORY),
                 "Out of video memory.");
    EXPECT_STREQ(platform::GraphicsResultName(-1), "Unknown");
    // The maximum is a bound and not a result, so it has no name either.
    EXPECT_STREQ(platform::GraphicsResultName(platform::GRAPHICS_RESULT_MAXIMUM), "Unknown");
}

} // namespace
