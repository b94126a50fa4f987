/*
 * Carries out the choices of the escape menu: resuming, restarting, quitting, replaying, and
 * retrying or leaving a driving lesson. EscapeMenuGroupOf reduces the button kinds to groups;
 * PreRelease acts on the group, mostly through requests to gOptions, gReplayMan or gDrivingSchool,
 * and leaves the chosen kind in gOnScreen.mEscapeMenuChoice. Captions, visibility and disabled
 * states that depend on the session are worked out again on updates. Beside these stand the
 * restart and finish buttons, a trigger for the finished race, and the factory for the TV
 * overlays.
 */
#include "app/ui/pages/EscapeMenu.h"

#include "app/audio/Sound.h"
#include "app/core/Dictionary.h"
#include "app/core/GameState.h"
#include "app/hud/OnScreen.h"
#include "app/hud/TvOverlayCaption.h"
#include "app/hud/TvOverlayPageEscMenu.h"
#include "app/input/HWInput.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/shell/Options.h"
#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_Action.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/Options_NavButtons.h"
#include "framework/DialogAssert.h"

#include <string>

namespace qorv
{

namespace
{

// The key modes that pressing Escape again would leave: the menu's up and down keys repeat.
constexpr uint8_t kEscapeClosedKeyMode = 2;
constexpr float kMusicFadeSeconds = 2.0f;

void SetEscapeInputStates()
{
    gHWInput.mKeyboard.mKeyModes[KEY_UP] = kEscapeClosedKeyMode;
    gHWInput.mKeyboard.mKeyModes[KEY_DOWN] = kEscapeClosedKeyMode;
}

void CloseEscapeMenu()
{
    gOnScreen.SetMode(ONSCREEN_NORMAL);
    SetEscapeInputStates();
}

void ResumeIfPaused()
{
    // TogglePause flips the state, so calling it on a running game would pause it.
    if (gGameState.mPaused != 0)
        gVidMan.TogglePause();
}

// The instant replay can run: a recording is being made.
bool InstantReplayAvailable()
{
    return gReplayMan.GetMode() == kReplayRecording;
}

void RestartTrackMusic()
{
    if (gPlrFile.SOUND_music_on_track_sim.Get() != 1)
        return;
    gSound.FadeOutMusic(kMusicFadeSeconds);
    gSound.UpdateMusic(0.0f);
    gSound.StartMusic();
    gSound.FadeInMusic(kMusicFadeSeconds);
    gSound.UpdateMusic(0.0f);
}

int32_t EscMode()
{
    return gPlrFile.GAMEOPT_settings_type.Get();
}

} // namespace

// Kinds that act alike in different session types share a group, so a new kind needs a case here.
// Without one it gets ESCGROUP_NONE, and pressing it reaches the assertion in PreRelease.
int32_t EscapeMenuGroupOf(int32_t kind)
{
    switch (kind)
    {
    case ESCMENU_CONTINUE:
    case ESCMENU_DSO_CONTINUE:
    case ESCMENU_DST_CONTINUE:
    case ESCMENU_DSA_CONTINUE:
    case ESCMENU_TT_CONTINUE:
    case ESCMENU_CC_CONTINUE:
        return ESCGROUP_CONTINUE;
    case ESCMENU_RESTART:
    case ESCMENU_TT_RESTART:
    case ESCMENU_CC_RESTART:
        return ESCGROUP_RESTART;
    case ESCMENU_QUIT:
    case ESCMENU_TT_QUIT:
    case ESCMENU_CC_QUIT:
        return ESCGROUP_QUIT;
    case ESCMENU_REPLAY:
    case ESCMENU_DST_VIEWREPLAY:
    case ESCMENU_DSA_VIEWREPLAY:
    case ESCMENU_TT_REPLAY:
    case ESCMENU_CC_REPLAY:
        return ESCGROUP_REPLAY;
    case ESCMENU_DSO_VIEWAGAIN:
    case ESCMENU_DST_TRYAGAIN:
    case ESCMENU_DSA_TRYAGAIN:
        return ESCGROUP_LESSON_RETRY;
    case ESCMENU_DSO_QUIT:
    case ESCMENU_DST_QUIT:
    case ESCMENU_DSA_QUIT:
        return ESCGROUP_LESSON_QUIT;
    default:
        return ESCGROUP_NONE;
    }
}

void Options_EscapeMenuButton::OnPageEnter()
{
    APP_Button_Multiline::OnPageEnter();
    if (mKind == ESCMENU_CONTINUE)
        SetCaption2(EscMode() == SETTING_DRIVERDUEL ? "RESUME THE DRIVER DUEL" : "RESUME CURRENT SESSION");
}

int32_t Options_EscapeMenuButton::OnUpdate()
{
    if (mKind == ESCMENU_QUIT)
    {
        // Tested on each update because the phase can change while the menu is open: "ABANDON
        // RACE" becomes "CONTINUE TO RESULTS" once the phase is GPHASE_CHECKERED. The TT and CC
        // quit kinds are not recaptioned here.
        if (gGameState.IsRaceSession())
        {
            SetCaptionIfChanged(
                gDictionary.Translate(gGameState.GetPhase() == GPHASE_CHECKERED ? "CONTINUE TO RESULTS" : "ABANDON RACE"));
            mCaption2.SetText(gDictionary.Translate("END RACE AND SHOW RESULTS"));
        }
        else
        {
            SetCaptionIfChanged(gDictionary.Translate("RETURN TO GARAGE"));
            mCaption2.SetText(gDictionary.Translate("GO BACK TO YOUR GARAGE"));
        }
    }
    else if (EscapeMenuGroupOf(mKind) == ESCGROUP_REPLAY)
        SetDisabled(!InstantReplayAvailable());
    return 0;
}

int32_t Options_EscapeMenuButton::PreRelease()
{
    switch (EscapeMenuGroupOf(mKind))
    {
    case ESCGROUP_CONTINUE:
        ResumeIfPaused();
        CloseEscapeMenu();
        break;
    case ESCGROUP_RESTART:
        if (EscMode() == SETTING_DRIVERDUEL)
            GoToPage("MONITOR_DRIVERDUEL");
        gOptions.RequestSessionEndWithResults();
        RestartTrackMusic();
        CloseEscapeMenu();
        break;
    case ESCGROUP_QUIT:
        // The driving view is left as the flow leaves it: a race for its results ("ABANDON
        // RACE", "CONTINUE TO RESULTS"), any other session for its monitor ("RETURN TO
        // GARAGE"), unpaused; the session itself is left from there. A leave of the whole
        // session from here would end on the menus of a session no longer running, paused.
        ResumeIfPaused();
        gOptions.SetLeaveCode(1);
        CloseEscapeMenu();
        break;
    case ESCGROUP_REPLAY:
        // Asked again here, since the button's disabled state dates from its last update.
        if (InstantReplayAvailable())
        {
            ResumeIfPaused();
            gOnScreen.SetMode(ONSCREEN_NORMAL);
            gHWInput.ShowMouseCursor();
            gReplayMan.RequestInstantReplay();
            gHWInput.HideMouseCursor();
            if (!gGameState.IsMenuMode())
                gOnScreen.SetMode(ONSCREEN_ESCAPE_MENU);
        }
        break;
    case ESCGROUP_LESSON_RETRY:
        // When the restart is refused, the pause and the key modes stay as they were.
        if (gDrivingSchool.RequestRestart())
        {
            ResumeIfPaused();
            SetEscapeInputStates();
        }
        break;
    case ESCGROUP_LESSON_QUIT:
        // The lesson's scene goes with the session that the leave request ends.
        gSound.StopCommentary();
        gOptions.RequestLeave();
        SetEscapeInputStates();
        break;
    default:
        DIALOG_ASSERT(!"Weird Escape Menu option");
        break;
    }
    // Recorded even when a replay or lesson restart was not carried out.
    gOnScreen.mEscapeMenuChoice = mKind;
    return -1;
}

int32_t Options_RestartRaceButton::OnUpdate()
{
    SetVisible(!gNetComm.IsActive());
    return 0;
}

int32_t Options_RestartRaceButton::PreRelease()
{
    if (mKind != FindAppGizmoType("App_RestartRaceConfirmButton"))
        return 0;
    gOptions.RequestSessionEnd();
    const Options_Action* action = GetReleaseActions();
    if (action != nullptr)
    {
        // The page name is built from the release action's target and a suffix for the settings
        // mode and server role, so one button can lead to different pages. An empty name means no
        // page change, though the session end is already requested.
        const std::string page =
            NavPageName(action->mTargetName.c_str(), RealtimeNavSuffix(EscMode(), gNetComm.IsServer()),
                        Options_RealtimeNavButton::kNameLimit);
        if (!page.empty())
            GoToPage(page.c_str());
    }
    return 0;
}

Options_Gizmo* Options_FinishRaceButton::Create(int32_t kind)
{
    // Only App_FinishRace_Button gets mFinishes; another kind made here is shown and disabled
    // alike, but its press ends nothing.
    return new Options_FinishRaceButton(kind == FindAppGizmoType("App_FinishRace_Button"));
}

void Options_FinishRaceButton::OnPageEnter()
{
    Options_Button::OnPageEnter();
    SetDisabled(false);
    mPressed = 0;
}

int32_t Options_FinishRaceButton::OnUpdate()
{
    SetVisible(EscMode() != SETTING_MULTIPLAYER);
    const bool finished = gSteward.AllVehiclesFinished();
    // Once all vehicles have finished, a button that is still enabled presses itself. This has to
    // come before SetDisabled(finished), which would make IsDisabled true and block the press.
    if (mFinishes != 0 && finished && !IsDisabled())
        PreRelease();
    SetDisabled(finished);
    return 0;
}

int32_t Options_FinishRaceButton::PreRelease()
{
    // The disabled state alone would not stop a second press: after a press in mid-race, an
    // OnUpdate that still finds vehicles running enables the button again. mPressed holds until
    // the page is entered anew.
    if (mFinishes == 0 || mPressed != 0)
        return 0;
    OptionsScreens* menus = mParentOptionsScreens;
    if (menus == nullptr)
        return 0;
    const bool endurance = gPlrFile.GAMEOPT_endurance_event.Get() != 0;
    Options_Gizmo* grid = menus->GetUniqueGizmo(
        FindAppGizmoType(endurance ? "APP_Unique_SelBox_PostEnduranceGrid" : "APP_Unique_SelBox_PostRaceGrid"));
    if (grid == nullptr)
        grid = menus->GetUniqueGizmo(FindAppGizmoType("APP_UNIQUE_SELBOX_RACERESULTS"));
    // Without a results grid the session is not finished, and mPressed is still 0, so a later
    // press can try again.
    if (grid == nullptr)
        return 0;
    mPressed = 1;
    SetDisabled(true);
    // The grid's refill and its redraw while the race runs on come with the grid lists.
    gOptions.FinishSessionBySimulation();
    return 0;
}

int32_t Options_RaceFinishedTrigger::OnUpdate()
{
    // Nothing is remembered here: the actions run on each update for as long as all vehicles count
    // as finished.
    if (gSteward.AllVehiclesFinished())
        RunReleaseActions(mActionArgument);
    return 0;
}

std::unique_ptr<TvOverlayPage> CreateGameTvOverlay(int32_t kind)
{
    if (kind == TV_OVERLAY_ESCAPE_MENU)
        return std::make_unique<TvOverlayPageEscMenu>(std::make_unique<AppOptionsScreens>());
    // The range excludes its upper end, and captions count from 0: TV_OVERLAY_CAPTION_FIRST + 2
    // asks for caption 2. The escape menu and each caption overlay receive a new
    // AppOptionsScreens, whose ownership passes with the call.
    if (kind >= TV_OVERLAY_CAPTION_FIRST && kind < TV_OVERLAY_CAPTION_FIRST + TV_OVERLAY_CAPTIONS)
        return CreateTvOverlayCaption(kind - TV_OVERLAY_CAPTION_FIRST, std::make_unique<AppOptionsScreens>());
    return CreateTvOverlay(kind);
}

} // namespace qorv
