// The controls and force-feedback sliders on a track of 200 units. The axis sliders edit what
// their spin-box twins edit (an axis' option from 0, the keyboard rate from 0.1, or hidden) and
// give a drag to the input layer every frame; the rate sliders ignore the arrows and show the
// rounded percent. The force-feedback sliders show their value's place in their range (the
// default input max 11500 on 3500..11500 reads 100 %); the knob follows a value outside its
// range without writing it (a reversed force keeps its sign, a vibration switched off stays
// off) until the player moves it, which stores through the option's limits; the strength's
// release restarts the input only with the menus over a running session.
#include "app/ui/pages/InputOptionSliders.h"
#include "app/ui/pages/Options_FFBSliders.h"

#include "app/core/GameState.h"
#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/HapticRecorder.h"
#include "platform/ScriptedInputDevices.h"
#include "app/support/ScriptedInputFixture.h"
#include "support/BoxProbe.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorv
{
namespace
{

class InputSlidersTest : public test::GizmoFixture, public test::ScriptedInputFixture
{
protected:
    void SetUp() override
    {
        test::GizmoFixture::SetUp();
        mDevices.mControllers.resize(2);
        StartInput();
    }
    void TearDown() override
    {
        StopInput();
        gGameState.mMenuMode = false;
        for (int32_t i = 0; i < HWInput::kJoysticks * HWCatalogue::kAxes; ++i)
        {
            gPlrFile.FFB_spring_coefficient_neg[i].Reset();
            gPlrFile.FFB_spring_coefficient_pos[i].Reset();
        }
        for (PFDataFloat* option :
             {&gPlrFile.CONTROL_keyboard_steering, &gPlrFile.CONTROL_keyboard_brake,
              &gPlrFile.DRIVEAIDS_speed_sensitive_steering, &gPlrFile.FFB_steer_force_input_max,
              &gPlrFile.FFB_steer_vibe_freq_mult, &gPlrFile.FFB_rumble_strip_pull_factor, &gPlrFile.FFB_gain})
            option->Reset();
        test::GizmoFixture::TearDown();
    }
    // Track from x 300 to 500 (points 0 and 1 at y 110 and 130), box 200..600 x 100..140.
    template <typename Slider> Slider& Track(Slider& slider)
    {
        Place(slider, 200, 100, 600, 140);
        slider.AddPoint(100, 10);
        slider.AddPoint(300, 30);
        slider.UpdateLayout();
        return slider;
    }
    // A press on the track at x, a drag to dragX, the release.
    template <typename Slider> void Drag(Slider& slider, int32_t x, int32_t dragX)
    {
        MouseAt(x, 120);
        slider.OnClick();
        MouseAt(dragX, 120);
        slider.OnHold();
        slider.OnRelease();
    }
    template <typename Slider> static std::unique_ptr<Slider> Make(int32_t kind)
    {
        return std::unique_ptr<Slider>(static_cast<Slider*>(Slider::Create(kind)));
    }
};

TEST_F(InputSlidersTest, AxisSlidersEditWhatTheBindingNamesAndADragReachesTheInputLayer)
{
    ASSERT_TRUE(gHWInput.IsJoystickAttached(1));
    auto sensitivity = Make<Options_AxisSlider>(637);
    auto deadZone = Make<Options_AxisSlider>(638);
    Track(*sensitivity);
    Track(*deadZone);
    // Joystick 2's X axis: joystick index 1, axis 0.
    Bind(CF_STEER_LEFT, 1, 45);
    deadZone->SetVisible(false);
    deadZone->Update();
    EXPECT_TRUE(deadZone->IsVisible());
    EXPECT_EQ(deadZone->GetBoundValue(), &gPlrFile.CONTROL_axis_dead_zone[1 * HWCatalogue::kAxes].mValue);
    EXPECT_EQ(deadZone->mMinValue, 0.0f);
    MouseAt(350, 120);
    deadZone->OnClick();
    MouseAt(340, 120);
    deadZone->OnHold();
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_axis_dead_zone[1 * HWCatalogue::kAxes].Get(), 0.2f);
    EXPECT_FLOAT_EQ(gHWInput.mJoysticks[1].mDeadZone[0], 0.2f) << "the drag reached the input layer";
    deadZone->OnRelease();
    deadZone->Update();
    EXPECT_STREQ(deadZone->mCaption2.c_str(), "20%");
    // A key: the dead zone hides with nothing to edit, the sensitivity edits the keyboard rate from 0.1.
    Bind(CF_STEER_LEFT, 0, 203);
    deadZone->Update();
    EXPECT_FALSE(deadZone->IsVisible());
    EXPECT_EQ(deadZone->GetBoundValue(), nullptr);
    gPlrFile.CONTROL_keyboard_steering.Set(0.55f);
    sensitivity->Update();
    EXPECT_EQ(sensitivity->GetBoundValue(), &gPlrFile.CONTROL_keyboard_steering.mValue);
    EXPECT_FLOAT_EQ(sensitivity->mMinValue, 0.1f);
    EXPECT_EQ(sensitivity->mRelativeSliderPos, 100);
    // Handbrake sliders show only on an axis.
    auto handbrake = Make<Options_AxisSlider>(652);
    Track(*handbrake);
    Bind(CF_HANDBRAKE, 1, 13);
    handbrake->Update();
    EXPECT_FALSE(handbrake->IsVisible());
    Bind(CF_HANDBRAKE, 1, 4);
    handbrake->Update();
    EXPECT_TRUE(handbrake->IsVisible());
}

TEST_F(InputSlidersTest, RateSlidersIgnoreTheArrowsAndShowTheirPercent)
{
    const uint16_t right[] = {Options_ValueSlider::kRightKey};
    auto brake = Make<Options_KeyboardRateSlider>(256);
    Track(*brake);
    EXPECT_EQ(brake->mOption, &gPlrFile.CONTROL_keyboard_brake);
    gPlrFile.CONTROL_keyboard_brake.Set(0.35f);
    brake->Update();
    EXPECT_STREQ(brake->mCaption2.c_str(), "35%");
    EXPECT_FALSE(brake->OnKeys(right, 1));
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_keyboard_brake.Get(), 0.35f);
    // The left end is 0.1.
    Drag(*brake, 350, 250);
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_keyboard_brake.Get(), 0.1f);

    auto speed = Make<Options_SpeedSensitivitySlider>(226);
    Track(*speed);
    gPlrFile.DRIVEAIDS_speed_sensitive_steering.Set(0.25f);
    speed->Update();
    EXPECT_STREQ(speed->mCaption2.c_str(), "25%");
    EXPECT_FALSE(speed->OnKeys(right, 1));
    EXPECT_EQ(speed->mRelativeSliderPos, 50);

    test::BoxProbe probe;
    auto wrong = Make<Options_KeyboardRateSlider>(258);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(wrong->GetBoundValue(), nullptr);
}

TEST_F(InputSlidersTest, ForceFeedbackSlidersChooseTheirOptionByKind)
{
    struct Case
    {
        int32_t kind;
        PFDataFloat* option;
    };
    constexpr int32_t kAxes = PlayerFile::kControllerAxes;
    const Case cases[] = {
        {247, &gPlrFile.FFB_gain},
        {244, &gPlrFile.FFB_steer_force_input_max},
        {234, &gPlrFile.FFB_rumble_strip_pull_factor},
        {249, &gPlrFile.FFB_throttle_vibe_freq_mult},
        {235, &gPlrFile.FFB_spring_coefficient_neg[0]},
        {236, &gPlrFile.FFB_spring_coefficient_neg[1 * kAxes]},
        {237, &gPlrFile.FFB_spring_coefficient_neg[2 * kAxes]},
        // The positive coefficients edit axis 1 of their joystick.
        {238, &gPlrFile.FFB_spring_coefficient_pos[1]},
        {239, &gPlrFile.FFB_spring_coefficient_pos[1 * kAxes + 1]},
        {240, &gPlrFile.FFB_spring_coefficient_pos[2 * kAxes + 1]},
        {250, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Options_FFBSlider::OptionOfKind(c.kind), c.option) << c.kind;
}

TEST_F(InputSlidersTest, ForceFeedbackSlidersShowThePlaceInTheirRangeAndWriteOnlyWhenMoved)
{
    // The default input max at the top of 3500..11500.
    auto inputMax = Make<Options_FFBSlider>(244);
    Track(*inputMax);
    inputMax->Update();
    EXPECT_EQ(inputMax->mRelativeSliderPos, 200);
    EXPECT_STREQ(inputMax->mCaption2.c_str(), "100%");
    // Reversed, the knob shows the size and the sign stays; a drag keeps the sign.
    gPlrFile.FFB_steer_force_input_max.Set(-11500.0f);
    inputMax->Update();
    EXPECT_FLOAT_EQ(gPlrFile.FFB_steer_force_input_max.Get(), -11500.0f);
    EXPECT_STREQ(inputMax->mCaption2.c_str(), "100%");
    Drag(*inputMax, 350, 400);
    EXPECT_FLOAT_EQ(gPlrFile.FFB_steer_force_input_max.Get(), -7500.0f);
    inputMax->Update();
    EXPECT_STREQ(inputMax->mCaption2.c_str(), "50%");

    // A vibration switched off (0, below 0.5..1) stays off while shown.
    auto vibration = Make<Options_FFBSlider>(246);
    Track(*vibration);
    gPlrFile.FFB_steer_vibe_freq_mult.Set(0.0f);
    for (int32_t frame = 0; frame < 3; ++frame)
        vibration->Update();
    EXPECT_FLOAT_EQ(gPlrFile.FFB_steer_vibe_freq_mult.Get(), 0.0f);
    EXPECT_EQ(vibration->mRelativeSliderPos, 0);
    Drag(*vibration, 350, 400);
    EXPECT_FLOAT_EQ(gPlrFile.FFB_steer_vibe_freq_mult.Get(), 0.75f);

    // The signed pull factor: -1.5 on -2..2.
    auto pull = Make<Options_FFBSlider>(234);
    Track(*pull);
    pull->Update();
    EXPECT_STREQ(pull->mCaption2.c_str(), "12%");
    EXPECT_EQ(pull->mRelativeSliderPos, 25);

    // A spring coefficient's knob runs over -1..1 but the option keeps its limits 0..1.
    auto spring = Make<Options_FFBSlider>(238);
    Track(*spring);
    spring->Update();
    EXPECT_STREQ(spring->mCaption2.c_str(), "75%");
    Drag(*spring, 350, 320);
    EXPECT_FLOAT_EQ(gPlrFile.FFB_spring_coefficient_pos[1].Get(), 0.0f);
    Drag(*spring, 350, 480);
    EXPECT_FLOAT_EQ(gPlrFile.FFB_spring_coefficient_pos[1].Get(), 0.8f);
}

TEST_F(InputSlidersTest, TheStrengthsReleaseRestartsTheInputOnlyWithTheMenusOverASession)
{
    ScriptedInputDevices devices;
    devices.mControllers.resize(1);
    devices.mControllers[0].mCaps.mForceFeedback = true;
    gHWInput.SetDevices(&devices);
    auto strength = Make<Options_FFBSlider>(247);
    Track(*strength);
    gPlrFile.FFB_gain.Set(0.456f);
    strength->Update();
    EXPECT_STREQ(strength->mCaption2.c_str(), "46%");
    for (bool menus : {false, true})
    {
        HapticRecorder haptics;
        haptics.mControllers[0] = HapticScript{};
        gHWInput.SetHaptics(&haptics);
        gPlrFile.FFB_effects_level.Set(3);
        gGameState.mMenuMode = menus;
        Drag(*strength, 350, 400);
        EXPECT_FLOAT_EQ(gPlrFile.FFB_gain.Get(), 0.5f);
        EXPECT_EQ(menus ? 1u : 0u, haptics.Calls(HCALL_OPEN).size()) << menus;
        gHWInput.mForceFeedback.Release();
        gHWInput.mJoysticks[0].Release();
    }
    gHWInput.SetHaptics(nullptr);
    gPlrFile.FFB_effects_level.Reset();
}

} // namespace
} // namespace qorv
