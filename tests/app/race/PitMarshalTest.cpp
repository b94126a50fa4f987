// The pit marshal: where it stands beside the player's garage, and its waiting, arrival and
// waiting again as the player's car stops at its garage spot and its pit state returns.
#include "app/race/PitMarshal.h"
#include "app/animation/AnimationLoader.h"
#include "app/core/GameState.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/SkinnedActors.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/graphics/zelkInstance.h"
#include "support/HVXSamples.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qorv;

namespace
{

const std::vector<std::string> kMarshalMotions = {"WAIT.FXM", "ARRIVE_L.FXM", "ARRIVE_R.FXM"};

class PitMarshalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimationLoader::RegisterSkeleton("PITMARSHALL.ANI",
                                          []
                                          {
                                              auto man = std::make_unique<AnimationActor>("MARSHAL");
                                              test::GiveSkinnedMesh(*man->AddNode("Bip01", nullptr, {}),
                                                                    *test::MakeHVXMesh({"MARSHAL"}));
                                              return man;
                                          });
        for (const std::string& name : kMarshalMotions)
            AnimationLoader::RegisterMotion(name.c_str(), SkeletalMotion(name, 1.0f));
        mInstance.AddMesh(test::MakeHVXMesh({"MARSHAL"}));
        gDynMan.SetNumVehicles(1);
        mCar = gDynMan.PSlot(0);
        mCar->mVehicle.SetControl(CONTROL_PLAYER, false);
    }
    void TearDown() override
    {
        mCar->mVehicle.mPitModel = PitModel{};
        gDynMan.mLocalPlayer = true;
        gAIDatabase.Post();
    }

    // A pit lane of two waypoints 5 m to the right of the garage spot at the origin.
    void AddPitLane()
    {
        gAIDatabase.mWaypoints = std::make_unique<Waypoint[]>(2);
        gAIDatabase.mNumWaypoints = 2;
        Waypoint* w = gAIDatabase.mWaypoints.get();
        for (int i = 0; i < 2; ++i)
        {
            w[i].mBranchID = BID_PIT;
            w[i].mPos = {5.0f, 0.0f, 10.0f * static_cast<float>(i)};
            w[i].mPathPoint = w[i].mPos;
            w[i].mPerp = {1.0f, 0.0f, 0.0f};
        }
        w[0].next = &w[1];
    }

    bool Shown() const { return mInstance.IsVisible(); }

    Slot* mCar = nullptr;
    zelkInstance mInstance{"PITMARSHAL", 0x10};
    PitMarshal mMarshal;
};

TEST_F(PitMarshalTest, WithoutAPlayersSlotItWaitsShown)
{
    gDynMan.mLocalPlayer = false;
    ASSERT_TRUE(mMarshal.Load("PitMarshall.ani", &mInstance, &kMarshalMotions));
    EXPECT_EQ(mMarshal.mSlot, nullptr);
    mCar->mVehicle.mPitModel.mState = PITSTATE_LEAVING;
    mMarshal.Update(0.1f);
    EXPECT_FALSE(mMarshal.mArrived);
    EXPECT_TRUE(Shown());
    EXPECT_FALSE(mMarshal.Load("NOBODY.ANI", &mInstance, &kMarshalMotions));
}

TEST_F(PitMarshalTest, WithoutAPitLaneItStaysHiddenWhereItIs)
{
    ASSERT_TRUE(mMarshal.Load("PitMarshall.ani", &mInstance, &kMarshalMotions));
    mMarshal.PlaceAtBox();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(mMarshal.GetPosition().x, 0.0f);
    EXPECT_EQ(mMarshal.GetPosition().z, 0.0f);
}

TEST_F(PitMarshalTest, ItStandsBesideTheGarageAndGreetsTheCarStoppedThere)
{
    AddPitLane();
    ASSERT_TRUE(mMarshal.Load("PitMarshall.ani", &mInstance, &kMarshalMotions));
    // 1.5 m along the lane, 4 m across towards it, facing the garage.
    EXPECT_FLOAT_EQ(mMarshal.GetPosition().x, -4.0f);
    EXPECT_FLOAT_EQ(mMarshal.GetPosition().z, 1.5f);
    EXPECT_FLOAT_EQ(mMarshal.GetHeading(), 3.1415927f);
    EXPECT_TRUE(Shown());

    // Pit state 4 but 3 m from the garage spot: nothing.
    PitModel& pit = mCar->mVehicle.mPitModel;
    pit.mState = PITSTATE_LEAVING;
    mCar->mVehicle.mPosition = {0.0f, 0.0f, 3.0f};
    mMarshal.Update(0.1f);
    EXPECT_FALSE(mMarshal.mArrived);
    EXPECT_TRUE(Shown());

    // At the spot: the arrival, out of sight outside the menus, until the pit state is none.
    mCar->mVehicle.mPosition = {0.0f, 0.0f, 1.0f};
    mMarshal.Update(0.1f);
    EXPECT_TRUE(mMarshal.mArrived);
    EXPECT_FALSE(Shown());
    mMarshal.Update(0.1f);
    EXPECT_FALSE(Shown());
    pit.mState = PITSTATE_NONE;
    mMarshal.Update(0.1f);
    EXPECT_FALSE(mMarshal.mArrived);
    EXPECT_TRUE(Shown());
}

} // namespace
