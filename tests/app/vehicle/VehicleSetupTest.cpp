/*
 * Checks how a vehicle setup stores chosen positions, converts them to ratios and reads them from
 * text. Most tests first give a Modification a range through test::SetRange, because a setter
 * clamps to the number of positions and a count of zero leaves only position 0. They then call a
 * setter and look at the stored position, the opposite side and the mChanged and mCustom flags.
 * Gear ratios combine positions with the tooth pairs of mGearTable. The reading tests bind
 * keywords to modifications before parsing, or hand over a line that is already split.
 */
#include "app/vehicle/VehicleSetup.h"

#include "app/support/SetupRange.h"
#include "engine/util/FileLine.h"
#include "framework/KeywordParser.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace qorv
{
namespace
{
// The other tests lean on these starting values: mCustom and mSymmetric are true, so a test that
// watches the custom flag or wants no mirroring has to clear them first.
TEST(VehicleSetup, ConstructedEmptyWithItsDefaults)
{
    const VehicleSetup setup;
    EXPECT_STREQ("kPa", setup.mUnitText[0]);
    EXPECT_STREQ("N/mm", setup.mUnitText[3]);
    EXPECT_STREQ("N/m/s", setup.mUnitText[4]);
    EXPECT_STREQ("L", setup.mUnitText[5]);
    EXPECT_EQ(30, setup.mGearTable.bevel.left);
    EXPECT_EQ(42, setup.mGearTable.bevel.right);
    // The bevel pair is present from the start, but the gear list is empty, so a ratio needs pairs
    // to be filled in as GearedSetup does.
    EXPECT_EQ(0, setup.mGearTable.NumGears());
    EXPECT_TRUE(setup.mCustom);
    EXPECT_TRUE(setup.mSymmetric);
    EXPECT_TRUE(setup.mRevLimitAvailable);
    EXPECT_FALSE(setup.mAllowNoAntiSway);
    EXPECT_FALSE(setup.mChanged);
    EXPECT_EQ(0.5f, setup.mBasicValue[BMOD_GEARING]);
    EXPECT_EQ(293.16f, setup.mTireSurfaceTemp[W_RR][2]);
    EXPECT_EQ(155.0f, setup.mTirePressure[W_FL]);
    EXPECT_EQ(0, setup.mVehicleMod[VM_PITSTOP_8].number);
    EXPECT_FALSE(setup.mVehicleMod[VM_GEAR_1].avail);
    EXPECT_EQ(0.0, setup.mWheelMod[W_FL][WM_CAMBER].step);
}

// Each row gives one modification a range, sets a position and compares both sides. With 10
// positions, 99 is stored as 9 and -3 as 0.
TEST(VehicleSetup, SettersClampMirrorAndMarkTheChange)
{
    struct Case
    {
        const char* what;
        int32_t index;
        int32_t position;
        int32_t number;       // of the changed modification
        int32_t twinNumber;   // of the other side, where there is one
        int32_t expected;     // stored position
        int32_t twinExpected; // the other side afterwards (it starts at 1)
        bool custom;          // whether the change sets the custom flag
    };
    // Only the caster pair mirrors here; fender flares and track bars have a left and a right too,
    // but stay independent. Where the twin has fewer positions the mirrored value is clamped to
    // the twin's own range: 7 on the right becomes 4 on a left side with 5 positions.
    const Case cases[] = {
        {"above the range", VM_WEDGE, 99, 10, 0, 9, 1, true},
        {"below the range", VM_WEDGE, -3, 10, 0, 0, 1, false},
        {"an empty range", VM_WEDGE, 4, 0, 0, 0, 1, false},
        {"left caster mirrors", VM_LEFT_CASTER, 4, 10, 10, 4, 4, true},
        {"right caster mirrors, clamped by its twin", VM_RIGHT_CASTER, 7, 10, 5, 7, 4, true},
        {"fender flare does not mirror", VM_LEFT_FENDER_FLARE, 4, 10, 10, 4, 1, true},
        {"track bar does not mirror", VM_RIGHT_TRACKBAR, 4, 10, 10, 4, 1, true},
        {"fuel is no detailed change", VM_FUEL, 4, 10, 0, 4, 1, false},
        {"a pit stop is no detailed change", VM_PITSTOP_3, 4, 10, 0, 4, 1, false},
        {"a tyre compound is no detailed change", VM_REAR_TIRE_COMPOUND, 1, 2, 0, 1, 1, false},
    };
    const int32_t twins[][2] = {{VM_LEFT_CASTER, VM_RIGHT_CASTER},
                                {VM_LEFT_FENDER_FLARE, VM_RIGHT_FENDER_FLARE},
                                {VM_LEFT_TRACKBAR, VM_RIGHT_TRACKBAR}};
    for (const Case& c : cases)
    {
        VehicleSetup setup;
        // A new setup already counts as custom, so the flag is cleared to show whether the setter
        // raises it.
        setup.mCustom = false;
        // The value -1 stands for a modification without an opposite side and skips the twin's
        // range and its check.
        int32_t twin = -1;
        for (const auto& pair : twins)
        {
            if (pair[0] == c.index || pair[1] == c.index)
                twin = pair[0] == c.index ? pair[1] : pair[0];
        }
        test::SetRange(setup.mVehicleMod[c.index], 0.0, 1.0, c.number);
        // The twin starts at 1 rather than 0, so an untouched twin can be told from one that was
        // mirrored or clamped to 0.
        if (twin >= 0)
            test::SetRange(setup.mVehicleMod[twin], 0.0, 1.0, c.twinNumber, 1);
        setup.SetSettingIndex(c.index, c.position);
        EXPECT_EQ(c.expected, setup.mVehicleMod[c.index].setting) << c.what;
        if (twin >= 0)
        {
            EXPECT_EQ(c.twinExpected, setup.mVehicleMod[twin].setting) << c.what;
        }
        // In these rows a stored 0 means the position did not move, so a request clamped back to 0
        // must leave the setup unmarked. Fuel, pit stop and compound rows do mark the change,
        // though they leave mCustom alone.
        EXPECT_EQ(c.expected != 0, setup.mChanged) << c.what;
        EXPECT_EQ(c.custom, setup.mCustom) << c.what;
    }
}

// Repeats a caster change and a spring change with mSymmetric off. Both twins have the same count
// as the changed side, so only the flag can keep them at 1.
TEST(VehicleSetup, AnAsymmetricSetupMirrorsNothing)
{
    VehicleSetup setup;
    setup.mSymmetric = false;
    test::SetRange(setup.mVehicleMod[VM_LEFT_CASTER], 0.0, 1.0, 10);
    test::SetRange(setup.mVehicleMod[VM_RIGHT_CASTER], 0.0, 1.0, 10, 1);
    setup.SetSettingIndex(VM_LEFT_CASTER, 5);
    EXPECT_EQ(1, setup.mVehicleMod[VM_RIGHT_CASTER].setting);
    test::SetRange(setup.mWheelMod[W_RL][WM_SPRING], 0.0, 1.0, 10);
    test::SetRange(setup.mWheelMod[W_RR][WM_SPRING], 0.0, 1.0, 10, 1);
    setup.SetWheelSettingIndex(W_RL, WM_SPRING, 5);
    EXPECT_EQ(1, setup.mWheelMod[W_RR][WM_SPRING].setting);
}

// Wheel settings mirror left to right on the same axle, in both directions, but under a stricter
// rule than the caster: a twin with another count is skipped instead of clamped.
TEST(VehicleSetup, WheelTwinFollowsOnlyWithTheSameNumberOfPositions)
{
    struct Case
    {
        int32_t wheel;
        int32_t twin;
        int32_t twinNumber;
        int32_t twinExpected;
    };
    // In the last row position 6 would fit into 12 positions, yet the twin stays at 1, because
    // equal positions stand for equal values only when the ranges match.
    const Case cases[] = {
        {W_RL, W_RR, 10, 6},
        {W_RR, W_RL, 10, 6},
        {W_FL, W_FR, 10, 6},
        {W_RL, W_RR, 12, 1}, // different counts: the twin keeps its position
    };
    for (const Case& c : cases)
    {
        VehicleSetup setup;
        setup.mCustom = false;
        test::SetRange(setup.mWheelMod[c.wheel][WM_SPRING], 50000.0, 5000.0, 10);
        test::SetRange(setup.mWheelMod[c.twin][WM_SPRING], 50000.0, 5000.0, c.twinNumber, 1);
        setup.SetWheelSettingIndex(c.wheel, WM_SPRING, 6);
        EXPECT_EQ(6, setup.mWheelMod[c.wheel][WM_SPRING].setting) << c.wheel;
        EXPECT_EQ(c.twinExpected, setup.mWheelMod[c.twin][WM_SPRING].setting) << c.wheel;
        EXPECT_TRUE(setup.mChanged);
        EXPECT_TRUE(setup.mCustom);
    }
}

// Each bad index must raise an assertion box or return a neutral value, and leave the setup as it
// was. The probe keeps the text of the latest box, so a text is compared right after the call that
// raised it.
TEST(VehicleSetup, InvalidArgumentsAreReportedAndTouchNothing)
{
    test::BoxProbe probe;
    VehicleSetup setup;
    // Position 2 of 4 differs from the 1 that the bad calls pass, so a stray write to this brake
    // pad would show.
    test::SetRange(setup.mWheelMod[W_RR][WM_BRAKE_PAD], 0.0, 1.0, 4, 2);
    const VehicleSetup before = setup;
    // Compares the raw bytes of the arrays that the setters write, plus mChanged; members outside
    // this list, such as mBasicValue, are not covered.
    auto unchanged = [&before](const VehicleSetup& after)
    {
        return std::memcmp(before.mWheelMod, after.mWheelMod, sizeof(before.mWheelMod)) == 0 &&
               std::memcmp(before.mVehicleMod, after.mVehicleMod, sizeof(before.mVehicleMod)) == 0 &&
               std::memcmp(before.mBrakeTemp, after.mBrakeTemp, sizeof(before.mBrakeTemp)) == 0 &&
               std::memcmp(before.mBrakeWear, after.mBrakeWear, sizeof(before.mBrakeWear)) == 0 &&
               std::memcmp(before.mTireSurfaceTemp, after.mTireSurfaceTemp,
                           sizeof(before.mTireSurfaceTemp)) == 0 &&
               before.mChanged == after.mChanged;
    };

    // Wheel indices run from 0 to 3, so 4 is the first one past the end.
    setup.SetWheelSettingIndex(4, WM_BRAKE_PAD, 1);
    EXPECT_EQ(test::AssertBoxText("(w >= 0) && (w < W_MAX)"), probe.LastText());
    setup.SetWheelSettingIndex(-1, WM_BRAKE_PAD, 1);
    setup.SetWheelSettingIndex(W_RR, WM_MAXIMUM, 1);
    setup.SetSettingIndex(VM_MAXIMUM, 1);
    setup.SetSettingIndex(-1, 1);
    setup.SetBrakeTemp(4, 500.0f);
    EXPECT_EQ(test::AssertBoxText("(w >= 0) && (w < W_MAX) && \"Wheel location out of range\""),
              probe.LastText());
    setup.SetBrakeWear(-1, 0.01f);
    setup.SetTireSurfaceTemp(W_FL, 3, 350.0f);
    EXPECT_EQ(
        test::AssertBoxText("(s >= 0) && (s < ST_MAXIMUM) && \"Surface temp enumeration out of range\""),
        probe.LastText());
    setup.SetTireSurfaceTemp(4, 0, 350.0f);
    // The lookups answer an index outside their table with a null pointer, which callers have to
    // check before use.
    EXPECT_EQ(nullptr, setup.Mod(VM_MAXIMUM));
    EXPECT_EQ(nullptr, setup.WheelMod(W_MAX, 0));
    // Two below the first forward gear is just under reverse, the lowest modification accepted as
    // a gear. The result is 0.0, the same value that a missing tooth pair gives.
    EXPECT_EQ(0.0, setup.GetGearRatio(VM_GEAR_1 - 2));
    EXPECT_EQ(
        test::AssertBoxText("(mod >= VM_GEAR_REVERSE) && (mod <= VM_GEAR_7) && \"Invalid gear specified\""),
        probe.LastText());
    EXPECT_EQ(0.0, setup.GetGearRatio(VM_GEAR_7 + 1));
    EXPECT_TRUE(unchanged(setup));

    // Valid indices must still be stored. This has to follow the comparison above, since these
    // calls change the compared arrays; surface 2 is the last one accepted.
    setup.SetBrakeTemp(W_RR, 500.0f);
    setup.SetBrakeWear(W_FL, 0.01f);
    setup.SetTireSurfaceTemp(W_FR, 2, 350.0f);
    EXPECT_EQ(500.0f, setup.mBrakeTemp[W_RR]);
    EXPECT_EQ(0.01f, setup.mBrakeWear[W_FL]);
    EXPECT_EQ(350.0f, setup.mTireSurfaceTemp[W_FR][2]);
}

// Moves positions and a basic value away from the stored state and expects the reset to bring all
// of them back, including a wheel that was changed only by mirroring.
TEST(VehicleSetup, ResetReturnsToTheStoredDefaults)
{
    VehicleSetup setup;
    test::SetRange(setup.mVehicleMod[VM_FUEL], 0.0, 1.0, 100, 40);
    test::SetRange(setup.mWheelMod[W_FR][WM_CAMBER], -0.1, 0.01, 20, 7);
    test::SetRange(setup.mWheelMod[W_FL][WM_CAMBER], -0.1, 0.01, 20, 7);
    // The ranges and positions must be in place before this call, because it captures what the
    // later reset restores.
    setup.StoreAsDefaults();
    setup.SetSettingIndex(VM_FUEL, 80);
    setup.SetWheelSettingIndex(W_FR, WM_CAMBER, 12);
    setup.mBasicValue[BMOD_RIDE] = 0.9f;
    // Cleared so that the final check proves the reset itself marks the setup as changed.
    setup.mChanged = false;
    setup.ResetToDefaults();
    EXPECT_EQ(40, setup.mVehicleMod[VM_FUEL].setting);
    EXPECT_EQ(7, setup.mWheelMod[W_FR][WM_CAMBER].setting);
    EXPECT_EQ(7, setup.mWheelMod[W_FL][WM_CAMBER].setting); // was 12 through the symmetric twin
    EXPECT_EQ(0.5f, setup.mBasicValue[BMOD_RIDE]);
    EXPECT_TRUE(setup.mChanged);
}

// Gears 13:36 and 17:33, final drives 11:43 and 12:40, bevel 30:42.
VehicleSetup GearedSetup()
{
    VehicleSetup setup;
    // Each pair is left and right teeth, and a ratio is right divided by left. Reverse and the
    // forward gears all pick from this one list.
    setup.mGearTable.mGear = {{13, 36}, {17, 33}};
    setup.mGearTable.mFinal = {{11, 43}, {12, 40}};
    // The counts match the two pairs in each list, so positions 0 and 1 are the valid ones.
    for (int32_t gear = VM_GEAR_REVERSE; gear <= VM_GEAR_7; ++gear)
        setup.mVehicleMod[gear].number = 2;
    setup.mVehicleMod[VM_FINAL_DRIVE].number = 2;
    return setup;
}

// An overall ratio is the gear pair times the final drive, which itself includes the bevel pair;
// reverse comes out negative.
TEST(VehicleSetup, GearRatios)
{
    VehicleSetup setup = GearedSetup();
    setup.mVehicleMod[VM_GEAR_REVERSE].setting = 0;
    setup.mVehicleMod[VM_GEAR_1 + 1].setting = 1;
    setup.mVehicleMod[VM_FINAL_DRIVE].setting = 1;
    // This is 1680 / 360, about 4.667. Reverse with 13:36 then gives about -12.92, and the second
    // gear with 17:33 about 9.06.
    const double finalDrive = (40.0 * 42.0) / (30.0 * 12.0);
    EXPECT_DOUBLE_EQ(finalDrive, setup.GetFinalDriveRatio());
    EXPECT_DOUBLE_EQ(-(36.0 / 13.0) * finalDrive, setup.GetGearRatio(VM_GEAR_REVERSE));
    EXPECT_DOUBLE_EQ((33.0 / 17.0) * finalDrive, setup.GetGearRatio(VM_GEAR_1 + 1));

    // Outside the lists, or a tooth count that is not positive, gives no ratio.
    setup.mVehicleMod[VM_FINAL_DRIVE].setting = 2;
    EXPECT_EQ(0.0, setup.GetFinalDriveRatio());
    // The gear's own pair is valid here, but without a final drive there is no overall ratio
    // either.
    EXPECT_EQ(0.0, setup.GetGearRatio(VM_GEAR_1));
    setup.mVehicleMod[VM_FINAL_DRIVE].setting = 0;
    // A left count of 0 would be the divisor, so the pair is refused and the ratio is 0.0 instead
    // of infinity.
    setup.mGearTable.mGear[0].left = 0;
    EXPECT_EQ(0.0, setup.GetGearRatio(VM_GEAR_REVERSE));
    EXPECT_EQ(0.0, setup.mGearTable.OverallRatio(-1, 0));
    // With two pairs, index 2 is the first past the end; tooth lookups answer 0 there instead of
    // reading beyond the list.
    EXPECT_EQ(0, setup.mGearTable.GearRight(2));
    EXPECT_EQ(0, setup.mGearTable.FinalLeft(-1));
    EXPECT_EQ(43, setup.mGearTable.FinalRight(0));
}

// Counting stops at the first unavailable gear. 0x3E has gears 2 to 6 but not gear 1, giving 0;
// 0x0B has gears 1, 2 and 4, giving 2 rather than 3.
TEST(VehicleSetup, ForwardGearsCountFromTheFirst)
{
    struct Case
    {
        int32_t available; // bits: gear 1 is bit 0
        int32_t count;
    };
    const Case cases[] = {{0x00, 0}, {0x3E, 0}, {0x1F, 5}, {0x7F, 7}, {0x0B, 2}};
    for (const Case& c : cases)
    {
        VehicleSetup setup;
        for (int32_t g = 0; g < 7; ++g)
            setup.mVehicleMod[VM_GEAR_1 + g].avail = (c.available >> g & 1) != 0;
        EXPECT_EQ(c.count, setup.NumForwardGears()) << c.available;
    }
}

// Lines take effect in the order they are read, so a setting is clamped to the range known at that
// moment. A position read ahead of its range becomes 0 and is not recovered when the range
// arrives.
TEST(VehicleSetup, BoundKeywordsReadRangesAndPositions)
{
    VehicleSetup setup;
    KeywordParser parser;
    parser.setContext("GENERAL");
    BindModKeywords(parser, setup.mVehicleMod[VM_FUEL], "FuelRange", "FuelSetting", 1.0);
    // The factor turns degrees into radians for base and step; the count is left unscaled.
    BindModKeywords(parser, setup.mVehicleMod[VM_STEER_LOCK], "SteerLockRange", "SteerLockSetting",
                    std::numbers::pi / 180.0);
    // Without a range keyword only the position is read, so the count has to come from elsewhere.
    BindModKeywords(parser, setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND], nullptr, "FrontTireCompoundSetting",
                    1.0);
    setup.BindBasicKeyword(parser, BMOD_BALANCE, "Balance");
    const std::string text = "[GENERAL]\n"
                             "SteerLockSetting=3\n" // before its range: 0
                             "SteerLockRange=(10,0.5,21.9)\n"
                             "FuelRange=(1.5,0.5,120)\n"
                             "FuelSetting=500\n"
                             "FrontTireCompoundSetting=2\n"
                             "Balance=0.25\n";
    parser.parse(text.data(), static_cast<int32_t>(text.size()), "test.svm");
    const Modification& fuel = setup.mVehicleMod[VM_FUEL];
    EXPECT_EQ(1.5, fuel.base);
    EXPECT_EQ(120, fuel.number);
    // 500 is held to the last of 120 positions.
    EXPECT_EQ(119, fuel.setting);
    const Modification& lock = setup.mVehicleMod[VM_STEER_LOCK];
    EXPECT_DOUBLE_EQ(10.0 * std::numbers::pi / 180.0, lock.base);
    EXPECT_DOUBLE_EQ(0.5 * std::numbers::pi / 180.0, lock.step);
    // The count is read as 21.9 and cut down to a whole number, not rounded up.
    EXPECT_EQ(21, lock.number);
    EXPECT_EQ(0, lock.setting);
    EXPECT_EQ(0, setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting); // no compounds known
    EXPECT_EQ(0.25f, setup.mBasicValue[BMOD_BALANCE]);

    test::BoxProbe probe;
    setup.BindBasicKeyword(parser, BMOD_MAXIMUM, "Extra");
    EXPECT_EQ(test::AssertBoxText("(m >= 0) && (m < BMOD_MAXIMUM)"), probe.LastText());
}

// ReadRange finds the range and the position on one line. A missing range or a negative count
// leaves no positions, so a setting of 45 ends at 0.
TEST(VehicleSetup, RangeFromAnAlreadyReadLine)
{
    struct Case
    {
        const char* line;
        int32_t number;
        int32_t setting;
    };
    const Case cases[] = {
        {"RevLimitRange=(6000,100,30) RevLimitSetting=12", 30, 12},
        {"RevLimitSetting=45", 0, 0},
        {"RevLimitRange=(6000,100,-5)", 0, 0},
    };
    for (const Case& c : cases)
    {
        Modification mod;
        FileLine line;
        std::strcpy(line.mLine, c.line);
        // The line must be split by ProcessStr before ReadRange can look up its keywords.
        line.ProcessStr();
        mod.ReadRange(line, "RevLimitRange", "RevLimitSetting", 2.0 * std::numbers::pi / 60.0);
        EXPECT_EQ(c.number, mod.number) << c.line;
        EXPECT_EQ(c.setting, mod.setting) << c.line;
    }
    Modification mod;
    FileLine line;
    std::strcpy(line.mLine, "RevLimitRange=(6000,100,30)");
    line.ProcessStr();
    mod.ReadRange(line, "RevLimitRange", "RevLimitSetting", 2.0 * std::numbers::pi / 60.0);
    // The factor turns revolutions per minute into radians per second: 6000 becomes about 628.3.
    EXPECT_DOUBLE_EQ(6000.0 * std::numbers::pi / 30.0, mod.base);
}

} // namespace
} // namespace qorv
