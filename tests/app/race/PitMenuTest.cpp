// The pit menu: items needed and stepped, tyre choices of the car's brand, the enables of the
// game database, and the stops planned from the setup's fuel strategy.
#include "app/support/RaceField.h"
#include "app/support/SetupRange.h"

#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireCompound.h"
#include "app/vehicle/VehicleSetup.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Exercises the pit menu of a car's PitModel. SetFromSetup turns a vehicle setup and a tyre brand
// into fuel and tyre items and planned stops; the stepping, planned-fuel and fuel-amount calls
// then change those items within their ranges, and LoadItemEnables switches categories by the game
// database. The cars, the player's options and the database are globals, so the fixture's TearDown
// resets the first car's model, the stint offset and the database.
const char* const kSampleBrand = CHICANE_SOURCE_DIR "/content/GameData/Teams/KVLS_2006/Kestrel.tyr";

class PitMenuTest : public ::testing::Test
{
protected:
    // The tyre tests count on three choices: keeping the tyres, then the brand's two compounds.
    // The setup's compound settings have no entry for keeping, so front 0 and rear 1 become menu
    // settings 1 and 2.
    void SetUp() override
    {
        mBrand.Load(kSampleBrand);
        ASSERT_EQ(mBrand.NumCompounds(), 2);
        // 0..100 litres in steps of 1, starting on 40; stops add 20 litres each.
        test::SetRange(mSetup.mVehicleMod[VM_FUEL], 0.0, 1.0, 101, 40);
        for (int32_t i = 0; i < PitModel::kMaxPlannedStops; ++i)
            test::SetRange(mSetup.mVehicleMod[VM_PITSTOP_1 + i], 0.0, 1.0, 101, 20);
        test::SetRange(mSetup.mVehicleMod[VM_NUM_PITSTOPS], 0.0, 1.0, 9, 2);
        test::SetRange(mSetup.mVehicleMod[VM_FRONT_TIRE_COMPOUND], 0.0, 1.0, 2, 0);
        test::SetRange(mSetup.mVehicleMod[VM_REAR_TIRE_COMPOUND], 0.0, 1.0, 2, 1);
        mSetup.mLapsPerLitre = 2.5;
        gPlrFile.GAMEOPT_race_stint_offset.mValue = 1;
    }
    // A fresh PitModel has lost its owner, so SetOwner must follow the assignment.
    void TearDown() override
    {
        gPlrFile.GAMEOPT_race_stint_offset.mValue = 0;
        gGameDatabase.Clear();
        Pit() = PitModel{};
        Pit().SetOwner(gDynMan.PSlot(0));
    }

    static PitModel& Pit() { return gDynMan.PSlot(0)->mVehicle.mPitModel; }

    test::RaceField mField{2};
    TireBrand mBrand;
    VehicleSetup mSetup;
};

// Unknown, partial, empty and null names fall back to kind 1; hard and slick share kind 2.
TEST(TireCompoundIndexTest, WholeNamesInAnyCaseGiveTheirKinds)
{
    const struct
    {
        const char* name;
        int32_t kind;
    } cases[] = {
        {"Hard Compound", 2},
        {"slick compound", 2},
        {"Medium Compound", 3},
        {"SOFT COMPOUND", 4},
        {"Intermediate Compound", 5},
        {"Wet Compound", 6},
        {"Monsoon Compound", 7},
        // Only the whole name counts.
        {"Slick", 1},
        {"Wet Compound Mk2", 1},
        {"Dry Slick", 1},
        {"", 1},
        {nullptr, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TireCompoundIndex(c.name), c.kind) << (c.name != nullptr ? c.name : "null");
}

// A needed item has two choices, leave or repair; one not needed has a single choice. The setting
// becomes 1 when the item turns from not needed to needed, so a repeated call keeps the driver's
// 0. A category outside the range gives null.
TEST_F(PitMenuTest, ANeededItemKeepsTheChoiceMadeMeanwhileAndNotNeededResetsIt)
{
    PitModel& pit = Pit();
    PitMenuItem* item = pit.SetItemNeeded(true, PMC_AERO);
    ASSERT_EQ(item, &pit.mMod[PMC_AERO]);
    EXPECT_EQ(item->number, 2);
    EXPECT_EQ(item->setting, 1);
    EXPECT_EQ(item->applied, 1);
    // The driver chooses not to repair; the next damage keeps that choice.
    pit.PrevSetting(PMC_AERO);
    EXPECT_EQ(item->setting, 0);
    pit.SetItemNeeded(true, PMC_AERO);
    EXPECT_EQ(item->setting, 0);
    EXPECT_EQ(item->number, 2);
    pit.SetItemNeeded(false, PMC_AERO);
    EXPECT_EQ(item->number, 1);
    EXPECT_EQ(item->setting, 0);
    EXPECT_EQ(item->applied, 0);
    EXPECT_EQ(pit.SetItemNeeded(true, PMC_MAXIMUM), nullptr);
    EXPECT_EQ(pit.SetItemNeeded(true, -1), nullptr);
}

TEST_F(PitMenuTest, FuelStopsAtItsEndsAndTyresWrapBackToKeepingThem)
{
    PitModel& pit = Pit();
    pit.SetFromSetup(mSetup, &mBrand);
    PitMenuItem& fuel = pit.mMod[PMC_FUEL];
    EXPECT_EQ(fuel.number, 101);
    // This is the first planned stop's 20 litres, not the 40 the car starts on.
    EXPECT_EQ(fuel.setting, 20);
    fuel.setting = 100;
    pit.NextSetting(PMC_FUEL);
    EXPECT_EQ(fuel.setting, 100);
    fuel.setting = 0;
    pit.PrevSetting(PMC_FUEL);
    EXPECT_EQ(fuel.setting, 0);

    // Keep, slick, wet: the front starts on the slick, the rear on the wet.
    PitMenuItem& front = pit.mMod[PMC_FRONT_TIRES];
    EXPECT_EQ(front.number, 3);
    EXPECT_EQ(front.setting, 1);
    EXPECT_EQ(pit.mMod[PMC_REAR_TIRES].setting, 2);
    const int32_t expected[] = {2, 0, 1, 2};
    for (int32_t after : expected)
    {
        pit.NextSetting(PMC_FRONT_TIRES);
        EXPECT_EQ(front.setting, after);
    }
    // Three steps back from 2 go to 1, to 0 and round to 2 again.
    pit.PrevSetting(PMC_REAR_TIRES);
    pit.PrevSetting(PMC_REAR_TIRES);
    pit.PrevSetting(PMC_REAR_TIRES);
    EXPECT_EQ(pit.mMod[PMC_REAR_TIRES].setting, 2);
}

TEST_F(PitMenuTest, TyreChoicesAreTheBrandsCompoundsAfterKeepingTheTyres)
{
    PitModel& pit = Pit();
    pit.SetFromSetup(mSetup, &mBrand);
    EXPECT_EQ(pit.GetTireChoice(0), nullptr);
    ASSERT_NE(pit.GetTireChoice(1), nullptr);
    EXPECT_STREQ(pit.GetTireChoice(1)->name.c_str(), "Slick Compound");
    EXPECT_STREQ(pit.GetTireChoice(2)->name.c_str(), "Wet Compound");
    EXPECT_EQ(pit.GetTireChoice(3), nullptr);
    EXPECT_EQ(pit.GetTireChoice(-1), nullptr);
    // Settings 1 and 2 give the kinds of slick and wet, 2 and 6. Keeping the tyres and a setting
    // past the last both give 0, which differs from the 1 of an unknown name.
    const int32_t types[] = {0, 2, 6, 0};
    for (int32_t setting = 0; setting < 4; ++setting)
        EXPECT_EQ(pit.GetTireChoiceType(setting), types[setting]) << setting;
}

// Without a brand the item has one choice, so stepping leads from 0 back to 0.
TEST_F(PitMenuTest, ASetupWithoutATyreBrandKeepsTheTyres)
{
    PitModel& pit = Pit();
    pit.SetFromSetup(mSetup, nullptr);
    for (int32_t category : {PMC_FRONT_TIRES, PMC_REAR_TIRES})
    {
        EXPECT_EQ(pit.mMod[category].number, 1);
        EXPECT_EQ(pit.mMod[category].setting, 0);
        pit.NextSetting(category);
        EXPECT_EQ(pit.mMod[category].setting, 0);
    }
    EXPECT_EQ(pit.GetTireChoice(1), nullptr);
    EXPECT_EQ(pit.GetTireChoiceType(1), 0);
}

TEST_F(PitMenuTest, PlannedStopsFollowTheFuelFigureAndTheStintOffset)
{
    PitModel& pit = Pit();
    pit.SetFromSetup(mSetup, &mBrand);
    EXPECT_EQ(pit.mNumPlannedStops, 2);
    // 40 litres at 2.5 laps a litre, one lap early; then 20 litres more each.
    EXPECT_EQ(pit.mStop[0].mLap, 99);
    // The offset is taken off at both stops: 40 x 2.5 - 1 = 99, then 20 x 2.5 - 1 = 49 laps more,
    // which makes 148.
    EXPECT_EQ(pit.mStop[1].mLap, 99 + 50 - 1);
    EXPECT_EQ(pit.mStop[0].FuelSetting(), 20);

    mSetup.mLapsPerLitre = 0.0;
    pit.SetFromSetup(mSetup, &mBrand);
    // Without a usable fuel figure the stops lie 1024 laps apart, and the entries past the two
    // planned ones are filled as well.
    for (int32_t i = 0; i < PitModel::kMaxPlannedStops; ++i)
        EXPECT_EQ(pit.mStop[i].mLap, 1024 * (i + 1));

    // Absurd figures neither overflow nor plan more than eight stops.
    mSetup.mLapsPerLitre = 1e30;
    mSetup.mVehicleMod[VM_NUM_PITSTOPS].setting = 40;
    // Subtracting INT32_MIN would overflow a 32-bit lap, and so would the laps from 1e30 a litre;
    // the result is held at INT32_MAX.
    gPlrFile.GAMEOPT_race_stint_offset.mValue = INT32_MIN;
    pit.SetFromSetup(mSetup, &mBrand);
    EXPECT_EQ(pit.mNumPlannedStops, PitModel::kMaxPlannedStops);
    for (int32_t i = 0; i < PitModel::kMaxPlannedStops; ++i)
        EXPECT_EQ(pit.mStop[i].mLap, INT32_MAX);
}

// Distance counts both ways: at lap 10 stops on 8 and 12 are both 2 away and the later wins, while
// at lap 9 they are 1 and 3 away and the first wins. From lap INT32_MIN the distances exceed 32
// bits and must not wrap round into near ones.
TEST_F(PitMenuTest, ThePlannedFuelIsTheNearestStopsTheLaterOnATie)
{
    PitModel& pit = Pit();
    pit.SetFromSetup(mSetup, &mBrand);
    const struct
    {
        int32_t lap;
        int32_t firstLap;
        int32_t secondLap;
        int32_t setting;
    } cases[] = {
        {10, 8, 12, 6},                         // equal distances: the later stop
        {9, 8, 12, 5},                          // nearer the first
        {10, 7, 12, 6},                         // nearer the second
        {10, PlannedStop::kCancelled, 300, 30}, // cancelled stops and stops 255 laps away: none
        {400, 10, 50, 30},                      // too far from both
        {INT32_MIN, 10, INT32_MAX, 30},
    };
    for (const auto& c : cases)
    {
        // 30 belongs to neither stop, so finding it afterwards means that no stop was chosen.
        pit.mMod[PMC_FUEL].setting = 30;
        pit.mStop[0] = {c.firstLap, 5};
        pit.mStop[1] = {c.secondLap, 6};
        pit.SelectPlannedFuel(c.lap);
        EXPECT_EQ(pit.mMod[PMC_FUEL].setting, c.setting) << c.lap << " " << c.firstLap << " " << c.secondLap;
    }
    // A stop's fuel setting beyond the fuel item is held within it.
    pit.mStop[0] = {10, 500};
    // The second stop still has the last case's lap, INT32_MAX, so the first is chosen; its 500 is
    // held at 100, the last of 101 settings.
    pit.SelectPlannedFuel(10);
    EXPECT_EQ(pit.mMod[PMC_FUEL].setting, 100);
}

// With steps of 1 from 0, 12.4 litres give setting 12 and 12.6 give 13, while -5 and 1e9 end at
// the two ends of the range.
TEST_F(PitMenuTest, TheFuelAmountRoundsToTheNearestSettingWithinTheRange)
{
    PitModel& pit = Pit();
    pit.SetFromSetup(mSetup, &mBrand);
    const struct
    {
        float litres;
        int32_t setting;
    } cases[] = {{12.4f, 12}, {12.6f, 13}, {-5.0f, 0}, {1e9f, 100}};
    for (const auto& c : cases)
    {
        pit.SetFuelAmount(c.litres);
        EXPECT_EQ(pit.mMod[PMC_FUEL].setting, c.setting) << c.litres;
    }
    // A fuel range without a step keeps its setting.
    pit.mMod[PMC_FUEL].step = 0.0;
    // Litres cannot be counted in steps of 0, so the 100 left by the last case stays.
    pit.SetFuelAmount(50.0f);
    EXPECT_EQ(pit.mMod[PMC_FUEL].setting, 100);
}

// A key counts if it begins with an item's name in either letter case: "Front Tires and more" and
// "brakes" match, "Nonsense" does not. Zero forbids the item and the 7 allows it, which leaves
// three zeros below, for fuel, front tyres and brakes.
TEST_F(PitMenuTest, PitModsEnablesByTheBeginningOfEachName)
{
    test::TempDir dir;
    const std::string path = dir.Write("mods.gdb", "PitMods\n{\n  Fuel = 0\n  Front Tires and more = 0\n"
                                                   "  Nonsense = 0\n  brakes = 0\n  Aero = 7\n}\n");
    ASSERT_TRUE(gGameDatabase.Load(path.c_str(), nullptr));
    PitModel& pit = Pit();
    // Set beforehand to show that loading clears it when the file does not mention it.
    pit.mForceTireChange = 1;
    pit.LoadItemEnables();
    const uint8_t expected[PMC_MAXIMUM] = {1, 1, 0, 0, 1, 1, 1, 1, 1, 0};
    for (int32_t category = 0; category < PMC_MAXIMUM; ++category)
        EXPECT_EQ(pit.mItemEnabled[category], expected[category]) << category;
    EXPECT_EQ(pit.mForceTireChange, 0);

    // Without "PitMods" everything is allowed again, as for a new car.
    gGameDatabase.Clear();
    pit.LoadItemEnables();
    for (uint8_t enabled : pit.mItemEnabled)
        EXPECT_EQ(enabled, 1);
    const PitModel fresh;
    for (uint8_t enabled : fresh.mItemEnabled)
        EXPECT_EQ(enabled, 1);
}

TEST_F(PitMenuTest, TheSampleSeasonAllowsEverythingButTheDriverChange)
{
    ASSERT_TRUE(gGameDatabase.Load(CHICANE_SOURCE_DIR "/content/GameData/SIM_OFFICIAL.gdb", nullptr));
    for (int32_t index = 0; index < 2; ++index)
    {
        // The enables are kept per car, so they are loaded and checked for both.
        PitModel& pit = gDynMan.PSlot(index)->mVehicle.mPitModel;
        pit.LoadItemEnables();
        for (int32_t category = 0; category < PMC_MAXIMUM; ++category)
            EXPECT_EQ(pit.mItemEnabled[category], category == PMC_DRIVER ? 0 : 1) << category;
    }
}

} // namespace
} // namespace qorv
