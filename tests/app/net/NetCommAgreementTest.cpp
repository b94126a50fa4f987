// File and scene agreement over the loopback transport, on a small game-data tree of two game
// databases, two scenes with their track databases and a special-effects file: what a client
// reports, what a server announces, and when a client follows the session's scene.
#include "app/core/Config.h"
#include "app/hud/MessageCenter.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/net/NetSessionInfo.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/support/NetSessionOnLoopback.h"
#include "engine/network/SessionDescription.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qorv
{
namespace
{

// Plays both ends of the file agreement with one NetComm. Serve makes it a server with a client
// "Ann" and builds its checksums, Report builds the report a client would send, and Announced
// feeds that back as if Ann had sent it and returns the resulting chat lines. Report uses the
// seeds, so Serve has to run first. The client tests put the same object in client mode and feed
// it seeds or a session description. Folders, player settings and the scene list are globals, so
// SetUp points them at a temporary copy of the game data and TearDown puts the saved values back.
constexpr NODEID kClient = 41;

class NetCommAgreementTest : public test::NetSessionOnLoopback
{
protected:
    void SetUp() override
    {
        test::NetSessionOnLoopback::SetUp();
        // The old values are copied into the fixture's own strings, so the SetFolder and Set calls
        // further down cannot change what TearDown restores.
        mSeason = gConfig.GetFolder(CONFIG_SEASONDIR);
        mTracks = gConfig.GetFolder(CONFIG_TRACKSDIR);
        mTrackFile = gPlrFile.SCENE_file.Get().c_str();
        mDatabase = gPlrFile.GAMEOPT_gdb.Get().c_str();
        mReport = gPlrFile.MULTI_report_mismatches.Get();
        mDifficulty = gPlrFile.GAMEOPT_difficulty_type.Get();
        // The tests work on a copy of the tree because one of them appends to the effects file.
        std::filesystem::copy(std::string(CHICANE_SOURCE_DIR) + "/tests/fixtures/app/netagreement", mDir.Path(),
                              std::filesystem::copy_options::recursive);
        gConfig.SetFolder(CONFIG_SEASONDIR, (mDir.Path() + "/GameData\\").c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, "Locations\\");
        gSceneList.Clear();
        for (const char* scene : {"Locations\\Harwick\\3Harwick.trk", "Locations\\Eastmoor\\2006_Eastmoor.trk"})
        {
            char path[256];
            // The folder and the scene are joined with no separator between them, so the season
            // folder has to end in one: "<temp>/GameData\" plus "Locations\Harwick\3Harwick.trk".
            std::snprintf(path, sizeof path, "%s%s", gConfig.GetFolder(CONFIG_SEASONDIR), scene);
            gSceneList.AddScene(path);
        }
        gPlrFile.GAMEOPT_gdb.Set("SIM_OFFICIAL.gdb");
        // The scene is looked up by name in the list, so this has to follow the AddScene loop.
        OnScene("3Harwick");
    }
    void TearDown() override
    {
        gSceneList.Clear();
        gConfig.SetFolder(CONFIG_SEASONDIR, mSeason.c_str());
        gConfig.SetFolder(CONFIG_TRACKSDIR, mTracks.c_str());
        gPlrFile.SCENE_file.Set(mTrackFile.c_str());
        gPlrFile.GAMEOPT_gdb.Set(mDatabase.c_str());
        gPlrFile.MULTI_report_mismatches.Set(mReport);
        gPlrFile.GAMEOPT_difficulty_type.Set(mDifficulty);
        gMessageCenter.Clear();
        test::NetSessionOnLoopback::TearDown();
    }
    // This machine's current scene and its "Track File".
    void OnScene(const char* name)
    {
        // The index becomes current first, because the next call writes whichever scene is current
        // to the player file. The name must belong to one of the two scenes added in SetUp.
        gSceneList.SetCurrent(gSceneList.FindIndexByFile(name));
        gSceneList.StoreCurrentInPlayerFile(nullptr);
    }
    // The session description names the scene.
    void Session(const char* scene, int32_t difficulty = 0)
    {
        NetSessionInfo info;
        info.SetText(NetSessionInfo::kFieldScene, scene);
        info.SetGameDatabase("SIM_OFFICIAL.gdb");
        info.Set(NetSessionInfo::kFieldDifficultyType, difficulty);
        SessionDescription* description = Impl().mSessionDescription;
        // A failure here returns from this helper alone; the calling test runs on without a
        // session description.
        ASSERT_NE(description, nullptr);
        description->SetAppData(info.Bytes(), static_cast<int32_t>(NetSessionInfo::kSize));
        mNet.GetConnection()->SetSessionDescription(description);
    }
    void Serve()
    {
        Be(kServerNode, NETCOMM_MODE_SERVER);
        Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
        Node(kClient, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
        Refresh();
        Session("3Harwick");
        // Building the checksums also sets the seeds, which Report then shares because client and
        // server are the same object here.
        Impl().mChecksums.Build();
    }
    // What a client on the session's scene reports with the server's seeds.
    FileAgreement Report()
    {
        // An open track and a countdown below zero are both conditions for a report; the table in
        // AClientReportsWithTheServersSeedsOnlyOnTheSessionsScene breaks them one at a time.
        Impl().mTrackOpen = 1;
        Impl().mTrackOpenCountdown = -1.0f;
        FileAgreement report;
        EXPECT_TRUE(Impl().BuildFileAgreement(report));
        return report;
    }
    std::vector<std::string> Announced(const FileAgreement& report)
    {
        Event event;
        MakeFileAgreement(event, report, 1.0f);
        // The event is stamped with the running session's number, as a message of this session
        // would be.
        event.mSession = static_cast<uint32_t>(gGameState.mSession);
        // Whatever was sent or queued earlier is thrown away, so the lines and messages collected
        // below come from this one report.
        TakeSent();
        Impl().mChatQueue.clear();
        Arrives(event, kClient);
        std::vector<std::string> lines(Impl().mChatQueue.begin(), Impl().mChatQueue.end());
        const auto sent = TakeSent();
        EXPECT_EQ(lines.size(), sent.size()) << "each line goes to every node as chat";
        // The loop stops at the shorter of the two lists, so a difference in count fails the check
        // above without reading past either end.
        for (size_t i = 0; i < sent.size() && i < lines.size(); ++i)
        {
            EXPECT_EQ(ETYPE_CHAT, sent[i].event.GetType());
            EXPECT_EQ(NODEID_UNKNOWN, sent[i].to);
            // The text is cut by the event's size, not by a terminator, since a chat line is sent
            // without one.
            EXPECT_EQ(lines[i], std::string(reinterpret_cast<const char*>(sent[i].event.mPayload),
                                            static_cast<size_t>(sent[i].event.GetSize())));
        }
        return lines;
    }

    test::TempDir mDir;
    std::string mSeason;
    std::string mTracks;
    std::string mTrackFile;
    std::string mDatabase;
    int32_t mReport = 3;
    int32_t mDifficulty = 0;
};

TEST_F(NetCommAgreementTest, TheServerAnnouncesEveryItemThatDiffers)
{
    Serve();
    // Two game databases, two track databases and one effects file make the five entries.
    EXPECT_EQ(5u, Impl().mChecksums.mEntries.size()) << "four game databases and the effects";
    EXPECT_NE(0, Impl().mChecksums.mFirstSeed);
    const FileAgreement agrees = Report();
    EXPECT_TRUE(Announced(agrees).empty());

    struct Case
    {
        const char* what;
        int32_t reportMismatches;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(FileAgreement&);
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"geometry, reported 0", 0, [](FileAgreement& r) { r.mTrackGeometry ^= 1; }, {}},
        {"geometry, reported 1", 1, [](FileAgreement& r) { r.mTrackGeometry ^= 1; }, {}},
        {"geometry, reported 2", 2, [](FileAgreement& r) { r.mTrackGeometry ^= 1; },
         {"Ann \"Track Geometry\" mismatch"}},
        {"geometry, reported 3", 3, [](FileAgreement& r) { r.mTrackGeometry ^= 1; },
         {"Ann \"Track Geometry\" mismatch"}},
        {"effects", 3, [](FileAgreement& r) { r.mSpecialEffects += 1; }, {"Ann \"specialfx.tec\" mismatch"}},
        {"track database", 0, [](FileAgreement& r) { r.mTrackDatabase ^= 8; }, {"Ann \"3Harwick.gdb\" mismatch"}},
        {"everything", 3,
         [](FileAgreement& r)
         {
             // Every value off by one from the agreeing report: a zeroed report would agree on
             // any item whose 8-bit value happens to be 0 with this run's seeds.
             r.mTrackGeometry = 300;
             // The seeds differ between runs, so the changes are made relative to the agreeing
             // value: adding one or flipping a bit cannot land on the same number.
             r.mSpecialEffects += 1;
             r.mTrackDatabase ^= 8;
             // The mask keeps the value within 8 bits, so 255 becomes 0 and not 256, and it still
             // differs from the agreeing one.
             r.mGameDatabase = static_cast<uint16_t>((r.mGameDatabase + 1) & 0xFFu);
         },
         {"Ann \"Track Geometry\" mismatch", "Ann \"specialfx.tec\" mismatch", "Ann \"3Harwick.gdb\" mismatch",
          "Ann \"" + std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) + "SIM_OFFICIAL.gdb\" mismatch"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gPlrFile.MULTI_report_mismatches.Set(c.reportMismatches);
        // Each case changes a fresh copy of the agreeing report, so a mismatch from one case does
        // not carry over to the next.
        FileAgreement report = agrees;
        c.change(report);
        // Comparing whole vectors fixes the order of the lines too: geometry, effects, track
        // database, game database. Geometry is announced from a setting of 2 upwards, while the
        // track database is announced even at 0.
        EXPECT_EQ(c.lines, Announced(report));
    }
    EXPECT_TRUE(test::ShownInMessageCenter("\"specialfx.tec\" mismatch"));
}

TEST_F(NetCommAgreementTest, TheServerChecksTheSessionsSceneAndNamesItsOwnTrackDatabase)
{
    Serve();
    // The report is taken while this machine is still on the session's scene, since none is sent
    // from another scene.
    const FileAgreement harwick = Report();
    // The server itself is on another scene: the session's scene is still the one checked.
    OnScene("2006_Eastmoor");
    EXPECT_TRUE(Announced(harwick).empty());
    FileAgreement wrong = harwick;
    wrong.mTrackDatabase ^= 8;
    // The values compared belong to 3Harwick, the session's scene, but the name in the line comes
    // from the scene the server itself is on.
    EXPECT_EQ(std::vector<std::string>{"Ann \"2006_Eastmoor.gdb\" mismatch"}, Announced(wrong));
}

TEST_F(NetCommAgreementTest, AChangedEffectsFileOnTheClientIsReported)
{
    Serve();
    // The append has to fall between Serve, which has already built the server's checksums, and
    // Report, which reads the changed file. The stream is a temporary, so the text is flushed and
    // the file closed at the end of this statement.
    std::ofstream(mDir.Path() + "/GameData/Locations/specialfx.tec", std::ios::app) << "Grip=0.5\n";
    EXPECT_EQ(std::vector<std::string>{"Ann \"specialfx.tec\" mismatch"}, Announced(Report()));
}

TEST_F(NetCommAgreementTest, AClientReportsWithTheServersSeedsOnlyOnTheSessionsScene)
{
    Be(kClient, NETCOMM_MODE_CLIENT);
    Node(kServerNode, Record(NETCOMM_PLAYER_PARTICIPANT, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady, "Host"));
    Node(kClient, Record(NETCOMM_PLAYER_PARTICIPANT, 3, NetPlayer::kFlagReady, "Ann", "AW_34.car"));
    Refresh();
    Session("3Harwick");
    // The track is marked open before the seeds arrive, because the client answers them at once
    // with its report.
    Impl().mTrackOpen = 1;
    Impl().mTrackOpenCountdown = -1.0f;
    Event seeds;
    MakeChecksumSeeds(seeds, 9, 77, 1.0f);
    Arrives(seeds, kServerNode);
    EXPECT_EQ(9, Impl().mChecksums.mFirstSeed);
    EXPECT_EQ(77, Impl().mChecksums.mSecondSeed);
    auto sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ETYPE_FILE_AGREEMENT, sent[0].event.GetType());
    EXPECT_EQ(Event::kHeaderSize + 20u, sent[0].body.size());
    // The OR is non-zero as soon as one of the four bytes is.
    EXPECT_NE(0, sent[0].event.mPayload[10] | sent[0].event.mPayload[11] | sent[0].event.mPayload[12] |
                     sent[0].event.mPayload[13]);

    struct Case
    {
        const char* scene;
        uint8_t open;
        float countdown;
        bool sends;
    };
    // Each of the first three cases breaks one condition, the scene, the open track or the elapsed
    // countdown, and the last one meets all three.
    for (const Case& c : {Case{"2006_Eastmoor", 1, -1.0f, false}, Case{"3Harwick", 0, -1.0f, false},
                          Case{"3Harwick", 1, 2.0f, false}, Case{"3Harwick", 1, -1.0f, true}})
    {
        OnScene(c.scene);
        Impl().mTrackOpen = c.open;
        Impl().mTrackOpenCountdown = c.countdown;
        EXPECT_EQ(c.sends, mNet.SendFileAgreement()) << c.scene << " " << int(c.open) << " " << c.countdown;
        EXPECT_EQ(c.sends ? 1u : 0u, TakeSent().size());
    }
}

TEST_F(NetCommAgreementTest, AClientTakesTheDifficultyAtOnceAndTheSceneAtTheSecondCheck)
{
    Be(kClient, NETCOMM_MODE_CLIENT);
    Session("3Harwick", 2);
    OnScene("2006_Eastmoor");
    // The setting starts away from the session's 2, so the value read after the first check must
    // have come from the session.
    gPlrFile.GAMEOPT_difficulty_type.Set(0);
    const int32_t eastmoor = gSceneList.GetCurrentIndex();
    // With the timer at zero the first call makes a check straight away. The calls then add 12 s,
    // which is 0.5 s short of the next check, and 1 s more, which passes it at 13 s.
    Impl().mSceneCheckTimer = 0.0f;
    Impl().EnsureSceneAgreement(0.1f);
    EXPECT_EQ(2, gPlrFile.GAMEOPT_difficulty_type.Get());
    EXPECT_TRUE(mNet.IsNextTrackPending());
    EXPECT_EQ(eastmoor, gSceneList.GetCurrentIndex()) << "not at the first check";
    Impl().EnsureSceneAgreement(12.0f);
    EXPECT_EQ(eastmoor, gSceneList.GetCurrentIndex()) << "the next check is 12.5 s later";
    Impl().EnsureSceneAgreement(1.0f);
    EXPECT_EQ(gSceneList.FindIndexByFile("3Harwick"), gSceneList.GetCurrentIndex());
    EXPECT_FALSE(mNet.IsNextTrackPending());
}

} // namespace
} // namespace qorv
