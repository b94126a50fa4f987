// Packs small unguaranteed messages for one destination into the body of one "Accumulated Msg
// Pack" system message, and splits a received pack back into its messages. The pack is a run of
// entries with nothing before, between or after them:
//
//   size  content
//   1     h, the packed header's byte count (4)
//   h     the message's packed header
//   1     b, the body's byte count, 0 to 255
//   b     the body
//
// A pack leaves when the next entry would take it to the connection's flush point, or when the
// application flushes. An accumulator without a destination is unassigned (or, the one each
// connection keeps for received packs, receive-only).
#pragma once

#include "engine/network/NodeId.h"

#include <cstdint>

class ConnectionImpl;
class Message;

class MessageAccumulator
{
public:
    // The pack's buffer; no flush point may lie above it.
    static constexpr int32_t kBufferSize = 1024;
    // The largest body packed; a larger one goes out as a message of its own.
    static constexpr int32_t kMaxPackedBody = 255;
    // The time value of an empty pack.
    static constexpr uint32_t kEmptyTimeValue = 500;

    MessageAccumulator() = default;
    MessageAccumulator(const MessageAccumulator&) = delete;
    MessageAccumulator& operator=(const MessageAccumulator&) = delete;

    static constexpr int32_t MaxBufferSize() { return kBufferSize; }

    // Packs an unguaranteed message for the destination: 0. A body above 255 bytes is not
    // packed: a copy addressed to the destination alone is queued, and the queue's result given.
    // A guaranteed message is a fault of the caller (reported) and travels unguaranteed. Without
    // a parent, a destination or a message nothing is packed: reported, 2.
    int32_t Add(const Message* message);
    // Queues the pack for the destination when it holds threshold bytes or more, and at least
    // one: true when it was queued. A pack that left, or could get no message, is emptied.
    bool Flush(int32_t threshold);
    // Delivers each message of a received pack from sender to the parent, in order. The first
    // entry that does not read (cut short, a header count other than 4, a body past the end, a
    // pack inside the pack) drops the rest of the pack and counts it as malformed; nothing is
    // read past length. A system message inside is dropped and counted as malformed too, and
    // the entries behind it still delivered. True when every entry was read.
    bool Split(const uint8_t* pack, int32_t length, NODEID sender);

    void SetTo(NODEID to) { mTo = to; }
    NODEID GetTo() const { return mTo; }
    void SetParent(ConnectionImpl* parent) { mParent = parent; }
    ConnectionImpl* GetParent() const { return mParent; }

    int32_t GetLength() const { return mLength; }
    uint32_t GetCount() const { return mCount; }
    uint32_t GetTimeValue() const { return mTimeValue; }
    const uint8_t* GetBytes() const { return mBuffer; }

private:
    void Clear();

    uint8_t mBuffer[kBufferSize] = {};
    int32_t mLength = 0;
    uint32_t mCount = 0;
    uint32_t mTimeValue = kEmptyTimeValue;
    NODEID mTo = NODEID_UNKNOWN;
    ConnectionImpl* mParent = nullptr;
};
