// The buttons that move a race weekend on while the menus show over a loaded session: the
// next session (skipping the sessions the weekend does not run), the rest of a session by
// simulation, back to the car, the continue button of the podium and results pages, leaving
// the event, the view of the player's car and the quick start of a weekend.
#pragma once

#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"

#include <cstdint>
#include <random>

namespace qorv
{

// Whether the weekend runs an optional session (1 practice 1 .. 5 warm-up): the profile's run
// switch, or in a championship the game database's lack of the session's skip key; an
// endurance event outside a championship runs none. Every other session type runs.
bool WeekendRunsSession(int32_t session);
// Whether the session navigator lists a session: the races, repair and overall result always;
// an optional one by its run switch, by the skip keys in a championship, never in a quick race.
bool WeekendListsSession(int32_t session);

// "APP_Button_NextSession".
class Options_NextSessionButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_NextSessionButton(); }
    // The server's automatic advance, the button's look, the skipping of the sessions not run
    // and the caption.
    int32_t OnUpdate() override;
    int32_t PreRelease() override { return Advance(); }
    // The click, also made by the skipping loop and the server's automatic advance: 1 when a
    // network client (or a server whose advance failed) does nothing, else 0.
    int32_t Advance();
    // The caption key of the current session: "CONTINUE" or "MAIN MENU".
    static const char* CaptionKey();
    // Whether a server whose session ended at end, with timeout seconds of grace, advances at now.
    static bool ServerTimeoutPassed(double now, float end, int32_t timeout);

    // The pages at a championship weekend's end: the standings while the season goes on; once
    // it is over the final standings, then the podium of the player's place 1 to 3.
    static constexpr const char* kSeasonStandingsPage = "DRIVERSTANDING_CHAMP";
    static constexpr const char* kSeasonResultsPage = "DRIVERRESULTS_CHAMP";
    static constexpr const char* kSeasonPodiumPages[] = {"CHAMP_WIN", "CHAMP_PODIUM_2ND", "CHAMP_PODIUM_3RD"};
    // The weekend's end: the main menu, or in a championship the season moved on, saved, and
    // its pages between events.
    static void FinishWeekend();

private:
    void SkipSessionsNotRun();
};

// "APP_Button_FinishSession".
class Options_FinishSessionButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_FinishSessionButton(); }
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
};

// "APP_Button_ToRealtime": back to the car.
class Options_ToRealtimeButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_ToRealtimeButton(); }
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
    // Whether the player may not go back to the car now.
    static bool IsBlocked();
};

// "APP_Button_PostRaceNavigation".
class Options_PostRaceNavigationButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_PostRaceNavigationButton(); }
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

private:
    // A race's podium page for the player's place, when the three pages exist and none shows.
    bool GoToRacePodium();
};

// "App_CH_RaceContinue": the championship's way on from a race's results, where the post-race
// navigation button does nothing: shown only in a championship and enabled once every car has
// finished. After the first of two races the repair session; after the event's last race the
// weekend's end (the overall result), with the season moved on and its standings.
class Options_ChampRaceContinueButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_ChampRaceContinueButton(); }
    int32_t OnUpdate() override;
    int32_t PreRelease() override;
};

// "App_ButtonLeaveTrack": leaves a running session (flow word 3); caption 3, when set, is the
// page shown once the session is left.
class Options_LeaveTrackButton : public APP_Button_Multiline
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_LeaveTrackButton(); }
    void OnPageEnter() override;
    int32_t PreRelease() override;
};

// "App_Button_SnapToPlayer".
class Options_SnapToPlayerButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_SnapToPlayerButton(); }
    int32_t PreRelease() override;
};

// "App_JustRace_Button": a race weekend without its optional sessions, a short race in fair
// weather against eight to thirteen drawn opponents, starting in the back half.
class Options_JustRaceButton : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_JustRaceButton(); }
    int32_t PreRelease() override;
    // The draws of the field; seeded from the system at start-up, tests seed it themselves.
    static std::minstd_rand& Random();
};

} // namespace qorv
