// The on/off and fraction spin boxes and the span-percentage slider: the byte turned over by
// either arrow and shown as ON or OFF again when it changes elsewhere, a missing byte reported
// once; the fraction stepped and shown in whole hundredths (0.29 shows 29%, 0.995 stepped up
// holds 1 and shows 100%) within its limits; the slider's share of its span rounded, and "0%"
// after the report for an empty span.
#include "app/ui/pages/Options_FractionSpinBox.h"
#include "app/ui/pages/Options_OnOffSpinBox.h"
#include "app/ui/pages/Options_SpanPercentSlider.h"

#include "framework/RepeatedFailure.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace qorv
{
namespace
{

class ByteBox : public Options_OnOffSpinBox
{
public:
    ByteBox() : Options_OnOffSpinBox(0, false) {}
    uint8_t* GetTarget() override { return target; }
    uint8_t* target = nullptr;
};

class FractionBox : public Options_FractionSpinBox
{
public:
    FractionBox() : Options_FractionSpinBox(0, false) {}
    float* GetTarget() override { return &value; }
    float value = 0.0f;
};

class SpanSlider : public Options_SpanPercentSlider
{
public:
    SpanSlider(float minValue, float maxValue) : Options_SpanPercentSlider(minValue, maxValue) {}
    void* GetBoundValue() override { return &value; }
    float value = 0.0f;
};

TEST(OptionsBoundSpinBoxes, AnOnOffBoxTurnsItsByteOverAndFollowsAChangeMadeElsewhere)
{
    uint8_t byte = 7;
    ByteBox box;
    box.target = &byte;
    box.OnPageEnter();
    EXPECT_STREQ(box.GetText(), "ON");
    EXPECT_EQ(box.mShownState, 1);
    box.Step(false);
    EXPECT_EQ(byte, 0);
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "OFF");
    box.Step(true);
    EXPECT_EQ(byte, 1);
    byte = 0;
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "OFF");
    // Disabled, the arrows change nothing.
    box.SetDisabled(true);
    box.Step(true);
    EXPECT_EQ(byte, 0);
}

TEST(OptionsBoundSpinBoxes, AnOnOffBoxWithoutItsByteIsReportedOnceAndChangesNothing)
{
    RepeatedFailure::EndSession({});
    test::BoxProbe probe;
    ByteBox box;
    for (int32_t frame = 0; frame < 5; ++frame)
        box.RefreshValue();
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("target != 0"));
    box.Step(true);
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("target"));
    EXPECT_STREQ(box.GetText(), "");
    RepeatedFailure::EndSession({});
}

TEST(OptionsBoundSpinBoxes, AFractionBoxStepsAndShowsWholeHundredthsWithinItsLimits)
{
    struct Case
    {
        float start;
        bool up;
        float held;
        const char* shown;
    };
    const Case cases[] = {
        {0.28f, true, 0.29f, "29%"}, {0.30f, false, 0.29f, "29%"}, {0.995f, true, 1.0f, "100%"},
        {1.0f, true, 1.0f, "100%"},  {0.0f, false, 0.0f, "0%"},    {0.005f, false, 0.0f, "0%"},
        {0.57f, true, 0.58f, "58%"},
    };
    for (const Case& c : cases)
    {
        FractionBox box;
        box.value = c.start;
        box.Step(c.up);
        EXPECT_FLOAT_EQ(box.value, c.held) << c.start;
        box.RefreshValue();
        EXPECT_STREQ(box.GetText(), c.shown) << c.start;
        EXPECT_EQ(box.mShownPercent, std::atoi(c.shown)) << c.start;
    }
    // Held as set: 0.29 is 28.99.. hundredths as a float and still shows 29%.
    FractionBox box;
    box.value = 0.29f;
    box.RefreshValue();
    EXPECT_STREQ(box.GetText(), "29%");
    // Narrower limits hold the steps.
    box.mMinimum = 0.25f;
    box.mMaximum = 0.3f;
    box.value = 0.3f;
    box.Step(true);
    EXPECT_FLOAT_EQ(box.value, 0.3f);
    box.value = 0.25f;
    box.Step(false);
    EXPECT_FLOAT_EQ(box.value, 0.25f);
}

TEST(OptionsBoundSpinBoxes, TheSpanSliderShowsTheRoundedShareAndZeroForAnEmptySpan)
{
    struct Case
    {
        int32_t minValue;
        int32_t maxValue;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {0, 1, 0.29f, "29%"}, {0, 1, 0.995f, "100%"}, {1, 3, 2.0f, "50%"},
        {-1, 1, 0.0f, "50%"}, {0, 4, 1.0f, "25%"},     {0, 3, 1.0f, "33%"},
    };
    for (const Case& c : cases)
    {
        SpanSlider slider(c.minValue, c.maxValue);
        slider.value = c.value;
        slider.UpdateValueText();
        EXPECT_STREQ(slider.mCaption2.c_str(), c.shown) << c.minValue << ".." << c.maxValue << " " << c.value;
    }
    RepeatedFailure::EndSession({});
    test::BoxProbe probe;
    for (const auto& [minValue, maxValue] : {std::pair{2, 2}, std::pair{3, 1}})
    {
        SpanSlider slider(minValue, maxValue);
        slider.value = 2.0f;
        slider.UpdateValueText();
        slider.UpdateValueText();
        EXPECT_STREQ(slider.mCaption2.c_str(), "0%") << minValue << ".." << maxValue;
    }
    EXPECT_EQ(probe.Count(), 1u) << "shown once however often the text is asked";
    EXPECT_EQ(probe.LastText(), test::AssertBoxText("mMax > mMin"));
    RepeatedFailure::EndSession({});
}

} // namespace
} // namespace qorv
