// What the multiplayer layer watches of the traffic from every other node: when each was last
// heard from, how late its game events arrive (an estimate from its last 16 samples), and the
// overall receive rates. Every received game event passes through OnMessageReceived, which may
// also move the event's time back into a window of the recent past. All storage is fixed: one
// entry per player-table index, no allocation per message. Main thread only.
#pragma once

#include "engine/network/NodeId.h"

#include <cstdint>

namespace qorv
{

class Event;
class NetCommImpl;

class NetCommStats
{
public:
    static constexpr int32_t kNodes = 208;
    static constexpr int32_t kSamples = 16;
    // The estimate given when there is none.
    static constexpr float kNoLatency = 9.999f;

    explicit NetCommStats(NetCommImpl* parent) : mParentImpl(parent) { Reset(true); }

    // The rate accumulator 0 (with full also the counters and the rates), the latency window
    // set, and every node's entry reset.
    void Reset(bool full);
    // One node's entry reset; nothing for a node the player table does not hold.
    void ResetNode(NODEID node);
    // Below 0 (never set) the window becomes 0.35 s; afterwards the larger of the options
    // "Collision Threshold" and "Acceptable Latency".
    void SetLatencyWindow();
    float GetLatencyWindow() const { return mLatencyWindow; }
    // The rates every second or so, and every node's silence and sample timers.
    void Update(float frameTime);
    // A received event at the NetComm clock now: a sample at most every 0.5 s per node, the
    // node's pending delay applied to its time and the time held within [now - (W + 1), now].
    void OnMessageReceived(Event& event, float now);
    // The node's latency in seconds; false with 9.999 when there is none (or, with needFull,
    // fewer than 16 samples). A node that drives no remote car here reads 0.
    bool GetLatency(NODEID node, float& seconds, bool needFull);
    // The node's pending delay in seconds; false when it is 0 or the node is unknown.
    bool GetPendingDelay(NODEID node, float& seconds) const;
    // Seconds since the node's last message; 0 for a node the player table does not hold.
    float GetTimeSinceLastMessage(NODEID node) const;

    float GetBytesPerSecond() const { return mBytesPerSecond; }
    float GetMessagesPerSecond() const { return mMessagesPerSecond; }
    int32_t GetSampleCount(int32_t index) const { return mSampleCount[index]; }

    void SetParent(NetCommImpl* parent) { mParentImpl = parent; }

private:
    // The node's player-table index, or -1.
    int32_t IndexOf(NODEID node) const;
    void ResetIndex(int32_t index);

    NetCommImpl* mParentImpl = nullptr;
    float mRateTime = 0.0f;
    uint32_t mBytes = 0;
    uint32_t mMessages = 0;
    float mBytesPerSecond = 0.0f;
    float mMessagesPerSecond = 0.0f;
    float mLatencyWindow = -1.0f;
    float mSinceMessage[kNodes] = {};
    float mSinceSample[kNodes] = {};
    uint8_t mSampleCount[kNodes] = {};
    uint8_t mSamplePos[kNodes] = {};
    uint16_t mSamples[kNodes][kSamples] = {};
    float mEstimate[kNodes] = {};
    int16_t mPendingDelay[kNodes] = {};
};

} // namespace qorv
