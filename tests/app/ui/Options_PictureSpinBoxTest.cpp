// The picture spin box: steps wrap both ways and the strip keeps moving forward through the
// wrap, a long frame takes its seven ticks at once, the empty box answers -1 and steps nothing,
// and the cells follow the pictures.
#include "app/ui/Options_PictureSpinBox.h"

#include "app/ui/Options_SourceSurface.h"

#include <gtest/gtest.h>

#include <array>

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

} // namespace
} // namespace qorv
