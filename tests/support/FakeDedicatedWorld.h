// A dedicated server's world that only counts: sessions switch when told, cars come and go as
// the test says, and time passes only when the server sleeps (on a stepped counter) or for real.
#pragma once

#include "app/net/DedicatedServer.h"
#include "app/net/DedicatedWorld.h"

#include "support/SteppedCounter.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test
{

using qorv::DedicatedServer;
using qorv::DedicatedServerSettings;
using qorv::NetPlayer;


// The test drives the server through the public fields: it sets those that the queries return and
// reads the counters and lists that the commands fill. No field is locked, so the test and the
// server should share one thread, with onSleep as the place to change things during a run.
class FakeDedicatedWorld : public qorv::DedicatedWorld
{
public:
    // Sleeps step the counter; without one they are real sleeps.
    explicit FakeDedicatedWorld(SteppedCounter* clock = nullptr) : counter(clock) {}

    int32_t VehicleCount() override { return vehicles; }
    int32_t SessionType() override { return session; }
    int32_t RacePhase() override { return phase; }
    bool AllVehiclesFinished() override { return allFinished; }
    bool SessionTimeOver() override { return timeOver; }
    // The same step for every frame, whatever the counter or the real clock says.
    float FrameTime() override { return static_cast<float>(DedicatedServer::kPassTime); }
    void SetPaused(bool paused) override { this->paused = paused; }
    void RunFrame() override { ++frames; }
    bool IsGameRunning() override { return loaded; }
    void PostGame() override { ++posts; }
    std::vector<std::string> SceneDescriptions() override { return scenes; }
    // Every name but "Unknown" passes, "Broken" included, so a test can have an event that exists
    // and yet fails to load.
    bool IsEvent(const std::string& event) override { return event != "Unknown"; }
    bool LoadEvent(const std::string& event) override
    {
        // Noted before the outcome is known, so loads lists the failed tries too.
        loads.push_back(event);
        // A Ctrl+C while loading ends the load early.
        interrupted = interrupted || interruptWhileLoading;
        // A failed load leaves loaded and session as they were; after an earlier success the game
        // still counts as running.
        if (event == "Broken" || interruptWhileLoading)
            return false;
        loaded = true;
        session = 1;
        return true;
    }
    // The switch is immediate: the next SessionType returns the new value. The flag is ignored.
    void NextSession(int32_t next, bool) override
    {
        sessions.push_back(next);
        session = next;
    }
    std::string TrackName() override { return "Eastmoor"; }
    std::string EventName() override { return "Eastmoor 300"; }
    std::string DifficultyName() override { return "Novice"; }
    std::string DriverName(int32_t slot) override
    {
        const auto found = drivers.find(slot);
        return found == drivers.end() ? std::string() : found->second;
    }
    // Counts every try, including those that hostWorks makes fail.
    bool Host(const DedicatedServerSettings&) override
    {
        ++hosted;
        return hostWorks;
    }
    void ApplySettings(const DedicatedServerSettings&) override { ++applied; }
    bool IsAcceptingJoins() override { return acceptingJoins; }
    std::string SessionName() override { return "My Server"; }
    // The 1 is the server's own node. With two drivers there are 3 nodes, and PlayerCount gives 3,
    // or 2 while ownRecordTold is false.
    int32_t NodeCount() override { return 1 + static_cast<int32_t>(drivers.size()); }
    // The layer's table holds the server's own record only once the transport has told it.
    int32_t PlayerCount() override { return NodeCount() - (ownRecordTold ? 0 : 1); }
    int32_t ReadyPlayerCount() override { return NodeCount(); }
    int32_t ReadySlotCount() override { return static_cast<int32_t>(drivers.size()); }
    bool PlayerForNode(NODEID, NetPlayer&) override { return false; }
    // Slot 3 is reported as node 103, the number to expect in chat and kicks. The record carries
    // nothing but its slot, and for a slot without a driver both outputs stay untouched.
    bool PlayerForSlot(int32_t slot, NetPlayer& record, NODEID& node) override
    {
        if (drivers.count(slot) == 0)
            return false;
        record.Clear();
        record.SetSlot(slot);
        node = 100 + slot;
        return true;
    }
    void SendChat(const std::string& text, NODEID node) override { chat.emplace_back(node, text); }
    void KickNode(NODEID node, int32_t reason) override { kicks.emplace_back(node, reason); }
    // Differs from the 3 of LayerDrops, so a report that mixes up the two counts shows it.
    int64_t TransportDrops() override { return 7; }
    int64_t RefusedConnections() override { return refused; }
    int64_t LayerDrops() override { return 3; }
    int32_t LobbyLogin(const std::string& serverName) override
    {
        lobbyLogins.push_back(serverName);
        return lobbyResult;
    }
    void SetLobbyTrack(const std::string& event) override { lobbyTracks.push_back(event); }
    void LobbyAnnounce(const qorv::LobbyAnnouncement& announcement) override { announced.push_back(announcement); }
    void LobbyWithdraw() override { ++withdrawals; }
    // Reading clears the flag, so one interrupt is reported once.
    bool TakeInterrupt() override { return std::exchange(interrupted, false); }
    void Sleep(double seconds) override
    {
        if (recordSleeps)
            sleeps.push_back(seconds);
        // At least a tick, as a real sleep takes at least the time asked for.
        if (counter != nullptr)
            counter->now += static_cast<uint64_t>(std::ceil(seconds * SteppedCounter::kFrequency));
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // Runs after the time has passed, so the hook sees the new time and what it changes is
        // there when the server wakes.
        if (onSleep)
            onSleep();
    }
    bool StartReporter(const std::vector<std::string>& arguments) override
    {
        reporter.push_back(arguments);
        return reporterStarts;
    }
    std::string DictionaryFolder() override { return "/games/chicane dir"; }
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    void Trace(const std::string& line) override { traces.push_back(line); }

    // Not owned: it must outlive the world.
    SteppedCounter* counter;
    // When false the sleeps still take place but are not listed, which keeps a long run from
    // growing the list.
    bool recordSleeps = true;
    std::vector<std::string> scenes = {"2006_Eastmoor"};
    // Set apart from drivers: adding a driver changes the node and slot counts but not this one.
    int32_t vehicles = 0;
    int32_t session = 1;
    int32_t phase = 0;
    bool allFinished = false;
    bool timeOver = false;
    bool acceptingJoins = true;
    bool ownRecordTold = true;
    bool reporterStarts = true;
    int64_t refused = 0;
    bool paused = false;
    // Set by a successful LoadEvent and cleared by no method, PostGame included; a test that wants
    // the game to end resets it.
    bool loaded = false;
    bool hostWorks = true;
    bool interrupted = false;
    bool interruptWhileLoading = false;
    int32_t lobbyResult = 1;
    std::vector<std::string> lobbyLogins;
    std::vector<std::string> lobbyTracks;
    std::vector<qorv::LobbyAnnouncement> announced;
    int withdrawals = 0;
    int frames = 0;
    int posts = 0;
    int hosted = 0;
    int applied = 0;
    // Driver names by slot. Adding or erasing an entry is how a player joins or leaves.
    std::map<int32_t, std::string> drivers;
    std::vector<std::string> loads;
    std::vector<int32_t> sessions;
    std::vector<std::pair<NODEID, std::string>> chat;
    std::vector<std::pair<NODEID, int32_t>> kicks;
    std::vector<double> sleeps;
    std::vector<std::vector<std::string>> reporter;
    std::vector<std::string> notices;
    std::vector<std::string> traces;
    std::function<void()> onSleep;
};

} // namespace test
