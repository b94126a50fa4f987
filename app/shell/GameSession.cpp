// The game object's moves through the sessions of a race weekend and the phases of a race.
#include "app/core/DataNumber.h"
#include "app/core/Dictionary.h"
#include "app/core/Trace.h"
#include "app/hud/MessageCenter.h"
#include "app/hud/TvOverlayMan.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/shell/Game.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qorv
{

namespace
{

// The warm-up does not count as practice: SetSingleplayerSession has branches of its own for it.
bool IsPractice(int32_t session)
{
    return session == GSESS_PRACTICE1 || session == GSESS_PRACTICE2;
}

bool IsQualifying(int32_t session)
{
    return session == GSESS_QUALIFY || session == GSESS_QUALIFY2;
}

// Passes each slot's Score by reference in slot index order, so a step that writes to it changes
// the vehicle's own record.
template <class Step> void ForEveryVehicle(Step step)
{
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        step(gDynMan.PSlot(index)->mScore);
}

void ResetSectorTimes()
{
    ForEveryVehicle([](Score& score) { score.ResetSectorTimes(); });
}

void StoreStartPlaces()
{
    ForEveryVehicle([](Score& score) { score.StoreStartPlace(); });
}

// The start places have to be settled before this runs, as the reset goes back to them.
void ResetPlacesToStart()
{
    ForEveryVehicle([](Score& score) { score.ResetPlaceToStart(); });
}

// Race 2: the first X finishers of race 1 start in reverse order, the rest keep their places.
void ReverseStartOrder()
{
    const char* text = gGameDatabase.GetValue("SecondRaceReverseStartOrderCount");
    // Without the entry the function changes neither places nor sector times.
    if (text == nullptr)
        return;
    const int32_t reverseFirstX = ReadDataInteger("SecondRaceReverseStartOrderCount", text).value;
    DIALOG_ASSERT(reverseFirstX >= 0 && reverseFirstX < (104));
    // Carried on past the report, a count outside the field reverses nothing or everyone.
    const int32_t limit = std::min(std::clamp(reverseFirstX, 0, 104) + 1, gDynMan.NumVehicles() + 1);
    // The limit is one past the last reversed place. With a count of 8 and 20 vehicles it is
    // min(9, 21) = 9: place 1 starts 8th, place 8 starts 1st and place 9 is stored as it stands. A
    // count of 0 gives a limit of 1, and no place lies below that.
    ForEveryVehicle(
        [limit](Score& score)
        {
            if (score.mPlace < limit)
                score.SetQualifyingPlace(limit - score.mPlace);
            else
                score.StoreStartPlace();
            // Has to follow both branches: the reset goes back to the start place they have just
            // set.
            score.ResetPlaceToStart();
            score.ResetSectorTimes();
        });
}

// Negative points count as none and the cast drops the fraction: -1 becomes 0 and 7.5 becomes 7.
int32_t EventPoints(const Score& score, int32_t race)
{
    const float points = score.GetRacePoints(race);
    return points < 0.0f ? 0 : static_cast<int32_t>(points);
}

// The overall result: places by the summed points of both races, highest first.
void OrderByEventPoints()
{
    std::vector<OverallPoints> entries;
    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
    {
        const Score& score = gDynMan.PSlot(index)->mScore;
        entries.push_back({index, EventPoints(score, 0), EventPoints(score, 1)});
    }
    // Entries were added by slot index and the sort is stable, so vehicles that compare equal stay
    // in slot order.
    std::stable_sort(entries.begin(), entries.end(), CompareOverallPoints);
    // Places count from 1, the sorted entries from 0: the first entry gets place 1.
    for (size_t place = 0; place < entries.size(); ++place)
        gDynMan.PSlot(entries[place].slot)->mScore.SetPlace(static_cast<int32_t>(place) + 1, false);
}

// The first branch that fits the pair of old and new session wins. A pair without a branch, such
// as race 1 to the repair session, leaves the scores alone. The two tests at the end look at the
// new session only and run in addition to the branches.
void SetSingleplayerSession(int32_t oldSession, int32_t newSession)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool career = mode == SETTING_CHAMPIONSHIP;
    if (oldSession == GSESS_QUALIFY && newSession == GSESS_QUALIFY2)
    {
        // Only the presence of the entry counts, not its value.
        const bool skipFirst = gGameDatabase.Find("SkipQualifying1") != nullptr && career;
        // The profile's choice to run no qualifying has no say in a championship.
        const bool noQualify = gPlrFile.RACECOND_run_qualify.Get() == 0 && !career;
        if ((skipFirst || noQualify) && gPlrFile.GAMEOPT_endurance_event.Get() == 0)
            ResetSectorTimes();
        // The places are stored whether or not the times were cleared above; an endurance event
        // always keeps its times here.
        StoreStartPlaces();
    }
    else if (IsPractice(newSession))
    {
        // This branch comes before those that test the old session, so going from one practice to
        // the next clears the times too, without touching the places.
        ResetSectorTimes();
    }
    else if (IsPractice(oldSession) && IsQualifying(newSession))
    {
        ForEveryVehicle(
            [](Score& score)
            {
                score.ResetSectorTimes();
                score.ResetPlaceToStart();
            });
    }
    else if (IsQualifying(oldSession) && newSession == GSESS_WARMUP)
    {
        // The qualifying result is stored as the start order now, before the warm-up can change
        // any place. The later move from warm-up to race 1 only resets to it.
        ForEveryVehicle(
            [](Score& score)
            {
                score.StoreStartPlace();
                score.ResetSectorTimes();
            });
        if (career)
            gPlrFile.mCareer.AdvanceRaceProgress();
    }
    else if (oldSession == GSESS_WARMUP && newSession == GSESS_RACE1)
    {
        ForEveryVehicle(
            [](Score& score)
            {
                score.ResetPlaceToStart();
                score.ResetSectorTimes();
            });
    }
    else if (oldSession == GSESS_QUALIFY && newSession == GSESS_RACE1)
    {
        // With no warm-up in between, the qualifying places are stored on the way into the race
        // itself.
        ForEveryVehicle(
            [](Score& score)
            {
                score.StoreStartPlace();
                score.ResetSectorTimes();
            });
    }

    if (newSession == GSESS_RACE2)
        ReverseStartOrder();
    if (newSession == GSESS_OVERALLRESULT)
        OrderByEventPoints();
}

void TraceRacePlaces()
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "Multiplayer mode: setting vehicle places for RACE");
}

// The server hands out the network players' start places from the qualifying just ended and
// a client takes them from the server's last synchronisation.
void SetNetworkSession(int32_t oldSession, int32_t newSession)
{
    const bool server = gNetComm.IsServer();
    // Stored before BuildQualificationOrder below, so that the order made for the clients can rest
    // on the qualifying just ended.
    if (server && IsQualifying(oldSession))
        StoreStartPlaces();
    // The start order the server sends its clients, and a client's taking of it.
    if (server)
        gNetComm.Impl().BuildQualificationOrder();
    else
        gNetComm.Impl().ApplyQualificationOrder();

    // By now the server has stored its start places and a client has taken the server's, so both
    // can reset to them.
    if (newSession == GSESS_RACE1)
    {
        TraceRacePlaces();
        ResetPlacesToStart();
        ResetSectorTimes();
    }
    else if (newSession == GSESS_RACE2)
    {
        TraceRacePlaces();
        ReverseStartOrder();
        ResetPlacesToStart();
        ResetSectorTimes();
    }
    else if (newSession == GSESS_OVERALLRESULT)
    {
        // A client leaves its places as they are; only the server works out the overall order.
        if (server)
        {
            OrderByEventPoints();
            StoreStartPlaces();
        }
    }
    else if (!(oldSession == GSESS_QUALIFY && newSession == GSESS_QUALIFY2))
    {
        // Any session but the two races and the overall result begins with cleared sector times,
        // except that the second qualifying keeps those of the first.
        ResetSectorTimes();
    }
}

// The formation lap begins: the HUD says so, the AI drivers start afresh and, before a
// formation or rolling start, the safety car takes its spot ahead of the grid.
void BeginFormationLap()
{
    if (gPlrFile.RACECOND_recon_timer.Get() != 0)
    {
        // The skip option counts in a network game only; elsewhere the formation text is shown
        // whatever the option says.
        const bool skipFormation = gNetComm.IsActive() && gPlrFile.MULTI_skip_formation_lap.Get() != 0;
        const char* text = skipFormation ? "Prepare for Race Start..." : "Begin Formation Lap";
        gMessageCenter.PostMessage(gDictionary.Translate(text), 3, MSG_DEFAULT_COLOUR, 5.0f);
    }
    if (gPlrFile.GAMEOPT_display_pit_board.Get() == 1)
        gTvOverlayMan.ShowPitBoard(1);

    for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
        gDynMan.PSlot(index)->mDriver.ResetState();

    if (!gGameState.IsFormationStart())
        return;
    Slot& safetyCar = gDynMan.RASlot(AV_SAFETY_CAR);
    // Without the server flag the safety car is not deployed from here.
    if ((gGameState.mMode & GMODE_SERVER) != 0)
    {
        gSafetyCar.Deploy(false);
        safetyCar.mDriver.ResetState();
    }
}

// The race goes green: the player's start is judged, the safety car leaves and the AI drivers
// begin their run to the first corner.
void GoGreen()
{
    Slot* player = gDynMan.PPlayerOrNull();
    // The player's start is judged before the safety car is reset below.
    if (player != nullptr && gGameState.IsFormationStart())
        player->mScore.CheckFollowing(0.0f, PEN_IMM_GREEN);
    gSafetyCar.Reset(true);
    if (gGameState.IsRaceSession())
    {
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->mDriver.mStartRun = 2;
    }
}

} // namespace

// The old session is read from gGameState.mSession, so that field may be overwritten only after
// the scores have been moved on. The profile's option is then set to the same session.
void Game::SetSession(int32_t session)
{
    if (gNetComm.IsActive())
        SetNetworkSession(gGameState.mSession, session);
    else
        SetSingleplayerSession(gGameState.mSession, session);
    gGameState.mSession = session;
    gPlrFile.GAMEOPT_race_session.Set(session);
}

void Game::SetPhase(int32_t phase)
{
    // Setting the current phase again does nothing, so the cars are not put back on the grid a
    // second time.
    if (phase == gGameState.mPhase)
        return;
    gGameState.mPhase = phase;
    // Comes before the state test below, so the list is released even when no session is running.
    if (phase != GPHASE_BEFORE && phase != GPHASE_RECONNAISSANCE && phase != GPHASE_WALKTHROUGH)
        gSteward.ReleaseObjectList();
    if (gGameState.GetState() != GSTATE_DYN)
        return;

    switch (gGameState.mPhase)
    {
    case GPHASE_FORMATION:
        BeginFormationLap();
        [[fallthrough]];
    case GPHASE_BEFORE:
    case GPHASE_WALKTHROUGH:
    case GPHASE_COUNTDOWN:
        // Formation arrives here by falling through: its drivers have been reset by then, and now
        // its cars are placed as in the other phases before the start.
        for (int32_t index = 0; index < gDynMan.NumVehicles(); ++index)
            gDynMan.PSlot(index)->ResetToStartPosition(false, true);
        break;
    case GPHASE_GREEN:
        GoGreen();
        break;
    case GPHASE_RECONNAISSANCE:
    case GPHASE_SAFETY_CAR:
    case GPHASE_RED:
    case GPHASE_CHECKERED:
        break;
    default:
        // The phases named here all have cases above, so in this branch the condition is false and
        // an unknown phase value gets reported.
        DIALOG_ASSERT((gGameState.mPhase == GPHASE_RECONNAISSANCE) ||
                      (gGameState.mPhase == GPHASE_SAFETY_CAR) || (gGameState.mPhase == GPHASE_RED) ||
                      (gGameState.mPhase == GPHASE_CHECKERED));
        break;
    }
}

} // namespace qorv
