// The transport's message: a 28-bit header (class, type, guaranteed flag, level, time value)
// and a body of bytes. Messages come from a pool and go back to it reset; an outgoing one
// carries the send list of its destinations.
#pragma once

#include "engine/network/BitFlags.h"
#include "engine/network/MessageBody.h"
#include "engine/network/NodeId.h"

#include <cstdint>

class SendList;

// The header's class field.
enum MessageClass : uint32_t
{
    // Handled inside the transport.
    MSG_CLASS_SYSTEM = 0,
    // Handed to the application.
    MSG_CLASS_APPLICATION = 1,
    MSG_CLASS_MAXIMUM = 2,
};

// The type field of system messages; every application message has type 0.
enum SystemMessageType : uint32_t
{
    SYSMSG_ENUM_REQUEST = 1,
    SYSMSG_SESSION_INFO = 2,
    SYSMSG_JOIN_REQUEST = 3,
    SYSMSG_JOIN_ACKNOWLEDGED = 4,
    SYSMSG_JOIN_REFUSED = 5,
    SYSMSG_IMPL_DATA = 6,
    SYSMSG_CONNECTION_CLOSED = 7,
    SYSMSG_NODE_UPDATE = 8,
    SYSMSG_NODE_REMOVAL = 9,
    SYSMSG_SESSION_UPDATE = 10,
    SYSMSG_PING = 11,
    SYSMSG_PING_ACK = 12,
    SYSMSG_ACCUMULATED_PACK = 13,
    SYSMSG_SYNC_REQUEST = 14,
    SYSMSG_SYNC_RESPONSE = 15,
    SYSMSG_MAXIMUM = 16,
};

// The time value of a message that carries none.
constexpr uint32_t kNoTimeValue = 0xFFFF;

// The name logs give a message: "App Data" for every application message, the system type's
// own name, or "Undefined" for a type without one (0, 9 and past the last).
const char* GetMessageName(uint32_t type, bool application);

class Message
{
public:
    Message();
    Message(const Message&) = delete;
    // Copies send attempts, sender, body, header and delay; the send list stays.
    Message& operator=(const Message& other);

    // As a message comes from the pool: an empty application message of type 0.
    void Reset();

    // Each value is cut to its field's width; guaranteed is stored as 0 or 1.
    void SetHeader(uint32_t messageClass, uint32_t type, bool guaranteed, uint32_t level, uint32_t timeValue);
    // The header a system message of this type goes out with; an accumulated pack then sets its
    // own time value.
    void SetSystemHeader(uint32_t type);
    uint32_t GetMessageClass() const;
    uint32_t GetType() const;
    bool IsGuaranteed() const;
    uint32_t GetLevel() const;
    uint32_t GetTimeValue() const;
    void SetTimeValue(uint32_t timeValue);
    const BitFlags& GetHeader() const { return mFlags; }
    // Takes a received header's packed bytes; false, with the header unchanged, unless size is
    // the packed size.
    bool UnpackHeader(const uint8_t* bytes, int32_t size) { return mFlags.Unpack(bytes, size); }

    // Copies the bytes; a null source or a count below 1 empties the body.
    bool SetBody(const uint8_t* bytes, int32_t count) { return mBody.Set(bytes, count); }
    // Room for a body of count bytes, so that a pooled message takes any body up to it without
    // allocating; the body itself is kept.
    void ReserveBody(int32_t count)
    {
        if (count > mBody.GetCapacity())
            mBody.Grow(count - mBody.GetCapacity());
    }
    int32_t GetBodySize() const { return mBody.GetSize(); }
    const uint8_t* GetBodyData() const { return mBody.GetData(); }
    // Copies the body into destination: 0 with its size, 4 (size 0, nothing copied) when it
    // does not fit capacity, 1 (size 0) while the body never had storage.
    int32_t GetBody(uint8_t* destination, int32_t capacity, int32_t& size) const;

    // Counts a failed send; true while fewer than six have failed.
    bool CountSendAttempt() { return ++mSendAttempts < 6; }
    int32_t GetSendAttempts() const { return mSendAttempts; }

    NODEID GetSender() const { return mSender; }
    void SetSender(NODEID sender) { mSender = sender; }
    SendList* GetSendList() const { return mpSendList; }
    void SetSendList(SendList* sendList) { mpSendList = sendList; }
    int32_t GetDelay() const { return mDelayMs; }
    void SetDelay(int32_t milliseconds) { mDelayMs = milliseconds; }

private:
    int32_t mSendAttempts = 0;
    NODEID mSender = NODEID_UNKNOWN;
    MessageBody mBody;
    BitFlags mFlags;
    uint32_t mClassField = 0;
    uint32_t mTypeField = 0;
    uint32_t mGuaranteedField = 0;
    uint32_t mLevelField = 0;
    uint32_t mTimeValueField = 0;
    SendList* mpSendList = nullptr;
    int32_t mDelayMs = 0;
};
