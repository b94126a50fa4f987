// The server's pacing of the events it relays: each frame every client gets a byte budget
// (the server's upstream rate shared among the clients, capped by the client's own rate); all
// important events go whatever the budget, location events fill what is left at a pace that
// follows the budget. Also the rates that a connection type stands for. Main thread only.
#pragma once

#include "app/slots/Event.h"
#include "engine/network/NodeId.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace qorv
{

class EventScheduler
{
public:
    struct NodeInfo
    {
        float mInterval = 0.0f; // accumulated frame time towards the next location update
        bool mPresent = false;
        int32_t mDataRate = 0; // bytes per second; 0 until the connection type is known
        uint16_t mCarry = 0;   // budget left over for the next update
    };

    // Upstream bytes per second of a "Net Connection Type" (28K, 56k, ISDN, cable, LAN).
    static int32_t RateForConnectionType(int32_t type);
    // Location updates per second a machine may send: its "Net Data Rate" (at least 4) under
    // the host's maximum; 8 gives 8, 12 and 14 give 10, 32 gives 20, anything else 6.
    static int32_t UpdatesForDataRate(int32_t rate, int32_t hostMaximum);

    // A hosted session starts: the own connection type; queues, nodes and override emptied,
    // the queues' room for a full field's frame made the first time.
    void Reset(int32_t connectionType);
    // kbps above 0 replace the connection type's upstream rate (kbps * 1000 / 8 B/s).
    void SetUpstreamOverride(int32_t kbps);
    // The frame starts, dt seconds after the last (held within 0.001 .. 1): the queues empty
    // (what was not scheduled is dropped), no node present, and at most one node that the
    // layer no longer knows leaves.
    void BeginUpdate(const std::map<uint32_t, uint8_t>& known, float dt);
    void AddNode(NODEID node);
    // Ignored for a node not added.
    void SetNodeConnectionType(NODEID node, int32_t type);
    void QueueEvent(const Event& event);
    // The events for one destination this frame, read with NextScheduled in order.
    void Schedule(int32_t destinationSlot, NODEID destination);
    bool NextScheduled(const Event*& out);

    // The destination's bytes per second this frame; 0 for a node not added.
    int32_t GetNodeBudget(NODEID node) const;
    const NodeInfo* FindNode(NODEID node) const;
    size_t CountNodes() const { return mNodes.size(); }

private:
    int32_t mConnectionType = 0;
    int32_t mUpstreamOverride = -1;
    float mUpdateDelta = 1.0f;
    float mAcceptableThrottle = 1.0f;
    // Copies, in arrival order; their storage is kept from frame to frame.
    std::vector<Event> mGeneral;
    std::vector<Event> mLocations;
    std::map<NODEID, NodeInfo> mNodes;
    int32_t mNodeCount = 0;
    std::vector<const Event*> mResult;
    size_t mCursor = 0;
};

extern EventScheduler gEventScheduler;

} // namespace qorv
