/*
 * Gives each message its packed header and body, and holds the table of headers that system
 * messages go out with. The constructor declares the header's fields once and stores their
 * handles, which SetHeader, SetTimeValue and the field getters then use. SetHeader writes all five
 * fields, and both Reset and SetSystemHeader go through it.
 */
#include "engine/network/Message.h"

#include "framework/DialogAssert.h"

#include <cstring>

namespace
{

// Each system type's display name and the header its senders give it.
struct SystemMessageKind
{
    const char* name;
    bool guaranteed;
    uint32_t level;
    uint32_t timeValue;
};

// Indexed by the type's value, so the rows must keep the order of SystemMessageType; a row missing
// at the end would be filled with zeros and have no name.
constexpr SystemMessageKind kSystemMessages[SYSMSG_MAXIMUM] = {
    {nullptr, false, 0, 0},
    {"Enum Request", false, 2, kNoTimeValue},
    {"Session Info", false, 1, kNoTimeValue},
    {"Join Request", true, 2, kNoTimeValue},
    {"Join Acknowleged", true, 1, kNoTimeValue},
    {"Join Refused", true, 1, kNoTimeValue},
    {"Impl Data", true, 2, kNoTimeValue},
    {"Connection Closed", true, 2, kNoTimeValue},
    {"Node Update", true, 2, kNoTimeValue},
    {nullptr, true, 2, kNoTimeValue},
    {"Session Update", true, 2, kNoTimeValue},
    {"Ping", false, 2, kNoTimeValue},
    {"Ping Ack", false, 2, kNoTimeValue},
    // An empty pack's time value; the first message packed gives it its own.
    {"Accumulated Msg Pack", false, 1, 500},
    {"Sync Request", false, 3, 500},
    {"Sync Response", false, 3, kNoTimeValue},
};

// The header: 8 bytes to start with, grown a byte at a time; 16 descriptors, grown by 8.
constexpr int32_t kHeaderBytes = 8;
constexpr int32_t kHeaderFields = 16;

} // namespace

const char* GetMessageName(uint32_t type, bool application)
{
    if (application)
        return "App Data";
    const char* name = type < SYSMSG_MAXIMUM ? kSystemMessages[type].name : nullptr;
    return name != nullptr ? name : "Undefined";
}

// The fields take 1 + 8 + 1 + 2 + 16 = 28 bits, and their order and widths make the layout that
// sender and receiver must share. They are declared before Reset, which writes to them.
Message::Message() : mFlags(kHeaderBytes, 1, kHeaderFields, 8)
{
    mFlags.DeclareField(1, mClassField);
    mFlags.DeclareField(8, mTypeField);
    mFlags.DeclareField(1, mGuaranteedField);
    mFlags.DeclareField(2, mLevelField);
    mFlags.DeclareField(16, mTimeValueField);
    Reset();
}

Message& Message::operator=(const Message& other)
{
    if (this == &other)
        return *this;
    // The field handles are not copied, since every message declares the same fields in the same
    // order in its constructor.
    mSendAttempts = other.mSendAttempts;
    mSender = other.mSender;
    mBody = other.mBody;
    mFlags = other.mFlags;
    mDelayMs = other.mDelayMs;
    return *this;
}

void Message::Reset()
{
    mSendAttempts = 0;
    mSender = NODEID_UNKNOWN;
    SetHeader(MSG_CLASS_APPLICATION, 0, false, 0, 0);
    mBody.Clear();
    // Only forgets the pointer: the list itself is neither emptied nor freed here.
    mpSendList = nullptr;
    mDelayMs = 0;
}

void Message::SetHeader(uint32_t messageClass, uint32_t type, bool guaranteed, uint32_t level,
                        uint32_t timeValue)
{
    mFlags.SetField(mClassField, messageClass);
    mFlags.SetField(mTypeField, type);
    mFlags.SetField(mGuaranteedField, guaranteed ? 1 : 0);
    mFlags.SetField(mLevelField, level);
    mFlags.SetField(mTimeValueField, timeValue);
}

void Message::SetSystemHeader(uint32_t type)
{
    // Keeps the table index in range; type 9 passes, since its row has a header though no name.
    if (type == 0 || type >= SYSMSG_MAXIMUM)
    {
        DIALOG_ASSERT(type > 0 && type < SYSMSG_MAXIMUM);
        return;
    }
    const SystemMessageKind& kind = kSystemMessages[type];
    SetHeader(MSG_CLASS_SYSTEM, type, kind.guaranteed, kind.level, kind.timeValue);
}

uint32_t Message::GetMessageClass() const
{
    return mFlags.GetField(mClassField);
}

uint32_t Message::GetType() const
{
    return mFlags.GetField(mTypeField);
}

bool Message::IsGuaranteed() const
{
    return mFlags.GetField(mGuaranteedField) != 0;
}

uint32_t Message::GetLevel() const
{
    return mFlags.GetField(mLevelField);
}

uint32_t Message::GetTimeValue() const
{
    return mFlags.GetField(mTimeValueField);
}

void Message::SetTimeValue(uint32_t timeValue)
{
    mFlags.SetField(mTimeValueField, timeValue);
}

int32_t Message::GetBody(uint8_t* destination, int32_t capacity, int32_t& size) const
{
    size = 0;
    // An empty body may be asked for with a null destination, and size is already 0 on both
    // failing returns.
    if (capacity < mBody.GetSize() || (destination == nullptr && mBody.GetSize() > 0))
        return 4;
    if (mBody.GetCapacity() == 0)
        return 1;
    if (mBody.GetSize() > 0)
        std::memcpy(destination, mBody.GetData(), static_cast<size_t>(mBody.GetSize()));
    size = mBody.GetSize();
    return 0;
}
