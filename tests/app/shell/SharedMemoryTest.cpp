// The telemetry block, under a name of each test's own: the "no data" table after a reset,
// the car on screen's values, the player-only values for another car, and the name gone
// after Close.
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/race/Steward.h"
#include "app/shell/SharedMemory.h"
#include "app/slots/Slot.h"
#include "engine/util/LittleEndian.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

namespace qorv
{
namespace
{

// A name no other test or program uses: the temporary folder's own name is unique.
std::string UniqueName(const test::TempDir& dir)
{
    return "/qvf2-" + std::filesystem::path(dir.Path()).filename().string();
}

class SharedMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mName = UniqueName(mDir);
        mTelemetry.Open(mName);
        ASSERT_TRUE(mTelemetry.IsOpen());
        gSteward.mMaxLaps = 12;
        gGameState.mPhase = GPHASE_GREEN;
        gSimClock.mTime = 250.0;
        Slot& player = gSlots[0];
        player.mVehicle.mEngineSpeed = 700.0f;
        player.mVehicle.mRevLimit = 900.0f;
        player.mVehicle.mFuel = 40.0f;
        player.mVehicle.mGear = 3;
        player.mScore.mLaps = 2;
        player.mScore.mPlace = 2;
        player.mScore.mBest[0] = 95.5f;
        player.mScore.mTimingState = 2;
        player.mScore.mLapStartET = 200.0f;
        player.mScore.mNumStopGos = 1;
        gHDVehicle.mWaterTemp = 363.16;
        gHDVehicle.mOilTemp = 272.16; // exactly -1 degree
        for (HDWheel& wheel : gHDVehicle.mWheel)
            for (double& temp : wheel.mTireSurfaceTemp)
                temp = 353.16;
        gDynMan.SetCurrentSlot(0);
    }
    void TearDown() override
    {
        mTelemetry.Close();
        gSteward.mMaxLaps = INT_MAX;
        gGameState.mPhase = GPHASE_BEFORE;
        gSimClock.mTime = 0.0;
        gHDVehicle.mWaterTemp = 0.0;
        gHDVehicle.mOilTemp = 0.0;
        Slot& player = gSlots[0];
        player.mVehicle.mEngineSpeed = 0.0f;
        player.mVehicle.mGear = 0;
        player.mScore.mBest[0] = -1.0f;
        player.mScore.mTimingState = 0;
        player.mScore.mLapStartET = 0.0f;
        player.mScore.mNumStopGos = 0;
    }

    float F(size_t offset) const { return GetFloat(mTelemetry.Data(), offset); }
    int32_t I(size_t offset) const { return GetInt(mTelemetry.Data(), offset); }

    void ExpectPlayerFieldsEmpty() const
    {
        for (size_t offset : {SharedMemory::kFuelPressure, SharedMemory::kWaterTemp, SharedMemory::kOilTemp,
                              SharedMemory::kOilPressure})
            EXPECT_EQ(F(offset), -1.0f) << offset;
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(F(SharedMemory::kTyreTemps + 4 * i), -1.0f) << i;
        EXPECT_EQ(I(SharedMemory::kStopGos), -1);
    }

    test::TempDir mDir;
    test::RaceField mField{3};
    std::string mName;
    SharedMemory mTelemetry;
};

TEST_F(SharedMemoryTest, AResetBlockHoldsTheNoDataTable)
{
    EXPECT_TRUE(std::filesystem::exists("/dev/shm" + mName));
    for (size_t offset = 0; offset < 24; offset += 4)
        EXPECT_EQ(I(offset), 0);
    for (size_t offset : {SharedMemory::kEngineSpeed, SharedMemory::kRevLimit, SharedMemory::kFuel,
                          SharedMemory::kFuelCapacity, SharedMemory::kBestLap, SharedMemory::kLastLap,
                          SharedMemory::kCurrentLap})
        EXPECT_EQ(F(offset), -1.0f) << offset;
    EXPECT_EQ(F(SharedMemory::kSpeed), 0.0f);
    for (size_t offset : {SharedMemory::kSessionLaps, SharedMemory::kLapsCompleted, SharedMemory::kPlace,
                          SharedMemory::kNumCars})
        EXPECT_EQ(I(offset), -1) << offset;
    EXPECT_EQ(I(SharedMemory::kGear), -2);
    ExpectPlayerFieldsEmpty();
    for (size_t offset = SharedMemory::kPosition; offset < SharedMemory::kSize; offset += 4)
        EXPECT_EQ(F(offset), 0.0f) << offset;

    // After a session the whole block is back at "no data".
    mTelemetry.Update();
    mTelemetry.Reset();
    EXPECT_EQ(I(SharedMemory::kGear), -2);
    ExpectPlayerFieldsEmpty();
}

TEST_F(SharedMemoryTest, ThePlayersCarFillsEveryField)
{
    mTelemetry.Update();
    EXPECT_EQ(F(SharedMemory::kEngineSpeed), 700.0f);
    EXPECT_EQ(F(SharedMemory::kRevLimit), 900.0f);
    EXPECT_EQ(F(SharedMemory::kFuel), 40.0f);
    EXPECT_EQ(I(SharedMemory::kSessionLaps), 12);
    EXPECT_EQ(I(SharedMemory::kLapsCompleted), 2);
    EXPECT_EQ(F(SharedMemory::kBestLap), 95.5f);
    EXPECT_EQ(F(SharedMemory::kCurrentLap), 50.0f);
    EXPECT_EQ(I(SharedMemory::kPlace), 2);
    EXPECT_EQ(I(SharedMemory::kNumCars), 3);
    EXPECT_EQ(I(SharedMemory::kGear), 3);
    EXPECT_NEAR(F(SharedMemory::kWaterTemp), 90.0f, 1e-4f);
    // A player value of exactly -1.0 would read as "no data": it is written as -1.0001.
    EXPECT_EQ(F(SharedMemory::kOilTemp), -1.0001f);
    EXPECT_NEAR(F(SharedMemory::kTyreTemps + 12 * 3 + 8), 80.0f, 1e-4f);
    EXPECT_EQ(I(SharedMemory::kStopGos), 1);

    // A session without a lap limit; the formation lap has no running lap time.
    gSteward.mMaxLaps = INT_MAX;
    gGameState.mPhase = GPHASE_FORMATION;
    mTelemetry.Update();
    EXPECT_EQ(I(SharedMemory::kSessionLaps), -1);
    EXPECT_EQ(F(SharedMemory::kCurrentLap), -1.0f);
}

TEST_F(SharedMemoryTest, AnotherCarOnScreenLeavesThePlayerOnlyFieldsEmpty)
{
    mTelemetry.Update();
    gSlots[2].mVehicle.mGear = 5;
    gSlots[2].mScore.mPlace = 1;
    gDynMan.SetCurrentSlot(2);
    mTelemetry.Update();
    EXPECT_EQ(I(SharedMemory::kGear), 5);
    EXPECT_EQ(I(SharedMemory::kPlace), 1);
    ExpectPlayerFieldsEmpty();
    gSlots[2].mVehicle.mGear = 0;
}

TEST_F(SharedMemoryTest, CloseRemovesTheNameAndABadNameMakesNoBlock)
{
    mTelemetry.Close();
    EXPECT_FALSE(mTelemetry.IsOpen());
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + mName));
    // Without a block every operation does nothing.
    mTelemetry.Update();
    mTelemetry.Reset();
    for (const char* bad : {"qvf2", "/", "/a/b"})
    {
        SharedMemory other;
        other.Open(bad);
        EXPECT_FALSE(other.IsOpen()) << bad;
    }
}

// A second game on the same name goes without telemetry and leaves the first one's block in
// place; a block left by a run that ended without closing is made anew.
TEST_F(SharedMemoryTest, ASecondGameOnTheSameNameLeavesTheFirstBlockAlone)
{
    mTelemetry.Update();
    const int32_t place = I(SharedMemory::kPlace);
    ASSERT_NE(place, -1);
    {
        SharedMemory second;
        testing::internal::CaptureStderr();
        second.Open(mName);
        EXPECT_FALSE(second.IsOpen());
        // Told as a name in use, not as a block that cannot be made.
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is in use by another running game"), std::string::npos);
        second.Close();
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/shm" + mName));
    EXPECT_EQ(I(SharedMemory::kPlace), place);

    mTelemetry.Close();
    const std::string leftover = "/dev/shm" + mName;
    {
        std::FILE* file = std::fopen(leftover.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const std::string bytes(SharedMemory::kSize, '\x55');
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    SharedMemory next;
    next.Open(mName);
    ASSERT_TRUE(next.IsOpen());
    EXPECT_EQ(GetInt(next.Data(), SharedMemory::kPlace), -1);
    next.Close();
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

} // namespace
} // namespace qorv
