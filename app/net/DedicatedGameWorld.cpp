/*
 * Carries out a dedicated server's questions and orders on the game's global objects, such as the
 * scene list, the player file, the steward and the network layer. Many methods just read or
 * forward a value; the order of steps matters most in LoadEvent, Host and ApplySettings. Settings
 * reach the session by way of gPlrFile: a NetSessionInfo is filled from it, and DescribeSession
 * then lays the dedicated settings on top. Host passes mHostedPort to HostSession and
 * LobbyAnnounce later reports the same member, so hosting comes before announcing.
 */
#include "app/net/DedicatedGameWorld.h"

#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/lobby/OnlineLobby.h"
#include "app/net/DedicatedServer.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/FilteredSceneList.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/SettingsMode.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "platform/ChildProcess.h"
#include "platform/InterruptSignal.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

namespace qorv
{

namespace
{

// The reporter program beside the game's own executable.
constexpr const char* kReporterName = "chicane-reporter";

std::string ProgramFolder()
{
    return std::filesystem::path(platform::ExecutablePath()).parent_path().string();
}

// The scene of a description, or of an event name: -1 when none has it.
int32_t FindEventScene(const std::string& event)
{
    // The lookup by description answers 0 when found (the scene then current), else the count.
    if (gSceneList.NumScenes() > 0 && gSceneList.FindByDescription(event.c_str()) == 0)
        return gSceneList.GetCurrentIndex();
    // An event given by its name instead of its description is found here, by asking for the
    // EventName of each scene. The comparison is exact, including case, and the first match wins.
    // This loop does not make the scene current itself, so callers must go by the returned index.
    for (int32_t i = 0; i < gSceneList.NumScenes(); ++i)
    {
        const SceneEntry* entry = gSceneList.GetEntry(i);
        char name[80] = {};
        if (entry != nullptr &&
            gSceneList.GetSeasonRaceValue(name, sizeof name, "EventName", entry->mDescription) == 0 && event == name)
            return i;
    }
    return -1;
}

// The session's name and what the settings file says of its sessions, over what the player
// file gave.
void DescribeSession(NetSessionInfo& info, const DedicatedServerSettings& settings)
{
    // Host cuts mServerName in the same way, so the two names agree; a change to the limit of 25
    // or to the fallback text belongs in both places.
    const std::string name = settings.mRaceName.empty() ? "Unnamed server" : settings.mRaceName.substr(0, 25);
    info.SetText(NetSessionInfo::kFieldGameName, name.c_str());
    info.SetCollisions(settings.mEnableCollisions);
    // Qualifying 2 and the warm-up are never run here; their lengths are fixed.
    const std::pair<NetSessionInfo::Field, int32_t> lengths[] = {
        {NetSessionInfo::kFieldPractice1Minutes, settings.mSessionPractice1Mins},
        {NetSessionInfo::kFieldPractice2Minutes, settings.mSessionPractice2Mins},
        {NetSessionInfo::kFieldQualifyMinutes, settings.mSessionQualify1Mins},
        {NetSessionInfo::kFieldSessionLength1, 30},
        {NetSessionInfo::kFieldSessionLength2, 30},
        {NetSessionInfo::kFieldRaceMinutes, settings.mSessionRaceMins},
        {NetSessionInfo::kFieldRaceLaps, settings.mSessionRaceLaps},
        {NetSessionInfo::kFieldRepairMinutes, settings.mSessionRepairMins},
        {NetSessionInfo::kFieldResultsMinutes, settings.mSessionResultsMins},
        {NetSessionInfo::kFieldSkipFormation, settings.mSkipFormation},
        {NetSessionInfo::kFieldStartHour, settings.mStartHour},
    };
    for (const auto& [field, value] : lengths)
        info.Set(field, value);
}

} // namespace

// Counts the slots for which a player is found, whatever that player is doing; ReadySlotCount is
// the stricter count, which also asks DrivesSlot. The record and node are needed by the lookup
// alone and are thrown away.
int32_t DedicatedGameWorld::VehicleCount()
{
    int32_t count = 0;
    NetPlayer record;
    NODEID node = NODEID_UNKNOWN;
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        count += gNetComm.GetPlayerInfoForSlot(slot, record, node) ? 1 : 0;
    return count;
}

int32_t DedicatedGameWorld::SessionType()
{
    return gGameState.mSession;
}

int32_t DedicatedGameWorld::RacePhase()
{
    return gGameState.mPhase;
}

bool DedicatedGameWorld::AllVehiclesFinished()
{
    return gSteward.AllVehiclesFinished();
}

bool DedicatedGameWorld::SessionTimeOver()
{
    // The comparison is strict, so a time equal to mPhaseEnd still belongs to the session.
    return static_cast<float>(gSimClock.mTime) > gSteward.mPhaseEnd;
}

float DedicatedGameWorld::FrameTime()
{
    return static_cast<float>(gVidMan.GetRealFrameTime());
}

void DedicatedGameWorld::SetPaused(bool paused)
{
    gGame.SetPaused(paused);
}

void DedicatedGameWorld::RunFrame()
{
    gGame.Update();
}

bool DedicatedGameWorld::IsGameRunning()
{
    // No other state counts as running, and LoadEvent chooses its preparation by this answer.
    return gGameState.GetState() == GSTATE_DYN;
}

void DedicatedGameWorld::PostGame()
{
    // This posts from every state but GSTATE_SETUP, which is wider than the test in LoadEvent,
    // where GSTATE_DYN alone leads to Post.
    if (gGameState.GetState() != GSTATE_SETUP)
        gGame.Post();
}

std::vector<std::string> DedicatedGameWorld::SceneDescriptions()
{
    FilteredSceneList scenes;
    scenes.SetFilter(gGameDatabase.GetValue("Game Filter"));
    std::vector<std::string> descriptions;
    for (int32_t i = 0; i < scenes.Count(); ++i)
    {
        const FilteredScene* scene = scenes.PeekAt(i);
        // The filtered list holds indices into gSceneList, which are resolved here to the
        // descriptions that FindEventScene looks up. Scenes without a description are left out, so
        // the result can be shorter than the filtered list.
        const SceneEntry* entry = scene != nullptr ? gSceneList.GetEntry(scene->mSceneIndex) : nullptr;
        if (entry != nullptr && entry->mDescription[0] != '\0')
            descriptions.emplace_back(entry->mDescription);
    }
    return descriptions;
}

bool DedicatedGameWorld::IsEvent(const std::string& event)
{
    // Without scenes there is no current one to save and put back.
    if (gSceneList.NumScenes() == 0)
        return false;
    // The lookup by description makes a scene it finds current: the current one stays.
    const int32_t current = gSceneList.GetCurrentIndex();
    const bool found = FindEventScene(event) >= 0;
    gSceneList.SetCurrent(current);
    return found;
}

// Selects the scene, prepares the game, then runs Setup, StartInit and Restart in that order,
// stopping at the first failure. The selection is stored in the player file and NextTrack is
// called before any loading, so a false from Setup or StartInit leaves the new event selected; a
// false for an unknown event comes before those steps.
bool DedicatedGameWorld::LoadEvent(const std::string& event)
{
    const int32_t scene = FindEventScene(event);
    if (scene < 0)
        return false;
    gSceneList.SetCurrent(scene);
    gSceneList.StoreCurrentInPlayerFile(&gPlrFile);
    gNetComm.NextTrack();
    // A game in GSTATE_DYN is posted before the new setup. From any other state the settings type
    // is made multiplayer and each race slot goes through TakeCarOut before the vehicle count is
    // set.
    if (IsGameRunning())
        gGame.Post();
    else
    {
        gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
        for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
            Slot::TakeCarOut(slot);
        gDynMan.SetNumVehicles(20);
    }
    if (gGame.Setup() != 0)
        return false;
    // A stop asked for during the load ends it early, as no fault of the event's; the loop
    // takes the request next.
    if (gGame.StartInit(false) != 0)
        return false;
    // The 1 is the value NextSession passes when the order is to be kept.
    gGame.Restart(1, false);
    gOptions.SetMenuMode(true);
    return true;
}

void DedicatedGameWorld::NextSession(int32_t next, bool keepOrder)
{
    // The results are written before the resync request and the restart, while the session they
    // describe is still the current one.
    gSteward.WriteSessionResults(false, true);
    gNetComm.RequestResync(next);
    gGame.Restart(keepOrder ? 1 : 0, false);
}

std::string DedicatedGameWorld::TrackName()
{
    char name[80] = {};
    // The lookup answers 0 on success; any other answer gives an empty string, whatever the buffer
    // holds. EventName follows the same rule.
    return gSceneList.GetTrackName(name, sizeof name) == 0 ? name : "";
}

std::string DedicatedGameWorld::EventName()
{
    char name[80] = {};
    return gSceneList.GetEventName(name, sizeof name) == 0 ? name : "";
}

std::string DedicatedGameWorld::DifficultyName()
{
    const char* name = gPlrFile.GetDifficultyText(-1, 0);
    // The null test is needed because a std::string cannot be built from a null pointer.
    return name != nullptr ? TranslatedCopy(name) : std::string();
}

std::string DedicatedGameWorld::DriverName(int32_t slot)
{
    NetPlayer record;
    NODEID node = NODEID_UNKNOWN;
    // The lookup runs before the record is read, and a slot without a player gives an empty name.
    return gNetComm.GetPlayerInfoForSlot(slot, record, node) ? record.GetText(NetPlayer::kName) : std::string();
}

bool DedicatedGameWorld::Host(const DedicatedServerSettings& settings)
{
    gNetComm.mServerName = settings.mRaceName.empty() ? "Unnamed server" : settings.mRaceName.substr(0, 25);
    gNetComm.mLiveResultsInterval = DedicatedServer::LiveResultsInterval(settings);
    // The choice of sessions goes into the player file before FillFromPlayerFile runs below; a
    // value set after that call would not reach info through it.
    gPlrFile.RACECOND_run_practice1.Set(settings.mSessionPractice1);
    gPlrFile.RACECOND_run_practice2.Set(settings.mSessionPractice2);
    gPlrFile.RACECOND_run_qualify.Set(settings.mSessionQualify1);
    gPlrFile.RACECOND_run_qualify2.Set(false);
    gPlrFile.RACECOND_run_warmup.Set(false);
    gPlrFile.MULTI_skip_formation_lap.Set(settings.mSkipFormation != 0);
    gPlrFile.RACECOND_races_in_event.Set(settings.mSessionSecondRace ? 2 : 1);
    NetSessionInfo info;
    info.FillFromPlayerFile();
    // This has to follow the fill, which could otherwise replace the name, the collisions and the
    // session lengths set from the settings.
    DescribeSession(info, settings);
    // On failure the exit status becomes 1 and the method returns before the vehicle count, the
    // slot map and the server's own player record are touched. The changes already made to the
    // player file and to gNetComm stay.
    if (!gNetComm.HostSession(info, settings.mPassword.c_str(), mHostedPort))
    {
        std::fprintf(stderr,
                     "The dedicated server could not host its session on ports %d to %d: another program may "
                     "hold them, or the bind address is not this machine's. It stops.\n",
                     gPlrFile.MULTI_host_port_start.Get(), gPlrFile.MULTI_host_port_end.Get());
        gGame.SetExitStatus(1);
        return false;
    }
    gDynMan.SetNumVehicles(20);
    gDynMan.MapSlots();
    // The record is fetched, renamed and stored back, so that its other fields keep what they
    // held.
    NetPlayer own;
    gNetComm.GetMyPlayerInfo(own);
    own.SetText(NetPlayer::kName, "[Server]");
    gNetComm.SetMyPlayerInfo(own);
    return true;
}

// Updates the player file and the password in every case, and the session's description just when
// a session exists. It can therefore run before hosting: GetSessionInfo then fails and the stored
// values wait for Host, which fills its description from the same player file.
void DedicatedGameWorld::ApplySettings(const DedicatedServerSettings& settings)
{
    gPlrFile.MULTI_net_connection_type.Set(NetConnectionType(settings.mConnectionType, settings.mUploadSpeed));
    gPlrFile.MULTI_throttle_upstream_override.Set(settings.mUploadSpeed);
    gPlrFile.MULTI_throttling.Set(true);
    gPlrFile.GAMEOPT_settings_type.Set(SETTING_MULTIPLAYER);
    // Flag rules are held within 0..2, so a setting of 5 is stored as 2. The member is an array by
    // settings type, and the multiplayer entry alone is changed.
    gPlrFile.RACECOND_flag_rules[SETTING_MULTIPLAYER].Set(std::clamp(settings.mFlagRules, 0, 2));
    gPlrFile.GAMEOPT_difficulty_type.Set(settings.mDifficultyMode);
    gPlrFile.MULTI_force_cockpit_view.Set(settings.mForceCockpit ? 1 : 0);
    gPlrFile.MULTI_allow_ai_control.Set(settings.mAllowAIControl);
    gPlrFile.MULTI_max_multi_opponents.Set(settings.mMaxPlayers);
    gPlrFile.GAMEOPT_damage_multiplier.Set(settings.mDamageMultiplier);
    gNetComm.SetPassword(settings.mPassword.c_str());
    NetSessionInfo info;
    if (!gNetComm.GetSessionInfo(info))
        return;
    // The info starts as the session's present description, so a field that neither this call nor
    // DescribeSession sets goes back unchanged.
    info.FillFromPlayerFile();
    DescribeSession(info, settings);
    gNetComm.SetSessionDescription(info);
}

bool DedicatedGameWorld::IsAcceptingJoins()
{
    return gNetComm.IsAcceptingJoins();
}

std::string DedicatedGameWorld::SessionName()
{
    return gNetComm.mServerName;
}

int32_t DedicatedGameWorld::NodeCount()
{
    return gNetComm.GetNodeCount();
}

int32_t DedicatedGameWorld::PlayerCount()
{
    return gNetComm.GetNumPlayers();
}

int32_t DedicatedGameWorld::ReadyPlayerCount()
{
    return gNetComm.CountReadyPlayers();
}

int32_t DedicatedGameWorld::ReadySlotCount()
{
    int32_t count = 0;
    NetPlayer record;
    NODEID node = NODEID_UNKNOWN;
    // The && asks DrivesSlot only after a successful lookup; without that order an empty slot
    // could be judged by the record left from an earlier slot.
    for (int32_t slot = 0; slot < kMaxRaceVehicles; ++slot)
        count += gNetComm.GetPlayerInfoForSlot(slot, record, node) && record.DrivesSlot() ? 1 : 0;
    return count;
}

bool DedicatedGameWorld::PlayerForNode(NODEID node, NetPlayer& record)
{
    int32_t index = 0;
    // The lookup also reports an index, which callers of this method do not get.
    return gNetComm.GetPlayerInfoForNode(node, record, index);
}

bool DedicatedGameWorld::PlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node)
{
    return gNetComm.GetPlayerInfoForSlot(slot, record, node);
}

void DedicatedGameWorld::SendChat(const std::string& text, NODEID node)
{
    Event event;
    // The message is stamped with gVidMan's real time and not with gSimClock, which
    // SessionTimeOver uses.
    MakeChat(event, text.c_str(), static_cast<float>(gVidMan.GetRealTime()));
    // A line of the server's own belongs to no slot; where it goes travels in the send list.
    event.SetOwner(255);
    gNetComm.SendEvent(event, NET_RELIABILITY_PLAIN, node, -1);
}

void DedicatedGameWorld::KickNode(NODEID node, int32_t reason)
{
    // The cast keeps the low 8 bits, so a reason of 256 would be passed on as 0; reasons have to
    // stay within 0..255.
    gNetComm.KickNode(node, static_cast<uint8_t>(reason));
}

int64_t DedicatedGameWorld::RefusedConnections()
{
    Connection* connection = gNetComm.GetConnection();
    // Without a connection the answer is 0, the same as for a connection that has refused nobody.
    // TransportDrops does likewise.
    return connection != nullptr ? connection->GetDropCounters().Get(DropReason::RefusedConnection) : 0;
}

int64_t DedicatedGameWorld::TransportDrops()
{
    Connection* connection = gNetComm.GetConnection();
    return connection != nullptr ? connection->GetDropCounters().Total() : 0;
}

int64_t DedicatedGameWorld::LayerDrops()
{
    return gNetComm.Impl().GetDropCounts().Total();
}

int32_t DedicatedGameWorld::LobbyLogin(const std::string& serverName)
{
    // A missing lobby is reported as a login result, so the caller needs no separate test for it.
    OnlineLobby* lobby = gNetComm.GetLobby();
    if (lobby == nullptr)
        return kLobbyLoginNoConnection;
    // No menus to report to; a lost lobby leaves the server serving.
    lobby->ClearCallbacks();
    // The handler is set after ClearCallbacks, since clearing later could remove it again. It does
    // nothing on purpose, and the login timeout is likewise set before Login starts.
    lobby->SetDisconnectCallback([](const char*) {});
    lobby->SetLoginTimeout(gPlrFile.MULTI_lobby_login_timeout.Get());
    return lobby->Login(serverName.c_str(), true, false, false);
}

bool DedicatedGameWorld::TakeInterrupt()
{
    return platform::TakeInterruptRequest();
}

void DedicatedGameWorld::SetLobbyTrack(const std::string& event)
{
    // Without a lobby there is nothing to update, and the call does nothing.
    if (OnlineLobby* lobby = gNetComm.GetLobby())
    {
        lobby->SetTrackName(event.c_str());
        lobby->SetSessionType(kLobbySessionLoading);
    }
}

void DedicatedGameWorld::LobbyAnnounce(const LobbyAnnouncement& announcement)
{
    OnlineLobby* lobby = gNetComm.GetLobby();
    if (lobby == nullptr)
        return;
    // The caller's announcement is const, so a copy takes the two values filled in here. Whatever
    // the caller put in gamePort and vehicleClass is replaced by the hosted port and the player
    // file's class filter.
    LobbyAnnouncement settings = announcement;
    settings.gamePort = mHostedPort;
    settings.vehicleClass = gPlrFile.MULTI_class_filter_index.Get();
    lobby->AnnounceServer(settings);
}

void DedicatedGameWorld::LobbyWithdraw()
{
    if (OnlineLobby* lobby = gNetComm.GetLobby())
    {
        // Logging out comes first, while the connection to the lobby is still there to carry it.
        lobby->Logout();
        lobby->Disconnect();
    }
}

void DedicatedGameWorld::Sleep(double seconds)
{
    // This blocks the calling thread, and the wait can last longer than asked, so callers should
    // not count elapsed time by the seconds they pass.
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool DedicatedGameWorld::StartReporter(const std::vector<std::string>& arguments)
{
    const std::string folder = ProgramFolder();
    return platform::StartDetachedProcess(folder + "/" + kReporterName, arguments, folder);
}

std::string DedicatedGameWorld::DictionaryFolder()
{
    return gConfig.GetFolder(CONFIG_OPTIONSDIR);
}

void DedicatedGameWorld::ShowNotice(const std::string& text)
{
    platform::ShowMessageBox(NetComm::kProductName, text, platform::BOX_OK);
}

// The line is passed as an argument to "%s" and not as the format itself, so a percent sign in it
// is printed as it stands.
void DedicatedGameWorld::Trace(const std::string& line)
{
    // The trace is not written while a session runs.
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "%s", line.c_str());
}

} // namespace qorv
