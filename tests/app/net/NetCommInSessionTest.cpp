// While a session runs (a dedicated server's whole life, a client's race), what peers send and
// what the session's own course reaches shows no assertion box: a line someone should see goes
// to the error output once, the rest is written to the trace outside the session only.
#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/player/PlayerFile.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/support/NetCommOnLoopback.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qorv
{
namespace
{

// Drives the net layer over the loopback transport, as a server on node 1 or a client on node 41,
// and watches for assertion boxes and error output. Role writes both players straight into the
// layer's tables; Arrives takes an event through its wire form, the receive step and the incoming
// queue. The one test walks a table of situations, runs each with the game in GSTATE_DYN and
// leaves that state before it judges the result. Game state, queue and slots are global, so
// leftovers are cleared between rows and after the test.
constexpr NODEID kInSessionServer = 1;
constexpr NODEID kInSessionClient = 41;

class NetCommInSessionTest : public test::NetCommOnLoopback
{
public:
    void SetUp() override
    {
        test::NetCommOnLoopback::SetUp();
        mState = gGameState.GetState();
        Impl().SetSleeper([](uint32_t) {});
        Loopback().PutNode(kInSessionServer, 2);
        Loopback().PutNode(kInSessionClient, 1);
    }
    void TearDown() override
    {
        // The state goes back to what SetUp saved. Slot 4 is the client's slot, and the last row
        // changes its joined flag.
        gGameState.SetState(mState);
        gIncomingQueue.Clear();
        gSlots[4].mNetJoined = false;
        test::NetCommOnLoopback::TearDown();
    }
    NetCommImpl& Impl() { return mNet.Impl(); }

    void Player(int32_t index, NODEID node, int32_t slot, uint8_t flags, const char* car = "")
    {
        // Taking the maximum keeps the count when a lower index is written later: indices 0 and 1
        // give 2 players, and index 0 again in the next row still leaves 2.
        Impl().mNumPlayers = std::max(Impl().mNumPlayers, index + 1);
        Impl().mPlayerNodeInfo[index] = NetPlayerNodeInfo{node, node == kInSessionServer ? 2 : 1, 0};
        Impl().mNodeIDToIndexMap[static_cast<uint32_t>(node)] = static_cast<uint8_t>(index);
        NetPlayer& player = Impl().mPlayers[index];
        // Role runs again for each row, so the record starts blank and carries nothing over from
        // the role before.
        player = NetPlayer();
        player.SetPlayerType(NETCOMM_PLAYER_PARTICIPANT);
        player.SetSlot(slot);
        player.SetFlags(flags);
        player.SetText(NetPlayer::kVehicleFileName, car);
        // The slot indexes both tables directly, so callers must pass a real slot and not a
        // no-slot value.
        Impl().mSlotsUsed[slot] = node;
        Impl().mSlotNodes[slot] = node;
    }
    void Role(bool server)
    {
        mNet.SetMode(server ? NETCOMM_MODE_SERVER : NETCOMM_MODE_CLIENT);
        Loopback().SetMyNodeID(server ? kInSessionServer : kInSessionClient);
        Player(0, kInSessionServer, 0, NetPlayer::kFlagServer | NetPlayer::kFlagReady);
        Player(1, kInSessionClient, 4, NetPlayer::kFlagReady, server ? "NotInstalled.car" : "");
    }
    void Arrives(const Event& event, NODEID sender)
    {
        // Room for the longest event, 12 header bytes and 836 of payload. The array stays in scope
        // until the queue has been processed below.
        uint8_t body[Event::kHeaderSize + Event::kMaxPayload];
        Message* message = Loopback().CheckOutMessage();
        message->SetHeader(MSG_CLASS_APPLICATION, 0, false, 1, 0);
        message->SetBody(body, static_cast<int32_t>(WriteMessageBody(event, body)));
        message->SetSender(sender);
        Loopback().DispatchIncoming(message);
        Impl().ReceiveMessages();
        // What was taken is applied, as the frame does next.
        gIncomingQueue.Process();
    }
    static Event Sys(int32_t type, int32_t size)
    {
        Event event;
        event.Set(ECLASS_SYS, type, size, 255, 1.0f, ESEND_GUARANTEED);
        // The session number travels in the body, so the event is stamped with the one this
        // machine is in.
        event.mSession = static_cast<uint32_t>(gGameState.mSession);
        return event;
    }

    int32_t mState = 0;
};

TEST_F(NetCommInSessionTest, NothingAPeerSendsOrTheSessionsCourseReachesShowsABox)
{
    struct Case
    {
        const char* what;
        bool server;
        std::function<void(NetCommInSessionTest&)> run;
        const char* said; // on the error output, once; null: nothing
    };
    const Case cases[] = {
        {"the server answers a ready with not ready", false,
         [](NetCommInSessionTest& t) { t.Arrives(Sys(ETYPE_SERVER_NOT_READY, 0), kInSessionServer); },
         nullptr},
        {"a client asks for the sync notice before any start order", true,
         [](NetCommInSessionTest& t) { t.Arrives(Sys(ETYPE_SYNC_REQUEST, 0), kInSessionClient); }, nullptr},
        {"the server sends a race-control event of a broken size", false,
         [](NetCommInSessionTest& t) { t.Arrives(Sys(ETYPE_FLAG, 5), kInSessionServer); }, nullptr},
        {"the server's session differs from the client's", false,
         [](NetCommInSessionTest& t)
         {
             const uint8_t answer[2] = {static_cast<uint8_t>(gGameState.mSession), 1};
             t.Impl().ApplySyncAnswer(50.0f, answer, 2);
         },
         nullptr},
        {"the server's start order leaves this machine out", false,
         [](NetCommInSessionTest& t)
         {
             t.Impl().mSyncNotice.mCount = 1;
             // The order holds a single entry, node 1, while this machine is node 41.
             t.Impl().mSyncNotice.mOrder[0] = kInSessionServer;
             t.Impl().ApplyQualificationOrder();
         },
         nullptr},
        {"a joined client's car is not installed on the server", true,
         [](NetCommInSessionTest& t)
         {
             for (int frame = 0; frame < 3; ++frame)
             {
                 // Clearing the flag makes each pass start from a client that has not joined, so
                 // the message gets three chances to appear and may use only one.
                 gSlots[4].mNetJoined = false;
                 t.Impl().CheckParticipant(1, 4, 0);
             }
         },
         "Slot 4: vehicle \"NotInstalled.car\" is not installed"},
    };
    const int32_t installedOnly = gPlrFile.MULTI_server_installed_cars_only.Get();
    // A missing car leads to a kick when only installed cars are allowed, so that rule is off
    // while the rows run.
    gPlrFile.MULTI_server_installed_cars_only.Set(0);
    for (const Case& c : cases)
    {
        Role(c.server);
        test::BoxProbe probe;
        ::testing::internal::CaptureStderr();
        // Only the run itself happens inside the session; the state is left again before the
        // output is read and judged.
        gGameState.SetState(GSTATE_DYN);
        c.run(*this);
        gGameState.SetState(GSTATE_SETUP);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, probe.Count()) << c.what << ": " << probe.LastText();
        // Only a row with a text looks at the output; for the others the box count alone decides.
        if (c.said != nullptr)
        {
            const size_t first = said.find(c.said);
            EXPECT_NE(std::string::npos, first) << c.what << ": " << said;
            // If the text was not found, first + 1 wraps from npos to 0 and this search finds
            // nothing either, so only the check above fails.
            EXPECT_EQ(std::string::npos, said.find(c.said, first + 1)) << c.what << ": said once\n" << said;
        }
        // Replies a row caused are taken out here, so they do not wait in the loopback for the
        // next row.
        test::TakeSentEvents(Loopback());
        gIncomingQueue.Clear();
    }
    gPlrFile.MULTI_server_installed_cars_only.Set(installedOnly);
}

} // namespace
} // namespace qorv
