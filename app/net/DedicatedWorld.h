// What the dedicated server's loop asks of the game, the network game and the system. The
// program's own (DedicatedGameWorld) runs the game's managers; tests give one of their own
// on a clock they step.
#pragma once

#include "app/lobby/LobbyService.h"
#include "app/net/NetPlayer.h"
#include "engine/network/NodeId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

struct DedicatedServerSettings;

class DedicatedWorld
{
public:
    virtual ~DedicatedWorld() = default;

    // The game.
    virtual int32_t VehicleCount() = 0;
    virtual int32_t SessionType() = 0;
    virtual int32_t RacePhase() = 0;
    virtual bool AllVehiclesFinished() = 0;
    // The session's time has passed its end.
    virtual bool SessionTimeOver() = 0;
    // Seconds of the last frame.
    virtual float FrameTime() = 0;
    virtual void SetPaused(bool paused) = 0;
    // One game frame of a running session.
    virtual void RunFrame() = 0;
    // A session is running (the game state is the running one).
    virtual bool IsGameRunning() = 0;
    // Ends the running session, unless the game is still setting up.
    virtual void PostGame() = 0;
    // The descriptions of every scene the game filter allows, in list order.
    virtual std::vector<std::string> SceneDescriptions() = 0;
    // Whether a scene has that description or event name.
    virtual bool IsEvent(const std::string& event) = 0;
    // Loads the event of that description or event name: the scene selected, the clients
    // told, the session set up and started. False when there is no such scene.
    virtual bool LoadEvent(const std::string& event) = 0;
    // The results written and the session switched to next.
    virtual void NextSession(int32_t next, bool keepOrder) = 0;
    virtual std::string TrackName() = 0;
    virtual std::string EventName() = 0;
    virtual std::string DifficultyName() = 0;
    // The driver's name of a race slot that holds a car; "" for one without.
    virtual std::string DriverName(int32_t slot) = 0;

    // The network game.
    // Hosts the session the settings describe, the server's own record published; false
    // when hosting failed.
    virtual bool Host(const DedicatedServerSettings& settings) = 0;
    // The settings that become the player file's options, and the session description.
    virtual void ApplySettings(const DedicatedServerSettings& settings) = 0;
    virtual bool IsAcceptingJoins() = 0;
    virtual std::string SessionName() = 0;
    virtual int32_t NodeCount() = 0;
    // Players with their ready bit, and the slots whose driver is connected and ready.
    virtual int32_t PlayerCount() = 0;
    virtual int32_t ReadyPlayerCount() = 0;
    virtual int32_t ReadySlotCount() = 0;
    virtual bool PlayerForNode(NODEID node, NetPlayer& record) = 0;
    virtual bool PlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node) = 0;
    // A chat event from the server (owner 255) to one node, or to all with -1.
    virtual void SendChat(const std::string& text, NODEID node) = 0;
    // Removes a node with a kick reason (0 booted, 2 voted off).
    virtual void KickNode(NODEID node, int32_t reason) = 0;
    // The transport's and the layer's dropped messages so far.
    virtual int64_t TransportDrops() = 0;
    // Streams the transport refused or closed before their join (too many waiting from one
    // address, or a join not finished in time).
    virtual int64_t RefusedConnections() = 0;
    virtual int64_t LayerDrops() = 0;
    // Logs in to the online lobby as a server of that name: 0 logged in, 1 could not connect,
    // 7 refused.
    virtual int32_t LobbyLogin(const std::string& serverName) = 0;
    // Tells the lobby the event the server loads (its session type then "loading").
    virtual void SetLobbyTrack(const std::string& event) = 0;
    // Announces the server in the lobby; the port it hosts on and the vehicle class are added
    // here.
    virtual void LobbyAnnounce(const LobbyAnnouncement& announcement) = 0;
    // Withdraws the announcement and leaves the lobby.
    virtual void LobbyWithdraw() = 0;

    // The system.
    // True once for every Ctrl+C or termination request since the last call.
    virtual bool TakeInterrupt() = 0;
    // Waits for about seconds (0: gives the processor up once).
    virtual void Sleep(double seconds) = 0;
    // Starts the reporter program with its arguments; false when it could not be started.
    virtual bool StartReporter(const std::vector<std::string>& arguments) = 0;
    // The folder the dictionary is read from.
    virtual std::string DictionaryFolder() = 0;
    // A notice for the operator ("Could not connect to the server! ...").
    virtual void ShowNotice(const std::string& text) = 0;
    virtual void Trace(const std::string& line) = 0;
};

} // namespace qorv
