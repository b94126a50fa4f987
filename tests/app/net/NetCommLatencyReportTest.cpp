// A server tells each ready client its latency estimate every 5 s, once the estimate rests on
// a full window of samples.
#include "app/net/NetComm.h"
#include "app/net/NetCommImpl.h"
#include "app/net/NetCommMessages.h"
#include "app/support/NetCommOnLoopback.h"
#include "engine/network/Message.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

class NetCommLatencyReportTest : public test::NetCommOnLoopback
{
protected:
    NetCommImpl& Impl() { return mNet.Impl(); }
    void Sample()
    {
        Impl().mStats.Update(0.6f);
        Event event;
        event.mNode = 41;
        event.mTime = 99.8f;
        Impl().mStats.OnMessageReceived(event, 100.0f);
    }
    // The latency reports sent since the last call.
    int32_t Reports()
    {
        int32_t reports = 0;
        Message* message = nullptr;
        while (Loopback().TakeNextOutgoing(message))
        {
            Event event;
            if (ReadMessageBody(message->GetBodyData(), static_cast<size_t>(message->GetBodySize()), 1, event) ==
                    NetBodyResult::Accepted &&
                event.GetClass() == ECLASS_SYS && event.GetType() == ETYPE_LATENCY_REPORT)
                ++reports;
            Loopback().CheckInMessage(message);
        }
        return reports + Loopback().PacketsSent() - mPackets;
    }
    int32_t mPackets = 0;
};

TEST_F(NetCommLatencyReportTest, NoReportBeforeSixteenSamples)
{
    mNet.SetMode(NETCOMM_MODE_SERVER);
    Impl().mNumPlayers = 2;
    Impl().mNodeIDToIndexMap[41u] = 1;
    Impl().mPlayerNodeInfo[1].mNodeID = 41;
    Impl().mPlayers[1].SetFlags(NetPlayer::kFlagReady);
    for (int32_t i = 0; i < NetCommStats::kSamples - 1; ++i)
        Sample();
    mPackets = Loopback().PacketsSent();
    Impl().UpdateClock(5.1f);
    EXPECT_EQ(0, Reports());
    Sample();
    mPackets = Loopback().PacketsSent();
    Impl().UpdateClock(4.0f); // not yet 5 s since the last round
    EXPECT_EQ(0, Reports());
    mPackets = Loopback().PacketsSent();
    Impl().UpdateClock(1.5f);
    EXPECT_EQ(1, Reports());
    // A client not ready gets none.
    Impl().mPlayers[1].SetFlags(0);
    mPackets = Loopback().PacketsSent();
    Impl().UpdateClock(5.1f);
    EXPECT_EQ(0, Reports());
}

} // namespace
} // namespace qorv
