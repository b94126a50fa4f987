// The controls pages' response boxes: the axis a binding names, from the catalogue's half-axis
// codes; the axis boxes editing that axis' sensitivity or dead zone from 0, the keyboard rate
// from 0.1 when the binding is digital, or hiding; each step given to the input layer; the mouse
// toggles, of which only mouse steering applies the aid restrictions again; and the bad kinds
// reported once.
#include "app/ui/pages/AxisOptionWidgets.h"

#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "platform/ScriptedInputDevices.h"
#include "app/support/ScriptedInputFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorv
{
namespace
{

// Runs the response boxes against scripted controllers and the global player profile. Boxes are
// made by kind number, Bind sets the control they look up, and GetTarget then shows which profile
// value they edit.
class AxisOptionWidgetsTest : public ::testing::Test, public test::ScriptedInputFixture
{
protected:
    void SetUp() override
    {
        // The controllers are listed before StartInput, so that joystick index 1 is there for the
        // test that reads its dead zone back from the input layer.
        mDevices.mControllers.resize(2);
        StartInput();
    }
    void TearDown() override
    {
        StopInput();
        // The profile is global and outlives the fixture, so the keyboard rate and the mouse
        // toggles changed here are reset for the tests that follow.
        gPlrFile.CONTROL_keyboard_steering.Reset();
        for (PFDataBool* option : {&gPlrFile.CONTROL_mouse_steering, &gPlrFile.CONTROL_mouse_throttle,
                                   &gPlrFile.CONTROL_mouse_brakes, &gPlrFile.CONTROL_mouse_gears})
            option->Reset();
    }
};

TEST(AxisOfBinding, NamesTheJoystickAndAxisOfEveryHalfAxisCodeAndNothingElse)
{
    struct Case
    {
        int32_t device;
        int32_t key;
        bool axis;
        int32_t joystick;
        int32_t number;
    };
    // Each joystick's first twelve codes are two per axis, for axes 0 to 5: code 12 gives (12 - 1)
    // / 2 = 5, and 56 on the second joystick gives (56 - 45) / 2 = 5. Axes 6 and 7 have codes in
    // separate ranges, such as 131 and 134 for the first joystick.
    const Case cases[] = {
        {1, 1, true, 0, 0},     {1, 2, true, 0, 0},     {1, 12, true, 0, 5},  {1, 131, true, 0, 6},
        {1, 134, true, 0, 7},   {1, 45, true, 1, 0},    {1, 46, true, 1, 0},  {1, 56, true, 1, 5},
        {1, 137, true, 1, 7},   {1, 139, true, 2, 0},   {1, 150, true, 2, 5}, {1, 199, true, 2, 6},
        {1, 202, true, 2, 7},
        // A button, a hat, the mouse, no code; a key's code that happens to match a half-axis.
        {1, 13, false, 0, 0},   {1, 57, false, 0, 0},   {1, 151, false, 0, 0}, {1, 0, false, 0, 0},
        {1, 89, false, 0, 0},   {0, 45, false, 0, 0},   {0, 1, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        PFDataControl binding;
        binding.mDevice = c.device;
        binding.mKey = c.key;
        // Starting at -1, which no row expects, shows up a call that returns true without writing
        // its results.
        int32_t joystick = -1;
        int32_t axis = -1;
        EXPECT_EQ(AxisOfBinding(binding, &joystick, &axis), c.axis) << c.device << ", " << c.key;
        // The results are compared only for an axis; for other bindings the test asks nothing of
        // them.
        if (c.axis)
        {
            EXPECT_EQ(joystick, c.joystick) << c.key;
            EXPECT_EQ(axis, c.number) << c.key;
        }
    }
}

TEST_F(AxisOptionWidgetsTest, SteeringBoxesFollowTheBindingBetweenAnAxisAndAKey)
{
    std::unique_ptr<Options_AxisSpinBox> sensitivity(static_cast<Options_AxisSpinBox*>(Options_AxisSpinBox::Create(896)));
    std::unique_ptr<Options_AxisSpinBox> deadZone(static_cast<Options_AxisSpinBox*>(Options_AxisSpinBox::Create(897)));
    // Joystick 2's X axis: joystick index 1, axis 0.
    Bind(CF_STEER_LEFT, 1, 45);
    // Hidden by hand first: GetTarget itself must show the box again, so it has to be called
    // before IsVisible is checked.
    deadZone->SetVisible(false);
    EXPECT_EQ(deadZone->GetTarget(), &gPlrFile.CONTROL_axis_dead_zone[1 * HWCatalogue::kAxes + 0].mValue);
    EXPECT_TRUE(deadZone->IsVisible());
    EXPECT_EQ(deadZone->mMinimum, 0.0f);
    EXPECT_EQ(sensitivity->GetTarget(), &gPlrFile.CONTROL_axis_sensitivity[1 * HWCatalogue::kAxes + 0].mValue);
    // Joystick 3's second slider: joystick index 2, axis 7.
    Bind(CF_STEER_LEFT, 1, 202);
    // SetUp lists only two controllers, yet index 2 gets its own slot, since the target comes from
    // the binding's code: 2 * kAxes + 7.
    EXPECT_EQ(sensitivity->GetTarget(), &gPlrFile.CONTROL_axis_sensitivity[2 * HWCatalogue::kAxes + 7].mValue);
    // A key: the dead zone hides and edits nothing, the sensitivity edits the keyboard rate from 0.1.
    Bind(CF_STEER_LEFT, 0, 203);
    EXPECT_EQ(deadZone->GetTarget(), nullptr);
    EXPECT_FALSE(deadZone->IsVisible());
    EXPECT_EQ(sensitivity->GetTarget(), &gPlrFile.CONTROL_keyboard_steering.mValue);
    EXPECT_FLOAT_EQ(sensitivity->mMinimum, 0.1f);
    // Starts just above the minimum, so that two steps down must end on 0.1 and not below it.
    gPlrFile.CONTROL_keyboard_steering.mValue = 0.11f;
    sensitivity->Step(false);
    sensitivity->Step(false);
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_keyboard_steering.Get(), 0.1f);
}

TEST_F(AxisOptionWidgetsTest, HandbrakeBoxesShowOnlyOnAnAxis)
{
    // Unlike the steering sensitivity, neither handbrake box falls back to the keyboard rate when
    // the binding is not an axis.
    for (int32_t kind : {905, 906})
    {
        std::unique_ptr<Options_AxisSpinBox> box(static_cast<Options_AxisSpinBox*>(Options_AxisSpinBox::Create(kind)));
        // Code 13 is the first after the twelve half-axis codes, so it counts as a button. It is
        // bound before code 4, which is axis (4 - 1) / 2 = 1, so the same box must hide and then
        // come back.
        Bind(CF_HANDBRAKE, 1, 13);
        EXPECT_EQ(box->GetTarget(), nullptr) << kind;
        EXPECT_FALSE(box->IsVisible()) << kind;
        Bind(CF_HANDBRAKE, 1, 4);
        EXPECT_NE(box->GetTarget(), nullptr) << kind;
        EXPECT_TRUE(box->IsVisible()) << kind;
    }
}

TEST_F(AxisOptionWidgetsTest, AStepReachesTheInputLayerAtOnce)
{
    ASSERT_TRUE(gHWInput.IsJoystickAttached(1));
    std::unique_ptr<Options_AxisSpinBox> box(static_cast<Options_AxisSpinBox*>(Options_AxisSpinBox::Create(901)));
    // Code 47 is the second joystick's axis 1: (47 - 45) / 2 = 1. Both the profile slot and the
    // input layer's entry below use these two indexes.
    Bind(CF_BRAKE, 1, 47);
    box->Step(true);
    box->Step(true);
    EXPECT_FLOAT_EQ(gPlrFile.CONTROL_axis_dead_zone[1 * HWCatalogue::kAxes + 1].Get(), 0.02f);
    // The input layer holds a dead zone of its own, so the profile value alone would not prove
    // that the step took effect.
    EXPECT_FLOAT_EQ(gHWInput.mJoysticks[1].mDeadZone[1], 0.02f);
}

TEST_F(AxisOptionWidgetsTest, OnlyMouseSteeringAppliesTheAidRestrictionsAgain)
{
    // In the order of the kinds 892 to 895, so that the index picks both the box and the option it
    // must set.
    PFDataBool* const options[] = {&gPlrFile.CONTROL_mouse_steering, &gPlrFile.CONTROL_mouse_throttle,
                                   &gPlrFile.CONTROL_mouse_brakes, &gPlrFile.CONTROL_mouse_gears};
    for (int32_t index = 0; index < 4; ++index)
    {
        std::unique_ptr<Options_Gizmo> gizmo(Options_MouseControlSpinBox::Create(892 + index));
        auto& box = static_cast<Options_MouseControlSpinBox&>(*gizmo);
        // A marker put back before each step: applying the aid restrictions overwrites it, so a
        // changed value shows that they were applied.
        gPlrFile.mAidLevels[0] = -7;
        box.Step(true);
        EXPECT_EQ(options[index]->Get(), 1) << index;
        EXPECT_EQ(gPlrFile.mAidLevels[0] != -7, index == 0) << index;
    }
}

TEST(AxisOptionWidgets, AKindWithoutAnOptionIsReportedOnceAndEditsNothing)
{
    struct Case
    {
        Options_Gizmo* (*create)(int32_t);
        int32_t kind;
        const char* text;
    };
    // The control type is the kind less 892, so 896 gives 4, one past the last of the four
    // toggles, 0 to 3.
    const Case cases[] = {
        {&Options_AxisSpinBox::Create, 904, "No such id 904"},
        {&Options_MouseControlSpinBox::Create, 896, "No such control type 4"},
    };
    for (const Case& c : cases)
    {
        // Set up before the box is made, so that a report raised at any point of the box's life is
        // caught.
        test::BoxProbe probe;
        std::unique_ptr<Options_Gizmo> gizmo(c.create(c.kind));
        auto* box = dynamic_cast<Options_SpinBox*>(gizmo.get());
        ASSERT_NE(box, nullptr);
        // Three rounds of a step and a refresh give six chances to report, and only one report may
        // come of them.
        for (int32_t frame = 0; frame < 3; ++frame)
        {
            box->Step(true);
            box->RefreshValue();
        }
        int32_t breaks = 0;
        for (const test::ShownBox& shown : probe.Boxes())
        {
            if (shown.caption == "Break")
            {
                ++breaks;
                EXPECT_NE(shown.text.find(c.text), std::string::npos) << shown.text;
            }
        }
        EXPECT_EQ(breaks, 1) << c.text;
    }
}

} // namespace
} // namespace qorv
