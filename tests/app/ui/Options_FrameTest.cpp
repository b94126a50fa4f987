// Frames and their pictures: surface and background pictures registered through the manager,
// whole-image pictures, animation chains behind the pictures of one block, the element queries
// at their edges, the points and the secondary offset, the missing surface's message box, and
// the manager's frame list where the first of a name wins.
#include "app/ui/Options_Frame.h"

#include "app/ui/Options_FrameList.h"
#include "app/ui/Options_PictureFrames.h"
#include "app/ui/Options_SourceSurface.h"
#include "support/BoxProbe.h"
#include "support/MenuResources.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

// Gives each test a fresh frame tied to the scanned menus, whose surface list turns image names
// into shared surfaces. The two images differ in width, 200 against 300, so a picture's width
// tells which image it took.
class OptionsFrameTest : public test::MenuResources
{
protected:
    void SetUp() override
    {
        MenuResources::SetUp();
        Write("UIData/Button.tga", ZelkWriteTGA(test::MakePlainImage(200, 100, 0xFF336699), false));
        Write("UIData/Back.bmp", ZelkWriteBMP(test::MakePlainImage(300, 100, 0xFF102030)));
        mFrame = std::make_unique<Options_Frame>(&Scan());
    }
    std::unique_ptr<Options_Frame> mFrame;
};

TEST_F(OptionsFrameTest, PicturesTakeTheirRectangleOrTheWholeImageFromTheManagersSurfaces)
{
    // The rectangle is given as top, bottom, left, right, so the width is 65 - 5 = 60. The first
    // flag picks the whole image instead of the rectangle, the second asks for a message box on
    // failure, and the last argument is the head of an animation chain.
    Options_PictureFrames* up = mFrame->AddSurfaceFrame(10, 40, 5, 65, "Button.tga", false, true, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->mLeft, 5);
    EXPECT_EQ(up->mRight, 65);
    EXPECT_EQ(up->mTop, 10);
    EXPECT_EQ(up->mBottom, 40);
    EXPECT_EQ(up->GetWidth(), 60);
    EXPECT_FLOAT_EQ(up->mFrameTime, 0.1f);
    EXPECT_EQ(up->mAnimRule, 0);
    // With the whole-image flag the rectangle 1, 2, 3, 4 is ignored. The name differs from the
    // first only in case, so it must find the same surface and leave the count at 1.
    Options_PictureFrames* down = mFrame->AddSurfaceFrame(1, 2, 3, 4, "button.TGA", true, true, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->mSurface, up->mSurface) << "one surface a name";
    EXPECT_EQ(down->GetWidth(), 200);
    EXPECT_EQ(down->GetHeight(), 100);
    EXPECT_EQ(mMenus->GetSurfaceCount(), 1);
    EXPECT_EQ(up->mSurface->mTexture, nullptr) << "registered without its pixels";
    Options_PictureFrames* back = mFrame->AddBackgroundFrame(0, 0, 0, 0, "Back.bmp", true, true, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWidth(), 300);

    // Surface pictures and backgrounds are kept in separate lists, so the background is not
    // counted here.
    EXPECT_EQ(mFrame->GetElementCount(), 2);
    EXPECT_EQ(mFrame->GetElement(0), up);
    EXPECT_EQ(mFrame->GetElement(1), down);
    EXPECT_EQ(mFrame->GetElement(2), nullptr) << "the count walks off the list";
    // Unlike the background query below, a negative index here finds nothing.
    EXPECT_EQ(mFrame->GetElement(-1), nullptr);
    EXPECT_EQ(mFrame->GetBackgroundFrame(-1), back) << "0 or below gives the first";
    EXPECT_EQ(mFrame->GetBackgroundFrame(0), back);
    EXPECT_EQ(mFrame->GetBackgroundFrame(1), nullptr);
    EXPECT_EQ(mFrame->GetBackgroundFrame(5), nullptr);

    Options_PictureFrames whole;
    whole.SetWholeSurface(up->mSurface);
    EXPECT_EQ(whole.mRight, 200);
    // A null surface empties the rectangle and does not leave the old 200 behind.
    whole.SetWholeSurface(nullptr);
    EXPECT_EQ(whole.mRight, 0);
    EXPECT_EQ(whole.mBottom, 0);
}

// A SUBANIMFRAME under a block with SURFACE and BGSURFACE: one sub-picture behind each of the
// two pictures, no new top-level picture; each takes its head's time at that moment.
TEST_F(OptionsFrameTest, SubPicturesChainBehindTheirHeadsOfTheSameList)
{
    Options_PictureFrames* head = mFrame->AddSurfaceFrame(0, 10, 0, 10, "Button.tga", false, true, nullptr);
    Options_PictureFrames* backHead = mFrame->AddBackgroundFrame(0, 0, 0, 0, "Back.bmp", true, true, nullptr);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(backHead, nullptr);
    // Moved off the default 0.1 before the sub-picture is added, so that a copied time can be told
    // from a default one.
    head->mFrameTime = 0.25f;
    Options_PictureFrames* sub = mFrame->AddSurfaceFrame(10, 20, 0, 10, "Button.tga", false, true, head);
    Options_PictureFrames* backSub = mFrame->AddBackgroundFrame(0, 0, 0, 0, "Back.bmp", true, true, backHead);
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(backSub, nullptr);
    EXPECT_EQ(head->mNextSubFrame, sub);
    EXPECT_EQ(backHead->mNextSubFrame, backSub);
    EXPECT_FLOAT_EQ(sub->mFrameTime, 0.25f);
    EXPECT_FLOAT_EQ(backSub->mFrameTime, 0.1f);
    // The count leaves out the head itself: one sub-picture gives 1, although the chain holds two
    // pictures.
    EXPECT_EQ(head->mSubFrameCount, 1);
    EXPECT_EQ(mFrame->GetElementCount(), 1);
    EXPECT_EQ(mFrame->GetBackgroundCount(), 1);
    // The head is passed again, not the last sub-picture; adding walks the chain to its end.
    Options_PictureFrames* third = mFrame->AddSurfaceFrame(20, 30, 0, 10, "Button.tga", false, true, head);
    EXPECT_EQ(sub->mNextSubFrame, third) << "at the chain's end";
    EXPECT_EQ(mFrame->GetSubFrameCount(0), 2);
    // Only one top-level picture exists yet, so index 1 has no chain and counts 0.
    EXPECT_EQ(mFrame->GetSubFrameCount(1), 0);
    // A head of the other list is no head here: the picture goes to the list's end.
    Options_PictureFrames* stray = mFrame->AddSurfaceFrame(0, 10, 0, 10, "Button.tga", false, true, backHead);
    EXPECT_EQ(mFrame->GetElement(1), stray);
    // Still only backSub; the stray picture did not join this chain.
    EXPECT_EQ(backHead->mSubFrameCount, 1);
}

TEST_F(OptionsFrameTest, AMissingSurfaceAddsNothingAndSaysSoWhenAsked)
{
    test::BoxProbe boxes(platform::BOX_RESULT_OK);
    // A null name fails without a box even though the box is asked for.
    EXPECT_EQ(mFrame->AddSurfaceFrame(0, 1, 0, 1, nullptr, false, true, nullptr), nullptr);
    EXPECT_EQ(mFrame->AddSurfaceFrame(0, 1, 0, 1, "Missing.tga", false, false, nullptr), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(mFrame->AddBackgroundFrame(0, 1, 0, 1, "Missing.tga", true, true, nullptr), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Options Frame Add Error");
    EXPECT_EQ(boxes.LastText(), "Could not load \"Missing.tga\"");
    EXPECT_EQ(mFrame->GetBackgroundCount(), 0);
    // A failed load must not leave an empty surface registered under the name.
    EXPECT_EQ(mMenus->GetSurfaceCount(), 0);
    // The image exists, but a frame without a manager has no surface list to find it in.
    Options_Frame ownerless;
    EXPECT_EQ(ownerless.AddSurfaceFrame(0, 1, 0, 1, "Button.tga", false, false, nullptr), nullptr);
}

TEST_F(OptionsFrameTest, PointsAndTheSecondaryOffsetWhichTakesThreePoints)
{
    Options_Frame& frame = *mFrame;
    // Starts at -1 so that a call which writes nothing can be told from one that writes zeros.
    int32_t offset[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(frame.AppendPoint(3, 4));
    EXPECT_TRUE(frame.AppendPoint(70000, -9));
    frame.GetSecondaryOffset(&offset[0], &offset[1], &offset[2], &offset[3]);
    EXPECT_EQ(offset[0], -1) << "two points give no secondary offset";
    EXPECT_TRUE(frame.AppendPoint(0, 0));
    frame.GetSecondaryOffset(&offset[0], &offset[1], &offset[2], &offset[3]);
    EXPECT_EQ(offset[0], 3);
    EXPECT_EQ(offset[1], 4);
    // 70000 - 65536 = 4464 is what remains in 16 bits.
    EXPECT_EQ(offset[2], static_cast<int16_t>(70000)) << "cut to 16 bits";
    EXPECT_EQ(offset[3], -9);

    struct Case
    {
        int32_t n;
        bool set;
        int32_t count;
    };
    // The rows share one frame and build on each other. Index 1 overwrites, index 3 equals the
    // count and so appends, making 4 points; 5 would leave a gap and -1 is no index, so both are
    // refused.
    for (const Case& c : {Case{1, true, 3}, Case{3, true, 4}, Case{5, false, 4}, Case{-1, false, 4}})
    {
        EXPECT_EQ(frame.SetPoint(c.n, 11, 12), c.set) << c.n;
        EXPECT_EQ(frame.GetPointCount(), c.count) << c.n;
    }
    int16_t x = 1;
    int16_t y = 1;
    EXPECT_TRUE(frame.GetPoint(1, &x, &y));
    EXPECT_EQ(x, 11);
    // With four points the last index is 3. A failed read sets both outputs to 0 and does not keep
    // the 11 and 12 of the read before.
    EXPECT_FALSE(frame.GetPoint(4, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // A negative size is held to 0, while the valid height beside it is kept.
    frame.SetSize(-5, 10);
    int32_t width = 1;
    int32_t height = 1;
    frame.GetSize(&width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 10);
    frame.SetFont4("FTSAMPLE");
    frame.SetAlignment("c");
    // The setter's 4 is the getter's index 3. An index past the last font gives an empty string,
    // not null.
    EXPECT_STREQ(frame.GetFont(3), "FTSAMPLE");
    EXPECT_STREQ(frame.GetFont(4), "");
    EXPECT_STREQ(frame.GetAlignment(), "c");
}

// Names compare without regard to case, so the first two frames are duplicates of each other. The
// frames are made with new and never deleted here, since the list takes them over.
TEST(OptionsFrameList, TheFirstFrameOfANameIsFoundAndTheListOwnsItsFrames)
{
    Options_FrameList list;
    EXPECT_EQ(list.Append(nullptr), -1);
    auto* first = new Options_Frame();
    first->SetName("BUTTON_STYLE");
    auto* second = new Options_Frame();
    second->SetName("button_style");
    auto* other = new Options_Frame();
    other->SetName("TEXT");
    EXPECT_EQ(list.Append(first), 0);
    // A duplicate name is accepted, not refused; it is merely hidden behind the earlier frame.
    EXPECT_EQ(list.Append(second), 0);
    EXPECT_EQ(list.Append(other), 0);
    EXPECT_EQ(list.Find("Button_Style"), first);
    EXPECT_EQ(list.Find("text"), other);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.Find("NONE"), nullptr);
    EXPECT_TRUE(list.Remove(first));
    // Removing the first uncovers the second, which shows that the duplicate was in the list all
    // along.
    EXPECT_EQ(list.Find("BUTTON_STYLE"), second);
    // Removal goes by the frame itself, and one that was never appended is reported as not found.
    Options_Frame outside;
    EXPECT_FALSE(list.Remove(&outside));
    list.Clear();
    EXPECT_EQ(list.GetFirst(), nullptr);
}

} // namespace
} // namespace qorv
