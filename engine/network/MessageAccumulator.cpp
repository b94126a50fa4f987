#include "engine/network/MessageAccumulator.h"

#include "engine/network/ConnectionImpl.h"
#include "engine/network/Message.h"
#include "engine/network/SendList.h"
#include "engine/network/WSPacket.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{

// The two count bytes of an entry.
constexpr int32_t kEntryCounts = 2;

} // namespace

int32_t MessageAccumulator::Add(const Message* message)
{
    if (mParent == nullptr || mTo == NODEID_UNKNOWN || message == nullptr)
    {
        DIALOG_ASSERT_TEXT(mParent != nullptr, "( mParent != 0 ) && \"Accumulator should not have a NULL parent handle\"");
        DIALOG_ASSERT_TEXT(mTo != NODEID_UNKNOWN,
                           "( mTo != NODEID_UNKNOWN ) && \"Cannot add messages to a receive-only accumulator\"");
        DIALOG_ASSERT_TEXT(message != nullptr,
                           "( pMsg != 0 ) && \"Cannot add message to accumulator with NULL handle\"");
        return 2;
    }
    DIALOG_ASSERT_TEXT(!message->IsGuaranteed(),
                       "( pMsg->IsGuaranteed() == false ) && \"Adding a guaranteed message to MessageAccumulator:  "
                       "It will be transported non-guaranteed\"");
    const int32_t b = message->GetBodySize();
    if (b > kMaxPackedBody)
    {
        // The caller returns its message to the pool once per destination: the queue gets a
        // copy of its own, for this destination only.
        Message* copy = mParent->CheckOutMessage();
        if (copy != nullptr)
        {
            *copy = *message;
            if (copy->GetSendList() != nullptr)
                copy->GetSendList()->AddNode(mTo);
        }
        return mParent->QueueOutgoing(copy);
    }
    const BitFlags& header = message->GetHeader();
    const int32_t h = header.GetPackedSize();
    if (h >= 255)
    {
        DIALOG_ASSERT_TEXT(h < 255, "( longFlagsSize < 255 ) && \"flags size too large for MessageAccumulator\"");
        return 2;
    }
    // The entry's count bytes count too, so that a pack never grows past its buffer.
    const int32_t entry = kEntryCounts + h + b;
    const int32_t flushPoint = std::min(mParent->GetMaxPackSize(), kBufferSize);
    if (mLength + entry >= flushPoint)
        Flush(0);
    if (mLength + entry > kBufferSize)
        return 2;
    uint8_t* at = mBuffer + mLength;
    *at++ = static_cast<uint8_t>(h);
    std::memcpy(at, header.GetBytes(), static_cast<size_t>(h));
    at += h;
    *at++ = static_cast<uint8_t>(b);
    if (b > 0)
        std::memcpy(at, message->GetBodyData(), static_cast<size_t>(b));
    mLength += entry;
    if (mCount == 0)
        mTimeValue = message->GetTimeValue();
    ++mCount;
    return 0;
}

bool MessageAccumulator::Flush(int32_t threshold)
{
    DIALOG_ASSERT_TEXT(mTo != NODEID_UNKNOWN,
                       "( mTo != NODEID_UNKNOWN ) && \"Cannot flush messages on a receive-only accumulator\"");
    if (mLength < threshold || mLength < 1 || mParent == nullptr)
        return false;
    bool queued = false;
    Message* pack = mParent->CheckOutMessage();
    if (pack != nullptr && pack->GetSendList() != nullptr)
    {
        pack->SetSystemHeader(SYSMSG_ACCUMULATED_PACK);
        pack->SetTimeValue(mTimeValue);
        pack->SetBody(mBuffer, mLength);
        pack->GetSendList()->AddNode(mTo);
        queued = mParent->QueueOutgoing(pack) == 0;
    }
    else if (pack != nullptr)
    {
        mParent->CheckInMessage(pack);
    }
    // Unguaranteed data: a pack that found no message is lost.
    Clear();
    return queued;
}

bool MessageAccumulator::Split(const uint8_t* pack, int32_t length, NODEID sender)
{
    if (mParent == nullptr)
    {
        DIALOG_ASSERT_TEXT(mParent != nullptr, "( mParent != 0 ) && \"Accumulator should not have a NULL parent handle\"");
        return false;
    }
    if (pack == nullptr || length < 1)
        return true;
    int32_t offset = 0;
    while (offset < length)
    {
        const int32_t left = length - offset;
        const uint8_t* entry = pack + offset;
        // The header count, the header and the body count must lie inside the pack, and the
        // body behind them.
        if (left < 1 || entry[0] != kPacketHeaderSize || left < kEntryCounts + kPacketHeaderSize)
        {
            mParent->CountDrop(DropReason::Malformed);
            return false;
        }
        const int32_t h = entry[0];
        const int32_t b = entry[1 + h];
        if (left < kEntryCounts + h + b)
        {
            mParent->CountDrop(DropReason::Malformed);
            return false;
        }
        Message* message = mParent->CheckOutMessage();
        if (message == nullptr)
            return false;
        message->UnpackHeader(entry + 1, h);
        if (message->GetMessageClass() == MSG_CLASS_SYSTEM && message->GetType() == SYSMSG_ACCUMULATED_PACK)
        {
            // Packs are never packed: one inside a pack is not of this transport.
            mParent->CheckInMessage(message);
            mParent->CountDrop(DropReason::Malformed);
            return false;
        }
        offset += kEntryCounts + h + b;
        if (message->GetMessageClass() == MSG_CLASS_SYSTEM)
        {
            // Only application messages are packed: the session's own never travel in a pack.
            mParent->CheckInMessage(message);
            mParent->CountDrop(DropReason::Malformed);
            continue;
        }
        message->SetBody(entry + 2 + h, b);
        message->SetSender(sender);
        mParent->DispatchIncoming(message);
    }
    return true;
}

void MessageAccumulator::Clear()
{
    mLength = 0;
    mCount = 0;
    mTimeValue = kEmptyTimeValue;
}
