// The dedicated server's world in the program: the game's managers, the network game and the
// system, as the loop asks for them.
#pragma once

#include "app/net/DedicatedWorld.h"

namespace qorv
{

// Answers the server loop's questions about the running game and carries out its orders, all as
// overrides, so the loop needs no more than a DedicatedWorld reference. Starting runs in a fixed
// order: a lobby login when broadcasting is wanted, then Host, ApplySettings and LoadEvent. After
// that each running pass calls RunFrame, and the vehicle, session and timing queries decide when
// to move on. PostGame comes last, as the loop stops.
class DedicatedGameWorld : public DedicatedWorld
{
public:
    int32_t VehicleCount() override;
    int32_t SessionType() override;
    int32_t RacePhase() override;
    bool AllVehiclesFinished() override;
    bool SessionTimeOver() override;
    float FrameTime() override;
    void SetPaused(bool paused) override;
    void RunFrame() override;
    bool IsGameRunning() override;
    void PostGame() override;
    std::vector<std::string> SceneDescriptions() override;
    bool IsEvent(const std::string& event) override;
    bool LoadEvent(const std::string& event) override;
    void NextSession(int32_t next, bool keepOrder) override;
    std::string TrackName() override;
    std::string EventName() override;
    std::string DifficultyName() override;
    std::string DriverName(int32_t slot) override;
    bool Host(const DedicatedServerSettings& settings) override;
    void ApplySettings(const DedicatedServerSettings& settings) override;
    bool IsAcceptingJoins() override;
    std::string SessionName() override;
    int32_t NodeCount() override;
    int32_t PlayerCount() override;
    int32_t ReadyPlayerCount() override;
    int32_t ReadySlotCount() override;
    bool PlayerForNode(NODEID node, NetPlayer& record) override;
    // The server's boot command reads record and node only after a true result, so both have to be
    // filled by then.
    bool PlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node) override;
    void SendChat(const std::string& text, NODEID node) override;
    void KickNode(NODEID node, int32_t reason) override;
    int64_t TransportDrops() override;
    int64_t RefusedConnections() override;
    int64_t LayerDrops() override;
    // The server takes 0 as logged in and 1 as a failed connection worth a notice; any other value
    // leaves it without a broadcast and says nothing.
    int32_t LobbyLogin(const std::string& serverName) override;
    void SetLobbyTrack(const std::string& event) override;
    void LobbyAnnounce(const LobbyAnnouncement& announcement) override;
    void LobbyWithdraw() override;
    bool TakeInterrupt() override;
    void Sleep(double seconds) override;
    bool StartReporter(const std::vector<std::string>& arguments) override;
    std::string DictionaryFolder() override;
    void ShowNotice(const std::string& text) override;
    void Trace(const std::string& line) override;

private:
    // The port the session was hosted on.
    int32_t mHostedPort = 0;
};

} // namespace qorv
