// The button that leaves the menus for the track ("APP_BUTTON_ADVANCETOREALTIME"): in a
// championship it goes to the championship summary and the menu file's RELEASE actions run as
// well; online it goes to the multiplayer rules; in every other game mode it starts the
// session and shows the loading page. Leaving for the track turns the track statistics off.
#pragma once

#include "app/ui/APP_Button_Multiline.h"

namespace qorv
{

class APP_Button_AdvanceToRealTime : public APP_Button_Multiline
{
public:
    static constexpr const char* kChampionshipPage = "SUMMARY_CHAMP";
    static constexpr const char* kOnlinePage = "MPRULESSETTINGS";
    static constexpr const char* kLoadingPage = "LOADING PAGE";

    static Options_Gizmo* Create() { return new APP_Button_AdvanceToRealTime(); }
    // 0 in a championship; -1 otherwise (the button switched the page itself).
    int32_t PreRelease() override;
    // The leave for the track outside the championship, shared with the track page's start
    // button: the track statistics off, then the multiplayer rules online, else the session
    // started and the loading page shown. -1.
    static int32_t StartChosenTrack(Options_Gizmo& button);
    // The session started and the loading page shown. -1.
    static int32_t StartSession(Options_Gizmo& button);
};

} // namespace qorv
