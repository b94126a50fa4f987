// The steward's lights: found in the scene with a trace line for a missing one, both
// instances of a pair showing its state, and the start lights by game mode and playback.
#include "app/support/LifeCycleTrace.h"
#include "app/support/TimingLines.h"

#include "app/player/PlayerFile.h"
#include "app/race/LightPair.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

zelkInstance* AddLight(zelkScene& scene, const char* name)
{
    return test::AddTriggerQuad(scene, name, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, -1.0f, 1.0f);
}

TEST(StewardLightsTest, APairSetsBothFramesAndAMissingLightIsTraced)
{
    zelkScene scene;
    zelkInstance* lit = AddLight(scene, "PTLIT01");
    zelkInstance* glow = AddLight(scene, "PTGLOW01");
    zelkInstance* startGlow = AddLight(scene, "STGLOW");
    ASSERT_TRUE(test::TraceCapture::Start());
    LightPair pair;
    EXPECT_TRUE(pair.Find(&scene, "PTLIT01", "PTGLOW01"));
    pair.Set(PITEXIT_GREEN_AND_BLUE);
    EXPECT_EQ(lit->GetTextureFrame(), PITEXIT_GREEN_AND_BLUE);
    EXPECT_EQ(glow->GetTextureFrame(), PITEXIT_GREEN_AND_BLUE);
    EXPECT_EQ(pair.Get(), PITEXIT_GREEN_AND_BLUE);

    // Without its lit instance a pair still shows its state on the glow.
    gSteward.FindLights(&scene);
    const std::string trace = test::TraceCapture::Take();
    EXPECT_NE(trace.find("Could not find light \"STLITE\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("Could not find light \"PTLIT02\""), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Could not find light \"PTLIT01\""), std::string::npos) << trace;
    gSteward.SetStartLights(3);
    EXPECT_EQ(startGlow->GetTextureFrame(), 3);
    gSteward.SetPitExitLight(PITEXIT_BLUE);
    EXPECT_EQ(gSteward.GetPitExitLight(), PITEXIT_BLUE);
    EXPECT_EQ(lit->GetTextureFrame(), PITEXIT_BLUE);
    gSteward.FindLights(nullptr);
}

TEST(StewardLightsTest, StartLightsAreOutInTheSoloModesAndDarkInPlayback)
{
    const struct
    {
        int32_t mode;
        int32_t replay;
        int32_t shown;
    } cases[] = {
        {SETTING_RACE, 0, 4},          {SETTING_TIMETRIAL, 0, 6},
        {SETTING_DRIVERDUEL, 0, 6},    {SETTING_DRIVINGSCHOOL, 0, 6},
        {SETTING_RACE, kReplayPlayback, 0},     {SETTING_QUICKRACE, 1, 4},
    };
    for (const auto& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gReplayMan.SetMode(c.replay);
        gSteward.SetStartLights(4);
        EXPECT_EQ(gSteward.mStartLights.Get(), c.shown) << c.mode << " " << c.replay;
    }
    gReplayMan.SetMode(0);
}

} // namespace
} // namespace qorv
