// The dedicated server: the program started with "+dedicated" runs no menus and drives no car.
// In place of the menus it hosts a session with the settings of "DedicatedServer.ini", runs
// the game frame while a session runs, moves on to the next session or event by itself when
// one is over or empty, carries out the operator's commands and the players' votes, and
// stops on request (the console's "stop", Ctrl+C or a termination request). A pass runs 60
// times a second; between passes the loop sleeps.
#pragma once

#include "app/lobby/LobbyService.h"
#include "app/net/DedicatedConsole.h"
#include "app/net/DedicatedControls.h"
#include "app/net/DedicatedServerSettings.h"
#include "app/net/DedicatedVote.h"
#include "app/slots/SlotLimits.h"
#include "engine/util/HiResTimer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class DedicatedWorld;

enum DedicatedState : int32_t
{
    DEDICATED_IDLE = 0,
    DEDICATED_STARTING = 1,
    DEDICATED_LOAD_NEXT_EVENT = 2,
    DEDICATED_LOAD_EVENT_AGAIN = 3,
    DEDICATED_NEXT_SESSION_DUE = 4,
    DEDICATED_RUNNING = 5,
    DEDICATED_STOPPING = 8,
};

class DedicatedServer : public VoteHost
{
public:
    // Seconds per pass.
    static constexpr double kPassTime = 1.0 / 60.0;
    // Said once when the transport first refuses or closes a stream before its join.
    static constexpr const char* kRefusedNotice =
        "Connections refused: too many from one address waited for their join, or a join did not "
        "finish within a few seconds (the status's transport drops count them).";
    // Said on the console when "LiveUpdates" asks for the reporter and none could be started:
    // the game ships none, and serves on without it.
    static constexpr const char* kNoReporterNotice =
        "Live updates: no reporter program \"chicane-reporter\" could be started beside the program "
        "(none comes with the game); the server goes on without it.";
    // Seconds a pass without cars sleeps after its work.
    static constexpr double kEmptySleep = 0.005;
    // Seconds between refreshes of the status and of the buttons.
    static constexpr double kStatusPeriod = 0.9;
    static constexpr double kButtonPeriod = 0.1;
    // The chat text that starts the clients' race.
    static constexpr const char* kStartClients = "/startclient";

    DedicatedServer(DedicatedWorld& world, DedicatedConsole& console, const std::string& settingsPath,
                    HiResCounter& counter = SystemHiResCounter());

    // The loop, from reading the settings to writing them back once it ended; true then.
    bool Run();
    // The settings read and the track list filled (every allowed scene when the file names
    // none).
    void ReadSettings();
    void WriteSettings();
    // One pass: the console's commands, then the step; false once the server has stopped.
    bool Pass();
    void ProcessCommands();
    bool Step();
    bool LoadEvent(bool advance);
    void NextSession();
    void AutoAdvance();
    bool IsSessionComplete();
    // The console's settings into the player file and the session; a running server then
    // loads the next event.
    void ApplySettings();
    void UpdateStatus();
    void UpdateButtons(bool force);

    // A chat line that reached the server: a vote command is carried out and consumed (true);
    // every line joins the console's chat list.
    bool HandleChatCommand(const std::string& text, const std::string& senderName, NODEID sender);
    // Whether a player of that identity was voted off in this event; the readiness steps
    // kick such a player again.
    bool IsVotedOff(const std::string& identity) const { return mVote.IsVotedOff(identity); }

    // The session after session with these settings.
    static int32_t NextSessionType(int32_t session, const DedicatedServerSettings& settings);
    // "Modem", "ISDN", "Broadband" or "LAN" for an upload speed of at least 1 kbit/s.
    static std::string ConnectionName(int32_t kbps);
    // The reporter's arguments: the period, the session name and the dictionary's folder.
    static std::vector<std::string> ReporterArguments(const DedicatedServerSettings& settings,
                                                      const std::string& sessionName, const std::string& folder);
    // What the server announces in the lobby, from its settings and the event it starts with
    // (the world adds the port and the vehicle class).
    static LobbyAnnouncement Announcement(const DedicatedServerSettings& settings, const std::string& track);
    // The live results' period in seconds: LivePeriod while live reporting is on, else 0.
    static int32_t LiveResultsInterval(const DedicatedServerSettings& settings);

    // VoteHost.
    int32_t VoteNodeCount() override;
    bool VotePlayerForNode(NODEID node, NetPlayer& record) override;
    bool VotePlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node) override;
    int32_t VoteSessionType() override;
    std::string VoteDriverName(int32_t slot) override;
    // A line from the server to one node or to all (-1), cut to 159 characters.
    void SendServerChat(const std::string& text, NODEID node) override;
    void VotePassed(int32_t issue) override;
    void VoteKickNode(NODEID node) override;

    DedicatedControls& Controls() { return mControls; }
    DedicatedServerSettings& Settings() { return mSettings; }
    const std::vector<std::string>& Tracks() const { return mTrackList; }
    DedicatedVote& Vote() { return mVote; }
    int32_t GetState() const { return mState; }
    void SetState(int32_t state) { mState = state; }
    const std::string& GetCurrentEvent() const { return mCurrentEvent; }
    bool IsBroadcasting() const { return mBroadcasting; }
    // The server stopped because it could not start or run any event (the program then ends
    // with a status that says so).
    bool HasFailed() const { return mFailed; }

private:
    bool StartSequence();
    // Whether the track list names an event the game knows.
    bool HasKnownEvent();
    // Says line (when not empty) on the error output and in the trace, and stops the server as
    // failed.
    void Fail(const std::string& line);
    // The console's set-up forms into the settings and the track list.
    void TakeForms();
    void ShowTrack(DedicatedStatus& status);
    std::string SessionText();

    DedicatedWorld& mWorld;
    DedicatedConsole& mConsole;
    std::string mSettingsPath;
    DedicatedServerSettings mSettings;
    DedicatedControls mControls;
    // The events to run, and the one to load next.
    std::vector<std::string> mTrackList;
    size_t mTrackCursor = 0;
    size_t mLastLoaded = 0;
    std::string mCurrentEvent;
    // The client line last shown for each race slot.
    std::string mClientLines[kMaxRaceVehicles];
    int32_t mState = DEDICATED_IDLE;
    int32_t mPassCounter = 0;
    HiResTimer mPassTimer;
    HiResTimer mSessionTimer;
    HiResTimer mButtonTimer;
    HiResTimer mStatusTimer;
    DedicatedStatus mStatus;
    DedicatedButtons mButtons;
    float mUptime = 0.0f;
    float mAutoAdvanceTimer = 0.0f;
    int32_t mPreviousCount = 0;
    DedicatedVote mVote;
    bool mBroadcasting = false;
    bool mReporterStarted = false;
    // The first refused connection is said on the console, once a run.
    bool mRefusalsSaid = false;
    bool mEmptyListReported = false;
    bool mFailed = false;
    // The events of the list the game does not know, each said once.
    std::vector<std::string> mSkippedEvents;
};

// The running server, for the chat handling's vote commands; null unless Run is under way.
extern DedicatedServer* gDedicatedServer;

} // namespace qorv
