// The in-race escape menu's buttons (continue, restart, quit and instant replay, with their own
// sets for the driving-school lessons, the time trial and the plain session), the restart of a
// race after a confirmation, the button that finishes a race by simulation and the trigger that
// acts once every car has finished.
#pragma once

#include "app/hud/TvOverlayPage.h"
#include "app/ui/APP_Button_Multiline.h"
#include "app/ui/Options_Button.h"

#include <cstdint>
#include <memory>

namespace qorv
{

// The escape menu's type indices.
enum EscapeMenuKind : int32_t
{
    ESCMENU_CONTINUE = 971,
    ESCMENU_RESTART = 972,
    ESCMENU_QUIT = 973,
    ESCMENU_REPLAY = 974,
    ESCMENU_DSO_VIEWAGAIN = 975,
    ESCMENU_DSO_QUIT = 976,
    ESCMENU_DSO_CONTINUE = 977,
    ESCMENU_DST_TRYAGAIN = 978,
    ESCMENU_DST_VIEWREPLAY = 979,
    ESCMENU_DST_QUIT = 980,
    ESCMENU_DST_CONTINUE = 981,
    ESCMENU_DSA_TRYAGAIN = 982,
    ESCMENU_DSA_VIEWREPLAY = 983,
    ESCMENU_DSA_QUIT = 984,
    ESCMENU_DSA_CONTINUE = 985,
    // The time trial's first index, not a choice.
    ESCMENU_TT_MIN = 986,
    ESCMENU_TT_CONTINUE = 987,
    ESCMENU_TT_RESTART = 988,
    ESCMENU_TT_QUIT = 989,
    ESCMENU_TT_REPLAY = 990,
    ESCMENU_CC_CONTINUE = 991,
    ESCMENU_CC_RESTART = 992,
    ESCMENU_CC_QUIT = 993,
    ESCMENU_CC_REPLAY = 994,
};

enum EscapeMenuGroup : int32_t
{
    ESCGROUP_NONE,
    ESCGROUP_CONTINUE,
    ESCGROUP_RESTART,
    ESCGROUP_QUIT,
    ESCGROUP_REPLAY,
    ESCGROUP_LESSON_RETRY,
    ESCGROUP_LESSON_QUIT,
};

// What a type index does; ESCGROUP_NONE for 986 and anything outside the menu.
int32_t EscapeMenuGroupOf(int32_t kind);

class Options_EscapeMenuButton : public APP_Button_Multiline
{
public:
    explicit Options_EscapeMenuButton(int32_t kind) : mKind(kind) {}
    static Options_Gizmo* Create(int32_t kind) { return new Options_EscapeMenuButton(kind); }
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    // The group's action; the pressed kind becomes the menu's last choice. -1.
    int32_t PreRelease() override;

    int32_t mKind;
};

// "App_RestartRaceButton" and "App_RestartRaceConfirmButton".
class Options_RestartRaceButton : public APP_Button_Multiline
{
public:
    explicit Options_RestartRaceButton(int32_t kind) : mKind(kind) {}
    static Options_Gizmo* Create(int32_t kind) { return new Options_RestartRaceButton(kind); }
    // Hidden in a network session.
    int32_t OnUpdate() override;
    // The confirmation restarts the session and goes to its first action's page of the mode's
    // realtime family; both return 0.
    int32_t PreRelease() override;

    int32_t mKind;
};

// "App_FinishRace_Button" (finishes the race by simulation) and "App_RaceFinished_Button"
// (only shows).
class Options_FinishRaceButton : public Options_Button
{
public:
    explicit Options_FinishRaceButton(bool finishes) : mFinishes(finishes ? 1 : 0) {}
    static Options_Gizmo* Create(int32_t kind);
    void OnPageEnter() override;
    int32_t OnUpdate() override;
    int32_t PreRelease() override;

    uint8_t mFinishes;
    uint8_t mPressed = 0;
};

// "App_RaceFinished_Trigger": runs its RELEASE actions every frame once every car has finished.
class Options_RaceFinishedTrigger : public Options_Button
{
public:
    static Options_Gizmo* Create(int32_t) { return new Options_RaceFinishedTrigger(); }
    int32_t OnUpdate() override;
};

// The HUD's overlays as the game makes them: the escape menu's and the captions' replay menu
// files are read by the game's own manager, so that their pages hold the escape menu's and the
// in-race replay's buttons; every other overlay as the HUD makes it.
std::unique_ptr<TvOverlayPage> CreateGameTvOverlay(int32_t kind);

} // namespace qorv
