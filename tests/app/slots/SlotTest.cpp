/*
 * Checks how a slot is filled, emptied and switched, mostly by calling one method and reading back
 * the fields it changes. The fixture's tests share slot 5 of the global slot table: they write a
 * car or driver database to files, load it into the global vehicle list or game database, and let
 * the slot draw on it. The plain tests use other slots and undo by hand much of what they change,
 * as these globals outlive each test. Bad input is checked through a probe that catches the
 * reported message, together with the fields that must stay as they were.
 */
#include "app/support/RaceField.h"
#include "app/support/VehicleFixture.h"

#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>

using namespace qorv;

namespace
{

class SlotTest : public test::VehicleFixture
{
protected:
    // The vehicle list and slot 5 are global, so both are emptied here, before the base class
    // takes down its own set-up.
    void TearDown() override
    {
        gVehMan.LoadVehicles(nullptr, 0);
        gSlots[5].Clear();
        VehicleFixture::TearDown();
    }
    // Writes one car file with the given body and makes it the whole vehicle list, so the car has
    // index 0. A failed assertion here leaves only this helper, and the calling test runs on.
    void LoadCar(const std::string& body)
    {
        const std::string path = WriteCar("Car.car", body);
        // The array borrows the characters of path, which therefore has to live until the load is
        // done.
        const char* paths[] = {path.c_str()};
        ASSERT_EQ(gVehMan.LoadVehicles(paths, 1), 1);
    }
};

TEST_F(SlotTest, ClearEmptiesTheCarAndLeavesCollisionsActiveAndMoving)
{
    Slot& slot = gSlots[5];
    slot.SetDriverName(0, "Ann Example", false);
    slot.mGarageIndex = 3;
    slot.mNumber = 12;
    // Zeroed first, so that the flags found afterwards can only have been set by Clear.
    slot.mSlotFlags = 0;
    slot.mNumDrivers = 2;
    slot.Clear();
    EXPECT_EQ(slot.mSlotFlags, SLOTFLAG_COLLISIONS | SLOTFLAG_ACTIVE | SLOTFLAG_MOVING);
    // The plain number pins the bit values as well as the names: 8 + 2 + 1.
    EXPECT_EQ(slot.mSlotFlags, 11u);
    EXPECT_STREQ(slot.mDriverInfo[0].mName, "");
    EXPECT_EQ(slot.mGarageIndex, -1);
    EXPECT_EQ(slot.mNumber, -1);
    EXPECT_EQ(slot.mLastLocRefreshTime, -FLT_MAX);
    // The driver count and the slot ID are the loader's.
    EXPECT_EQ(slot.mNumDrivers, 2);
    EXPECT_EQ(slot.ID(), 5);
    // Put back by hand, as the Clear in TearDown would leave the count at 2 for later tests.
    slot.mNumDrivers = 1;
}

TEST_F(SlotTest, AbbreviationsFromTheDatabaseOrTheName)
{
    Write("Drivers.gdb", "Max Power\n{\nAbbreviation = POWER MAX THE FIRST\n}\n");
    ASSERT_TRUE(gGameDatabase.Load((Season() + "Drivers.gdb").c_str(), nullptr));
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Each result is cut at 13 characters. A name with a blank gives its first letter, a blank and
    // up to eleven more, so "Ann Van Der Berg" loses its last letter; a name without one is just
    // cut. An abbreviation in the database wins over both but is cut alike.
    const Case cases[] = {
        {"John Smith", "J Smith"},
        // Only eleven characters follow the first blank.
        {"Anna Abcdefghijklmnop", "A Abcdefghijk"},
        {"Ann Van Der Berg", "A Van Der Ber"},
        {"Singlenameabcdefgh", "Singlenameabc"},
        {"Max Power", "POWER MAX THE"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        char out[16] = "unchanged";
        Slot::BuildAbbreviation(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
    // A null name leaves the buffer untouched, unlike the empty name above, which empties it.
    char out[16] = "unchanged";
    Slot::BuildAbbreviation(nullptr, out, sizeof out);
    EXPECT_STREQ(out, "unchanged");
}

TEST_F(SlotTest, DriverNamesTakeTheirNationalityFromTheDatabase)
{
    Write("Drivers.gdb", "Ann Example\n{\nNationality = Norway\n}\n");
    ASSERT_TRUE(gGameDatabase.Load((Season() + "Drivers.gdb").c_str(), nullptr));
    Slot& slot = gSlots[5];
    slot.SetDriverName(1, "Ann Example", true);
    EXPECT_STREQ(slot.mDriverInfo[1].mNationality, "Norway");
    EXPECT_STREQ(slot.mDriverInfo[1].mAbbreviation, "A Example");
    // A name the database lacks has to wipe the nationality of the driver before, or Bob would be
    // shown as Norwegian.
    slot.SetDriverName(1, "Bob Unknown", true);
    EXPECT_STREQ(slot.mDriverInfo[1].mNationality, "");

    // A name longer than the field keeps its first 63 characters.
    const std::string longName(80, 'n');
    slot.SetDriverName(0, longName.c_str(), false);
    EXPECT_EQ(std::string(slot.mDriverInfo[0].mName), longName.substr(0, 63));
}

TEST_F(SlotTest, VehicleDataComeFromTheVehicleList)
{
    LoadCar("Number=34\nTeam=\"Aurel Works\"\nDriver=\"John Smith\"\nDescription=\"Aurel 12\"\n");
    Slot& slot = gSlots[5];
    slot.SetVehicleData(0);
    EXPECT_STREQ(slot.mVehicleName, "Aurel 12");
    EXPECT_STREQ(slot.mTeamName, "Aurel Works");
    EXPECT_STREQ(slot.mNumberText, "34");
    EXPECT_EQ(slot.mNumber, 34);
    EXPECT_EQ(slot.mVehicleIndex, 0);
    EXPECT_STREQ(slot.mDriverInfo[0].mName, "John Smith");
    EXPECT_STREQ(slot.mDriverInfo[0].mAbbreviation, "J Smith");
    EXPECT_STREQ(slot.GetUnpathedVehicleFile(), "Car.car");
    // The slot keeps the file with its folder; GetUnpathedVehicleFile gives the bare name.
    EXPECT_EQ(std::string(slot.mVehicleFile), TeamFolder() + "Car.car");
}

TEST_F(SlotTest, AVehicleFileNameThatDoesNotFitLeavesTheSlotWithoutOne)
{
    LoadCar("");
    // Lengthened in the loaded list, so no file of that name is needed: 6 + 130 + 4 makes 140
    // characters.
    gVehMan.GetVehicle(0)->mFilePath.Assign(("Teams\\" + std::string(130, 'x') + ".car").c_str());
    test::BoxProbe probe;
    Slot& slot = gSlots[5];
    slot.SetVehicleData(0);
    EXPECT_NE(probe.LastText().find("vehicle file name too large"), std::string::npos);
    EXPECT_STREQ(slot.mVehicleFile, "");
}

TEST_F(SlotTest, AVehicleIndexOutsideTheListIsReportedAndChangesNothing)
{
    LoadCar("Description=\"Aurel 12\"\n");
    test::BoxProbe probe;
    Slot& slot = gSlots[5];
    // With one car in the list, 1 is the first index past the end and -1 lies just below the
    // start.
    slot.SetVehicleData(1);
    slot.SetVehicleData(-1);
    EXPECT_EQ(probe.Count(), 2u);
    EXPECT_STREQ(slot.mVehicleName, "");
}

TEST(SlotFlagsTest, ActiveAndMovingSwitchTheirBitsAndTheCar)
{
    test::RaceField field(2);
    Slot& slot = *gDynMan.PSlot(1);
    gGameState.SetState(GSTATE_DYN);
    // An active car, whatever an earlier test left.
    slot.SetActive(true);
    // The sounds already inside, where the hidden car's view puts them: only the slot stops
    // them.
    slot.mVehicle.mSound.SetInside();
    // Stops are counted from here, so only the difference matters.
    const int32_t stops = slot.mVehicle.mSound.mStops;
    slot.SetActive(false);
    EXPECT_EQ(slot.mSlotFlags & (SLOTFLAG_ACTIVE | SLOTFLAG_ACTIVE_PAIR), 0u);
    EXPECT_EQ(slot.mVehicle.mGraphics.mViewMode, VehGraphics::kViewHidden);
    EXPECT_EQ(slot.mVehicle.mSound.mStops, stops + 1);
    // An inactive car does not stop its sounds again.
    slot.SetActive(false);
    EXPECT_EQ(slot.mVehicle.mSound.mStops, stops + 1);
    slot.SetActive(true);
    EXPECT_EQ(slot.mSlotFlags & (SLOTFLAG_ACTIVE | SLOTFLAG_ACTIVE_PAIR),
              SLOTFLAG_ACTIVE | SLOTFLAG_ACTIVE_PAIR);
    EXPECT_EQ(slot.mVehicle.mGraphics.mViewMode, 0);

    // A speed other than zero, so that the check below shows SetMoving(false) halting the car.
    slot.mVehicle.mVelocity = {1.0f, 2.0f, 3.0f};
    slot.SetMoving(false);
    EXPECT_EQ(slot.mSlotFlags & SLOTFLAG_MOVING, 0u);
    EXPECT_TRUE(slot.mVehicle.mVelocity.IsZero());
    slot.SetMoving(true);
    slot.RefreshNetFlag(false);
    // The whole word is compared, so the collisions bit must be off after RefreshNetFlag(false).
    EXPECT_EQ(slot.mSlotFlags,
              static_cast<uint32_t>(SLOTFLAG_ACTIVE | SLOTFLAG_ACTIVE_PAIR | SLOTFLAG_MOVING));
    slot.RefreshNetFlag(true);
    gGameState.SetState(GSTATE_SETUP);
    slot.mVehicle.mSound.mStops = 0;
}

TEST(SlotDriverTest, CurrentDriverOutsideTheTwoIsReportedAndIgnored)
{
    Slot& slot = gSlots[7];
    const int32_t drivers = slot.mNumDrivers;
    slot.mNumDrivers = 2;
    slot.SetCurrentDriver(1);
    EXPECT_EQ(slot.mCurrentDriver, 1);
    // The pit model's driver entry has to follow the slot's current driver.
    EXPECT_EQ(slot.mVehicle.mPitModel.mMod[PMC_DRIVER].applied, 1);
    test::BoxProbe probe;
    slot.SetCurrentDriver(2);
    slot.SetCurrentDriver(-7);
    EXPECT_EQ(probe.Count(), 2u);
    EXPECT_EQ(slot.mCurrentDriver, 1);
    // An index out of range falls back to the first driver's entry, so the reference returned is
    // valid.
    EXPECT_EQ(&slot.GetDriverInfo(5), &slot.mDriverInfo[0]);
    // Back to driver 0 before the count is restored, since a count of 1 would not cover driver 1.
    slot.SetCurrentDriver(0);
    slot.mNumDrivers = drivers;
}

TEST(SlotViewTest, TheViewedCarIsDrawnAsTheCameraSaysAndOthersFromOutside)
{
    gPlrFile.GRAPHIC_starting_view.Set(2); // from the nose: the viewed car is not drawn
    gCamMan.SelectPreferredCamera();
    // The camera and the viewed slot are settled before either car is activated, so both view
    // modes can be worked out from them.
    gDynMan.SetCurrentSlot(2);
    gSlots[2].SetActive(true);
    gSlots[3].SetActive(true);
    EXPECT_EQ(gSlots[2].mVehicle.mGraphics.mViewMode, 3);
    EXPECT_EQ(gSlots[3].mVehicle.mGraphics.mViewMode, 0);
    gDynMan.SetCurrentSlot(0);
}

} // namespace
