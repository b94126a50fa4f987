/*
 * Carries the steward through a session and answers where cars belong and what time of day it is.
 * Init gathers what the track scene offers, Restart puts the session's values back to their start,
 * Update runs once a frame, and Post writes the results and lets go of the scene's objects. Every
 * machine runs the start procedure, while the session logic runs only on the server. The pit order
 * is read when first asked for and kept until Post marks it unread. Grid, pit and garage spots
 * come from the AI database, picked by the slot's start place or garage.
 */
#include "app/race/Steward.h"
#include "app/race/SafetyCar.h"
#include "framework/GameGlobal.h"

#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/hud/OnScreen.h"
#include "app/net/NetComm.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorv
{

Steward gSteward;
GAME_GLOBAL(gSteward);

void Steward::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Setup()");
    RegisterContactResponses();
}

void Steward::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Init()");
    FindLights(gVidMan.GetTrackScene());
    // Must follow FindLights, since the distance is that of the waypoint nearest to the pit-exit
    // light.
    FindPitExitDistance();
    FindTriggerPolygons(gVidMan.GetTrackScene());
    LoadPitDressing(gVidMan.GetTrackScene());
    // Dropped before the search, so that a scene without a helicopter does not keep the one of an
    // earlier track.
    mHelicopter.reset();
    if (const zelkScene* scene = gVidMan.GetTrackScene())
    {
        if (zelkInstance* heli = scene->FindInstance("HELICOPTER", nullptr))
        {
            mHelicopter = std::make_unique<Helicopter>();
            mHelicopter->Init(heli);
        }
    }
    ChooseFirstSession();
}

Steward::Steward()
{
    // Fills every byte with 255, the mark of an empty place; 0 would name a real slot.
    std::memset(mPlaces, 255, sizeof mPlaces);
}

void Steward::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Restart()");
    mLiveResultsTime = -1;
    mPlayersOnGrid = 0;
    mHalfTime = 0;
    mRaceLengthFactor = 1.0f;
    mPlacesTimer = 0.0f;
    mPlacesTicks = 0;
    mPlacesChanged = 0;
    mPitExitTraffic = 0;
    // The lights get plain defaults before SetUpSession, which decides the pit exit for the
    // session.
    SetStartLights(0);
    mPitEnterLightPair.Set(PITENTER_GREEN);
    SetPitExitLight(PITEXIT_RED);
    for (FlagMarshal* post : mFlagMarshals)
    {
        post->mFlag = POST_FLAG_NONE;
        post->mPendingFlag = POST_FLAG_NONE;
    }
    mStationsSentTime = -1.0e9f;
    mLightsTime = FLT_MAX;
    mSkipTime = FLT_MAX;
    mSkipRequest = 0;
    mCountdownStarted = 0;
    // A draw of 0.5 gives 65 m.
    mGreenMargin = 50.0f + 30.0f * gRandomTable.NextUniform();
    if (mHelicopter != nullptr)
        mHelicopter->RandomizePhase();
    gSafetyCar.mDeployed = false;
    mSpeedCompensation = 0;
    mRaceFlag = RF_GREEN;
    mSafetyCarLaps = 5;
    mGreenBlocked = 0;
    mRestartTime = -1.0e9f;
    mTrackOrder.Clear();
    SetUpSession();
    mTimeScale = ChooseTimeScale();
    std::memset(mPlaces, 255, sizeof mPlaces);
    std::memset(mSessionBestSlot, 255, sizeof mSessionBestSlot);
    gPlrFile.mCareer.Restart();
    // Otherwise the next crossing test could measure a car's move from where it stood before the
    // restart.
    for (uint8_t& set : mTriggerFromSet)
        set = 0;
    // Race control lines the field up from the grid; the other machines take its order.
    if (gGameState.IsRaceSession() && (gGameState.GetMode() & GMODE_SERVER) != 0)
        mTrackOrder.Build();
    WriteResultsHeader(false);
}

// An endurance event never looks at the game database. Its length of 0.5 days gives a scale of 2,
// so half a day on the clock spans a whole day; a length of 0 or less gives 1.
float Steward::ChooseTimeScale() const
{
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
    {
        const float days = gPlrFile.GAMEOPT_endurance_race_length.Get();
        if (days > 0.0f)
            return 1.0f / days;
        TRACE_LINE(TRACE_ERROR, "An endurance race of %g days has no time scale", static_cast<double>(days));
        return 1.0f;
    }
    if (const DataNode* node = gGameDatabase.Find("Time Scale Factor"))
    {
        const NumberRead<float> read = ReadDataFloat("Time Scale Factor", node->GetValue());
        // Only text without a number is refused by status; the other tests turn away zero,
        // negative, infinite and NaN values.
        if (read.status != NumberStatus::NoNumber && read.value > 0.0f && std::isfinite(read.value))
            return read.value;
        TRACE_LINE(TRACE_ERROR, "GDB: Time Scale Factor = \"%s\" is not positive; the profile's is used",
                   node->GetValue());
    }
    return gPlrFile.RACECOND_time_scale_factor.Get();
}

void Steward::SetDayName(const char* name)
{
    std::snprintf(mDayName, sizeof mDayName, "%s", name);
}

// The remainder keeps the sign of its input, hence the added day: 90000 gives 3600 and -3600 gives
// 82800. 86399.999 would round to 86400 as a float and so gives 0.
float WrapIntoDay(double seconds)
{
    constexpr double kDay = 86400.0;
    seconds = std::fmod(seconds, kDay);
    if (seconds < 0.0)
        seconds += kDay;
    // Rounding can bring a moment just before midnight up to 86400 itself.
    const float result = static_cast<float>(seconds);
    return result < static_cast<float>(kDay) ? result : 0.0f;
}

void Steward::Post()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Steward::Post()");
    // The career's track statistics are the application flow's, as each session ends.
    if (mHelicopter != nullptr)
        mHelicopter->Shutdown();
    mHelicopter.reset();
    mCinematics.Reset();
    WriteSessionResults(gGameState.IsRaceSession(), true);
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mScore.ResetSectorTimes();
    // Makes the next GetPitTeamName or GetPitShareCount read the pit order afresh.
    mNumTeamsInPits = -1;
    LoadPitDressing(nullptr);
}

void Steward::Update()
{
    // The helicopter flies on the session clock, a replay's while one plays back.
    if (mHelicopter != nullptr)
        mHelicopter->Update(gReplayMan.GetMode() == kReplayPlayback ? gReplayMan.mFile.GetET()
                                                                     : static_cast<float>(gSimClock.mTime));
    // State 4 makes IsSessionOver false, so the end is not requested again on the following
    // frames.
    if (IsSessionOver())
    {
        gOptions.RequestSessionEnd();
        gOnScreen.mFinishState = 4;
    }
    // The helicopter and the session's end come before this return, so a pause does not hold them
    // up.
    if (gGameState.mPaused != 0 || gReplayMan.GetMode() == kReplayPlayback)
        return;
    // Runs ahead of the session logic, so race control decides on the phase as this frame's timers
    // have left it.
    UpdateProcedure();
    if ((gGameState.GetMode() & GMODE_SERVER) != 0)
        UpdateSession();
}

bool Steward::IsSessionOver() const
{
    const int32_t phase = gGameState.mPhase;
    // The phases are compared by their enum order. Formation is named apart from the range because
    // the countdown, which comes before green, must not count.
    return (gGameState.GetMode() & GMODE_SERVER) != 0 && gGameState.IsRaceSession() &&
           (phase == GPHASE_FORMATION || (phase >= GPHASE_GREEN && phase <= GPHASE_CHECKERED)) &&
           !gNetComm.IsActive() && gReplayMan.GetMode() != kReplayPlayback &&
           !gOptions.IsSessionEndRequested() && !gGameState.IsMenuMode() && gOnScreen.mFinishState == 1;
}

// An open-ended window ends at FLT_MAX, so there only the chequered flag ends the race. Under a
// red flag the answer is false, however late it is.
bool Steward::IsRaceTimeUp() const
{
    const int32_t phase = gGameState.mPhase;
    const bool running = phase == GPHASE_GREEN || phase == GPHASE_SAFETY_CAR;
    return gGameState.IsRaceSession() &&
           (phase == GPHASE_CHECKERED || (running && static_cast<float>(gSimClock.mTime) > mPhaseEnd));
}

void Steward::ReleaseObjectList()
{
    // The pre-start scene objects come with race control; until then there is no list.
}

// Start places count from 1 and the database's spots from 0: place 5 takes spot 4. A car without a
// place still gets a position, that of spot 0, so callers must look at the answer, as CheckLinedUp
// does.
bool Steward::GetGridPosition(const Slot& slot, Vector3& pos, Vector3& ori) const
{
    const bool safetyCar = slot.mSlotID >= kMaxRaceVehicles;
    const int32_t place = slot.mScore.mStartPlace;
    const bool placed = safetyCar || (place >= 1 && place <= kMaxRaceVehicles);
    gAIDatabase.GetGridPosition(safetyCar ? kMaxRaceVehicles : placed ? place - 1 : 0, pos, ori);
    return placed;
}

namespace
{

// The session load gives every car its garage; a slot added later without one gets one when
// the track has pits at all; on a track without pit boxes every car stays without one. A car
// that found every spot taken asks again only once some garage has been given up, not on
// every look at its garage (and is reported each time).
void AssignWhenUnset(Slot& slot)
{
    if (slot.mGarageIndex >= 0 || slot.mAuxiliary != 0 || !slot.MayFindGarage())
        return;
    if (gAIDatabase.HasPitBox())
        slot.AssignGarageLocation();
}

} // namespace

void Steward::GetPitPosition(Slot& slot, Vector3& pos, Vector3& ori) const
{
    AssignWhenUnset(slot);
    // Cleared first because nothing is returned to tell a failure: a slot without a garage gets
    // zeros, not the caller's old values.
    pos = {};
    ori = {};
    if (slot.mGarageIndex >= 0 && slot.mGarageIndex < kMaxPits)
        gAIDatabase.GetPitPosition(slot.mGarageIndex, pos, ori);
}

void Steward::GetGaragePosition(Slot& slot, Vector3& pos, Vector3& ori) const
{
    AssignWhenUnset(slot);
    pos = {};
    ori = {};
    // A garage has spots 0 to 2; a slot with a garage but no valid spot also gets zeros.
    if (slot.mGarageIndex >= 0 && slot.mGarageIndex < kMaxPits && slot.mGarageSpot >= 0 &&
        slot.mGarageSpot < 3)
        gAIDatabase.GetGaragePosition(slot.mGarageIndex, slot.mGarageSpot, pos, ori);
}

void Steward::LoadPitOrder()
{
    // Leaves the unread mark of -1 at once, so that an event without a pit order is not searched
    // again at every question.
    mNumTeamsInPits = 0;
    const int32_t fallback = gPlrFile.GAMEOPT_vehicles_per_pit.Get();
    for (int32_t& share : mPitShareCounts)
        share = fallback;
    DataNode* race = gSceneList.GetSeasonRaceEntry(nullptr);
    // Each list is looked up by itself, the season's race entry before the game database, so the
    // two may come from different places.
    const auto find = [race](const char* name)
    {
        const DataNode* node = race != nullptr ? race->FindChild(name) : nullptr;
        return node != nullptr ? node : gGameDatabase.Find(name);
    };
    const DataNode* order = find("PITORDER");
    if (order == nullptr)
        return;
    std::string names[kMaxPits];
    int32_t shares[kMaxPits];
    int32_t count = 0;
    for (; count < kMaxPits && order->GetChild(count) != nullptr; ++count)
    {
        names[count] = order->GetChild(count)->GetValue();
        shares[count] = fallback;
    }
    if (const DataNode* sharing = find("NUMBERSHARINGPIT"))
    {
        int32_t listed = 0;
        for (; sharing->GetChild(listed) != nullptr; ++listed)
        {
            // Entries past the last pit are still counted, for the comparison of the two lists
            // below.
            if (listed >= kMaxPits)
                continue;
            const NumberRead<int32_t> read =
                ReadDataInteger("NUMBERSHARINGPIT", sharing->GetChild(listed)->GetValue());
            // A share that is no number or lies outside 1 to 3 leaves the option's value for that
            // pit.
            if (read.status != NumberStatus::NoNumber && read.value >= 1 && read.value <= 3)
                shares[listed] = read.value;
        }
        // A game database whose two lists differ still loads: the pits it gives no share
        // keep the option's.
        if (listed != 0 && listed != count)
            TRACE_LINE(TRACE_ERROR,
                       "GDB: Number of entries in PitOrder (%d) does not match number of entries in "
                       "NumberSharingPit (%d)",
                       count, listed);
    }
    const DataNode* reverseNode = race != nullptr ? race->FindChild("ReversePitOrder") : nullptr;
    // Any value but "False" reverses the order, an empty one included; without the entry it stays
    // as listed.
    const bool reverse = reverseNode != nullptr && !StrIEqual(reverseNode->GetValue(), "False");
    for (int32_t j = 0; j < count; ++j)
    {
        // Name and share move together: with 10 teams reversed, pit 0 takes both from entry 9.
        const int32_t from = reverse ? count - 1 - j : j;
        mPitTeamNames[j] = names[from];
        mPitShareCounts[j] = shares[from];
    }
    mNumTeamsInPits = count;
}

// The text belongs to mPitTeamNames, so a caller must not keep the pointer past the next loading
// of the pit order.
const char* Steward::GetPitTeamName(int32_t j)
{
    if (mNumTeamsInPits < 0)
        LoadPitOrder();
    return j >= 0 && j < mNumTeamsInPits ? mPitTeamNames[j].c_str() : nullptr;
}

int32_t Steward::GetPitShareCount(int32_t j)
{
    if (mNumTeamsInPits < 0)
        LoadPitOrder();
    return j >= 0 && j < mNumTeamsInPits ? mPitShareCounts[j] : gPlrFile.GAMEOPT_vehicles_per_pit.Get();
}

// From a start at 32400 with a scale of 2, 3600 s on the clock give 39600, or 36000 in a network
// session. While the phase's start is unknown the time stands at the session's start.
float Steward::GetTimeOfDay() const
{
    const double now = gSimClock.mTime;
    double seconds = mStartTimeOfDay;
    // Network sessions run the clock unscaled.
    if (now != 0.0 && mPhaseStart != FLT_MAX)
        seconds += gNetComm.IsActive() ? now : now * mTimeScale;
    return WrapIntoDay(seconds);
}

// Formation lap and countdown count as not started, red and chequered flags as started. A phase
// outside the known range raises the assertion and then counts as started.
bool Steward::IsRaceStarted() const
{
    const int32_t phase = gGameState.GetPhase();
    if (phase >= GPHASE_BEFORE && phase < GPHASE_GREEN)
        return false;
    if (phase >= GPHASE_GREEN && phase <= GPHASE_CHECKERED)
        return true;
    DIALOG_ASSERT(!"Unknown phase!");
    return true;
}

} // namespace qorv
