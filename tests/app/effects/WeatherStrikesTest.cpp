// Thunder and lightning: the day's plan by the player's choices and the forecast, the order of
// the strikes, and their firing as events on the race-control machine.
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/EventQueue.h"
#include "engine/util/RandomTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using namespace qorv;

// Runs Weather's strikes from plan to event: the planning tests seed gRandomTable, set the
// player's options in gPlrFile, give mNodes one forecast node, call PlanStrikes and read mStrikes
// and mStrikeCursor. The firing test fills mStrikes by hand, moves gSimClock and reads what Update
// queued through StrikeEvents. The last test expects a restored Weather to hold strikes and a
// cursor that fit the clock. Options, modes, clock and queue are globals, so a value left by one
// test is seen by the next in the same process.
struct PlanCase
{
    const char* name;
    int32_t choice;
    float rainAmount;
    float conditions; // of the one forecast node
    float lightning;
    float thunder;
    bool strikes;
};

// The strike events queued since the queue was last emptied.
std::vector<Event> StrikeEvents()
{
    std::vector<Event> events;
    Event event;
    // Reads the queue to its end; events of other kinds are taken out and dropped, so a second
    // call finds nothing.
    while (gMainQueue.NextEvent(event) != 0)
    {
        if ((event.GetClass() == ECLASS_EFFECT && event.GetType() == ETYPE_LIGHTNING) ||
            (event.GetClass() == ECLASS_SOUND && event.GetType() == ETYPE_THUNDER))
            events.push_back(event);
    }
    return events;
}

TEST(WeatherStrikesTest, PlanFollowsTheChoicesAndTheStorm)
{
    // Seeded once for the whole table, so rows that draw random numbers carry on one sequence, and
    // a row put in the middle can change the strikes of those after it.
    gRandomTable.Init(7);
    // The rain rows sit on both sides of a limit: 0.79 plans nothing and 0.8 does.
    const PlanCase cases[] = {
        {"fine weather chosen", 1, 1.0f, 1.0f, 1.5f, 1.5f, false},
        {"rain chosen, but little", 2, 0.79f, 1.0f, 1.5f, 1.5f, false},
        {"rain chosen, plenty", 2, 0.8f, 1.0f, 1.5f, 1.5f, true},
        {"a day that never gets stormy", 3, 1.0f, 0.65f, 1.5f, 1.5f, false},
        {"both chances 0", 3, 1.0f, 1.0f, 0.0f, 0.0f, false},
        {"the default chances", 0, 1.0f, 1.0f, 0.25f, 0.25f, true},
    };
    for (const PlanCase& c : cases)
    {
        gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(c.choice);
        gPlrFile.RACECOND_rain_amount.Set(c.rainAmount);
        gPlrFile.GRAPHIC_lightning_probability.Set(c.lightning);
        gPlrFile.GRAPHIC_thunder_probability.Set(c.thunder);
        Weather weather;
        weather.mNodes = {{0.0f, 20.0f, c.conditions}};
        weather.PlanStrikes();
        EXPECT_EQ(!weather.mStrikes.empty(), c.strikes) << c.name;
        EXPECT_EQ(weather.mStrikeCursor, 0u) << c.name;
        for (const WeatherStrike& strike : weather.mStrikes)
        {
            EXPECT_GT(strike.magnitude, 0.69f) << c.name;
            EXPECT_LE(strike.magnitude, 1.0f) << c.name;
            EXPECT_GE(strike.et, 0.0f) << c.name;
            // A clap follows its flash by up to 1.275 s, so one whose flash falls just before
            // 86400 s may land past the day's end.
            EXPECT_LT(strike.et, 86400.0f + 1.275f) << c.name;
        }
        // Equal times pass here, as the comparison is strict; their order is the sort test's
        // matter.
        EXPECT_TRUE(std::is_sorted(weather.mStrikes.begin(), weather.mStrikes.end(),
                                   [](const WeatherStrike& a, const WeatherStrike& b) { return a.et < b.et; }))
            << c.name;
    }
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
}

TEST(WeatherStrikesTest, FullChancesFlashAtEveryRollWithThunderAfterEachFlash)
{
    gRandomTable.Init(11);
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(3);
    gPlrFile.GRAPHIC_lightning_probability.Set(1.5f);
    gPlrFile.GRAPHIC_thunder_probability.Set(1.5f);
    Weather weather;
    weather.mNodes = {{0.0f, 20.0f, 1.0f}};
    weather.PlanStrikes();
    // The plan is in time order, so both lists come out ascending, which upper_bound below needs.
    std::vector<float> flashes;
    std::vector<float> claps;
    for (const WeatherStrike& strike : weather.mStrikes)
        (strike.lightning ? flashes : claps).push_back(strike.et);
    // About one roll in eight and a half, every 3 s on average over the day.
    EXPECT_GT(flashes.size(), 2000u);
    // 86400 s at 3 s a roll is 28800 rolls, and one in 8.5 of them gives about 3390 flashes.
    EXPECT_LT(flashes.size(), 5000u);
    ASSERT_EQ(flashes.size(), claps.size());
    // Flashes lie at least 2 s apart, so each clap's own flash is the one 0.25-1.275 s before it.
    for (float clap : claps)
    {
        // Finds the first flash later than clap - 0.25, so the one before it is the latest that
        // can be the clap's own. With flashes at 10 and 12 and a clap at 12.5, the bound is 12.25
        // and the step back gives 12.
        const auto after = std::upper_bound(flashes.begin(), flashes.end(), clap - 0.25f);
        ASSERT_NE(after, flashes.begin()) << clap;
        EXPECT_LE(clap - *(after - 1), 1.275f) << clap;
    }
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
    gPlrFile.GRAPHIC_lightning_probability.Set(0.25f);
    gPlrFile.GRAPHIC_thunder_probability.Set(0.25f);
}

TEST(WeatherStrikesTest, SortPutsTheLaterHalfFirstOnEqualTimes)
{
    struct SortCase
    {
        std::vector<float> times;
        std::vector<float> tags; // the strikes' first places, in the expected order
    };
    // In the last row the halves are places 0, 1 and 2, 3. Place 2 has the least time; of the
    // three equal times place 3 comes first, being in the later half, then 1 before 0 by the same
    // rule.
    const SortCase cases[] = {
        {{}, {}},
        {{5.0f}, {0.0f}},
        {{1.0f, 1.0f}, {1.0f, 0.0f}},
        {{3.0f, 1.0f, 2.0f}, {1.0f, 2.0f, 0.0f}},
        {{2.0f, 2.0f, 1.0f, 2.0f}, {2.0f, 3.0f, 1.0f, 0.0f}},
    };
    for (const SortCase& c : cases)
    {
        std::vector<WeatherStrike> strikes;
        for (size_t i = 0; i < c.times.size(); ++i)
            strikes.push_back({c.times[i], 1, static_cast<float>(i)});
        SortStrikesByTime(strikes);
        std::vector<float> tags;
        for (const WeatherStrike& strike : strikes)
            tags.push_back(strike.magnitude);
        // No two rows have the same length, so the size is enough to name the row.
        EXPECT_EQ(tags, c.tags) << c.times.size();
    }
}

TEST(WeatherStrikesTest, RaceControlFiresOneStrikeAFrameOutsidePlayback)
{
    gGameState.mMode = 3;
    gSimClock.mTime = 10.0;
    gSimClock.mFrameStep = 0.01;
    Weather weather;
    weather.mStrikes = {{1.0f, 1, 0.5f}, {1.5f, 0, 1.0f}, {10.0f, 1, 0.2f}, {12.0f, 1, 0.7f}};
    gMainQueue.Clear();
    // Three frames at one clock time: the first two fire the strikes at 1.0 and 1.5, one each, and
    // the third finds the next strike not yet due.
    weather.Update();
    weather.Update();
    weather.Update();
    const std::vector<Event> fired = StrikeEvents();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].GetClass(), ECLASS_EFFECT);
    EXPECT_EQ(fired[0].GetSize(), 1);
    EXPECT_EQ(fired[0].GetOwner(), kNoEventOwner);
    // The event carries the clock's time, not the strike's planned 1.0.
    EXPECT_EQ(fired[0].mTime, 10.0f);
    // The magnitude is scaled to a byte and cut: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(fired[0].mPayload[0], 127);
    EXPECT_EQ(fired[1].GetClass(), ECLASS_SOUND);
    EXPECT_EQ(fired[1].mPayload[0], 255);
    // The third is due only once the clock is past it, not at it.
    EXPECT_EQ(weather.mStrikeCursor, 2u);

    // A client and a playing recording take the strikes from the events only.
    gSimClock.mTime = 20.0;
    // At 20 s the strikes at 10 and 12 are both due, so an empty queue comes from the mode and not
    // from the clock.
    for (int32_t mode : {2, 3})
    {
        gGameState.mMode = mode;
        gReplayMan.SetMode(mode == 3 ? kReplayPlayback : 0);
        gMainQueue.Clear();
        weather.Update();
        EXPECT_TRUE(StrikeEvents().empty()) << mode;
    }
    gReplayMan.SetMode(0);
    gGameState.mMode = 3;
    gMainQueue.Clear();
}

TEST(WeatherStrikesTest, RestoredSessionFiresNoBurstOfPastStrikes)
{
    gRandomTable.Init(13);
    gGameState.mMode = 3;
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(3);
    gPlrFile.GRAPHIC_lightning_probability.Set(1.5f);
    Weather saved;
    saved.mNodes = {{0.0f, 20.0f, 1.0f}};
    saved.SetCurrentConditions({1.0f, 1.0f, 1.0f, 1.0f, 20.0f, 20.0f});
    gSimClock.mTime = 5000.0;
    std::vector<uint8_t> record(Weather::kSnapshotSize);
    saved.SaveSnapshot(record.data());
    Weather restored;
    // Neither object had PlanStrikes called on it here, so the strikes checked below come from the
    // restore itself.
    ASSERT_TRUE(restored.RestoreSnapshot(record.data()));
    ASSERT_LT(restored.mStrikeCursor, restored.mStrikes.size());
    EXPECT_GT(restored.mStrikeCursor, 0u);
    // The cursor splits the plan at the clock: strikes before 5000 s count as passed, and the next
    // to fire is at or after it.
    EXPECT_GE(restored.mStrikes[restored.mStrikeCursor].et, 5000.0f);
    EXPECT_LT(restored.mStrikes[restored.mStrikeCursor - 1].et, 5000.0f);
    gPlrFile.RACECOND_weather[SETTING_CURRENT].Set(0);
    gPlrFile.GRAPHIC_lightning_probability.Set(0.25f);
}

} // namespace
