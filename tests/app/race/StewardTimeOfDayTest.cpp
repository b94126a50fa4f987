/*
 * Checks the time of day a steward derives from its start time, the session clock and the time
 * scale, over a table of cases. One steward serves them all, and each case sets every input that
 * varies.
 */
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/race/Steward.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace qorv;

namespace
{

TEST(StewardTimeOfDayTest, TheStartTimeMovesOnWithTheSessionClockAndWrapsAtMidnight)
{
    // Past midnight: 86000 + 500 * 2 = 87000, less 86400 gives 600. The last case wraps a start
    // time that is itself beyond a day, though the phase has not started.
    const struct
    {
        float start;
        float phaseStart;
        double clock;
        int32_t netMode;
        float expected;
    } cases[] = {
        {68340.0f, FLT_MAX, 100.0, NETCOMM_MODE_NONE, 68340.0f}, // not started: the start time
        {68340.0f, 0.0f, 0.0, NETCOMM_MODE_NONE, 68340.0f},      // clock at 0
        {68340.0f, 0.0f, 100.0, NETCOMM_MODE_NONE, 68540.0f},    // scaled by 2
        {68340.0f, 0.0f, 100.0, NETCOMM_MODE_SERVER, 68440.0f}, // network sessions run unscaled
        {86000.0f, 0.0f, 500.0, NETCOMM_MODE_NONE, 600.0f},      // past midnight
        {90000.0f, FLT_MAX, 0.0, NETCOMM_MODE_NONE, 3600.0f},
    };
    Steward steward;
    steward.mTimeScale = 2.0f;
    for (const auto& c : cases)
    {
        steward.mStartTimeOfDay = c.start;
        steward.mPhaseStart = c.phaseStart;
        gSimClock.mTime = c.clock;
        gNetComm.SetMode(c.netMode);
        EXPECT_FLOAT_EQ(steward.GetTimeOfDay(), c.expected) << c.start << " " << c.clock << " " << c.netMode;
    }
    // Mode and clock are global, so both are put back.
    gNetComm.SetMode(NETCOMM_MODE_NONE);
    gSimClock.Reset();
}

} // namespace
