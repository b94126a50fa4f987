// The sample race's time trial: the player's car laps the sample circuit alone, each lap is
// recorded as an attempt, and the best lap so far plays as the ghost in slot 1 from the line.
// It drives three whole laps of the sample circuit (some 260 s of simulated time), the least
// that shows a ghost taken, replaced and kept; the best lap is then saved and listed as the
// time-trial page saves and lists it.
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/replay/TimeTrial.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/QueuedOutput.h"
#include "app/support/SampleRace.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

struct LapSample
{
    float sinceLine;
    Vector3 position;
};

// The lap's position at seconds after its line, between the two samples around it; false
// outside the lap.
bool PositionAt(const std::vector<LapSample>& lap, float seconds, Vector3& out)
{
    for (size_t i = 1; i < lap.size(); ++i)
    {
        if (lap[i - 1].sinceLine <= seconds && seconds <= lap[i].sinceLine)
        {
            const float span = lap[i].sinceLine - lap[i - 1].sinceLine;
            const float f = span > 0.0f ? (seconds - lap[i - 1].sinceLine) / span : 0.0f;
            out = lap[i - 1].position + (lap[i].position - lap[i - 1].position) * f;
            return true;
        }
    }
    return false;
}

float Distance(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(TimeTrialRace, TheGhostFollowsTheBestOfThreeLaps)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "race", 1, SETTING_TIMETRIAL)) << race.Error();
    gReplayAux.mAttempt.Impl().SetFrameCounter(race.ReplayClock());
    race.mRecordsReplay = true;
    // The menus over the loaded session put the player's car into the ghost's slot, then
    // driving restarts the session.
    gOptions.SetMenuMode(true);
    gReplayAux.StartAttempt(false);
    gOptions.SetMenuMode(false);
    race.RestartTimedSession(1, GSESS_TESTDAY);
    EXPECT_EQ(gReplayAux.mMode, 0) << "no ghost before the first lap";

    Slot& player = *gDynMan.PPlayerOrNull();
    Slot& ghostSlot = gSlots[1];
    std::vector<std::vector<LapSample>> laps(1);
    std::vector<float> lapTimes;
    float lineTime = player.mScore.mLapStartET;
    int32_t done = player.mScore.mLaps;
    float worstGap = 0.0f;
    int32_t compared = 0;
    for (int32_t frame = 0; frame < 40 * 400 && lapTimes.size() < 3; ++frame)
    {
        gMessageCenter.Clear();
        race.Run(1.0 / 40.0);
        const float now = static_cast<float>(gSimClock.mTime);
        if (player.mScore.mLaps != done)
        {
            done = player.mScore.mLaps;
            const float lap = player.mScore.mCurLap[0];
            const bool best = lapTimes.empty() || lap < *std::min_element(lapTimes.begin(), lapTimes.end());
            lapTimes.push_back(lap);
            SCOPED_TRACE(lapTimes.size());
            // A lap that beats the ghost is told and becomes the ghost, which starts with the
            // next lap.
            const std::vector<std::string> messages = test::LiveMessages();
            EXPECT_EQ(!messages.empty() && messages.back().rfind("New Fastest Lap: ", 0) == 0, best);
            ASSERT_EQ(gReplayAux.mMode, 2);
            EXPECT_TRUE(gReplayAux.IsOwnAttemptGhost());
            const float best3 = *std::min_element(lapTimes.begin(), lapTimes.end());
            EXPECT_NEAR(gReplayAux.mGhost.GetWindowLength(), best3, 0.1f);
            EXPECT_NE(ghostSlot.mSlotFlags & SLOTFLAG_ACTIVE, 0u);
            EXPECT_EQ(ghostSlot.mVehicle.GetControl(), CONTROL_TIMETRIAL);
            lineTime = player.mScore.mLapStartET;
            laps.emplace_back();
            continue;
        }
        // The rolling start crosses the line once before the first timed lap.
        if (lapTimes.empty() && player.mScore.mLapStartET != lineTime)
        {
            lineTime = player.mScore.mLapStartET;
            laps.back().clear();
        }
        laps.back().push_back({now - lineTime, player.mVehicle.mPosition});
        // The ghost drives the best earlier lap, from the line on with the player's lap.
        if (lapTimes.size() >= 1 && now - lineTime > 1.0f)
        {
            const size_t bestLap =
                static_cast<size_t>(std::min_element(lapTimes.begin(), lapTimes.end()) - lapTimes.begin());
            Vector3 expected;
            if (PositionAt(laps[bestLap], now - lineTime, expected))
            {
                const float gap = Distance(ghostSlot.mVehicle.mPosition, expected);
                worstGap = std::max(worstGap, gap);
                ++compared;
            }
        }
    }
    ASSERT_EQ(lapTimes.size(), 3u);

    // The best lap saved from the time-trial page is listed there for this track, under the
    // profile's name and its time.
    const std::string oldFolder = gConfig.GetFolder(CONFIG_TIMEATTACKDIR);
    gConfig.SetFolder(CONFIG_TIMEATTACKDIR, (dir / "TimeAttack").c_str());
    EXPECT_TRUE(gReplayAux.HasAttemptFile());
    EXPECT_EQ(Options_TimeTrialButton::Save(true), 0);
    Options_TimeTrialFileList list;
    list.Refill();
    ASSERT_EQ(list.GetCount(), 1);
    char profile[64] = "";
    gPlrFile.GetProfileName(profile, sizeof profile);
    const float best = *std::min_element(lapTimes.begin(), lapTimes.end());
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%06.3f", static_cast<int32_t>(best / 60.0f), std::fmod(best, 60.0f));
    const std::string row = list.GetItemText(0);
    EXPECT_EQ(row.rfind(std::string(profile) + "\t", 0), 0u) << row;
    EXPECT_NE(row.find(time), std::string::npos) << row << " / " << time;
    gConfig.SetFolder(CONFIG_TIMEATTACKDIR, oldFolder.c_str());
    race.Stop();
    EXPECT_GT(compared, 40 * 100);
    EXPECT_LT(worstGap, 1.5f) << "the ghost keeps to its lap";
}

} // namespace
} // namespace qorv
