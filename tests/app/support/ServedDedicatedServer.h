// The built program run as scripts/serve runs it, on a copy of the sample content bound to
// 127.0.0.1 (practice only, live results every 5 s), and clients of our own code that join it:
// the transport and the message codecs, no game loaded. Each client publishes its record with
// a sample car, asks to be ready, drives along the sample circuit's AI line with the crossings
// its machine would report, chats, and keeps count of the guaranteed messages it was sent.
// The end-to-end test and the server's soak share them.
#pragma once

#include "app/net/NetCommMessages.h"
#include "app/net/NetPlayer.h"
#include "app/race/Steward.h"
#include "app/slots/Event.h"
#include "app/slots/ZipLoc.h"
#include "app/support/GameProgram.h"
#include "engine/network/Connection.h"
#include "engine/network/SendList.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/Vector3.h"
#include "platform/ChildProcess.h"
#include "support/RecordingResponse.h"
#include "support/SocketSession.h"
#include "support/TempDir.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test
{

// The program serving from a folder of its own.
class ServedDedicatedServer
{
    // Before the child, which goes first.
    TempDir mDir;

public:
    // Starts it; settings are the lines of DedicatedServer.ini's [SETTINGS] beyond those given.
    bool Start(const std::string& settings = "")
    {
        const std::string program = GameProgramPath();
        if (!std::filesystem::exists(program))
            return false;
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", mDir.Path(),
                              std::filesystem::copy_options::recursive);
        // The player's own settings as a player keeps them, full screen: a server run leaves
        // them as it found them.
        std::string config = TempDir::Read(mDir / "Config.ini");
        const size_t windowed = config.find("WINDOWEDMODE=1");
        if (windowed != std::string::npos)
            config.replace(windowed, 14, "WINDOWEDMODE=0");
        mDir.Write("Config.ini", config);
        configBefore = config;
        port = FreeLoopbackPort(false);
        search = FreeLoopbackPort(false);
        std::filesystem::create_directories(mDir / "UserData/Server");
        mDir.Write("UserData/Server/Server.PLR",
                   "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
                   "Host Port Start=\"" + std::to_string(port) + "\"\nHost Port End=\"" + std::to_string(port + 16) +
                       "\"\nLAN Search Port Start=\"" + std::to_string(search) + "\"\nLAN Search Port End=\"" +
                       std::to_string(search + 1) + "\"\n" + profile);
        mDir.Write("DedicatedServer.ini", "[SETTINGS]\nRaceName=\"" + raceName +
                                              "\"\nLobbyBroadcast=0\nMaxPlayers=32\nLiveReporting=1\n"
                                              "LivePeriod=\"5\"\nSessionPractice1=1\nSessionPractice1Mins=600\n"
                                              "SessionSecondRace=0\n" +
                                              settings + "\n[TRACKS]\nEastmoor 300\n");
        std::filesystem::create_directories(mDir / "config/chicane");
        mDir.Write("config/chicane/settings", bindAddress.empty() ? "" : "BindAddress=" + bindAddress + "\n");
        platform::ChildOptions options;
        options.environment = {"SDL_VIDEODRIVER=dummy", "XDG_CONFIG_HOME=" + mDir.Path() + "/config"};
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        options.errorFile = mDir / "stderr.txt";
        options.outputFile = mDir / "stdout.txt";
        const std::string telemetry = "telemetry=/chicane-served-" + std::to_string(port);
        return child.Start(program, {"+dedicated", telemetry}, mDir.Path(), options);
    }

    // Waits until standard output holds text: whether it did within the seconds.
    bool Printed(const std::string& text, double seconds) const
    {
        return WaitUntil([&] { return Output().find(text) != std::string::npos; }, seconds);
    }
    std::string Output() const { return TempDir::Read(mDir / "stdout.txt"); }
    std::string Config() const { return TempDir::Read(mDir / "Config.ini"); }
    std::string Errors() const { return TempDir::Read(mDir / "stderr.txt"); }
    const TempDir& Folder() const { return mDir; }

    // The newest live results file's text; "" before the first.
    std::string LiveResults() const
    {
        std::filesystem::path newest;
        std::filesystem::file_time_type newestTime;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(mDir / "UserData/Log/Results", ignored))
        {
            if (entry.path().filename().string().find("_Live_") == std::string::npos)
                continue;
            const auto written = entry.last_write_time(ignored);
            if (newest.empty() || written > newestTime)
            {
                newest = entry.path();
                newestTime = written;
            }
        }
        return newest.empty() ? std::string() : TempDir::Read(newest.string());
    }

    // The server's resident memory in kB (VmRSS of /proc/<pid>/status); 0 when unreadable.
    int64_t ResidentKb() const
    {
        std::ifstream in("/proc/" + std::to_string(child.Pid()) + "/status");
        std::string line;
        while (std::getline(in, line))
        {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atoll(line.c_str() + 6);
        }
        return 0;
    }

    std::string raceName = "Chicane end to end";
    // More of the program's environment ("NAME=value").
    std::vector<std::string> environment;
    // Config.ini as the server was started on it.
    std::string configBefore;
    // Lines of the server's profile beyond the circuit and the ports (its "Car Filter Index").
    std::string profile;
    // The address its sockets bind to; empty: every address of the machine, so that a search
    // of the local network from 127.0.0.1 (a broadcast on the loopback device) reaches it.
    std::string bindAddress = "127.0.0.1";
    int32_t port = 0;
    int32_t search = 0;
    platform::ChildProcess child;
};

// The sample circuit's AI line: the main path's waypoints round the lap, from the line.
inline std::vector<Vector3> SampleAiLine(const std::string& content)
{
    std::ifstream in(content + "/GameData/Locations/Eastmoor/2006_Eastmoor.AIW");
    std::vector<Vector3> line;
    std::string text;
    Vector3 position;
    bool pending = false;
    while (std::getline(in, text))
    {
        if (text.rfind("wp_pos=(", 0) == 0)
        {
            std::istringstream values(text.substr(8));
            char comma = 0;
            values >> position.x >> comma >> position.y >> comma >> position.z;
            pending = true;
        }
        else if (pending && text.rfind("wp_branchID=", 0) == 0)
        {
            if (text == "wp_branchID=0")
                line.push_back(position);
            pending = false;
        }
    }
    return line;
}

// One client of the server.
class DedicatedClient
{
public:
    // Over the system's sockets, or a layer of faults.
    DedicatedClient(const std::string& name, const std::string& car, SocketLayer* sockets = nullptr)
        : mName(name), mCar(car), mSockets(sockets)
    {
    }
    ~DedicatedClient() { Close(); }

    bool Join(int32_t port)
    {
        Close();
        mFinishCrossings = 0;
        if (!::Connection::Create(SocketDescription(mResponse, mSockets), mConnection))
            return false;
        return JoinOnLoopback(*mConnection, port, "", 20.0);
    }

    bool Publish(int32_t slot, bool ready)
    {
        qorv::NetPlayer record;
        record.SetPlayerType(qorv::NETCOMM_PLAYER_PARTICIPANT);
        record.SetPlayerStatus(qorv::NETPLAYER_STATUS_IN_CONTROL);
        record.SetText(qorv::NetPlayer::kName, mName.c_str());
        record.SetText(qorv::NetPlayer::kVehicleFileName, mCar.c_str());
        record.SetText(qorv::NetPlayer::kIdentity, mName.substr(0, 7).c_str());
        record.SetSlot(slot);
        if (ready)
            record.SetFlags(qorv::NetPlayer::kFlagReady);
        return mConnection->SetMyNodeInfo(record.Bytes(), static_cast<int32_t>(qorv::NetPlayer::kSize)) == 0;
    }

    // A layer message of the client's to the server (guaranteed ones over the stream).
    bool Send(const qorv::Event& event, bool guaranteed = true)
    {
        uint8_t body[qorv::Event::kHeaderSize + qorv::Event::kMaxPayload];
        const size_t size = qorv::WriteMessageBody(event, body);
        SendList* list = mConnection->CheckOutSendList();
        if (list == nullptr)
            return false;
        list->SetToAll(true);
        const int32_t result = mConnection->Send(body, static_cast<int32_t>(size), list, guaranteed,
                                                 guaranteed ? 2u : 0u, 0xFFFF, guaranteed);
        mConnection->CheckInSendList(list);
        return result == 0;
    }

    // A chat line from the driver of the slot.
    bool Chat(const std::string& text, int32_t slot)
    {
        qorv::Event chat;
        qorv::MakeChat(chat, text.c_str(), 0.0f);
        chat.SetOwner(static_cast<uint32_t>(slot));
        return Send(chat);
    }

    // Reads what arrived and counts the guaranteed messages by kind.
    void Pump()
    {
        if (mConnection == nullptr)
            return;
        uint8_t buffer[2048];
        int32_t size = sizeof buffer;
        NODEID sender = NODEID_UNKNOWN;
        while (mConnection->Receive(buffer, size, sender) == ::Connection::kReceived)
        {
            qorv::Event event;
            if (qorv::ReadMessageBody(buffer, static_cast<size_t>(size), sender, event) ==
                    qorv::NetBodyResult::Accepted &&
                event.GetClass() == qorv::ECLASS_SYS)
            {
                std::lock_guard<std::mutex> lock(mCountLock);
                qorv::PlayerVerify verify;
                std::string text;
                if (event.GetType() == qorv::ETYPE_PLAYER_VERIFY && qorv::ReadPlayerVerify(event, verify))
                {
                    ++verifies;
                    mVerifiedSlot = verify.mSlot;
                }
                else if (event.GetType() == qorv::ETYPE_PENALTY_SYNC)
                    ++penaltyTables;
                else if (event.GetType() == qorv::ETYPE_KICK)
                    ++kicks;
                else if (qorv::ReadChat(event, text))
                    ++chats[text];
            }
            size = sizeof buffer;
        }
    }

    // Asks to be ready every half second until the verify came: its slot, or -1.
    int32_t Ready(double seconds)
    {
        const int32_t before = Verifies();
        auto asked = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        const bool verified = WaitUntil(
            [&]
            {
                if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(500))
                {
                    qorv::Event request;
                    qorv::SetSysMessage(request, qorv::ETYPE_PLAYER_READY, 0, 0.0f);
                    Send(request);
                    asked = std::chrono::steady_clock::now();
                }
                Pump();
                return Verifies() > before;
            },
            seconds);
        std::lock_guard<std::mutex> lock(mCountLock);
        return verified ? mVerifiedSlot : -1;
    }

    // Drives the slot on a compressed clock from just past the line round to it, then `laps`
    // laps: 20 locations a second of the car's clock at 50 m/s along the line, with the
    // crossings the car's machine reports (sector lines at a third and two thirds of the lap;
    // the out-lap's crossings carry no time). The last lap's time on the car's clock goes to
    // lap; the clock starts at start. The finish-line crossings count on from the last drive
    // since the join. Reads what arrives as it goes.
    void Drive(int32_t slot, const std::vector<Vector3>& line, float start, int32_t laps, float& lap,
               int32_t pauseMs = 3)
    {
        const size_t n = line.size();
        constexpr size_t kPitExit = 3;
        constexpr float kStep = 0.05f;
        constexpr float kSpeed = 50.0f;
        float time = start;
        float lapStart = -1.0f;
        int32_t& done = mFinishCrossings;
        const auto cross = [&](int32_t checkpoint)
        {
            qorv::Event crossing;
            crossing.Set(qorv::ECLASS_SYS, qorv::ETYPE_CHECKPOINT, 8, slot, time, qorv::ESEND_GUARANTEED);
            ::PutFloat(crossing.mPayload, 0, lapStart < 0.0f ? -1.0f : time - lapStart);
            ::PutU16(crossing.mPayload, 4, static_cast<uint16_t>(checkpoint));
            ::PutU16(crossing.mPayload, 6, static_cast<uint16_t>(done));
            Send(crossing);
            ++crossings;
            if (checkpoint == qorv::XID_FINISH)
            {
                if (lapStart >= 0.0f)
                    lap = time - lapStart;
                lapStart = time;
                ++done;
            }
        };
        const size_t end = n * static_cast<size_t>(laps + 1);
        for (size_t i = kPitExit; i <= end; ++i)
        {
            if (i % n == 0)
                cross(qorv::XID_FINISH);
            else if (i % n == n / 3)
                cross(qorv::XID_SECTOR1);
            else if (i % n == 2 * n / 3)
                cross(qorv::XID_SECTOR2);
            if (i == end)
                break;
            const Vector3& from = line[i % n];
            const Vector3& to = line[(i + 1) % n];
            const Vector3 along{to.x - from.x, to.y - from.y, to.z - from.z};
            const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
            const Vector3 velocity{along.x * kSpeed / length, along.y * kSpeed / length, along.z * kSpeed / length};
            for (float covered = 0.0f; covered < length; covered += kSpeed * kStep, time += kStep)
            {
                const float share = covered / length;
                SendLocation(slot, time, {from.x + along.x * share, from.y + along.y * share, from.z + along.z * share},
                             velocity);
            }
            // The compressed clock: a lap's 1,100 locations in about a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            Pump();
        }
    }

    // One location of the slot's car at time on the car's clock, as its machine sends it: at
    // a point, moving with velocity and heading along it, in fourth gear at full throttle with
    // a driver in the car; compressed and unguaranteed.
    bool SendLocation(int32_t slot, float time, const Vector3& at, const Vector3& velocity)
    {
        qorv::Event location;
        location.Set(qorv::ECLASS_LOC, qorv::ETYPE_ZIPLOC, qorv::Event::kExpandedZipLocSize, slot, time,
                     qorv::ESEND_NORMAL);
        qorv::ZipLoc loc(location);
        loc.SetExpandedPose(at, {0.0f, std::atan2(velocity.x, velocity.z), 0.0f});
        loc.SetVelocityAndRotation(velocity, {});
        loc.SetGear(4);
        loc.SetThrottle(1.0f);
        loc.SetFlagsB(1u << 3); // a driver in the car
        location.CompressZipLoc();
        return Send(location, false);
    }

    // Leaves the session as a player does.
    void Leave()
    {
        if (mConnection != nullptr)
            mConnection->CloseSession();
    }
    // The transport and its sockets gone, without a word to the server.
    void Close() { ::Connection::Destroy(mConnection); }

    // How often a chat line arrived.
    int32_t Chats(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(mCountLock);
        const auto found = chats.find(text);
        return found != chats.end() ? found->second : 0;
    }
    int32_t Verifies()
    {
        std::lock_guard<std::mutex> lock(mCountLock);
        return verifies;
    }

    // What arrived, by kind; read with Pump stopped or under the counts' lock.
    int32_t verifies = 0;
    int32_t penaltyTables = 0;
    int32_t kicks = 0;
    std::map<std::string, int32_t> chats;
    // What it sent.
    int32_t crossings = 0;

private:
    std::string mName;
    std::string mCar;
    SocketLayer* mSockets;
    RecordingResponse mResponse;
    ::Connection* mConnection = nullptr;
    std::mutex mCountLock;
    int32_t mVerifiedSlot = -1;
    int32_t mFinishCrossings = 0;
};

} // namespace test
