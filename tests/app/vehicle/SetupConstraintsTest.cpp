/*
 * Checks the rules VehicleSetup applies to its settings: gear order, damper order and the limits
 * of a series. A test gives modifications a range with test::SetRange, runs the rules through
 * SetSettingIndex, SetWheelSettingIndex or a full pass with ApplyConstraints(-1, -1), and reads
 * the resulting positions. The series rules also depend on state outside the setup, the current
 * scene in gSceneList and gGameState.mSession, which SeriesRulesTest prepares and puts back.
 * Settings are positions, not values: a value is the range's start plus position times step.
 */
#include "app/vehicle/VehicleSetup.h"

#include "app/core/GameState.h"
#include "app/player/SceneList.h"
#include "app/support/DataFolderFixture.h"
#include "app/support/SetupRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{
// A gear changed through the setter gives way to its neighbours: gear 2 asked for 4 stops at 3,
// one below gear 3, and gear 2 at 0 beside gear 1 at 0 moves up to 1. In the full pass over {3, 1,
// 2, 2}, gear 1 ends below gear 2's 1 and gear 4 above gear 3's 2.
TEST(SetupConstraints, GearsStayInAscendingOrder)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> before; // forward gears available, from the first
        int32_t changed;             // gear index changed through the setter, -1 for a full pass
        int32_t position;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"gear 2 raised to gear 3", {1, 2, 4}, VM_GEAR_1 + 1, 4, {1, 3, 4}},
        {"gears 1 and 2 both at 0", {0, 0, 5}, VM_GEAR_1 + 1, 0, {0, 1, 5}},
        {"gear 1 raised past gear 2", {1, 2, 4}, VM_GEAR_1, 6, {1, 2, 4}},
        {"full pass over a jumbled set", {3, 1, 2, 2}, -1, 0, {0, 1, 2, 3}},
        {"the top gear stays below the end of the list", {7, 8, 9}, VM_GEAR_1 + 2, 9, {7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        VehicleSetup setup;
        for (size_t g = 0; g < c.before.size(); ++g)
        {
            test::SetRange(setup.mVehicleMod[VM_GEAR_1 + g], 0.0, 1.0, 10, c.before[g]);
            setup.mVehicleMod[VM_GEAR_1 + g].avail = true;
        }
        if (c.changed < 0)
            setup.ApplyConstraints(-1, -1);
        else
            setup.SetSettingIndex(c.changed, c.position);
        for (size_t g = 0; g < c.after.size(); ++g)
            EXPECT_EQ(c.after[g], setup.mVehicleMod[VM_GEAR_1 + g].setting) << c.what << ", gear " << g + 1;
    }
}

TEST(SetupConstraints, AGearWithoutPositionsStaysAtZero)
{
    VehicleSetup setup;
    test::SetRange(setup.mVehicleMod[VM_GEAR_1], 0.0, 1.0, 10, 4);
    setup.mVehicleMod[VM_GEAR_1].avail = true;
    setup.mVehicleMod[VM_GEAR_1 + 1].avail = true; // no range: no ratio list was read
    // Gear 1 at 4 would ask for at least 5 from gear 2, but a gear without a range has no position
    // to move to.
    setup.ApplyConstraints(-1, -1);
    EXPECT_EQ(0, setup.mVehicleMod[VM_GEAR_1 + 1].setting);
}

TEST(SetupConstraints, FastDampersStayAtOrBelowTheSlowOnes)
{
    struct Case
    {
        const char* what;
        bool wheel;   // a wheel pair (front left bump) or the front third spring's bump
        int32_t slow; // positions before
        int32_t fast;
        int32_t slowNumber;
        bool changeSlow;  // which one the setter changes
        int32_t position; // to this position
        int32_t slowAfter;
        int32_t fastAfter;
    };
    // The setting just changed wins and the other follows: slow lowered to 3 pulls fast from 6 to
    // 3, fast raised to 8 lifts slow from 3 to 8. In the last case slow has five positions and is
    // already at the last, 4, so it cannot follow, and fast keeps the 9 it was given.
    const Case cases[] = {
        {"wheel slow lowered below fast: fast follows", true, 6, 6, 10, true, 3, 3, 3},
        {"third spring slow lowered below fast: fast follows", false, 6, 5, 10, true, 2, 2, 2},
        {"wheel fast raised above slow: slow follows", true, 3, 3, 10, false, 8, 8, 8},
        {"third spring fast raised above slow: slow follows", false, 3, 3, 10, false, 7, 7, 7},
        {"slow at the end of its range: both stay", true, 4, 2, 5, false, 9, 4, 9},
    };
    for (const Case& c : cases)
    {
        VehicleSetup setup;
        setup.mSymmetric = false;
        Modification& slow =
            c.wheel ? setup.mWheelMod[W_FL][WM_SLOW_BUMP] : setup.mVehicleMod[VM_FRONT3RD_SLOW_BUMP];
        Modification& fast =
            c.wheel ? setup.mWheelMod[W_FL][WM_FAST_BUMP] : setup.mVehicleMod[VM_FRONT3RD_FAST_BUMP];
        test::SetRange(slow, 1000.0, 500.0, c.slowNumber, c.slow);
        test::SetRange(fast, 1000.0, 500.0, 10, c.fast);
        if (c.wheel)
            setup.SetWheelSettingIndex(W_FL, c.changeSlow ? WM_SLOW_BUMP : WM_FAST_BUMP, c.position);
        else
            setup.SetSettingIndex(c.changeSlow ? VM_FRONT3RD_SLOW_BUMP : VM_FRONT3RD_FAST_BUMP, c.position);
        EXPECT_EQ(c.slowAfter, slow.setting) << c.what;
        EXPECT_EQ(c.fastAfter, fast.setting) << c.what;
    }
}

TEST(SetupConstraints, SlowToFastDampersCopyTheSlowPosition)
{
    VehicleSetup setup;
    // With this on, a full pass sets fast to slow's position where both have the same count: the
    // rebound pair has 10 and 10, so 1 becomes 4. The third spring has 10 against 8, so its fast
    // damper keeps 7 even though slow is at 2.
    setup.mApplySlowToFastDampers = true;
    setup.mCustom = false;
    test::SetRange(setup.mWheelMod[W_RL][WM_SLOW_REBOUND], 1000.0, 500.0, 10, 4);
    test::SetRange(setup.mWheelMod[W_RL][WM_FAST_REBOUND], 1000.0, 500.0, 10, 1);
    test::SetRange(setup.mVehicleMod[VM_REAR3RD_SLOW_BUMP], 1000.0, 500.0, 10, 2);
    test::SetRange(setup.mVehicleMod[VM_REAR3RD_FAST_BUMP], 1000.0, 500.0, 8, 7); // other count: kept
    setup.ApplyConstraints(-1, -1);
    EXPECT_EQ(4, setup.mWheelMod[W_RL][WM_FAST_REBOUND].setting);
    EXPECT_EQ(7, setup.mVehicleMod[VM_REAR3RD_FAST_BUMP].setting);
    EXPECT_TRUE(setup.mCustom);
    EXPECT_TRUE(setup.mChanged);
}

// A current scene whose season-race entry holds the given lines.
class SeriesRulesTest : public test::DataFolderFixture
{
protected:
    // The session and the scene list are globals that outlive a test, so the session is saved here
    // and the list emptied.
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        mSession = gGameState.mSession;
        gSceneList.Clear();
    }
    void TearDown() override
    {
        gSceneList.Clear();
        gGameState.mSession = mSession;
        DataFolderFixture::TearDown();
    }

    // body must end with a newline, since the closing brace is appended straight after it. The
    // scene added here is the one at index 0 because SetUp emptied the list.
    void UseRaceEntry(const std::string& body)
    {
        Write("Locations/Rules/Rules.gdb", "Rules\n{\n" + body + "}\n");
        std::string path = Write("Locations/Rules/Rules.trk", "// scene\n");
        // AddScene is given a writable buffer, so the path is copied out of the string and its
        // terminator added by hand.
        std::vector<char> text(path.begin(), path.end());
        text.push_back('\0');
        gSceneList.AddScene(text.data());
        gSceneList.SetCurrent(0);
    }

    // Series rules on, rear wing 0..10 degrees, fuel 0..120 litres, ride heights from 0.10 m
    // in steps of 5 mm with the rears at 0.14 m, springs from 50 kN/m in steps of 5 kN/m.
    static VehicleSetup RulesSetup()
    {
        VehicleSetup setup;
        setup.mRules = 1;
        test::SetRange(setup.mVehicleMod[VM_REAR_WING], 0.0, 1.0, 11, 2);
        test::SetRange(setup.mVehicleMod[VM_FUEL], 0.0, 1.0, 121, 10);
        test::SetRange(setup.mVehicleMod[VM_CG_REAR], 0.40, 0.01, 20, 15);
        test::SetRange(setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND], 0.0, 1.0, 2, 1);
        test::SetRange(setup.mVehicleMod[VM_REAR_TIRE_COMPOUND], 0.0, 1.0, 2, 1);
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            test::SetRange(setup.mWheelMod[w][WM_RIDE_HEIGHT], 0.10, 0.005, 20, w >= W_RL ? 8 : 4);
            test::SetRange(setup.mWheelMod[w][WM_SPRING], 50000.0, 5000.0, 10, 1);
        }
        return setup;
    }

    int32_t mSession = 0;
};

// One position is one degree here, so limits of 5 and 8 leave just 6 and 7: a request for 2 ends
// at 6 and one for 10 at 7.
TEST_F(SeriesRulesTest, RearWingLimitsExcludeTheLimitsThemselves)
{
    UseRaceEntry("MinRearSpoilerAngle = 5\nMaxRearSpoilerAngle = 8\n");
    VehicleSetup setup = RulesSetup();
    setup.SetSettingIndex(VM_REAR_WING, 2);
    EXPECT_EQ(6, setup.mVehicleMod[VM_REAR_WING].setting);
    setup.SetSettingIndex(VM_REAR_WING, 10);
    EXPECT_EQ(7, setup.mVehicleMod[VM_REAR_WING].setting);
}

TEST_F(SeriesRulesTest, FuelCapacityCutsTheRangeAndFillsTheTankOutsideTheTestDay)
{
    UseRaceEntry("MaxFuelCapacity = 100\n");
    gGameState.mSession = GSESS_PRACTICE1;
    VehicleSetup setup = RulesSetup();
    setup.SetSettingIndex(VM_FUEL, 10);
    // The count falls from 121 to 100, which cuts off 100 litres itself. The request for 10 is
    // overridden, because outside the test day the tank is filled to the last position.
    EXPECT_EQ(100, setup.mVehicleMod[VM_FUEL].number); // 0..99 litres
    EXPECT_EQ(99, setup.mVehicleMod[VM_FUEL].setting);

    gGameState.mSession = GSESS_TESTDAY;
    // Starts from a new setup because the fuel range of the first has already been cut to 100
    // positions.
    setup = RulesSetup();
    setup.SetSettingIndex(VM_FUEL, 110);
    EXPECT_EQ(100, setup.mVehicleMod[VM_FUEL].number);
    EXPECT_EQ(99, setup.mVehicleMod[VM_FUEL].setting);
    setup.SetSettingIndex(VM_FUEL, 10);
    EXPECT_EQ(10, setup.mVehicleMod[VM_FUEL].setting);
}

TEST_F(SeriesRulesTest, WithoutACapacityTheTankIsStillFilledOutsideTheTestDay)
{
    UseRaceEntry("MinRearSpring = 60000\nMaxRearWeight = 0.5\n");
    gGameState.mSession = GSESS_RACE1;
    VehicleSetup setup = RulesSetup();
    setup.ApplyConstraints(-1, -1);
    EXPECT_EQ(121, setup.mVehicleMod[VM_FUEL].number);
    EXPECT_EQ(120, setup.mVehicleMod[VM_FUEL].setting);
    // These limits exclude themselves too: spring position 2 is exactly 60 kN/m and weight
    // position 10 exactly 0.50, so 3 and 9 are the nearest allowed. The front spring stays at 1,
    // since the limit is for the rear.
    EXPECT_EQ(3, setup.mWheelMod[W_RL][WM_SPRING].setting); // above 60 kN/m: 65
    EXPECT_EQ(3, setup.mWheelMod[W_RR][WM_SPRING].setting);
    EXPECT_EQ(1, setup.mWheelMod[W_FL][WM_SPRING].setting);
    EXPECT_EQ(9, setup.mVehicleMod[VM_CG_REAR].setting); // below 0.5: 0.49
}

TEST_F(SeriesRulesTest, RoadCourseRaisesTheHigherRearCornerAndKeepsTheCarInOnePlane)
{
    UseRaceEntry("Track Type = road course\n");
    VehicleSetup setup = RulesSetup();
    // Front left is already at 4, so this call moves nothing itself and serves to run the rules.
    setup.SetWheelSettingIndex(W_FL, WM_RIDE_HEIGHT, 4);
    // The rears were equal: the rear-right rises to 0.155 m, the first position at or above
    // 0.1523746 m; the front-right aims at 0.12 - 0.14 + 0.155.
    EXPECT_EQ(8, setup.mWheelMod[W_RL][WM_RIDE_HEIGHT].setting);
    EXPECT_EQ(11, setup.mWheelMod[W_RR][WM_RIDE_HEIGHT].setting);
    EXPECT_EQ(7, setup.mWheelMod[W_FR][WM_RIDE_HEIGHT].setting);
    // Compounds are free on a road course.
    setup.SetSettingIndex(VM_FRONT_TIRE_COMPOUND, 1);
    EXPECT_EQ(1, setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting);

    setup = RulesSetup();
    // Rear left at 9 is 0.145 m against 0.14 m on the right, so this time the left is the higher
    // corner and rises to 11, which is 0.155 m, while the right stays at 8.
    setup.mWheelMod[W_RL][WM_RIDE_HEIGHT].setting = 9;
    setup.ApplyConstraints(-1, -1);
    EXPECT_EQ(11, setup.mWheelMod[W_RL][WM_RIDE_HEIGHT].setting);
    EXPECT_EQ(8, setup.mWheelMod[W_RR][WM_RIDE_HEIGHT].setting);
}

TEST_F(SeriesRulesTest, OtherCoursesRaiseTheRearRightAndResetTheCompounds)
{
    UseRaceEntry("Track Type = Oval\n");
    VehicleSetup setup = RulesSetup();
    setup.SetSettingIndex(VM_REAR_TIRE_COMPOUND, 1);
    EXPECT_EQ(0, setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting);
    EXPECT_EQ(0, setup.mVehicleMod[VM_REAR_TIRE_COMPOUND].setting);
    setup.ApplyConstraints(-1, -1);
    EXPECT_EQ(8, setup.mWheelMod[W_RL][WM_RIDE_HEIGHT].setting);
    EXPECT_EQ(11, setup.mWheelMod[W_RR][WM_RIDE_HEIGHT].setting);
}

TEST_F(SeriesRulesTest, RulesOffAppliesNone)
{
    UseRaceEntry(
        "MinRearSpoilerAngle = 5\nMaxFuelCapacity = 100\nTrack Type = Oval\nMinRearSpring = 60000\n");
    gGameState.mSession = GSESS_RACE1;
    VehicleSetup setup = RulesSetup();
    setup.mRules = 0;
    // With the rules on, this entry and session would raise the wing from 2 to 6, fill the tank to
    // 99 and move the rear springs to 3. With mRules at 0 the starting positions of RulesSetup
    // must come through untouched.
    setup.ApplyConstraints(-1, -1);
    EXPECT_EQ(2, setup.mVehicleMod[VM_REAR_WING].setting);
    EXPECT_EQ(121, setup.mVehicleMod[VM_FUEL].number);
    EXPECT_EQ(10, setup.mVehicleMod[VM_FUEL].setting);
    EXPECT_EQ(1, setup.mVehicleMod[VM_FRONT_TIRE_COMPOUND].setting);
    EXPECT_EQ(8, setup.mWheelMod[W_RR][WM_RIDE_HEIGHT].setting);
    EXPECT_EQ(4, setup.mWheelMod[W_FR][WM_RIDE_HEIGHT].setting);
    EXPECT_EQ(1, setup.mWheelMod[W_RL][WM_SPRING].setting);
}

} // namespace
} // namespace qorv
