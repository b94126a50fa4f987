// The flag marshal: its post in the steward's list by lap distance, idle until its post has a
// flag, the flag's texture frame while it waves, the waving motion of its side of the track.
#include "app/animation/FlagMarshal.h"
#include "app/animation/AnimationLoader.h"
#include "app/race/Steward.h"
#include "app/support/AIWText.h"
#include "app/support/SkinnedActors.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkInstance.h"
#include "support/HVXSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

const std::vector<std::string> kMarshalMotions = {"IDLE.FXM", "WAVE_LEFT.FXM", "WAVE_RIGHT.FXM"};

class FlagMarshalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimationLoader::RegisterSkeleton("MARSHAL.FXA",
                                          []
                                          {
                                              auto man = std::make_unique<AnimationActor>("MARSHAL");
                                              test::GiveSkinnedMesh(*man->AddNode(kRootNodeName, nullptr, {}),
                                                                    *test::MakeHVXMesh({"MARSHAL"}));
                                              return man;
                                          });
        for (const std::string& name : kMarshalMotions)
            AnimationLoader::RegisterMotion(name.c_str(), SkeletalMotion(name, 1.0f));
        // A loop of 100 m radius about the origin, counter-clockwise, from the +x axis.
        test::LoadAIW(test::WaypointBlocks(test::CircleLoop(72, 100.0f)));
    }
    void TearDown() override
    {
        mMarshals.clear();
        gAIDatabase.Post();
    }

    // A marshal at angle (radians round the loop) and radius, loaded with motions.
    FlagMarshal& Marshal(float angle, float radius,
                         const std::vector<std::string>* motions = &kMarshalMotions)
    {
        auto instance = std::make_unique<zelkInstance>("FLAGMARSHAL", 0x10);
        instance->AddMesh(test::MakeHVXMesh({"MARSHAL"}));
        instance->SetPosition(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        mInstances.push_back(std::move(instance));
        mMarshals.push_back(std::make_unique<FlagMarshal>());
        EXPECT_TRUE(mMarshals.back()->Load("MARSHAL.FXA", mInstances.back().get(), motions));
        return *mMarshals.back();
    }
    static const char* Playing(const FlagMarshal& marshal)
    {
        const MotionInstance* current = marshal.mActor->GetMotionSystem().GetCurrent();
        return current != nullptr ? current->mMotion->mName.c_str() : "";
    }

    std::vector<std::unique_ptr<zelkInstance>> mInstances;
    std::vector<std::unique_ptr<FlagMarshal>> mMarshals;
};

TEST_F(FlagMarshalTest, FlagCodesShowTheirFramesAndCodesWithoutOneShowNone)
{
    const int32_t frames[] = {-1, 0, 2, 5, 4, 3, 1, 1, 6};
    for (int32_t code = 0; code <= 8; ++code)
        EXPECT_EQ(frames[code], FlagMarshal::FlagFrame(code)) << code;
    for (const int32_t code : {-1, 9, 63, 1 << 20})
        EXPECT_EQ(-1, FlagMarshal::FlagFrame(code)) << code;
}

TEST_F(FlagMarshalTest, AFlagMakesTheMarshalWaveOnTheNextUpdateAndNoFlagSendsItBackToIdle)
{
    FlagMarshal& marshal = Marshal(0.5f, 110.0f);
    EXPECT_EQ(&marshal.mIdle, marshal.GetState());
    EXPECT_STREQ("IDLE.FXM", Playing(marshal));
    marshal.SetPendingFlag(POST_FLAG_RED);
    marshal.ApplyPendingFlag();
    EXPECT_EQ(POST_FLAG_RED, marshal.GetFlag());
    EXPECT_EQ(&marshal.mIdle, marshal.GetState());
    marshal.Update(0.05f);
    EXPECT_EQ(&marshal.mFlagState, marshal.GetState());
    EXPECT_EQ(5, marshal.mInstance->GetTextureFrame());
    // Outside the loop, right of travel: the waving motion for the right.
    EXPECT_STREQ("WAVE_RIGHT.FXM", Playing(marshal));
    // Flags 6 and 7 show one frame; the new code is kept.
    for (const int32_t code : {6, 7})
    {
        marshal.SetFlag(code);
        marshal.Update(0.05f);
        EXPECT_EQ(1, marshal.mInstance->GetTextureFrame()) << code;
        EXPECT_EQ(code, marshal.mFlagState.mShown);
        EXPECT_EQ(&marshal.mFlagState, marshal.GetState());
    }
    marshal.SetFlag(POST_FLAG_NONE);
    marshal.Update(0.05f);
    EXPECT_EQ(&marshal.mIdle, marshal.GetState());
    EXPECT_STREQ("IDLE.FXM", Playing(marshal));
    // A code outside 0 to 8 while waving is no flag either.
    marshal.SetFlag(POST_FLAG_YELLOW);
    marshal.Update(0.05f);
    EXPECT_EQ(2, marshal.mInstance->GetTextureFrame());
    marshal.SetFlag(40);
    marshal.Update(0.05f);
    EXPECT_EQ(&marshal.mIdle, marshal.GetState());
    // A restart takes the flag away and the marshal is idle at once.
    marshal.SetFlag(POST_FLAG_BLUE);
    marshal.Update(0.05f);
    marshal.Reset();
    EXPECT_EQ(POST_FLAG_NONE, marshal.GetFlag());
    EXPECT_EQ(&marshal.mIdle, marshal.GetState());
}

TEST_F(FlagMarshalTest, AMarshalLeftOfTheTrackWavesWithTheLeftMotionAndAShortListPlaysNothing)
{
    FlagMarshal& inside = Marshal(1.0f, 90.0f);
    inside.SetFlag(POST_FLAG_YELLOW);
    inside.Update(0.05f);
    EXPECT_STREQ("WAVE_LEFT.FXM", Playing(inside));
    const std::vector<std::string> two = {"IDLE.FXM", "WAVE_LEFT.FXM"};
    for (const std::vector<std::string>* motions :
         {&two, static_cast<const std::vector<std::string>*>(nullptr)})
    {
        FlagMarshal& silent = Marshal(2.0f, 110.0f, motions);
        EXPECT_EQ(&silent.mIdle, silent.GetState());
        silent.SetFlag(POST_FLAG_YELLOW);
        silent.Update(0.05f);
        EXPECT_EQ(&silent.mFlagState, silent.GetState());
        EXPECT_EQ(2, silent.mInstance->GetTextureFrame());
        EXPECT_EQ(0, silent.mActor->GetMotionSystem().GetNumEntries());
    }
}

TEST_F(FlagMarshalTest, MarshalsJoinTheStewardsPostsInLapOrderAndAMovedOneIsSortedAgain)
{
    FlagMarshal& far = Marshal(2.0f, 110.0f);
    FlagMarshal& near = Marshal(0.5f, 110.0f);
    FlagMarshal& middle = Marshal(1.0f, 110.0f);
    EXPECT_NEAR(50.0f, near.GetTrackDistance(), 1.0f);
    EXPECT_NEAR(100.0f, middle.GetTrackDistance(), 1.0f);
    EXPECT_NEAR(200.0f, far.GetTrackDistance(), 1.0f);
    ASSERT_EQ(3, gSteward.NumFlagStations());
    EXPECT_EQ(&near, gSteward.GetFlagMarshal(0));
    EXPECT_EQ(&middle, gSteward.GetFlagMarshal(1));
    EXPECT_EQ(&far, gSteward.GetFlagMarshal(2));
    // Moved a third of the loop on, the nearest one comes last.
    near.SetPosition({110.0f * std::cos(2.5f), 0.0f, 110.0f * std::sin(2.5f)}, 0.0f);
    EXPECT_NEAR(250.0f, near.GetTrackDistance(), 1.0f);
    ASSERT_EQ(3, gSteward.NumFlagStations());
    EXPECT_EQ(&middle, gSteward.GetFlagMarshal(0));
    EXPECT_EQ(&far, gSteward.GetFlagMarshal(1));
    EXPECT_EQ(&near, gSteward.GetFlagMarshal(2));
    // Gone, it leaves the list; its actor goes with it.
    const int32_t actors = gAnimMan.NumActors();
    mMarshals.erase(mMarshals.begin() + 1);
    EXPECT_EQ(2, gSteward.NumFlagStations());
    EXPECT_EQ(actors - 1, gAnimMan.NumActors());
}

} // namespace
} // namespace qorv
