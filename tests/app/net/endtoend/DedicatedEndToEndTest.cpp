// The built program as scripts/serve starts it (bound to 127.0.0.1, practice only, live results
// every 5 s), found by a search of 127.0.0.1 and joined by two clients of our own code in this
// process: the transport and the message codecs, no game loaded. Each publishes its player
// record with a sample car, asks to be ready and takes the verify with its slot; one leaves the
// session, the other closes its sockets; the server serves on and Ctrl+C ends it with 0.
#include "app/net/NetCommMessages.h"
#include "app/net/NetPlayer.h"
#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryFields.h"
#include "app/shell/ResourceFactories.h"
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

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

using namespace qorv;

namespace
{

using Clock = std::chrono::steady_clock;

// Waits until the program's standard output holds text: whether it did within the seconds.
bool Printed(const test::TempDir& dir, const std::string& text, double seconds)
{
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    while (test::TempDir::Read(dir / "stdout.txt").find(text) == std::string::npos)
    {
        if (Clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The sample circuit's AI line: the main path's waypoints round the lap, from the line.
std::vector<Vector3> SampleAiLine(const std::string& content)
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

// One client: the transport joined to the server, its record published, its messages read.
class Client
{
public:
    explicit Client(const std::string& name, const std::string& car) : mName(name), mCar(car)
    {
        Connection::Create(test::SocketDescription(mResponse), mConnection);
    }
    ~Client() { Close(); }

    bool Join(int32_t port) { return mConnection != nullptr && test::JoinOnLoopback(*mConnection, port, "", 20.0); }

    bool Publish(int32_t slot, bool ready)
    {
        NetPlayer record;
        record.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        record.SetPlayerStatus(NETPLAYER_STATUS_IN_CONTROL);
        record.SetText(NetPlayer::kName, mName.c_str());
        record.SetText(NetPlayer::kVehicleFileName, mCar.c_str());
        record.SetText(NetPlayer::kIdentity, mName.substr(0, 7).c_str());
        record.SetSlot(slot);
        if (ready)
            record.SetFlags(NetPlayer::kFlagReady);
        return mConnection->SetMyNodeInfo(record.Bytes(), static_cast<int32_t>(NetPlayer::kSize)) == 0;
    }

    // A layer message of the client's to the server.
    bool Send(const Event& event, bool guaranteed = true)
    {
        uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
        const size_t size = WriteMessageBody(event, body);
        SendList* list = mConnection->CheckOutSendList();
        if (list == nullptr)
            return false;
        list->SetToAll(true);
        const int32_t result = mConnection->Send(body, static_cast<int32_t>(size), list, guaranteed,
                                                guaranteed ? 2u : 0u, 0xFFFF, guaranteed);
        mConnection->CheckInSendList(list);
        return result == 0;
    }

    // Asks to be ready every half second until the verify came: its slot, or -1.
    int32_t Ready(double seconds)
    {
        const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
        auto asked = Clock::now() - std::chrono::seconds(1);
        while (Clock::now() < limit)
        {
            if (Clock::now() - asked > std::chrono::milliseconds(500))
            {
                Event request;
                SetSysMessage(request, ETYPE_PLAYER_READY, 0, 0.0f);
                Send(request);
                asked = Clock::now();
            }
            uint8_t buffer[2048];
            int32_t size = sizeof buffer;
            NODEID sender = NODEID_UNKNOWN;
            while (mConnection->Receive(buffer, size, sender) == Connection::kReceived)
            {
                Event event;
                PlayerVerify verify;
                if (ReadMessageBody(buffer, static_cast<size_t>(size), sender, event) == NetBodyResult::Accepted &&
                    event.GetClass() == ECLASS_SYS && event.GetType() == ETYPE_PLAYER_VERIFY &&
                    ReadPlayerVerify(event, verify))
                    return verify.mSlot;
                size = sizeof buffer;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    // Drives the slot on a compressed clock: from the pit exit (just past the line) round to
    // the line, then one lap, 20 locations a second of the car's clock at 50 m/s, with the
    // crossings the car's machine reports (sector lines at a third and two thirds of the lap;
    // the out-lap's crossings carry no time). The lap takes `lap` seconds of the car's clock.
    void Drive(int32_t slot, const std::vector<Vector3>& line, float start, float& lap)
    {
        const size_t n = line.size();
        const size_t pitExit = 3;
        const float step = 0.05f;
        float time = start;
        float lapStart = -1.0f;
        int32_t laps = 0;
        const auto cross = [&](int32_t checkpoint)
        {
            Event crossing;
            crossing.Set(ECLASS_SYS, ETYPE_CHECKPOINT, 8, slot, time, ESEND_GUARANTEED);
            PutFloat(crossing.mPayload, 0, lapStart < 0.0f ? -1.0f : time - lapStart);
            PutU16(crossing.mPayload, 4, static_cast<uint16_t>(checkpoint));
            PutU16(crossing.mPayload, 6, static_cast<uint16_t>(laps));
            Send(crossing);
            if (checkpoint == XID_FINISH)
            {
                if (lapStart >= 0.0f)
                    lap = time - lapStart;
                lapStart = time;
                ++laps;
            }
        };
        for (size_t i = pitExit; i <= 2 * n; ++i)
        {
            const Vector3& from = line[i % n];
            const Vector3& to = line[(i + 1) % n];
            const Vector3 along{to.x - from.x, to.y - from.y, to.z - from.z};
            const float length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
            const Vector3 velocity{along.x * 50.0f / length, along.y * 50.0f / length, along.z * 50.0f / length};
            if (i % n == 0)
                cross(XID_FINISH);
            else if (i % n == n / 3)
                cross(XID_SECTOR1);
            else if (i % n == 2 * n / 3)
                cross(XID_SECTOR2);
            if (i == 2 * n)
                break;
            for (float covered = 0.0f; covered < length; covered += 50.0f * step, time += step)
            {
                Event location;
                location.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, slot, time, ESEND_NORMAL);
                ZipLoc loc(location);
                const float share = covered / length;
                loc.SetExpandedPose({from.x + along.x * share, from.y + along.y * share, from.z + along.z * share},
                                    {0.0f, std::atan2(along.x, along.z), 0.0f});
                loc.SetVelocityAndRotation(velocity, {});
                loc.SetGear(4);
                loc.SetThrottle(1.0f);
                loc.SetFlagsB(1u << 3); // a driver in the car
                location.CompressZipLoc();
                Send(location, false);
            }
            // The compressed clock: a lap's 1,100 locations in about a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }

    // Leaves the session as a player does.
    void Leave()
    {
        if (mConnection != nullptr)
            mConnection->CloseSession();
    }
    // The transport and its sockets gone, without a word to the server.
    void Close() { Connection::Destroy(mConnection); }

private:
    std::string mName;
    std::string mCar;
    test::RecordingResponse mResponse;
    Connection* mConnection = nullptr;
};

} // namespace

TEST(DedicatedEndToEnd, TwoClientsFindJoinTakeSlotsAndLeaveWhileTheServerServesOn)
{
    const std::string program = test::GameProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is built with the tests";
    test::TempDir dir;
    std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/content", dir.Path(),
                          std::filesystem::copy_options::recursive);
    // As scripts/serve writes them: the profile's ports, the settings file, the bind address.
    const int32_t port = test::FreeLoopbackPort(false);
    const int32_t search = test::FreeLoopbackPort(false);
    std::filesystem::create_directories(dir / "UserData/Server");
    dir.Write("UserData/Server/Server.PLR",
              "Track File=\"GAMEDATA\\Locations\\Eastmoor\\2006_Eastmoor.trk\"\n"
              "Host Port Start=\"" + std::to_string(port) + "\"\nHost Port End=\"" + std::to_string(port + 16) +
                  "\"\nLAN Search Port Start=\"" + std::to_string(search) + "\"\nLAN Search Port End=\"" +
                  std::to_string(search + 1) + "\"\n");
    dir.Write("DedicatedServer.ini", "[SETTINGS]\nRaceName=\"Chicane end to end\"\nLobbyBroadcast=0\nMaxPlayers=8\n"
                                     "LiveReporting=1\nLivePeriod=\"5\"\nSessionPractice1=1\nSessionSecondRace=0\n"
                                     "\n[TRACKS]\nEastmoor 300\n");
    std::filesystem::create_directories(dir / "config/chicane");
    dir.Write("config/chicane/settings", "BindAddress=127.0.0.1\n");
    platform::ChildProcess child;
    platform::ChildOptions options;
    options.environment = {"SDL_VIDEODRIVER=dummy", "XDG_CONFIG_HOME=" + dir.Path() + "/config"};
    options.errorFile = dir / "stderr.txt";
    options.outputFile = dir / "stdout.txt";
    ASSERT_TRUE(child.Start(program, {"+dedicated", "telemetry=/qvf2-end-to-end-test"}, dir.Path(), options));
    ASSERT_TRUE(Printed(dir, "| Practice 1 |", 60.0)) << test::TempDir::Read(dir / "stdout.txt");

    // A search of 127.0.0.1 finds it.
    RegisterResourceFactories();
    ServerQuerySettings settings;
    settings.bindAddress[0] = 127;
    settings.bindAddress[3] = 1;
    settings.searchPort = static_cast<uint16_t>(test::FreeLoopbackPort(false));
    const auto found = [&settings, search]
    {
        settings.searchPort = static_cast<uint16_t>(test::FreeLoopbackPort(false));
        ServerQuery query([](ServerQuery&) {}, [](ServerQuery&, int32_t, int32_t) {}, settings);
        query.StartSearch("127.0.0.1", search, search + 2);
        const bool answered = test::WaitUntil([&] { return query.GetResultCount() > 0; }, 10.0);
        // Key 1 is the game name.
        char name[kServerValueSize] = {};
        return answered && std::string(query.GetTextField(0, 1, "", name)) == "Chicane end to end";
    };
    EXPECT_TRUE(found());

    // Two clients join and take their slots.
    Client ann("Ann", "DM_9.car");
    Client bo("Bo", "DM_19.car");
    for (Client* client : {&ann, &bo})
    {
        ASSERT_TRUE(client->Join(port));
        ASSERT_TRUE(client->Publish(NetPlayer::kNoSlot, false));
    }
    const int32_t annSlot = ann.Ready(20.0);
    const int32_t boSlot = bo.Ready(20.0);
    ASSERT_GE(annSlot, 0);
    ASSERT_GE(boSlot, 0);
    EXPECT_NE(annSlot, boSlot);
    ann.Publish(annSlot, true);
    bo.Publish(boSlot, true);
    EXPECT_TRUE(Printed(dir, "Player: Ann (id: " + std::to_string(annSlot) + ")", 10.0));
    EXPECT_TRUE(Printed(dir, "Player: Bo (id: " + std::to_string(boSlot) + ")", 10.0));

    // Both drive from the pit exit over the line and one lap; the live results (every 5 s)
    // list both with their lap times.
    const std::vector<Vector3> line = SampleAiLine(dir.Path());
    ASSERT_GT(line.size(), 100u);
    float annLap = 0.0f;
    float boLap = 0.0f;
    std::thread annDrives([&] { ann.Drive(annSlot, line, 10.0f, annLap); });
    bo.Drive(boSlot, line, 10.5f, boLap);
    annDrives.join();
    ASSERT_GT(annLap, 0.0f);
    const auto lapLine = [](float seconds)
    {
        char text[32];
        std::snprintf(text, sizeof text, "BestLap=%d:%06.3f", static_cast<int>(seconds / 60.0f),
                      static_cast<double>(seconds - 60.0f * static_cast<int>(seconds / 60.0f)));
        return std::string(text);
    };
    std::string live;
    const bool listed = test::WaitUntil(
        [&]
        {
            for (const auto& entry : std::filesystem::directory_iterator(dir / "UserData/Log/Results"))
            {
                if (entry.path().filename().string().find("_Live_") == std::string::npos)
                    continue;
                live = test::TempDir::Read(entry.path().string());
                return live.find("Driver=Ann") != std::string::npos && live.find("Driver=Bo") != std::string::npos &&
                       live.find(lapLine(annLap)) != std::string::npos &&
                       live.find(lapLine(boLap)) != std::string::npos;
            }
            return false;
        },
        15.0);
    EXPECT_TRUE(listed) << lapLine(annLap) << " " << lapLine(boLap) << "\n" << live;

    // One leaves, the other's sockets close: the status drops both, and the server serves on.
    ann.Leave();
    bo.Close();
    EXPECT_TRUE(Printed(dir, "Player left: Ann (id: " + std::to_string(annSlot) + ")", 20.0));
    EXPECT_TRUE(Printed(dir, "Player left: Bo (id: " + std::to_string(boSlot) + ")", 40.0));
    EXPECT_TRUE(found()) << "still serving\n" << test::TempDir::Read(dir / "stdout.txt");

    child.Interrupt();
    EXPECT_EQ(child.Wait(), 0);
    const std::string said = test::TempDir::Read(dir / "stderr.txt");
    EXPECT_EQ(said.find("Assert"), std::string::npos) << said;
}
