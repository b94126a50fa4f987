// The slider bars: a press on the track moves the knob there, a drag stops at the track's end,
// the wheel moves a share of the track while hovered; the value slider keeps its number and
// the knob in step (a float kept to hundredths), an empty range or no number disables it, and
// the value texts never divide by an empty range.
#include "app/ui/Options_SliderBar.h"

#include "app/ui/Options_ValueSlider.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class FloatSlider : public Options_ValueSlider
{
public:
    FloatSlider(int32_t minValue, int32_t maxValue) : Options_ValueSlider(false, minValue, maxValue) {}
    void* GetBoundValue() override { return bound ? &value : nullptr; }
    void UpdateValueText() override { WriteRangePercent(); }
    float value = 0.0f;
    bool bound = true;
};

class IntSlider : public Options_ValueSlider
{
public:
    IntSlider(int32_t minValue, int32_t maxValue) : Options_ValueSlider(true, minValue, maxValue) {}
    void* GetBoundValue() override { return &value; }
    int32_t value = 0;
};

class OptionsSliderBarTest : public test::GizmoFixture
{
protected:
    // Track from x 300 to 500 (points 0 and 1 at y 110 and 130), box 200..600 x 100..140.
    template <typename Slider> Slider& Track(Slider& slider)
    {
        Place(slider, 200, 100, 600, 140);
        slider.AddPoint(100, 10);
        slider.AddPoint(300, 30);
        return slider;
    }
};

TEST_F(OptionsSliderBarTest, APressMovesTheKnobThereAndADragStopsAtTheTracksEnd)
{
    Options_SliderBar slider;
    Track(slider);
    ASSERT_EQ(slider.GetTrackLength(), 200);
    MouseAt(337, 120);
    EXPECT_EQ(slider.OnClick(), 0);
    EXPECT_EQ(slider.mDragging, 1);
    EXPECT_EQ(slider.mRelativeSliderPos, 37);
    EXPECT_FLOAT_EQ(slider.GetNormalizedSliderPos(), 0.185f);
    for (const auto& [x, expected] : {std::pair{450, 150}, std::pair{700, 200}, std::pair{250, 0}})
    {
        MouseAt(x, 125);
        slider.OnHold();
        EXPECT_EQ(slider.mRelativeSliderPos, expected) << x;
    }
    slider.OnRelease();
    EXPECT_EQ(slider.mDragging, 0);
    MouseAt(400, 120);
    slider.OnHold();
    EXPECT_EQ(slider.mRelativeSliderPos, 0) << "no drag after the release";
    // A press off the track's band or left of it does not drag.
    for (const auto& [x, y] : {std::pair{400, 105}, std::pair{400, 135}, std::pair{300, 120}})
    {
        MouseAt(x, y);
        slider.OnClick();
        EXPECT_EQ(slider.mDragging, 0) << x << "," << y;
        slider.OnRelease();
    }
    // The wheel moves 2 % of 200 units a notch, only while hovered.
    slider.mRelativeSliderPos = 100;
    EXPECT_EQ(slider.OnWheelUp(), -1);
    slider.OnFocus();
    slider.OnWheelUp();
    EXPECT_EQ(slider.mRelativeSliderPos, 104);
    slider.OnWheelDown();
    slider.OnWheelDown();
    EXPECT_EQ(slider.mRelativeSliderPos, 96);
    slider.SetActive(false);
    MouseAt(450, 120);
    EXPECT_EQ(slider.OnClick(), -1);
    EXPECT_EQ(slider.mRelativeSliderPos, 96);
}

TEST_F(OptionsSliderBarTest, AValueSliderKeepsItsNumberAndKnobInStep)
{
    FloatSlider slider(0, 1);
    Track(slider);
    slider.value = 0.456f;
    slider.Update();
    EXPECT_FLOAT_EQ(slider.value, 0.46f) << "kept to hundredths";
    EXPECT_EQ(slider.mRelativeSliderPos, 92);
    EXPECT_STREQ(slider.mCaption2.c_str(), "46%");
    // Moving the knob writes the number.
    MouseAt(350, 120);
    slider.OnClick();
    EXPECT_FLOAT_EQ(slider.value, 0.25f);
    slider.OnRelease();
    // The arrow keys move a float's knob by one unit.
    const uint16_t right[] = {Options_ValueSlider::kRightKey, Options_ValueSlider::kRightKey};
    EXPECT_TRUE(slider.OnKeys(right, 2));
    EXPECT_EQ(slider.mRelativeSliderPos, 52);
    const uint16_t other[] = {30};
    EXPECT_FALSE(slider.OnKeys(other, 1));

    IntSlider ints(10, 20);
    Track(ints);
    ints.value = 15;
    ints.Update();
    EXPECT_EQ(ints.mRelativeSliderPos, 100);
    const uint16_t left[] = {Options_ValueSlider::kLeftKey};
    ints.OnKeys(left, 1);
    EXPECT_EQ(ints.value, 14);
    EXPECT_EQ(ints.mRelativeSliderPos, 80);
    ints.OnWheelUp();
    EXPECT_EQ(ints.value, 15);
}

TEST_F(OptionsSliderBarTest, AnEmptyRangeOrNoNumberDisablesTheSliderAndShowsNoPercentBeyondZero)
{
    struct Case
    {
        int32_t minValue;
        int32_t maxValue;
        bool bound;
    };
    for (const Case c : {Case{0, 0, true}, Case{5, 5, true}, Case{3, 1, true}, Case{0, 1, false}})
    {
        FloatSlider slider(c.minValue, c.maxValue);
        Track(slider);
        slider.value = 0.5f;
        slider.bound = c.bound;
        slider.mRelativeSliderPos = 50;
        slider.Update();
        EXPECT_TRUE(slider.IsDisabled()) << c.minValue << ".." << c.maxValue;
        EXPECT_EQ(slider.mRelativeSliderPos, 0);
        if (c.minValue == c.maxValue)
            EXPECT_STREQ(slider.mCaption2.c_str(), "0%");
    }
    // A track of no length: position 0, the number left alone.
    FloatSlider flat(0, 1);
    Place(flat, 200, 100, 600, 140);
    flat.AddPoint(100, 10);
    flat.AddPoint(100, 30);
    flat.value = 0.7f;
    flat.Update();
    EXPECT_FLOAT_EQ(flat.GetNormalizedSliderPos(), 0.0f);
    EXPECT_FLOAT_EQ(flat.value, 0.7f);
}

} // namespace
} // namespace qorv
