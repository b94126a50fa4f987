// The timing texts of the results and standings pages.
#include "app/slots/DynMan.h"

#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/slots/Slot.h"
#include "app/slots/TimingGap.h"
#include "app/track/AIDatabase.h"
#include "engine/util/TimeSplit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qorv
{

namespace
{

// Takes the first car in index order whose place is 1. Null when no car holds that place; both
// callers then leave the text empty and it ends as dashes.
const Slot* FindLeader()
{
    for (int32_t index = 0; index < gNumVehicles; ++index)
    {
        const Slot* slot = gDynMan.PSlot(index);
        if (slot->mScore.mPlace == 1)
            return slot;
    }
    return nullptr;
}

// The singular key is used for exactly one lap, so 1 gives "+1 Lap" and 3 gives "+3 Laps", each
// word translated.
void FormatLapsDown(char* out, size_t size, int32_t laps)
{
    std::snprintf(out, size, "+%d %s", laps, gDictionary.Translate(laps == 1 ? "Lap" : "Laps"));
}

// The gap to the leader in metres, or -1 when the text is written already.
float LeaderGap(const Score& own, const Score& leader, char* out, size_t size)
{
    const float p = own.mTrackDist;
    const float leaderDist = leader.mTrackDist;
    // On equal lap counts, a car further round than the leader gets 0 rather than a negative gap,
    // which the caller would take for text already written.
    if (own.mLaps == leader.mLaps)
        return std::max(leaderDist - p, 0.0f);
    if (own.mLaps > leader.mLaps)
        return 0.0f;
    // The leader has crossed the line and this car has not yet. With a 5000 m lap, the leader at
    // 100 and the car at 4800, the gap is 100 + 200 = 300 m.
    if (leader.mLaps == own.mLaps + 1 && p > leaderDist)
        return leaderDist + (gAIDatabase.mLapLength - p);
    // A car further round than the leader is less than the full difference behind. Leader on 10
    // laps at 100 m, car on 8 at 4800 m: 10 - 8 - 1 = 1 lap down.
    const int32_t k = leader.mLaps - own.mLaps - (p > leaderDist ? 1 : 0);
    if (k < 1)
        return 0.0f;
    FormatLapsDown(out, size, k);
    return -1.0f;
}

} // namespace

// Returns 0 when nothing could be written, 3 when a disqualification or retirement text replaced
// the time, and otherwise 1 or 2 by the pit model's grid start.
int32_t DynMan::FormatTimingText(int32_t index, char* outText, size_t outSize, int32_t sectorIndex,
                                 bool sectorMode) const
{
    if (index < 0 || index >= gNumVehicles || outText == nullptr || outSize == 0)
        return 0;
    // The empty text also marks that no branch below has written anything yet.
    outText[0] = '\0';
    const Slot& slot = *PSlot(index);
    const Score& score = slot.mScore;
    const int32_t session = gGameState.mSession;

    if (sectorMode || session < GSESS_RACE1 || session > GSESS_OVERALLRESULT)
    {
        const float value = score.GetSectorValue(sectorIndex);
        if (value >= 0.0f)
            FormatMinutesSeconds(outText, outSize, value);
        else
            std::snprintf(outText, outSize, "--:--.---");
    }
    else
    {
        if (score.mLaps >= 1 && score.mFinishStatus == FINISH_FINISHED)
        {
            const float t = score.mRaceTime;
            if (score.mPlace == 1)
            {
                // 3725.5 s splits into 1 hour, 2 minutes and 5.5 seconds, shown as "1:02:05.500".
                const int32_t hours = static_cast<int32_t>(t / 3600.0f);
                const int32_t minutes = static_cast<int32_t>((t - 3600.0f * hours) / 60.0f);
                std::snprintf(outText, outSize, "%d:%.2d:%06.3f", hours, minutes, std::fmod(t, 60.0f));
            }
            else if (const Slot* winner = FindLeader())
            {
                // Only a car on the winner's lap count gets a time difference; one with fewer laps
                // gets the laps it is down.
                const int32_t d = winner->mScore.mLaps - score.mLaps;
                if (d < 1)
                {
                    FormatMinutesSeconds(outText, outSize, t - winner->mScore.mRaceTime, "+");
                }
                else
                {
                    FormatLapsDown(outText, outSize, d);
                }
            }
        }
        else if (gGameState.mPhase >= GPHASE_GREEN && gGameState.mPhase != GPHASE_CHECKERED)
        {
            if (const Slot* leader = FindLeader())
            {
                const float g = LeaderGap(score, leader->mScore, outText, outSize);
                if (g >= 0.0f)
                {
                    int32_t minutes = 0;
                    float seconds = 0.0f;
                    SplitShownMinutesSeconds(GapDistanceToSeconds(g, slot.mVehicle.GetSpeed()), 1, minutes,
                                             seconds);
                    // Seconds carry one decimal and two literal zeros, to match the three decimals
                    // of the other times: 1 minute 15.3 gives "+1:15.300".
                    std::snprintf(outText, outSize, "+%d:%04.1f00", minutes, seconds);
                }
            }
        }
        if (outText[0] == '\0')
            std::snprintf(outText, outSize, "--:--.---");
    }

    // Tested last so that it overwrites any time above, in every session; a retirement does so
    // only in the two race sessions.
    if (score.mFinishStatus == FINISH_DQ)
    {
        std::snprintf(outText, outSize, "%s", gDictionary.Translate("DQ"));
        return 3;
    }
    if ((session == GSESS_RACE1 || session == GSESS_RACE2) && score.mFinishStatus == FINISH_DNF)
    {
        std::snprintf(outText, outSize, "%s", gDictionary.Translate(GetDnfReasonName(score.mDnfReason)));
        return 3;
    }
    return slot.mVehicle.mPitModel.mGridStart != 0 ? 1 : 2;
}

} // namespace qorv
