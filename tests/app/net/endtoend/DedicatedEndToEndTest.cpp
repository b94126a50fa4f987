// The built program as scripts/serve starts it (bound to 127.0.0.1, practice only, live results
// every 5 s), found by a search of 127.0.0.1 and joined by two clients of our own code in this
// process: the transport and the message codecs, no game loaded. Each publishes its player
// record with a sample car, asks to be ready, takes the verify with its slot and drives from
// just past the line over it and one lap on a compressed clock; the live results list both
// with their lap times; one leaves the session, the other closes its sockets; the status
// drops both, the server serves on and Ctrl+C ends it with 0, leaving Config.ini as it was.
#include "app/net/ServerQuery.h"
#include "app/net/ServerQueryFields.h"
#include "app/shell/ResourceFactories.h"
#include "app/support/ServedDedicatedServer.h"
#include "engine/network/ApplicationIdentity.h"
#include "engine/network/ConnectionImpl.h"
#include "engine/network/SessionDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

using namespace qorv;

namespace
{

// "BestLap=m:ss.sss" of the results for a lap of seconds.
std::string BestLapLine(float seconds)
{
    const int minutes = static_cast<int>(seconds / 60.0f);
    char text[32];
    std::snprintf(text, sizeof text, "BestLap=%d:%06.3f", minutes, static_cast<double>(seconds - 60.0f * minutes));
    return text;
}

} // namespace

TEST(DedicatedEndToEnd, TwoClientsFindJoinLapAndLeaveWhileTheServerServesOn)
{
    test::ServedDedicatedServer server;
    ASSERT_TRUE(server.Start()) << test::GameProgramPath() << " is built with the tests";
    ASSERT_TRUE(server.Printed("| Practice 1 |", 60.0)) << server.Output();

    // A search of 127.0.0.1 finds it by its name (key 1).
    RegisterResourceFactories();
    const auto found = [&server]
    {
        ServerQuerySettings settings;
        settings.bindAddress[0] = 127;
        settings.bindAddress[3] = 1;
        settings.searchPort = static_cast<uint16_t>(test::FreeLoopbackPort(false));
        ServerQuery query([](ServerQuery&) {}, [](ServerQuery&, int32_t, int32_t) {}, settings);
        query.StartSearch("127.0.0.1", server.search, server.search + 2);
        const bool answered = test::WaitUntil([&] { return query.GetResultCount() > 0; }, 10.0);
        char name[kServerValueSize] = {};
        return answered && std::string(query.GetTextField(0, 1, "", name)) == server.raceName;
    };
    EXPECT_TRUE(found());

    // The transport's own session search, with this application's identity, finds it as well.
    {
        test::RecordingResponse response;
        ConnectionDescription searching = test::SocketDescription(response);
        searching.mFirstPort = static_cast<uint16_t>(server.port);
        ::Connection* searcher = nullptr;
        ASSERT_TRUE(::Connection::Create(searching, searcher));
        ASSERT_EQ(searcher->GetImpl()->QuerySessions(DefaultApplicationIdentity(), "127.0.0.1", 0), 0);
        const bool answered =
            test::WaitUntil([&] { return searcher->GetImpl()->GetFoundSessionCount() == 1; }, 10.0);
        EXPECT_TRUE(answered) << "the transport's search had no answer";
        WSSessionDescription session;
        if (answered && searcher->GetImpl()->GetFoundSession(0, session))
        {
            EXPECT_EQ(std::string(session.GetSessionName()), server.raceName);
        }
        ::Connection::Destroy(searcher);
    }

    // Two clients join and take their slots.
    test::DedicatedClient ann("Ann", "DM_9.car");
    test::DedicatedClient bo("Bo", "DM_19.car");
    for (test::DedicatedClient* client : {&ann, &bo})
    {
        ASSERT_TRUE(client->Join(server.port));
        ASSERT_TRUE(client->Publish(NetPlayer::kNoSlot, false));
    }
    const int32_t annSlot = ann.Ready(20.0);
    const int32_t boSlot = bo.Ready(20.0);
    ASSERT_GE(annSlot, 0);
    ASSERT_GE(boSlot, 0);
    EXPECT_NE(annSlot, boSlot);
    ann.Publish(annSlot, true);
    bo.Publish(boSlot, true);
    const std::string annLine = "Ann (id: " + std::to_string(annSlot) + ")";
    const std::string boLine = "Bo (id: " + std::to_string(boSlot) + ")";
    EXPECT_TRUE(server.Printed("Player: " + annLine, 10.0));
    EXPECT_TRUE(server.Printed("Player: " + boLine, 10.0));

    // A plain line of one ready driver reaches the other, once, and the server's console.
    ASSERT_TRUE(ann.Chat("Hello Bo", annSlot));
    const auto heard = [&bo]
    {
        bo.Pump();
        return bo.Chats("Hello Bo") > 0;
    };
    EXPECT_TRUE(test::WaitUntil(heard, 10.0));
    EXPECT_TRUE(server.Printed("Ann: Hello Bo", 10.0));

    // Both drive over the line and one lap; the live results list both with their times.
    const std::vector<Vector3> line = test::SampleAiLine(server.Folder().Path());
    ASSERT_GT(line.size(), 100u);
    float annLap = 0.0f;
    float boLap = 0.0f;
    std::thread annDrives([&] { ann.Drive(annSlot, line, 10.0f, 1, annLap); });
    bo.Drive(boSlot, line, 10.5f, 1, boLap);
    annDrives.join();
    ASSERT_GT(annLap, 0.0f);
    std::string live;
    const bool listed = test::WaitUntil(
        [&]
        {
            live = server.LiveResults();
            return live.find("Driver=Ann") != std::string::npos && live.find("Driver=Bo") != std::string::npos &&
                   live.find(BestLapLine(annLap)) != std::string::npos &&
                   live.find(BestLapLine(boLap)) != std::string::npos;
        },
        30.0);
    EXPECT_TRUE(listed) << BestLapLine(annLap) << " " << BestLapLine(boLap) << "\n" << live;

    // One leaves, the other's sockets close: the status drops both, and the server serves on.
    ann.Leave();
    bo.Close();
    EXPECT_TRUE(server.Printed("Player left: " + annLine, 20.0));
    EXPECT_TRUE(server.Printed("Player left: " + boLine, 40.0));
    EXPECT_TRUE(found()) << "still serving\n" << server.Output();

    server.child.Interrupt();
    EXPECT_EQ(server.child.Wait(), 0);
    EXPECT_EQ(server.Errors().find("Assert"), std::string::npos) << server.Errors();
    // The player's settings as the server found them (full screen stays full screen).
    EXPECT_EQ(server.Config(), server.configBefore);
}
