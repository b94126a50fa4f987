// The server's per-client pacing of relayed events and the rates of the connection types.
#include "app/net/EventScheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace qorv
{
namespace
{

// One frame at 60 frames per second, so 60 calls of Frame make up a second.
constexpr float kFrameStep = 1.0f / 60.0f;

// Plays the server's frame loop around one scheduler. Within a frame the order is Frame, then the
// Queue calls, then Scheduled, because starting an update discards the events queued before it.
class EventSchedulerTest : public ::testing::Test
{
protected:
    // Nodes 1 (the server), 2, 3 and 4; the clients on connection type clientType.
    void Session(int32_t hostType, int32_t clientType, int32_t clients = 3)
    {
        mScheduler.Reset(hostType);
        mKnown.clear();
        // The server takes one node itself, hence clients + 1 nodes.
        for (int32_t node = 1; node <= clients + 1; ++node)
            mKnown[static_cast<uint32_t>(node)] = static_cast<uint8_t>(node - 1);
        Frame(clientType);
    }
    void Frame(int32_t clientType, float dt = kFrameStep)
    {
        // Nodes missing from mKnown are dropped by BeginUpdate. The known ones are added again
        // every frame, and this must not duplicate them or reset what they carry.
        mScheduler.BeginUpdate(mKnown, dt);
        for (const auto& [node, index] : mKnown)
            mScheduler.AddNode(static_cast<NODEID>(node));
        // The server has no connection type to set, and a negative clientType leaves the clients'
        // types unknown.
        for (const auto& [node, index] : mKnown)
            if (node != 1 && clientType >= 0)
                mScheduler.SetNodeConnectionType(static_cast<NODEID>(node), clientType);
    }
    static Event Make(int32_t eventClass, int32_t size, int32_t sendMode, NODEID creator)
    {
        Event event;
        event.Set(eventClass, 3, size, 0, 1.0f, sendMode);
        // The scheduler needs the creator to avoid sending an event back to the node it came from.
        event.mNode = static_cast<uint32_t>(creator);
        return event;
    }
    void QueueLocation(NODEID creator, int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
            mScheduler.QueueEvent(Make(ECLASS_LOC, 40, ESEND_NORMAL, creator));
    }
    void QueueGeneral(NODEID creator, int32_t size = 20, int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
            mScheduler.QueueEvent(Make(ECLASS_SYS, size, ESEND_GUARANTEED, creator));
    }
    // What Schedule gives node: general and location events.
    std::pair<int32_t, int32_t> Scheduled(NODEID node)
    {
        mScheduler.Schedule(0, node);
        std::pair<int32_t, int32_t> counts{0, 0};
        const Event* event = nullptr;
        // Drains the schedule completely, so the counts cover all that this node would be sent.
        while (mScheduler.NextScheduled(event))
        {
            EXPECT_NE(node, static_cast<NODEID>(event->mNode)) << "an event went back to its creator";
            (event->GetClass() == ECLASS_LOC ? counts.second : counts.first) += 1;
        }
        return counts;
    }

    EventScheduler mScheduler;
    std::map<uint32_t, uint8_t> mKnown;
};

TEST_F(EventSchedulerTest, RatesOfConnectionTypesAndUpdatesOfDataRates)
{
    // Types outside 0 to 4, such as 5 and -1, fall back to the slowest rate.
    const int32_t rates[][2] = {{0, 1487}, {1, 2975}, {2, 7200}, {3, 28800}, {4, 625000}, {5, 1487}, {-1, 1487}};
    for (const auto& r : rates)
        EXPECT_EQ(r[1], EventScheduler::RateForConnectionType(r[0])) << r[0];
    // The lower of the two values decides: 14 under 32 and 32 under 12 both give 10. The result
    // does not rise evenly with it, as 20 gives 6, just like 2.
    const int32_t updates[][3] = {
        // rate, host maximum, updates per second
        {14, 32, 10}, {32, 12, 10}, {6, 32, 6}, {6, 6, 6}, {8, 32, 8}, {32, 32, 20}, {2, 32, 6}, {20, 32, 6},
    };
    for (const auto& u : updates)
        EXPECT_EQ(u[2], EventScheduler::UpdatesForDataRate(u[0], u[1])) << u[0] << " under " << u[1];
}

TEST_F(EventSchedulerTest, BudgetsShareTheUpstreamAmongTheClients)
{
    Session(4, 3); // a LAN host, three cable clients: node count 4
    EXPECT_EQ(28800, mScheduler.GetNodeBudget(2)); // min(625000 / 3, 28800)
    Session(4, 4);
    // 625000 / 3 is 208333, now below the client's own 625000, so the share is the limit.
    EXPECT_EQ(625000 / 3, mScheduler.GetNodeBudget(2));
    // An unknown node has no budget.
    EXPECT_EQ(0, mScheduler.GetNodeBudget(9));

    mScheduler.Reset(0);
    mScheduler.SetUpstreamOverride(256);
    mScheduler.SetUpstreamOverride(0); // changes nothing
    mScheduler.SetUpstreamOverride(-1);
    mKnown = {{1u, 0}, {2u, 1}};
    Frame(4);
    // 256 kilobits per second is 256 * 1000 / 8 = 32000 bytes, and the only client gets all of it.
    EXPECT_EQ(32000, mScheduler.GetNodeBudget(2));

    // The next hosted session with the option back at -1: the connection type's rate again.
    mScheduler.Reset(0);
    // Since -1 changes nothing, it is the Reset before it that must have cleared the override.
    mScheduler.SetUpstreamOverride(-1);
    Frame(4);
    EXPECT_EQ(EventScheduler::RateForConnectionType(0), mScheduler.GetNodeBudget(2));
}

TEST_F(EventSchedulerTest, ACableClientOfALanHostGetsLocationsEverySixteenthOfASecond)
{
    Session(4, 3);
    int32_t updates = 0;
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame(3);
        QueueLocation(3);
        QueueLocation(2); // its own: never sent back
        updates += Scheduled(2).second > 0 ? 1 : 0;
    }
    // A sixteenth of a second is 3.75 frames, so updates fall unevenly on frames and the count may
    // be off by one.
    EXPECT_NEAR(16, updates, 1);
}

TEST_F(EventSchedulerTest, AClientOfUnknownTypeGetsGeneralEventsOnly)
{
    Session(4, -1);
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        Frame(-1);
        QueueGeneral(3);
        QueueGeneral(2);
        QueueLocation(3, 4);
        const auto [general, locations] = Scheduled(2);
        // Two general events were queued, but node 2 made one of them.
        EXPECT_EQ(1, general);
        EXPECT_EQ(0, locations);
    }
}

TEST_F(EventSchedulerTest, GeneralEventsBeyondTheBudgetAllGoAndNoLocations)
{
    Session(4, 3);
    for (int32_t frame = 0; frame < 30; ++frame)
    {
        Frame(3);
        // 28800 B/s for 1/60 s is 480 bytes: 10 events of 848 bytes.
        QueueGeneral(3, 836, 10);
        QueueLocation(3, 5);
        const auto [general, locations] = Scheduled(2);
        // General events are sent even when they overrun the budget, here 8480 bytes against 480,
        // and with nothing left over the locations have to wait.
        EXPECT_EQ(10, general);
        EXPECT_EQ(0, locations);
    }
}

TEST_F(EventSchedulerTest, AModemClientGetsOneUpdatePerSixthOfASecondAndCarriesAtMostAnIntervalsBudget)
{
    Session(4, 0);
    ASSERT_EQ(1487, mScheduler.GetNodeBudget(2));
    int32_t updates = 0;
    for (int32_t frame = 0; frame < 120; ++frame) // 2 s
    {
        Frame(0);
        QueueLocation(3);
        updates += Scheduled(2).second > 0 ? 1 : 0;
        // 1487 / 6 is 247 whole bytes, one interval's budget. Without this cap a quiet client
        // could save up budget and then get a burst its line cannot take.
        ASSERT_LE(mScheduler.FindNode(2)->mCarry, 247);
    }
    // Two seconds at six updates each allow 12 at most.
    EXPECT_LE(updates, 12);
    EXPECT_GE(updates, 10);
    // A second of frames of nothing leaves at most 247 bytes carried.
    for (int32_t frame = 0; frame < 60; ++frame)
    {
        Frame(0);
        Scheduled(2);
    }
    EXPECT_EQ(247, mScheduler.FindNode(2)->mCarry);
}

TEST_F(EventSchedulerTest, DepartedNodesLeaveOnePerUpdate)
{
    Session(4, 3);
    ASSERT_EQ(4u, mScheduler.CountNodes());
    mKnown.erase(3u);
    mKnown.erase(4u);
    // Called directly, not through Frame, to look at the removals alone. Two nodes are gone from
    // mKnown, yet each update takes out just one, node 3 first.
    mScheduler.BeginUpdate(mKnown, kFrameStep);
    EXPECT_EQ(3u, mScheduler.CountNodes());
    EXPECT_EQ(nullptr, mScheduler.FindNode(3));
    mScheduler.BeginUpdate(mKnown, kFrameStep);
    EXPECT_EQ(2u, mScheduler.CountNodes());
    EXPECT_EQ(nullptr, mScheduler.FindNode(4));
}

TEST_F(EventSchedulerTest, EventsNotScheduledByTheEndOfAFrameAreDropped)
{
    Session(4, 3);
    QueueGeneral(3, 20, 3);
    // Starting the next update before anything was scheduled is what discards the three events,
    // guaranteed ones included.
    Frame(3);
    EXPECT_EQ(0, Scheduled(2).first);
}

} // namespace
} // namespace qorv
