// Race control's caution cycle: the full-course yellow called from the danger score, the
// safety car's laps, its coming in and the green flag after it; and the tests that end a
// formation lap.
#include "app/race/Steward.h"
#include "app/race/StewardTexts.h"

#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/SafetyCar.h"
#include "app/race/Score.h"
#include "app/race/TrackSectors.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/util/DataNode.h"
#include "engine/util/RandomTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// A remote car heard from within this long can lead the caution.
constexpr float kCautionLeaderHeard = 3.0f;
// Green waits this long after the track order last changed.
constexpr float kGreenOrderSettle = 5.0f;
constexpr char kCannotWaveGreen[] = "Cannot Wave Green Yet";

// An ID below 0 or past the last race slot gives null, so the -1 that FindCautionLeader returns
// when it finds nobody can be passed straight in.
Slot* CautionSlot(int32_t slotID)
{
    return slotID >= 0 && slotID < kMaxRaceVehicles ? gDynMan.PAbsoluteSlot(slotID) : nullptr;
}

// The season's "AIRaceTimeMid", 0 when it gives no positive number.
float SeasonRaceTimeMid()
{
    DataNode* race = gSceneList.GetSeasonRaceEntry(nullptr);
    const DataNode* node = race != nullptr ? race->FindChild("AIRaceTimeMid") : nullptr;
    if (node == nullptr || node->GetValue() == nullptr)
        return 0.0f;
    const NumberRead<float> read = ReadDataFloat("AIRaceTimeMid", node->GetValue());
    // Zero, negative, NaN and infinite values all end up as 0, which makes SafetyCarLapDone keep
    // its fixed margin of 200.
    return read.status != NumberStatus::NoNumber && read.value > 0.0f && std::isfinite(read.value) ? read.value
                                                                                                   : 0.0f;
}

// Refused green at the lap's end: one more lap behind the safety car, and the word to the
// drivers (in a network session as a chat line to every machine).
void PostGreenRefused()
{
    const float now = static_cast<float>(gSimClock.mTime);
    Event* lap = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
    lap->Set(ECLASS_SYS, ETYPE_SAFETYCAR_LAP, 0, kNoEventOwner, now, ESEND_GUARANTEED);
    if (!gNetComm.IsActive())
    {
        PostStewardText(kCannotWaveGreen);
        return;
    }
    // The text is 21 characters and its terminator makes 22, so 23 bytes leave one zero from the
    // memset. A text of more than 22 characters would need a larger size here, since the copy goes
    // by the length of the text.
    constexpr int32_t kChatSize = 23;
    Event* chat = gMainQueue.AllocFor(ECLASS_SYS, ESEND_NORMAL);
    chat->Set(ECLASS_SYS, ETYPE_CHAT, kChatSize, kNoEventOwner, now, ESEND_NORMAL);
    std::memset(chat->mPayload, 0, kChatSize);
    std::memcpy(chat->mPayload, kCannotWaveGreen, sizeof kCannotWaveGreen);
}

} // namespace

// True once a leader has been seen in sector 0 and in sector 1 and the present one has covered 90%
// of the lap, e.g. 4500 of 5000. The two seen flags are kept between calls and not cleared here,
// so they survive a change of leader.
bool Steward::FormationLeaderDone()
{
    mGreenBlocked = 0;
    const int32_t leaderID = mTrackOrder.SlotAt(0);
    Slot* leader = CautionSlot(leaderID);
    if (leader == nullptr)
        return false;
    if (leader->mScore.mSector == 0)
        mLeaderSeenPhase0 = 1;
    if (leader->mScore.mSector == 1)
        mLeaderSeenPhase1 = 1;
    return mLeaderSeenPhase0 != 0 && mLeaderSeenPhase1 != 0 &&
           leader->mVehicle.GetTrackDistanceForLap() >= 0.9f * gAIDatabase.mLapLength;
}

bool Steward::CanWaveGreen()
{
    // Kept before the clear, because the lap-end branch below must know whether the previous call
    // was refused over the track order.
    const bool wasBlocked = mGreenBlocked != 0;
    mGreenBlocked = 0;
    if (gDynMan.RASlot(AV_SAFETY_CAR).mSlotID >= 0 && gSafetyCar.mDeployed)
        return false;
    Slot* leader = CautionSlot(mTrackOrder.SlotAt(0));
    if (leader != nullptr)
    {
        const float length = gAIDatabase.mLapLength;
        float d = leader->mVehicle.GetTrackDistanceForLap();
        if (!(d > 0.75f * length))
        {
            // A leader this early in the lap after a blocked call has crossed the line without a
            // green. The block is already cleared, so one refusal is posted once.
            if (leader->mScore.mSafetyCarLapDelta == 1 && wasBlocked)
                PostGreenRefused();
            return false;
        }
        Vector3 pos;
        Vector3 ori;
        gAIDatabase.GetGridPosition(0, pos, ori);
        const Waypoint* w = !pos.IsZero()
                                ? gAIDatabase.FindNearestWaypoint(pos, leader->mDriver.CurrentWaypoint())
                                : nullptr;
        // Compares the leader with the first grid position across the lap's seam. With a lap of
        // 5000, a margin of 20 and the grid spot at 100, a leader at 4900 wraps to -100 and is
        // refused; from 4980 on this test is skipped.
        if (w != nullptr && d < length - mGreenMargin)
        {
            const float g = w->mLapDist;
            if (d >= g + 0.5f * length)
                d -= length;
            else if (d <= g - 0.5f * length)
                d += length;
            if (!(d > g + mGreenMargin))
                return false;
        }
    }
    if (static_cast<float>(gSimClock.mTime) < mTrackOrder.mChangeTime + kGreenOrderSettle)
    {
        // Only this refusal sets the block, so waiting for the safety car or for the leader's
        // position brings no message to the drivers.
        mGreenBlocked = 1;
        return false;
    }
    return true;
}

void Steward::CheckCaution()
{
    if (!gGameState.IsRaceSession())
        return;
    bool trigger = false;
    if (gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Get() == 2 && !gNetComm.IsActive())
    {
        const Slot* first = CautionSlot(SlotAtPlace(0));
        const float now = static_cast<float>(gSimClock.mTime);
        // In a 10-lap race the leader may have at most 8 laps done for a new caution to be called.
        trigger = mDangerScore > gPlrFile.RACECOND_safetycar_thresh[SETTING_CURRENT].Get() && first != nullptr &&
                  first->mScore.mLaps < mMaxLaps - 1 && now < mPhaseEnd - 2.0f &&
                  gPlrFile.RACECOND_full_course_yellows[SETTING_CURRENT].Get() == 1;
    }
    // A caution already under way is advanced even where a new one can't be called, as in a
    // network session.
    if (trigger || mRaceFlag != RF_GREEN)
        UpdateCaution(trigger, -1);
}

// Follows race places until the safety car is out, then the track order. Remote cars not heard
// from lately are passed over, but if no better car turns up the last controlled one found is
// returned, so the cycle keeps a leader.
int32_t Steward::FindCautionLeader() const
{
    const bool byPlace = mRaceFlag == RF_GREEN || mRaceFlag == RF_FULL_COURSE_YELLOW;
    const float now = static_cast<float>(gSimClock.mTime);
    int32_t last = -1;
    for (int32_t i = 0; i < kMaxRaceVehicles; ++i)
    {
        const int32_t candidate = byPlace ? mPlaces[i] : mTrackOrder.SlotAt(i);
        const Slot* slot = CautionSlot(candidate);
        if (slot == nullptr || slot->mVehicle.GetControl() == CONTROL_NONE)
            continue;
        last = candidate;
        if (slot->mVehicle.GetControl() != CONTROL_REMOTE || now - slot->mLastLocTime < kCautionLeaderHeard)
            return candidate;
    }
    return last;
}

// Posts at most one flag change per call. With no leader the cycle holds where it is, though the
// network track order is still updated.
void Steward::UpdateCaution(bool trigger, int32_t causeIndex)
{
    Slot* leader = CautionSlot(FindCautionLeader());
    if (leader != nullptr)
    {
        switch (mRaceFlag)
        {
        case RF_GREEN:
            if (trigger)
            {
                // Emptying the order is harmless to the leader search, which still reads mPlaces
                // under green and full-course yellow.
                mTrackOrder.Clear();
                PostFlagEvent(RF_FULL_COURSE_YELLOW, causeIndex);
                // A provisional count, replaced by 2 or 3 when the safety car is sent out.
                mSafetyCarLaps = 3;
            }
            break;
        case RF_FULL_COURSE_YELLOW:
            if (leader->mScore.mPhase == kScorePhaseCaution)
            {
                mSafetyCarLaps = 2 + (gRandomTable.NextUniform() < 0.5f ? 0 : 1);
                PostFlagEvent(RF_SAFETY_CAR_OUT, -1);
            }
            break;
        case RF_SAFETY_CAR_OUT:
            if (SafetyCarLapDone(0))
                PostFlagEvent(mSafetyCarLaps > 2 ? RF_SAFETY_CAR_LAP : RF_SAFETY_CAR_LAP_COUNTED, -1);
            break;
        case RF_SAFETY_CAR_LAP:
            if (SafetyCarLapDone(1))
                PostFlagEvent(RF_SAFETY_CAR_LAP_COUNTED, -1);
            break;
        case RF_SAFETY_CAR_LAP_COUNTED:
        case RF_SAFETY_CAR_LAP_LATE:
            // A count of 2 brings the car in after 1 lap, a count of 3 after 2.
            if (gSafetyCar.mLaps >= mSafetyCarLaps - 1)
                PostFlagEvent(RF_SAFETY_CAR_IN, -1);
            break;
        case RF_SAFETY_CAR_IN:
            // Comes before the green test, which refuses while the safety car is still deployed.
            gSafetyCar.CheckPit();
            if (CanWaveGreen())
                PostFlagEvent(RF_RESTART, -1);
            break;
        case RF_RESTART:
            if (!gSafetyCar.mDeployed && leader->mScore.mPhase != kScorePhaseCaution)
                PostFlagEvent(RF_GREEN, -1);
            break;
        default:
            break;
        }
    }
    // A network session's clients line up behind the order race control sends them.
    if (mRaceFlag > RF_FULL_COURSE_YELLOW && gNetComm.IsActive())
        UpdateTrackOrder();
}

bool Steward::SafetyCarLapDone(int32_t extraLaps) const
{
    const float length = gAIDatabase.mLapLength;
    const float b = gTrackSectors.mPitLaneStartDist - 100.0f;
    // Shifts a distance by one lap where needed, so it lies between 30 past b and a lap before
    // that. With a lap of 5000 and b at 4800, 4850 becomes -150 while 4810 stays. The final s > b
    // therefore holds only in the 30 units after b.
    const auto nearB = [length, b](float x)
    {
        if (x > b + 30.0f)
            return x - length;
        if (x < b - (length - 30.0f))
            return x + length;
        return x;
    };
    const float s = nearB(gSafetyCar.GetTrackDistance());
    const float p = nearB(gSafetyCar.mDeployDist);
    float margin = 200.0f;
    const float pace = SeasonRaceTimeMid() * mFormationSpeed * 1.25f;
    if (pace >= 200.0f)
        margin = pace;
    margin = std::min(margin, 0.6f * length);
    // A car deployed shortly before b would pass it almost at once, so that pass doesn't count and
    // one more lap is asked for. With b at 4800 and a margin of 200, deploying at 4700 adds the
    // lap and at 4500 doesn't.
    const int32_t laps = p > b - margin ? extraLaps + 1 : extraLaps;
    return s > b && gSafetyCar.mLaps >= laps;
}

} // namespace qorv
