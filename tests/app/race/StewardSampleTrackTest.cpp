// The sample circuit's race-control furniture as the tests lay it out: the timing lines, two
// corner polygons, the three lights and a dozen marshal posts, all found by the steward.
#include "app/support/SampleTrackRace.h"
#include "app/support/TimingLines.h"

#include "app/race/Steward.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkScene.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class StewardSampleTrackTest : public ::testing::Test
{
protected:
    void SetUp() override { test::LoadSampleCircuit(); }
    void TearDown() override
    {
        gSteward.FindTriggerPolygons(nullptr);
        test::UnloadSampleCircuit();
    }

    zelkScene mScene;
};

TEST_F(StewardSampleTrackTest, TheStewardFindsTheSampleLinesCornersLightsAndPosts)
{
    test::AddSampleTimingLines(mScene);
    test::AddSampleCornerPolygons(mScene);
    test::AddSampleLights(mScene);
    gSteward.FindTriggerPolygons(&mScene);
    for (zelkInstance* polygon : gSteward.mTriggerPolys)
        EXPECT_NE(polygon, nullptr);
    for (int32_t i = 0; i < Steward::kNumCornerPolys; ++i)
        EXPECT_EQ(gSteward.mCornerPolys[i] != nullptr, i == 0 || i == 6) << i;

    gSteward.FindLights(&mScene);
    EXPECT_NE(gSteward.mStartLights.Lit(), nullptr);
    EXPECT_NE(gSteward.mPitEnterLightPair.Lit(), nullptr);
    ASSERT_NE(gSteward.mPitExitLightPair.Lit(), nullptr);
    // The pit-exit light stands at the pit lane's end, past the finish line.
    gSteward.FindPitExitDistance();
    EXPECT_GT(gSteward.mPitExitDistance, 0.0f);
    EXPECT_LT(gSteward.mPitExitDistance, 0.5f * gAIDatabase.mLapLength);

    test::SampleMarshalPosts posts;
    ASSERT_EQ(gSteward.NumFlagStations(), test::SampleMarshalPosts::kCount);
    EXPECT_LT(gSteward.GetFlagMarshal(0)->mLapDistance, 20.0f);
}

} // namespace
} // namespace qorv
