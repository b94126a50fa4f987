// The picture spin box: steps wrap both ways and the strip keeps moving forward through the
// wrap, a long frame takes its seven ticks at once, the empty box answers -1 and steps nothing,
// and the cells follow the pictures; the strip drawn centred on its position, the pictures
// wrapping around the list, centred in their cells and cut at the strip's edges, the frame
// picture last.
#include "app/ui/Options_PictureSpinBox.h"

#include "app/ui/Options_Canvas.h"
#include "app/ui/Options_SourceSurface.h"
#include "engine/device/zelkImageWriter.h"
#include "support/GizmoFixture.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace qorv
{
namespace
{

class CountingPictureSpinBox : public Options_PictureSpinBox
{
public:
    void OnPictureChanged(bool increase, int32_t index) override
    {
        ++changes;
        lastIncrease = increase;
        lastIndex = index;
    }
    int32_t changes = 0;
    bool lastIncrease = false;
    int32_t lastIndex = -1;
};

TEST(OptionsPictureSpinBox, StepsWrapAndTheStripKeepsMovingForwardThroughTheWrap)
{
    std::array<Options_SourceSurface, 3> pictures;
    pictures[0].mWidth = 40;
    pictures[0].mHeight = 20;
    pictures[1].mWidth = 48;
    pictures[1].mHeight = 30;
    pictures[2].mWidth = 10;
    pictures[2].mHeight = 2;
    CountingPictureSpinBox box;
    for (Options_SourceSurface& picture : pictures)
        ASSERT_TRUE(box.AddPicture(&picture));
    EXPECT_FALSE(box.AddPicture(nullptr));
    EXPECT_EQ(box.mCellWidth, 50);
    EXPECT_EQ(box.mCellHeight, 30);

    box.SetSelectedPicture(2);
    box.SetSelectedPicture(3);
    EXPECT_EQ(box.GetSelectedPicture(), 2) << "out of range is not taken";
    box.mStripPos = 125; // on picture 2's middle
    box.Step(true);
    EXPECT_EQ(box.GetSelectedPicture(), 0);
    EXPECT_EQ(box.changes, 1);
    EXPECT_TRUE(box.lastIncrease);
    // Forward from 125 to 25 runs on through 149 and the wrap: 50 pixels, never backward.
    int32_t travelled = 0;
    int32_t previous = box.mStripPos;
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        box.Animate(1.0f / 15.0f + 1e-4f);
        travelled += (box.mStripPos - previous + 150) % 150;
        previous = box.mStripPos;
    }
    EXPECT_EQ(box.mStripPos, 25);
    EXPECT_EQ(travelled, 50) << "the strip went forward all the way";

    box.Step(false);
    EXPECT_EQ(box.GetSelectedPicture(), 2) << "back from the first is the last";
    EXPECT_EQ(box.mForward, 0);
}

TEST(OptionsPictureSpinBox, ALongFrameTakesItsTicksAtOnceAndAnEmptyBoxNone)
{
    std::array<Options_SourceSurface, 2> pictures;
    for (Options_SourceSurface& picture : pictures)
    {
        picture.mWidth = 98;
        picture.mHeight = 10;
    }
    Options_PictureSpinBox box;
    for (Options_SourceSurface& picture : pictures)
        box.AddPicture(&picture);
    box.SetSelectedPicture(1);
    EXPECT_EQ(box.Animate(0.5f), 7);
    EXPECT_NEAR(box.mAnimTime, 0.5f - 7.0f / 15.0f, 1e-5f) << "the rest waits for the next frame";
    EXPECT_GT(box.mStripPos, 0);
    EXPECT_LE(box.mStripPos, 150) << "eased toward 150, not past it";
    EXPECT_EQ(box.Animate(0.01f), 0);
    EXPECT_EQ(box.Animate(0.03f), 1) << "the time left over counts";

    box.ClearPictures();
    EXPECT_EQ(box.GetSelectedPicture(), -1);
    box.Step(true);
    box.Step(false);
    EXPECT_EQ(box.GetSelectedPicture(), -1);
    EXPECT_EQ(box.Animate(1.0f), 0);
    EXPECT_EQ(box.mCellWidth, 0);
    EXPECT_EQ(box.mForward, 1);
}

class OptionsPictureSpinBoxDrawTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        Write("UIData/A.tga", ZelkWriteTGA(test::MakePlainImage(20, 10, 0xFFFF0000), false));
        Write("UIData/B.tga", ZelkWriteTGA(test::MakePlainImage(30, 40, 0xFF00FF00), false));
        Write("UIData/C.tga", ZelkWriteTGA(test::MakePlainImage(10, 10, 0xFF0000FF), false));
        Rescan();
        // The strip from x 120 to 220 and y 105 to 125 of a box at (100, 100).
        ASSERT_TRUE(mFrame->AppendPoint(20, 5));
        ASSERT_TRUE(mFrame->AppendPoint(120, 25));
        ASSERT_TRUE(mFrame->AppendPoint(0, 0));
        AddElement(0, 64, 64);
        Place(mBox, 100, 100, 300, 140);
        for (const char* name : {"A.tga", "B.tga", "C.tga"})
        {
            Options_SourceSurface* surface = mMenus->LoadSurface(name, true, false, true, 0, 0, 0, 0);
            ASSERT_NE(surface, nullptr) << name;
            ASSERT_TRUE(mBox.AddPicture(surface));
        }
    }

    struct Quad
    {
        int32_t picture;
        int32_t left, top, right, bottom;
        // Of the picture's own width and height.
        float u0, v0, u1, v1;
    };
    // Corners 0 and 2 of every polygon the box's DrawContents draws, in order.
    std::vector<zelkScreenVertex> DrawCorners()
    {
        Device().keepDrawnBuffers = true;
        Device().drawnBuffers.clear();
        int32_t top = 768;
        int32_t bottom = 0;
        int32_t left = 1024;
        int32_t right = 0;
        mBox.DrawContents(top, bottom, left, right);
        std::vector<zelkScreenVertex> corners;
        for (const std::vector<uint8_t>& bytes : Device().drawnBuffers)
        {
            EXPECT_EQ(bytes.size(), 4u * sizeof(zelkScreenVertex));
            if (bytes.size() < 4u * sizeof(zelkScreenVertex))
                continue;
            for (size_t n : {0u, 2u})
            {
                zelkScreenVertex vertex;
                std::memcpy(&vertex, bytes.data() + n * sizeof(zelkScreenVertex), sizeof vertex);
                corners.push_back(vertex);
            }
        }
        return corners;
    }

    Options_PictureSpinBox mBox;
};

TEST_F(OptionsPictureSpinBoxDrawTest, TheStripWrapsAroundTheListCentredOnItsPositionAndCutAtItsEdges)
{
    const int32_t oldWidth = gVidMan.GetScreenWidth();
    const int32_t oldHeight = gVidMan.GetScreenHeight();
    gVidMan.SetScreenSize(1024, 768);
    ASSERT_EQ(mBox.mCellWidth, 32);
    // A 20x10, B 30x40 (taller than the strip: cut top and bottom alike), C 10x10; cells of 32
    // in a ring of 96, the strip's middle at x 170.
    struct Case
    {
        int32_t stripPos;
        std::vector<Quad> quads;
    };
    const float bTop = 10.0f / 40.0f;
    const float bBottom = 30.0f / 40.0f;
    const Case cases[] = {
        // Picture A's middle at 170: B's last pixel at the left edge, then C, A, B; the next C
        // starts past the right edge.
        {16,
         {{1, 120, 105, 121, 125, 29.0f / 30.0f, bTop, 1.0f, bBottom},
          {2, 133, 110, 143, 120, 0.0f, 0.0f, 1.0f, 1.0f},
          {0, 160, 110, 180, 120, 0.0f, 0.0f, 1.0f, 1.0f},
          {1, 187, 105, 217, 125, 0.0f, bTop, 1.0f, bBottom}}},
        // Near the ring's end: A comes again after C, right of the middle.
        {95,
         {{1, 120, 105, 138, 125, 12.0f / 30.0f, bTop, 1.0f, bBottom},
          {2, 150, 110, 160, 120, 0.0f, 0.0f, 1.0f, 1.0f},
          {0, 177, 110, 197, 120, 0.0f, 0.0f, 1.0f, 1.0f},
          {1, 204, 105, 220, 125, 0.0f, bTop, 16.0f / 30.0f, bBottom}}},
    };
    float sx = 0.0f;
    float sy = 0.0f;
    gOptionsCanvas.GetMenuScale(&sx, &sy);
    ASSERT_GT(sx, 0.0f);
    for (const Case& c : cases)
    {
        mBox.mStripPos = c.stripPos;
        const std::vector<zelkScreenVertex> corners = DrawCorners();
        ASSERT_EQ(corners.size(), 2 * (c.quads.size() + 1)) << c.stripPos << ": the pictures and the frame's";
        for (size_t i = 0; i < c.quads.size(); ++i)
        {
            const Quad& q = c.quads[i];
            const zelkScreenVertex& a = corners[2 * i];
            const zelkScreenVertex& b = corners[2 * i + 1];
            const std::string what = std::to_string(c.stripPos) + " quad " + std::to_string(i);
            EXPECT_NEAR((a.x + 0.5f) / sx, q.left, 0.01f) << what;
            EXPECT_NEAR((a.y + 0.5f) / sy, q.top, 0.01f) << what;
            EXPECT_NEAR((b.x + 0.5f) / sx, q.right, 0.01f) << what;
            EXPECT_NEAR((b.y + 0.5f) / sy, q.bottom, 0.01f) << what;
            // The part of the picture shown, of its texture's extent.
            const Options_SourceSurface& surface = *mBox.mPictures[static_cast<size_t>(q.picture)]->mSurface;
            ASSERT_GT(surface.mUExtent, 0.0f) << what;
            EXPECT_NEAR(a.u, q.u0 * surface.mUExtent, 1e-4f) << what;
            EXPECT_NEAR(b.u, q.u1 * surface.mUExtent, 1e-4f) << what;
            EXPECT_NEAR(a.v, q.v0 * surface.mVExtent, 1e-4f) << what;
            EXPECT_NEAR(b.v, q.v1 * surface.mVExtent, 1e-4f) << what;
        }
        // The frame's picture of the state at the corner, over the strip.
        const zelkScreenVertex& frame = corners[2 * c.quads.size()];
        EXPECT_NEAR((frame.x + 0.5f) / sx, 100.0f, 0.01f) << c.stripPos;
        EXPECT_NEAR((frame.y + 0.5f) / sy, 100.0f, 0.01f) << c.stripPos;
    }

    mBox.ClearPictures();
    EXPECT_TRUE(DrawCorners().empty()) << "no pictures, nothing drawn";
    gVidMan.SetScreenSize(oldWidth, oldHeight);
}

} // namespace
} // namespace qorv
