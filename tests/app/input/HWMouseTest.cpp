#include "app/input/HWInput.h"
#include "app/net/NetComm.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(HWMouseTest, MovesClampRelativeModeAndWheel)
{
    HWMouse mouse;
    mouse.SetBounds(0, 0, 799, 599);
    EXPECT_EQ(399, mouse.mX);
    struct Case
    {
        int32_t x, y;
        int32_t expectX, expectY;
    };
    // A pointer captured above the window sends its negative y as a 16-bit word.
    for (const Case& c :
         {Case{900, 10, 799, 10}, Case{10, 0xFFFF & -20, 10, 0}, Case{0xFFFF & -5, 700, 0, 599}})
    {
        mouse.OnMouseMessage(c.x, c.y, -1, 0);
        EXPECT_EQ(c.expectX, mouse.mX) << c.x;
        EXPECT_EQ(c.expectY, mouse.mY) << c.y;
    }
    mouse.SetBounds(0, 0, 799, 599);
    mouse.OnMouseMessage(mouse.mX, mouse.mY, -1, 0);
    EXPECT_EQ(0, mouse.mDX);

    mouse.SetRelativeMode(true);
    mouse.mX = 400;
    mouse.mY = 300;
    mouse.OnMouseMessage(410, 295, -1, 0);
    EXPECT_EQ(400, mouse.mX);
    EXPECT_EQ(300, mouse.mY);
    EXPECT_EQ(10, mouse.mDX);
    EXPECT_EQ(-5, mouse.mDY);

    for (int32_t notch : {1, 1, 1, 1, -1})
        mouse.OnMouseMessage(0, 0, 3, notch);
    EXPECT_EQ(3, mouse.TakeWheelDelta());
    EXPECT_EQ(0, mouse.TakeWheelDelta());
    mouse.OnMouseMessage(0, 0, 2, 1);
    EXPECT_EQ(1, mouse.mButtons[2]);
    EXPECT_FALSE(mouse.SetCursorShape(4));
}

// The window's messages come at a frame's end: a press and its release among them read down for
// the next frame and up from the one after; a release in a later frame than its press, or
// before any frame began, is at once.
TEST(HWMouseTest, AClickWithinOneFramesMessagesReadsDownForAFrame)
{
    HWMouse mouse;
    mouse.OnMouseMessage(0, 0, 0, 1);
    mouse.OnMouseMessage(0, 0, 0, 0);
    EXPECT_EQ(0, mouse.mButtons[0]) << "no frame yet";

    mouse.BeginFrame();
    mouse.OnMouseMessage(0, 0, 0, 1);
    mouse.OnMouseMessage(0, 0, 0, 0);
    mouse.OnMouseMessage(0, 0, 2, 1);
    mouse.BeginFrame();
    EXPECT_EQ(1, mouse.mButtons[0]) << "the click's frame";
    EXPECT_EQ(1, mouse.mButtons[2]);
    mouse.BeginFrame();
    EXPECT_EQ(0, mouse.mButtons[0]) << "the frame after";
    EXPECT_EQ(1, mouse.mButtons[2]) << "still held";
    mouse.OnMouseMessage(0, 0, 2, 0);
    EXPECT_EQ(0, mouse.mButtons[2]) << "let go a frame after its press";

    // Pressed again before the held release took effect: down, as the last message says.
    mouse.OnMouseMessage(0, 0, 0, 1);
    mouse.OnMouseMessage(0, 0, 0, 0);
    mouse.BeginFrame();
    mouse.OnMouseMessage(0, 0, 0, 1);
    mouse.BeginFrame();
    mouse.BeginFrame();
    EXPECT_EQ(1, mouse.mButtons[0]);
}

TEST(HWMouseTest, ADedicatedServerNeverHidesTheCursor)
{
    HWInput input;
    gNetComm.SetMode(NETCOMM_MODE_DEDICATED);
    input.Enter();
    input.HideMouseCursor();
    EXPECT_TRUE(input.IsMouseCursorVisible());
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    input.Enter();
    EXPECT_FALSE(input.IsMouseCursorVisible());
    input.ShowMouseCursor();
    EXPECT_TRUE(input.IsMouseCursorVisible());
}

} // namespace
} // namespace qorv
