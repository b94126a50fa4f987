#include "app/vehicle/VehicleSetup.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qorv;

namespace
{

// A setup with ranges of 11 positions centred on position 5 for everything the sliders move,
// a rear wing of 20 positions at 3, twelve gear pairs of falling ratio and five final drives.
std::unique_ptr<VehicleSetup> MakeSetup()
{
    auto setup = std::make_unique<VehicleSetup>();
    const auto range = [](Modification& mod, int32_t number, int32_t defaultSetting)
    {
        mod.number = number;
        mod.defaultSetting = mod.setting = defaultSetting;
        mod.avail = true;
    };
    for (int32_t index : {VM_FRONT_WING, VM_LEFT_FENDER_FLARE, VM_RIGHT_FENDER_FLARE, VM_REAR_BRAKE,
                          VM_FRONT_ANTISWAY, VM_REAR_ANTISWAY})
        range(setup->mVehicleMod[index], 11, 5);
    range(setup->mVehicleMod[VM_REAR_WING], 20, 3);
    for (auto& wheel : setup->mWheelMod)
        for (int32_t type = WM_SPRING; type <= WM_FAST_REBOUND; ++type)
            range(wheel[type], 11, 5);

    GearRatioTable& table = setup->mGearTable;
    table.bevel = {10, 10};
    for (int32_t right : {40, 36, 32, 29, 26, 24, 22, 20, 18, 17, 16, 15})
        table.mGear.push_back({10, right});
    for (int32_t right : {45, 42, 40, 38, 35})
        table.mFinal.push_back({10, right});
    range(setup->mVehicleMod[VM_FINAL_DRIVE], table.NumFinal(), 2);
    const int32_t gearDefaults[] = {1, 3, 5, 7, 9, 10};
    for (int32_t g = 0; g < 6; ++g)
        range(setup->mVehicleMod[VM_GEAR_1 + g], table.NumGears(), gearDefaults[g]);
    range(setup->mVehicleMod[VM_GEAR_7], table.NumGears(), 11);
    setup->mVehicleMod[VM_GEAR_7].avail = false;
    return setup;
}

int32_t Setting(const VehicleSetup& setup, int32_t index)
{
    return setup.mVehicleMod[index].setting;
}

TEST(SetupSlidersTest, APositionFollowsTheFractionOnEachSideOfTheDefault)
{
    const struct
    {
        int32_t number;
        int32_t defaultSetting;
        double fraction;
        int32_t position;
    } cases[] = {
        {11, 5, 0.0, 0},  {11, 5, 0.5, 5},  {11, 5, 1.0, 10}, {11, 5, 0.75, 7}, // 5 + 2.5, even
        {11, 5, 0.25, 2},                                                       // 2.5 rounds to even
        {11, 0, 0.3, 0},  {11, 0, 0.49, 0}, {11, 0, 0.75, 5},                   // a default of 0
        {0, 0, 1.0, 0},                                                         // no range
    };
    for (const auto& c : cases)
    {
        Modification mod;
        mod.number = c.number;
        mod.defaultSetting = c.defaultSetting;
        mod.SetFraction(c.fraction);
        EXPECT_EQ(mod.setting, c.position) << c.number << " " << c.defaultSetting << " " << c.fraction;
    }
}

TEST(SetupSlidersTest, TheMiddleRestoresTheDefaultsAndTheAeroSlidersMoveTheWings)
{
    auto setup = MakeSetup();
    for (int32_t slider = 0; slider < BMOD_MAXIMUM; ++slider)
        setup->ApplyBalanceMode(slider, 0.5f);
    EXPECT_FALSE(setup->mCustom);
    EXPECT_TRUE(setup->mChanged);
    for (int32_t index = 0; index < VM_MAXIMUM; ++index)
        EXPECT_EQ(Setting(*setup, index), setup->mVehicleMod[index].defaultSetting) << index;
    EXPECT_EQ(setup->mWheelMod[3][WM_FAST_REBOUND].setting, 5);

    // Full downforce: wings and flares at their last positions.
    setup->ApplyBalanceMode(BMOD_DOWNFORCE, 1.0f);
    for (int32_t index : {VM_FRONT_WING, VM_LEFT_FENDER_FLARE, VM_RIGHT_FENDER_FLARE, VM_REAR_WING})
        EXPECT_EQ(Setting(*setup, index), setup->mVehicleMod[index].number - 1) << index;

    // Full forward balance: the front wing at fraction 0.75, the rear at 0.25.
    setup->ApplyBalanceMode(BMOD_DOWNFORCE, 0.5f);
    setup->ApplyBalanceMode(BMOD_BALANCE, 1.0f);
    EXPECT_EQ(Setting(*setup, VM_FRONT_WING), 7); // 5 + rint(2.5)
    EXPECT_EQ(Setting(*setup, VM_REAR_WING), 2);  // rint(0.5 x 3)
    EXPECT_EQ(Setting(*setup, VM_REAR_BRAKE), 10);
    EXPECT_EQ(Setting(*setup, VM_FRONT_ANTISWAY), 2); // fraction 0.25
    EXPECT_EQ(Setting(*setup, VM_REAR_ANTISWAY), 7);  // fraction 0.75

    // The ride slider moves every spring and damper.
    setup->ApplyBalanceMode(BMOD_RIDE, 0.0f);
    for (const auto& wheel : setup->mWheelMod)
        for (int32_t type = WM_SPRING; type <= WM_FAST_REBOUND; ++type)
            EXPECT_EQ(wheel[type].setting, 0) << type;
    EXPECT_EQ(setup->mWheelMod[0][WM_CAMBER].setting, 0);
}

TEST(SetupSlidersTest, TheGearingExtremesKeepConsecutiveGearsApart)
{
    for (float gearing : {0.0f, 1.0f})
    {
        auto setup = MakeSetup();
        setup->ApplyBalanceMode(BMOD_GEARING, gearing);
        for (int32_t gear = VM_GEAR_1 + 1; gear <= VM_GEAR_1 + 5; ++gear)
            EXPECT_GT(Setting(*setup, gear), Setting(*setup, gear - 1)) << gearing << " " << gear;
        if (gearing == 0.0f)
        {
            // Shortest: gear 1 reaches the first pair through the shortest final drive.
            EXPECT_EQ(Setting(*setup, VM_GEAR_1), 0);
            EXPECT_EQ(Setting(*setup, VM_FINAL_DRIVE), 0);
        }
        else
        {
            // Longest: the top gear reaches the last pair through the longest final drive.
            EXPECT_EQ(Setting(*setup, VM_GEAR_1 + 5), 11);
            EXPECT_EQ(Setting(*setup, VM_FINAL_DRIVE), 4);
        }
    }
}

} // namespace
