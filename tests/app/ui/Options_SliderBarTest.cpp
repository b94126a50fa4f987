// The slider bars: a press on the track moves the knob there, a drag stops at the track's end,
// the wheel moves a share of the track while hovered; the value slider keeps its number and
// the knob in step (a float kept to hundredths), an empty range or no number disables it, and
// the value texts never divide by an empty range; the garage's basic setup sliders.
#include "app/ui/Options_SliderBar.h"

#include "app/ui/APP_Slider_GarageBasic.h"
#include "app/ui/Options_ValueSlider.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorv
{
namespace
{

class FloatSlider : public Options_ValueSlider
{
public:
    FloatSlider(float minValue, float maxValue) : Options_ValueSlider(false, minValue, maxValue) {}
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
        float minValue;
        float maxValue;
        bool bound;
    };
    for (const Case c : {Case{0, 0, true}, Case{5, 5, true}, Case{3, 1, true}, Case{0, 1, false}, Case{0.5f, 0.25f, true}})
    {
        FloatSlider slider(c.minValue, c.maxValue);
        Track(slider);
        slider.value = 0.5f;
        slider.bound = c.bound;
        slider.mRelativeSliderPos = 50;
        slider.Update();
        EXPECT_TRUE(slider.IsDisabled()) << c.minValue << ".." << c.maxValue;
        EXPECT_EQ(slider.mRelativeSliderPos, 0);
        if (c.bound)
        {
            EXPECT_STREQ(slider.mCaption2.c_str(), "0%") << "no division by an empty or reversed range";
        }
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

TEST_F(OptionsSliderBarTest, AFloatRangeMapsTheKnobAndTheValueTextShowsThePlaceInTheRange)
{
    // Fractional ends: 0.1 .. 1 on a track of 200 units.
    FloatSlider rate(0.1f, 1.0f);
    Track(rate);
    rate.value = 0.55f;
    rate.Update();
    EXPECT_EQ(rate.mRelativeSliderPos, 100);
    EXPECT_STREQ(rate.mCaption2.c_str(), "50%");
    MouseAt(350, 120);
    rate.OnClick();
    EXPECT_FLOAT_EQ(rate.value, 0.325f);
    MouseAt(250, 120);
    rate.OnHold();
    EXPECT_FLOAT_EQ(rate.value, 0.1f) << "the track's left end is the minimum";
    MouseAt(700, 120);
    rate.OnHold();
    EXPECT_FLOAT_EQ(rate.value, 1.0f);
    rate.OnRelease();
    // The place in the range, truncated: the default input max at the top of its range is 100 %,
    // the ends of a signed range 0 % and 100 %, the middle 50 %.
    struct Case
    {
        float minValue;
        float maxValue;
        float value;
        const char* text;
    };
    for (const Case c : {Case{3500, 11500, 11500, "100%"}, Case{3500, 11500, 3500, "0%"},
                         Case{3500, 11500, 7460, "49%"}, Case{-2, 2, -2, "0%"}, Case{-2, 2, 0, "50%"},
                         Case{-1, 1, 1, "100%"}, Case{0.05f, 0.25f, 0.15f, "50%"}, Case{0, 0.3f, 0.3f, "100%"}})
    {
        FloatSlider slider(c.minValue, c.maxValue);
        Track(slider);
        slider.value = c.value;
        slider.mRelativeSliderPos = -1;
        slider.Update();
        EXPECT_STREQ(slider.mCaption2.c_str(), c.text) << c.minValue << ".." << c.maxValue << " at " << c.value;
    }
}

} // namespace
} // namespace qorv

namespace qorv
{
namespace
{

TEST_F(OptionsSliderBarTest, AGarageSliderFollowsItsSetupGroupUntilPressedAndAppliesItselfOnTheRelease)
{
    // A setup of 11 positions for what the sliders move and six gears, as the garage's would be.
    VehicleSetup setup;
    for (Modification& mod : setup.mVehicleMod)
    {
        mod.number = 11;
        mod.defaultSetting = mod.setting = 5;
        mod.avail = true;
    }
    for (auto& wheel : setup.mWheelMod)
    {
        for (Modification& mod : wheel)
        {
            mod.number = 11;
            mod.defaultSetting = mod.setting = 5;
            mod.avail = true;
        }
    }
    setup.mGearTable.bevel = {10, 10};
    for (int32_t right : {40, 36, 32, 29, 26, 24, 22, 20, 18, 17, 16})
        setup.mGearTable.mGear.push_back({10, right});
    for (int32_t right : {45, 42, 40, 38, 35, 33, 31, 30, 29, 28, 27})
        setup.mGearTable.mFinal.push_back({10, right});
    std::unique_ptr<Options_Gizmo> made(CreateGarageSlider("app_slider_garage_basicbalance"));
    auto* slider = dynamic_cast<APP_Slider_GarageBasic*>(made.get());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetGroup(), BMOD_BALANCE);
    EXPECT_EQ(slider->mSetup, &gSetupModel) << "the garage's setup by default";
    slider->mSetup = &setup;
    Track(*slider);
    slider->AddValueText("Fixed", 0);
    setup.ApplyBalanceMode(BMOD_BALANCE, 0.25f);
    slider->Update();
    EXPECT_EQ(slider->mRelativeSliderPos, 50);
    EXPECT_STREQ(slider->mCaption2.c_str(), "");
    // A press left of the track still drags on its band; the drag moves the slider's own value.
    MouseAt(250, 120);
    slider->OnClick();
    EXPECT_EQ(slider->mDragging, 1);
    MouseAt(400, 120);
    slider->OnHold();
    EXPECT_FLOAT_EQ(slider->mValue, 0.5f);
    slider->Update();
    EXPECT_FLOAT_EQ(slider->mValue, 0.5f) << "touched: the setup no longer leads";
    EXPECT_FLOAT_EQ(setup.mBasicValue[BMOD_BALANCE], 0.25f) << "the press applied the value it had";
    slider->OnRelease();
    EXPECT_FLOAT_EQ(setup.mBasicValue[BMOD_BALANCE], 0.5f);
    EXPECT_EQ(slider->mTouched, 0);
    // The arrow keys step and apply.
    const uint16_t right[] = {Options_ValueSlider::kRightKey};
    EXPECT_TRUE(slider->OnKeys(right, 1));
    EXPECT_FLOAT_EQ(setup.mBasicValue[BMOD_BALANCE], 0.505f);
    // Locked: inactive at 0.5 with value text 0.
    slider->mLocked = 1;
    slider->Update();
    EXPECT_EQ(slider->mActive, 0);
    EXPECT_STREQ(slider->mCaption2.c_str(), "Fixed");
    EXPECT_FLOAT_EQ(slider->mValue, 0.5f);
    EXPECT_EQ(CreateGarageSlider("APP_Slider_Garage_Nothing"), nullptr);
}

} // namespace
} // namespace qorv
