// The profile presets: controls by attached device with the duplicate pass, the display,
// audio and rules tables, the force-feedback device types and a new profile's defaults.
#include "app/core/Config.h"
#include "app/input/HWInput.h"
#include "app/player/PFData.h"
#include "app/player/PlayerFile.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qorv
{
namespace
{

// Searches the global player file from the front, so the first field with the name is returned. A
// missing name is reported as a failure and gives null, which the helpers below pass through
// dynamic_cast unharmed.
PFData* Option(const char* name)
{
    for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
        if (std::strcmp(gPlrFile.mMasterList.GetField(index)->GetName(), name) == 0)
            return gPlrFile.mMasterList.GetField(index);
    ADD_FAILURE() << "no option " << name;
    return nullptr;
}

// Device and key of a binding. An option that is missing or of another type gives -1 for both,
// which no test here expects, so the comparison fails instead of a null pointer being read.
std::pair<int32_t, int32_t> Binding(const char* name)
{
    const auto* binding = dynamic_cast<PFDataControl*>(Option(name));
    return binding != nullptr ? std::pair{binding->mDevice, binding->mKey} : std::pair{-1, -1};
}

// -999 marks an option that is missing or not a PFDataFloat; a field of another numeric type is
// not converted.
float Float(const char* name)
{
    const auto* option = dynamic_cast<PFDataFloat*>(Option(name));
    return option != nullptr ? option->Get() : -999.0f;
}

// Works only for PFDataInt fields; other types give -999, so options of those types have to be
// read through their member.
int32_t Int(const char* name)
{
    const auto* option = dynamic_cast<PFDataInt*>(Option(name));
    return option != nullptr ? option->Get() : -999;
}

// The presets write to gPlrFile and depend on gHWInput and gConfig, which are shared by the whole
// test program. TearDown therefore resets the options, marks all joysticks as absent and puts the
// two config values back, so that no test depends on the one before it.
class ProfilePresetsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int32_t index = 0; index < gPlrFile.mMasterList.Count(); ++index)
            gPlrFile.mMasterList.GetField(index)->Reset();
        for (HWJoystick& joystick : gHWInput.mJoysticks)
            joystick.mMask = 0;
        gConfig.mGridSize = mGridSize;
        gConfig.mObjDetail = mObjDetail;
    }
    // Read from gConfig when gtest constructs the fixture object, which it does anew for each
    // test, so the values are saved before the test body changes them.
    int32_t mGridSize = gConfig.mGridSize;
    int32_t mObjDetail = gConfig.mObjDetail;
};

TEST_F(ProfilePresetsTest, TheControlsPresetFollowsTheAttachedDevices)
{
    struct Case
    {
        bool first, second;
        int32_t preset;
        std::pair<int32_t, int32_t> steerRight;
    };
    // The first joystick decides when it is present, so both together give the same preset as the
    // first alone. The second matters only without the first, and with neither the keyboard preset
    // 1 is used. Both joystick presets bind device 1, so the key tells them apart.
    const Case cases[] = {
        {false, false, 1, {0, 205}},
        {true, false, 2, {1, 1}},
        {false, true, 3, {1, 45}},
        {true, true, 2, {1, 1}},
    };
    for (const Case& c : cases)
    {
        // Both masks are written in each round, since the state of the round before would
        // otherwise remain.
        gHWInput.mJoysticks[0].mMask = c.first ? HWJoystick::kPresentMask : 0;
        gHWInput.mJoysticks[1].mMask = c.second ? HWJoystick::kPresentMask : 0;
        gPlrFile.SetNewProfileDefaults(true);
        EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), c.preset);
        EXPECT_EQ(Binding("Control - Steer Right"), c.steerRight) << c.preset;
    }
    // Without the first-creation flag the bindings stay and the preset reads 1.
    gPlrFile.ApplyControlPreset(4, 0);
    // Both joysticks are still attached from the last case, so choosing by device would give
    // preset 2 and the binding (1, 1). The 1 and the (1, 139) of preset 4 show that neither
    // happened.
    gPlrFile.SetNewProfileDefaults(false);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 1);
    EXPECT_EQ(Binding("Control - Steer Right"), std::pair(1, 139));
}

TEST_F(ProfilePresetsTest, TheKeyboardPresetUnbindsTheLaterOfTwoEqualBindings)
{
    gPlrFile.ApplyControlPreset(1, 0);
    EXPECT_EQ(Binding("Control - Shift Up"), std::pair(0, 16));
    // "Control - Clutch In" took key 16 as well; it comes later in the table.
    EXPECT_EQ(Binding("Control - Clutch In"), std::pair(0, 89));
    // The keyboard preset fills more than the driving controls. Menu Up ends with key 89, the same
    // value that Clutch In has after losing its key.
    EXPECT_EQ(Binding("Control - Rear Look"), std::pair(0, 48));
    EXPECT_EQ(Binding("Control - Menu Up"), std::pair(0, 89));
    // A control preset also sets driving aids, not just bindings.
    EXPECT_FLOAT_EQ(gPlrFile.DRIVEAIDS_speed_sensitive_steering.Get(), 0.6f);

    // The pedal variants of a joystick preset.
    gPlrFile.ApplyControlPreset(3, 1);
    // The second argument selects the pedal variant. It changes the brake binding and, in this
    // case, also the centre of two axes of the joystick.
    EXPECT_EQ(Binding("Control - Brake"), std::pair(1, 56));
    EXPECT_FLOAT_EQ(Float("Axis [01, 01] Center"), 1.0f);
    EXPECT_FLOAT_EQ(Float("Axis [01, 05] Center"), 1.0f);
    gPlrFile.ApplyControlPreset(4, 2);
    EXPECT_EQ(Binding("Control - Brake"), std::pair(1, 143));
}

TEST_F(ProfilePresetsTest, APresetOutsideTheTableChangesNoDrivingBinding)
{
    // Gives the bindings a known state first, so the checks in the loop can tell whether a
    // rejected preset changed them.
    gPlrFile.ApplyControlPreset(2, 0);
    for (int32_t preset : {-3, 7})
    {
        // Declared inside the loop so that it covers a single call, which must raise exactly one
        // box.
        test::BoxProbe probe;
        gPlrFile.ApplyControlPreset(preset, 0);
        EXPECT_EQ(probe.Count(), 1u);
        EXPECT_EQ(Binding("Control - Steer Right"), std::pair(1, 1)) << preset;
        EXPECT_EQ(Binding("Control - Accelerate"), std::pair(1, 4)) << preset;
    }
}

TEST_F(ProfilePresetsTest, DisplayAudioAndRulesTables)
{
    // The Apply functions for display, audio and rules take no argument: they read the preset
    // number from the matching GAMEOPT_basic option, so Set has to come first.
    gPlrFile.GAMEOPT_basic_display.Set(1);
    gPlrFile.ApplyDisplayPreset();
    EXPECT_EQ(Int("Special FX"), 1);
    EXPECT_FLOAT_EQ(Float("Garage Detail"), 0.3f);
    EXPECT_EQ(Int("Shadows"), 1);
    EXPECT_FLOAT_EQ(Float("Shadow Map Size"), 0.0f);
    gPlrFile.GAMEOPT_basic_display.Set(3);
    gPlrFile.ApplyDisplayPreset();
    EXPECT_EQ(Int("Track Detail"), 3);
    EXPECT_EQ(Int("Headlight Effects"), 1);
    // "Pitcrew Detail" allows only 0: the table's 1 stays within the limit.
    EXPECT_EQ(Int("Pitcrew Detail"), 0);

    gPlrFile.GAMEOPT_basic_audio.Set(1);
    gPlrFile.ApplyAudioPreset();
    EXPECT_EQ(gPlrFile.SOUND_maximum_effects.Get(), 12);
    EXPECT_EQ(gPlrFile.SOUND_sound_detail.Get(), 0);

    // 0 is "custom": nothing changes.
    gPlrFile.GAMEOPT_basic_display.Set(0);
    gPlrFile.GAMEOPT_basic_audio.Set(0);
    gPlrFile.GAMEOPT_basic_rules.Set(0);
    // Values set by hand, which the three Apply calls must leave alone while the presets are 0.
    gPlrFile.GRAPHIC_special_fx.Set(2);
    gPlrFile.SOUND_maximum_effects.Set(30);
    gPlrFile.GAMEOPT_private_test_day.Set(0);
    gPlrFile.ApplyDisplayPreset();
    gPlrFile.ApplyAudioPreset();
    gPlrFile.ApplyRulesPreset();
    EXPECT_EQ(gPlrFile.GRAPHIC_special_fx.Get(), 2);
    EXPECT_EQ(gPlrFile.SOUND_maximum_effects.Get(), 30);
    EXPECT_EQ(gPlrFile.GAMEOPT_private_test_day.Get(), 0);

    gConfig.mGridSize = 12;
    gPlrFile.GAMEOPT_basic_rules.Set(2);
    gPlrFile.ApplyRulesPreset();
    for (int32_t mode : {SETTING_TESTDAY, SETTING_QUICKRACE, SETTING_RACE})
    {
        // The number of opponents is one less than the grid size: 12 - 1 = 11.
        EXPECT_EQ(gPlrFile.GAMEOPT_opponents[mode].Get(), 11) << mode;
        EXPECT_EQ(gPlrFile.RACECOND_flag_rules[mode].Get(), 2) << mode;
    }
    // These two modes stay without opponents, whatever the grid size is.
    for (int32_t mode : {SETTING_TIMETRIAL, SETTING_DRIVERDUEL})
        EXPECT_EQ(gPlrFile.GAMEOPT_opponents[mode].Get(), 0) << mode;
    // The table's 0.5 stays within the option's limit of 0.15.
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_race_length[SETTING_QUICKRACE].Get(), 0.15f);
    EXPECT_EQ(gPlrFile.GAMEOPT_private_test_day.Get(), 0);
    EXPECT_EQ(gPlrFile.GAMEOPT_quick_race_starting_pos.Get(), 105);
    gPlrFile.GAMEOPT_basic_rules.Set(1);
    gPlrFile.ApplyRulesPreset();
    // 0.05 lies below the limit of 0.15 and is taken over unchanged, unlike the value of preset 2
    // above.
    EXPECT_FLOAT_EQ(gPlrFile.GAMEOPT_race_length[SETTING_RACE].Get(), 0.05f);
    EXPECT_EQ(gPlrFile.GAMEOPT_private_test_day.Get(), 1);
}

TEST_F(ProfilePresetsTest, ForceFeedbackDeviceTypes)
{
    // Type 8 must keep the gain and the effects level, so both get values that differ from the
    // 0.99 and 4 that type 5 sets below.
    gPlrFile.FFB_gain.Set(0.5f);
    gPlrFile.FFB_effects_level.Set(1);
    gPlrFile.FFB_device_type.Set(8);
    gPlrFile.ApplyFFBDefaults();
    EXPECT_FLOAT_EQ(gPlrFile.FFB_gain.Get(), 0.5f);
    EXPECT_EQ(gPlrFile.FFB_effects_level.Get(), 1);
    EXPECT_FLOAT_EQ(Float("FFB Joy[02] Axis[07] Spring Coefficient Neg"), 0.5f);

    gPlrFile.FFB_device_type.Set(5);
    // The order of the three types matters, because the check for type 2 relies on the gain left
    // here.
    gPlrFile.ApplyFFBDefaults();
    EXPECT_FLOAT_EQ(gPlrFile.FFB_gain.Get(), 0.99f);
    EXPECT_EQ(gPlrFile.FFB_effects_level.Get(), 4);
    EXPECT_FLOAT_EQ(Float("FFB rumble strip pull factor"), -0.7f);
    EXPECT_FLOAT_EQ(Float("FFB Joy[02] Axis[07] Spring Coefficient Neg"), 0.0f);
    EXPECT_FLOAT_EQ(Float("FFB rumble strip update thresh"), 0.075f);

    // Type 2 leaves the gain and the effects level as type 5 set them.
    gPlrFile.FFB_device_type.Set(2);
    gPlrFile.ApplyFFBDefaults();
    EXPECT_FLOAT_EQ(gPlrFile.FFB_gain.Get(), 0.99f);
    EXPECT_FLOAT_EQ(Float("FFB Joy[00] Axis[03] Spring Coefficient Pos"), 0.075f);
}

TEST_F(ProfilePresetsTest, ANewProfileStartsFromThePresetTables)
{
    // The config values are set before the call because the presets use them: a grid of 8 gives 8
    // - 1 = 7 opponents. The expected controls preset 1 relies on no joystick being marked as
    // present, which TearDown ensures after earlier tests.
    gConfig.mGridSize = 8;
    gConfig.mObjDetail = 2;
    gPlrFile.GAMEOPT_basic_rules.Set(1);
    gPlrFile.SetNewProfileDefaults(true);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_controls.Get(), 1);
    EXPECT_EQ(gPlrFile.GAMEOPT_basic_display.Get(), 2);
    EXPECT_EQ(Int("Special FX"), 2);
    EXPECT_EQ(gPlrFile.SOUND_maximum_effects.Get(), 16);
    EXPECT_EQ(gPlrFile.GAMEOPT_opponents[SETTING_QUICKRACE].Get(), 7);
    EXPECT_FLOAT_EQ(Float("FFB steer force exponent"), 0.0f);
}

} // namespace
} // namespace qorv
