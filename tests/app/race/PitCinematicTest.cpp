// The player's stop filmed: the pit-side camera for the side of the pits, and the camera the
// player had back when the stop's filming ends.
#include "app/support/CameraFixture.h"

#include "app/camera/CamMan.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/track/AIDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace qorv
{
namespace
{

class PitCinematicTest : public test::CameraFixture
{
protected:
    void TearDown() override
    {
        gSlots[0].mVehicle.mPitModel.Reset();
        gSimClock.mTime = 0.0;
        gAIDatabase.mLeftHandedPits = false;
        gPlrFile.GAMEOPT_locked_pit_cam.Set(0);
        CameraFixture::TearDown();
    }
};

TEST_F(PitCinematicTest, WithoutAScriptTheStopIsFilmedFromThePitSide)
{
    gCamMan.SelectCamera(VCAM_SWINGMAN, 0);
    PitModel pit;
    for (bool left : {true, false})
    {
        gAIDatabase.mLeftHandedPits = left;
        pit.LoadPitStopCinematic();
        EXPECT_EQ(pit.mCinematicOn, 1) << left;
        EXPECT_EQ(gCamMan.GetActiveType(), left ? 10 : 9) << left;
        pit.EndPitStopCinematic();
        EXPECT_EQ(pit.mCinematicOn, 0) << left;
        EXPECT_EQ(gCamMan.GetActiveType(), VCAM_SWINGMAN) << left;
    }

    // A locked pit camera keeps the player's camera; a reset pit model films nothing.
    gPlrFile.GAMEOPT_locked_pit_cam.Set(1);
    pit.LoadPitStopCinematic();
    EXPECT_EQ(gCamMan.GetActiveType(), VCAM_SWINGMAN);
    pit.Reset();
    EXPECT_EQ(pit.mCinematicOn, 0);
}

// The player's stop filmed by its script: the film waits while the player's engine holds the
// fuel back, and a snapshot taken in the stop starts the script again where it was, with the
// service's trigger times.
TEST_F(PitCinematicTest, TheStopsScriptWaitsForTheEngineAndResumesFromASnapshot)
{
    mFolder.Write("GameData/Scripts/pitstop.grd",
                  "Pitstop\n{\n"
                  "  CinematicEvent\n  {\n    Type = CAMERA_ACQUIRE_CONTROL\n    Time = +0\n  }\n"
                  "  CinematicEvent\n  {\n    Type = CAMERA_SELECT\n    Camera = PitWall\n    Time = +0.2\n  }\n"
                  "  CinematicEvent\n  {\n    Type = WAIT\n    Time = +30\n  }\n"
                  "  CinematicEvent\n  {\n    Type = SCRIPT_END\n  }\n}\n");
    gSimClock.mTime = 100.0;
    gSimClock.mFrameStep = 0.1;
    Slot& slot = gSlots[0];
    Vehicle& car = slot.mVehicle;
    PitModel& pit = car.mPitModel;
    const float triggers[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    pit.mCinematic->SetTriggerTimes(4, triggers);
    pit.LoadPitStopCinematic();
    ASSERT_EQ(pit.mCinematic->GetStatus(), CINEMATIC_RUNNING);
    for (int32_t frame = 0; frame < 5; ++frame)
        pit.UpdateCinematic();
    const int32_t index = pit.mCinematic->GetEventIndex();
    EXPECT_GE(index, 2);
    const float filmed = pit.mCinematic->GetTotalTime();

    // The engine runs for 1.5 s of the refuelling: the film's clock goes back with the stop.
    pit.mState = PITSTATE_SERVICE;
    pit.mCarSettled = 1;
    pit.mServiceFlag[PitModel::SERVICE_REFUEL] = 1;
    pit.mFuelTarget = 50.0f;
    pit.mFuelFlowStart = 100.0f;
    pit.mServiceEnd = 130.0f;
    car.mFuel = 20.0f;
    car.mFuelCapacity = 100.0f;
    car.mEngineSpeed = 300.0f;
    pit.UpdateService(101.5f);
    EXPECT_FLOAT_EQ(pit.mCinematic->GetTotalTime(), filmed - 1.5f);
    car.mEngineSpeed = 0.0f;

    auto block = std::make_unique<uint8_t[]>(PitModel::kStateSize);
    pit.SaveState(block.get());
    const char* why = nullptr;
    ASSERT_TRUE(PitModel::CheckState(block.get(), &why)) << why;
    PitModel restored;
    restored.SetOwner(&slot);
    restored.RestoreState(block.get());
    EXPECT_EQ(restored.mCinematicOn, 1);
    EXPECT_EQ(restored.mCinematic->GetStatus(), CINEMATIC_RUNNING);
    EXPECT_EQ(restored.mCinematic->GetEventIndex(), index);
    EXPECT_FLOAT_EQ(restored.mCinematic->GetTotalTime(), filmed - 1.5f);
    ASSERT_EQ(restored.mCinematic->GetTriggerCount(), 4);
    EXPECT_EQ(restored.mCinematic->GetTriggerTime(3), 4.0f);
    restored.mCinematic->Reset();
}

} // namespace
} // namespace qorv
