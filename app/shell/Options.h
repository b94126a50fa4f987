// The application flow object: decides from the menus and the race when the program stays
// in the menus, starts a session, resumes driving, restarts or leaves the session, or
// quits; carries out the moves between the menus and the driving view and between the
// sessions of a race weekend.
#pragma once

#include "app/lobby/LobbyMessages.h"
#include "engine/util/String.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qorv
{

class CommandLine;
class SeasonDriver;
class Slot;

class Options
{
public:
    // "skipoptions": one session runs without menus, then the program ends.
    void ParseCommandLine(const CommandLine& line);
    bool SkipsMenus() const { return mSkipOptions != 0; }
    // While set, the end of a served session leaves the local network's responder running.
    bool mKeepResponder = false;

    // 0 starts a session, 1 quits the program.
    int32_t Setup();
    // GSTATE_RESTART restarts the session, GSTATE_POST leaves it; otherwise the game state
    // word (GSTATE_DYN while nothing changes).
    int32_t Update();
    void Restart();
    void Post();

    // True while the menus are shown over the running session.
    void SetMenuMode(bool menuMode);

    // One-shot requests, acted on in the next Setup or Update.
    void RequestStart() { mForceStart = true; }
    // Write the results and restart the session.
    void RequestSessionEnd() { mEndSessionRequested = true; }
    bool IsSessionEndRequested() const { return mEndSessionRequested; }
    // The same, with the menus turned on over the restarted race.
    bool RequestSessionEndWithResults();
    // Write the results and leave the session.
    void RequestLeave() { mLeaveRequested = true; }
    // Leave the running session now and start the next one without menus.
    void RequestSessionSwitch();
    // Quit the program: leaves a running session and ends the next Setup. Never cleared.
    void RequestQuit() { mQuitRequested = true; }
    bool IsQuitRequested() const { return mQuitRequested; }
    // The page shown when the menus are next entered after a session.
    void SetReturnPage(const char* page);
    // 1 leaves the driving view on the next step, 2 one frame later.
    void SetLeaveCode(int32_t code) { mLeaveCode = code; }
    int32_t GetLeaveCode() const { return mLeaveCode; }
    int32_t GetMenuFrame() const { return mMenuFrame; }
    bool IsLeaveCountdownActive() const { return mLeaveCountdownActive; }
    float GetLeaveCountdown() const { return mLeaveCountdown; }

    // The menus start a session: it loads with the menus shown. 0.
    int32_t PrepareSession();
    // First menu frame with no session running, and the end of an auto-launch.
    void EnterFrontEnd();
    // First menu frame while a session runs.
    void EnterSessionMenus();
    // Fills the career-statistics widget when it exists.
    void RefreshGizmo();
    // Switches the UI to the in-session page of the game mode; 0.
    int32_t ShowMonitorPage();
    // The in-session page of a game mode; "" for none.
    static const char* MonitorPageName(int32_t mode, int32_t session, bool server);
    // What the one session of "skipoptions" runs in place of a game mode whose own start
    // belongs to the menus or to a subsystem not built yet; null for a mode that runs as itself.
    static const char* SkipSessionStandIn(int32_t mode);

    // Menus to driving: the pre-race movie's result, 0 when none.
    int32_t EnterRace();
    // Driving to menus; with showResults the race's result pages.
    void LeaveRace(bool showResults);
    // The rest of a session the player left, run by the session simulator until every car
    // is finished or retired; with redraw the menus are drawn and presented between the steps,
    // at most 20 times a second.
    void FinishSessionBySimulation(bool redraw = false);
    // LeaveRace unless the menus already show.
    void LeaveRaceIfDriving(bool showResults);
    // Back to the menus after a session: the page of ReturnPageName. 0.
    int32_t ReturnToMenus();
    // The page ReturnToMenus goes to for the current mode and options.
    std::string ReturnPageName() const;
    // -1 for the next session of the weekend, or 0 to 9; 0 switched, 1 no next session
    // (also for any other number).
    int32_t NextSession(int32_t session);
    // The championship pages after the last session of an event.
    void FinishSeasonEvent();
    // The current season's event scene becomes current and its movie plays: 1 without a
    // season, else 0.
    int32_t PlaySeasonTrackMovie();
    // The current scene's movie: its result, or 1 without a current scene or with movies off.
    int32_t PlayTrackMovie();

    // The movie folder's file last asked to play; "" before any.
    const std::string& GetLastMovie() const { return mLastMovie; }
    // Asks the UI manager for a page by name.
    void GoToPage(const char* page);
    // The page last asked of the UI manager; "" before any.
    const std::string& GetRequestedPage() const { return mRequestedPage; }

    // Score keeping: a slot completed a race lap that did not finish its race.
    void OnRaceLap(const Slot& slot);
    // Score keeping: a slot took the chequered flag.
    void OnSlotFinished(Slot& slot);
    // Back to the menus five seconds after the player's race is over.
    void StartLeaveCountdown();
    // Each frame: the return once the player's race is over; a launched race, which has no
    // player, ends with the race of the computer car in the player's slot.
    void CheckAutoLeave();

    // Progress texts while loading or in the menus; false when nothing can show them.
    bool ShowStatusText(const char* text);
    void AddChatLine(const char* text);

    // The seconds of the automatic return to the menus.
    static constexpr float kLeaveCountdownSeconds = 5.0f;

    // The online lobby's reports (through the lobby callbacks). Until the lobby pages show
    // them, they are kept here as the pages would list them.
    struct LobbyChannelRow
    {
        int32_t id = 0;
        std::string name;
        bool hasPassword = false;
        bool flag = false;
    };
    struct LobbyServerRow
    {
        LobbyServerRecord record;
        int32_t ping = -1;
    };
    struct LobbyPage
    {
        static constexpr size_t kMaxChatLines = 200;
        std::deque<std::string> chatLines;
        std::vector<LobbyChannelRow> channels;
        std::set<int32_t> chatWaiting; // players whose row shows the waiting marker
        int32_t privatePartner = 0;
        std::map<int32_t, LobbyServerRow> servers;
        std::string serverListHeader;
        std::string disconnectText;
        int32_t disconnects = 0;
    };
    void AddLobbyChatLine(const char* line);
    void AddLobbyChannel(int32_t channelId, const char* name, bool hasPassword, bool flag);
    // Unless the id is present.
    void AddLobbyPlayer(int32_t playerId, const char* name);
    void RemoveLobbyPlayer(int32_t playerId);
    void ClearLobbyPlayers();
    void MarkPrivateChatWaiting(int32_t playerId, const char* name);
    // Empties the chat output and takes the marker off the player's row.
    void OpenPrivateChat(int32_t playerId, const char* name);
    void UpdateLobbyServer(int32_t serverId, const LobbyServerRecord* record, int32_t ping);
    void ClearLobbyServers();
    void ShowServerListPopulating();
    void ClearServerListHeader();
    // Nothing on a dedicated server; otherwise the text is kept for the menus, a running
    // session is left and the menus go back to their first page.
    void LobbyDisconnected(const char* text);
    const std::map<int32_t, std::string>& LobbyUsers() const { return mLobbyUsers; }
    const LobbyPage& GetLobbyPage() const { return mLobbyPage; }

private:
    // The menu step with the frame counter and the quit flag.
    int32_t RunMenuFrame();
    void EndSession();
    // Mode 4 on the way back to the menus: the season's resume flag, the profile and the
    // profile's own car.
    void SaveChampionship();
    // Mode 9 on the way back from an attempt: the lesson's best grade and time recorded with
    // the championships they open, the profile saved, the theory's medals counted again and
    // the award page shown.
    void AwardLesson();
    // The longest award page name kept, with its end.
    static constexpr size_t kAwardPageSize = 64;
    // The movie, the title count and the championship result of a season that is over.
    void FinishSeason(const SeasonDriver& player);
    // Plays a movie of the movie folder: its result, -1 becoming 0.
    int32_t PlayMovie(const std::string& name);

    std::map<int32_t, std::string> mLobbyUsers;
    LobbyPage mLobbyPage;
    String mReturnPage;
    int32_t mMenuFrame = 0;
    int32_t mLeaveCode = 0;
    bool mForceStart = false;
    bool mEndSessionRequested = false;
    bool mShowResultsAfterEnd = false;
    bool mLeaveRequested = false;
    bool mQuitRequested = false;
    bool mSessionSwitch = false;
    int32_t mSkipOptions = 0;
    bool mFirstSkipSession = true;
    bool mLeaveCountdownActive = false;
    float mLeaveCountdown = 0.0f;
    std::string mLastMovie;
    std::string mRequestedPage;
};

extern Options gOptions;

} // namespace qorv
