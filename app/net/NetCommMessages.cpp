/*
 * Turns the network layer's system messages into event payloads and back, and checks raw received
 * bodies before they become events. A table gives each system type its size range, owner and send
 * mode. The Make functions stamp the header from it through SetSysMessage and then fill the
 * payload at fixed byte offsets; the matching Read functions first ask Holds whether class, type
 * and size fit, so a new field means changing the writer, the reader and the table row together.
 * Raw bytes pass through ReadMessageBody on the way in and WriteMessageBody on the way out.
 */
#include "app/net/NetCommMessages.h"

#include "app/net/ClockValue.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// Marks a table row whose owner the caller supplies; SetSysMessage swaps it for its owner
// argument, so -1 itself never goes into an event from such a row.
constexpr int32_t kOwnSlot = -1;
constexpr int32_t kFull = Event::kMaxPayload;
// Where the per-slot best times start in the verify and best-times payloads.
constexpr size_t kFirstTimes = 4;
// The first table is 104 floats from byte 4, so it ends at 4 + 4 * 104 = 420, where the second
// starts. The second ends at 836, which kMaxPayload has to cover.
constexpr size_t kSecondTimes = 420;

// The session types whose sync notice carries the qualification order; the others send just the
// type byte.
bool IsOrderSession(int32_t session)
{
    return session == 6 || session == 8 || session == 9;
}

// The payload of a class-4 event of the type, when its size is within the table's.
bool Holds(const Event& event, int32_t type)
{
    // The readers index the payload with no bounds checks of their own, so the row's minimum size
    // is what keeps their fixed offsets inside the received bytes. A type without a row is
    // refused.
    const NetSysMessage* message = FindSysMessage(type);
    return message != nullptr && event.GetClass() == ECLASS_SYS && event.GetType() == type &&
           event.GetSize() >= message->minSize && event.GetSize() <= message->maxSize;
}

} // namespace

// Columns: type, smallest and largest payload, owner, send mode. Equal sizes mean a fixed layout.
// The latency report is the only row not sent guaranteed. A type added without a row is still
// sent, with the fallbacks of SetSysMessage, but Holds refuses it on arrival.
const NetSysMessage kSysMessages[] = {
    {ETYPE_SYNC_REQUEST, 0, 0, 255, ESEND_GUARANTEED},
    {ETYPE_SYNC_NOTIFY, 1, 2 + 4 * kMaxQualificationEntries, 255, ESEND_GUARANTEED},
    {ETYPE_PLAYER_READY, 0, 0, 0, ESEND_GUARANTEED},
    {ETYPE_PLAYER_VERIFY, kFull, kFull, 255, ESEND_GUARANTEED},
    {ETYPE_NEXT_TRACK, 0, 0, 0, ESEND_GUARANTEED},
    {ETYPE_CHAT, 0, CHAT_MSG_BUFSIZE - 1, 0, ESEND_GUARANTEED},
    {ETYPE_KICK, 5, 5, 255, ESEND_GUARANTEED},
    {ETYPE_CHECKSUM_SEEDS, 2, 2, 255, ESEND_GUARANTEED},
    {ETYPE_FILE_AGREEMENT, 20, 20, 0, ESEND_GUARANTEED},
    {ETYPE_TRACK_CLOSE, 0, 0, 255, ESEND_GUARANTEED},
    {ETYPE_TRACK_OPEN, 0, 0, 255, ESEND_GUARANTEED},
    {ETYPE_LATENCY_REPORT, 2, 2, 255, ESEND_NORMAL},
    {ETYPE_DRIVER_CHANGE, 4, 4, kOwnSlot, ESEND_GUARANTEED},
    {ETYPE_PENALTY_SYNC, 2, 1 + 104, 0, ESEND_GUARANTEED},
    {ETYPE_BESTTIMESYNC, 0, 0, kOwnSlot, ESEND_GUARANTEED},
    {ETYPE_BEST_TIMES, kFull, kFull, 255, ESEND_GUARANTEED},
    {ETYPE_SERVER_NOT_READY, kFull, kFull, 255, ESEND_GUARANTEED},
    {ETYPE_PLAYER_READY_RETRY, 0, 0, 0, ESEND_GUARANTEED},
};
const size_t kSysMessageCount = sizeof kSysMessages / sizeof kSysMessages[0];

// Linear search, first match wins. The result points into the static table, so nobody frees it;
// null means the type has no row.
const NetSysMessage* FindSysMessage(int32_t type)
{
    for (const NetSysMessage& message : kSysMessages)
        if (message.type == type)
            return &message;
    return nullptr;
}

namespace
{

// Checks a body's header and size; the result ReadMessageBody gives for it.
NetBodyResult CheckMessageBody(const uint8_t* bytes, size_t size)
{
    // The length test has to come before the header is read, since a shorter body does not hold
    // the header fields.
    if (bytes == nullptr || size < Event::kHeaderSize)
        return NetBodyResult::Invalid;
    const uint32_t header = GetU32(bytes, 0);
    // The header word packs the payload size in bits 8 to 17, the type in bits 18 to 23 and the
    // class in the top three bits.
    const size_t payload = (header >> 8) & 1023u;
    const uint32_t eventClass = header >> 29;
    // The body must be exactly header plus declared payload: one that declares 20 bytes but brings
    // 19 or 21 is invalid. This is what lets ReadMessageBody copy by the declared size.
    if (payload > static_cast<size_t>(Event::kMaxPayload) || size != Event::kHeaderSize + payload ||
        eventClass < ECLASS_LOC || eventClass >= ECLASS_MAXIMUM)
        return NetBodyResult::Invalid;
    const int32_t type = static_cast<int32_t>((header >> 18) & 63u);
    if (eventClass == ECLASS_LOC && type == ETYPE_ZIPLOC && payload != Event::kCompressedZipLocSize)
        return NetBodyResult::Invalid;
    if (eventClass == ECLASS_SYS && type == ETYPE_CHAT)
    {
        if (payload >= static_cast<size_t>(CHAT_MSG_BUFSIZE))
            return NetBodyResult::Invalid;
        // An empty chat line is well formed but has nothing to show, so it is Ignored rather than
        // Invalid and does not raise the drop count.
        if (payload == 0)
            return NetBodyResult::Ignored;
    }
    return NetBodyResult::Accepted;
}

} // namespace

// Fills out only for an accepted body; otherwise out stays as it was. dropped may be null, and it
// counts invalid bodies but not ignored ones.
NetBodyResult ReadMessageBody(const uint8_t* bytes, size_t size, NODEID sender, Event& out, uint32_t* dropped)
{
    const NetBodyResult result = CheckMessageBody(bytes, size);
    if (result != NetBodyResult::Accepted)
    {
        if (result == NetBodyResult::Invalid && dropped != nullptr)
            *dropped += 1;
        return result;
    }
    const uint32_t header = GetU32(bytes, 0);
    const size_t payload = (header >> 8) & 1023u;
    out.mHeader = header;
    out.mSession = GetU32(bytes, 4);
    out.mTime = GetFloat(bytes, 8);
    std::memcpy(out.mPayload, bytes + Event::kHeaderSize, payload);
    // The body carries no node, so the event takes the one the caller names as sender.
    out.mNode = static_cast<uint32_t>(sender);
    if (out.GetClass() == ECLASS_LOC && out.GetType() == ETYPE_ZIPLOC)
        out.ExpandZipLoc();
    return NetBodyResult::Accepted;
}

// out needs room for kHeaderSize + kMaxPayload bytes. Returns the number of bytes written, which
// is the length to send.
size_t WriteMessageBody(const Event& event, uint8_t* out)
{
    const size_t payload = std::min(static_cast<size_t>(event.GetSize()), static_cast<size_t>(Event::kMaxPayload));
    PutU32(out, 0, event.mHeader);
    PutU32(out, 4, event.mSession);
    PutFloat(out, 8, event.mTime);
    std::memcpy(out + Event::kHeaderSize, event.mPayload, payload);
    return Event::kHeaderSize + payload;
}

// The owner argument counts only for rows marked kOwnSlot: a driver change for slot 7 goes out
// with owner 7, while a kick has 255 whatever is passed. A type without a row gets owner 255 and
// guaranteed sending.
void SetSysMessage(Event& event, int32_t type, int32_t size, float time, int32_t owner)
{
    const NetSysMessage* message = FindSysMessage(type);
    const int32_t tableOwner = message != nullptr ? message->owner : 255;
    const int32_t sendMode = message != nullptr ? message->sendMode : ESEND_GUARANTEED;
    event.Set(ECLASS_SYS, type, size, tableOwner == kOwnSlot ? owner : tableOwner, time, sendMode);
}

// One byte for a plain session, or type, count and four bytes per node for an order session: three
// nodes make 2 + 4 * 3 = 14 bytes. An order session with no entries still sends its count byte, so
// it has size 2.
void MakeSyncNotify(Event& event, const SyncNotice& notice, float time)
{
    const bool order = IsOrderSession(notice.mSessionType);
    const int32_t count = order ? std::min<int32_t>(notice.mCount, kMaxQualificationEntries) : 0;
    SetSysMessage(event, ETYPE_SYNC_NOTIFY, order ? 2 + 4 * count : 1, time);
    event.mPayload[0] = notice.mSessionType;
    if (!order)
        return;
    event.mPayload[1] = static_cast<uint8_t>(count);
    for (int32_t i = 0; i < count; ++i)
        PutU32(event.mPayload, 2 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(notice.mOrder[i]));
}

bool ReadSyncNotify(const Event& event, SyncNotice& notice)
{
    if (!Holds(event, ETYPE_SYNC_NOTIFY))
        return false;
    const int32_t size = event.GetSize();
    // Read into a local first, so a notice that fails the count check leaves the caller's last one
    // unchanged.
    SyncNotice read;
    read.mSessionType = event.mPayload[0];
    if (size > 1)
    {
        read.mCount = event.mPayload[1];
        // The count must match the size exactly; a count of 3 is accepted only with 14 bytes. The
        // session type is not compared with the presence of a list.
        if (read.mCount > kMaxQualificationEntries || size != 2 + 4 * read.mCount)
            return false;
        for (int32_t i = 0; i < read.mCount; ++i)
            read.mOrder[i] = static_cast<NODEID>(GetU32(event.mPayload, 2 + 4 * static_cast<size_t>(i)));
    }
    notice = read;
    return true;
}

void MakePlayerVerify(Event& event, const PlayerVerify& verify, float time)
{
    SetSysMessage(event, ETYPE_PLAYER_VERIFY, kFull, time);
    // Slot and times fill bytes 0 to 419; clearing first makes the rest of the full-size payload
    // go out as zeros.
    std::memset(event.mPayload, 0, kFull);
    PutInt(event.mPayload, 0, verify.mSlot);
    for (size_t i = 0; i < 104; ++i)
        PutFloat(event.mPayload, kFirstTimes + 4 * i, verify.mBestTimes[i]);
}

bool ReadPlayerVerify(const Event& event, PlayerVerify& verify)
{
    if (!Holds(event, ETYPE_PLAYER_VERIFY))
        return false;
    verify.mSlot = GetInt(event.mPayload, 0);
    for (size_t i = 0; i < 104; ++i)
        verify.mBestTimes[i] = GetFloat(event.mPayload, kFirstTimes + 4 * i);
    return true;
}

void MakeChat(Event& event, const char* text, float time)
{
    // Null counts as empty text, and longer text is cut to CHAT_MSG_BUFSIZE - 1 characters. The
    // terminator is not sent; the event's size carries the length.
    const size_t length = text != nullptr ? strnlen(text, CHAT_MSG_BUFSIZE - 1) : 0;
    SetSysMessage(event, ETYPE_CHAT, static_cast<int32_t>(length), time);
    if (length > 0)
        std::memcpy(event.mPayload, text, length);
}

bool ReadChat(const Event& event, std::string& text)
{
    if (!Holds(event, ETYPE_CHAT) || event.GetSize() == 0)
        return false;
    const char* chars = reinterpret_cast<const char*>(event.mPayload);
    // A text is read up to its size; what the terminator means inside it is the chat's.
    text.assign(chars, static_cast<size_t>(event.GetSize()));
    return true;
}

void MakeKick(Event& event, const KickNotice& kick, float time)
{
    SetSysMessage(event, ETYPE_KICK, 5, time);
    PutU32(event.mPayload, 0, kick.mNode);
    event.mPayload[4] = kick.mReason;
}

bool ReadKick(const Event& event, KickNotice& kick)
{
    if (!Holds(event, ETYPE_KICK))
        return false;
    kick.mNode = GetU32(event.mPayload, 0);
    kick.mReason = event.mPayload[4];
    return true;
}

const char* KickReasonText(int32_t reason)
{
    switch (reason)
    {
    case 1:
        return "Booted.  Duplicate car";
    case 2:
        return "You have been voted off";
    case 3:
        return "Server not ready";
    case 4:
        return "Car not present on server.";
    case 5:
        return "Booted as possible cheat";
    default:
        // Reached for any code outside 1 to 5, including 0, so the caller always gets a text. The
        // texts are literals and must not be freed.
        return "You have been booted";
    }
}

void MakeChecksumSeeds(Event& event, uint8_t first, uint8_t second, float time)
{
    SetSysMessage(event, ETYPE_CHECKSUM_SEEDS, 2, time);
    event.mPayload[0] = first;
    event.mPayload[1] = second;
}

bool ReadChecksumSeeds(const Event& event, uint8_t& first, uint8_t& second)
{
    if (!Holds(event, ETYPE_CHECKSUM_SEEDS))
        return false;
    first = event.mPayload[0];
    second = event.mPayload[1];
    return true;
}

void MakeFileAgreement(Event& event, const FileAgreement& agreement, float time)
{
    SetSysMessage(event, ETYPE_FILE_AGREEMENT, 20, time);
    // The 32-bit values at 6, 10 and 14 are not four-byte aligned, so this layout cannot be
    // overlaid with an ordinary struct. The fields at 0 and 6 are sent as zero and skipped by the
    // reader.
    PutU16(event.mPayload, 0, 0);
    PutU16(event.mPayload, 2, agreement.mFiller);
    PutU16(event.mPayload, 4, agreement.mTrackGeometry);
    PutInt(event.mPayload, 6, 0);
    PutInt(event.mPayload, 10, agreement.mSpecialEffects);
    PutInt(event.mPayload, 14, agreement.mTrackDatabase);
    PutU16(event.mPayload, 18, agreement.mGameDatabase);
}

bool ReadFileAgreement(const Event& event, FileAgreement& agreement)
{
    if (!Holds(event, ETYPE_FILE_AGREEMENT))
        return false;
    agreement.mFiller = GetU16(event.mPayload, 2);
    agreement.mTrackGeometry = GetU16(event.mPayload, 4);
    agreement.mSpecialEffects = GetInt(event.mPayload, 10);
    agreement.mTrackDatabase = GetInt(event.mPayload, 14);
    agreement.mGameDatabase = GetU16(event.mPayload, 18);
    return true;
}

void MakeLatencyReport(Event& event, float seconds, float time)
{
    SetSysMessage(event, ETYPE_LATENCY_REPORT, 2, time);
    ClockValue value;
    value.Set(seconds);
    // The clock value travels as 16 raw bits, and the reader casts back to a signed type to
    // restore the sign: -2 is sent as 65534 and read as -2 again.
    PutU16(event.mPayload, 0, static_cast<uint16_t>(value.mValue));
}

bool ReadLatencyReport(const Event& event, float& seconds)
{
    if (!Holds(event, ETYPE_LATENCY_REPORT))
        return false;
    ClockValue value;
    value.mValue = static_cast<int16_t>(GetU16(event.mPayload, 0));
    seconds = value.Get();
    return true;
}

// The slot travels as the event's owner, not in the payload, so ReadDriverChange does not return
// it. A player index of -1 goes out as 65535 and comes back as -1.
void MakeDriverChange(Event& event, const DriverChange& change, int32_t slot, float time)
{
    SetSysMessage(event, ETYPE_DRIVER_CHANGE, 4, time, slot);
    PutU16(event.mPayload, 0, change.mDriver);
    PutU16(event.mPayload, 2, static_cast<uint16_t>(change.mPlayerIndex));
}

bool ReadDriverChange(const Event& event, DriverChange& change)
{
    if (!Holds(event, ETYPE_DRIVER_CHANGE))
        return false;
    change.mDriver = GetU16(event.mPayload, 0);
    change.mPlayerIndex = static_cast<int16_t>(GetU16(event.mPayload, 2));
    return true;
}

void MakePenaltySync(Event& event, const PenaltySync& penalties, float time)
{
    // The size is one byte for the highest slot plus one for each slot from 0 to it: highest 3
    // gives 5 bytes, and the cap of 103 gives 105, the table's maximum.
    const int32_t highest = std::min<int32_t>(penalties.mHighestSlot, 103);
    SetSysMessage(event, ETYPE_PENALTY_SYNC, highest + 2, time);
    event.mPayload[0] = static_cast<uint8_t>(highest);
    for (int32_t id = 0; id <= highest; ++id)
        event.mPayload[1 + id] = penalties.mPenalty[id];
}

bool ReadPenaltySync(const Event& event, PenaltySync& penalties)
{
    if (!Holds(event, ETYPE_PENALTY_SYNC))
        return false;
    const int32_t highest = event.mPayload[0];
    if (highest > 103 || event.GetSize() != highest + 2)
        return false;
    // Starting from a fresh record means slots above the highest sent take the defaults of
    // PenaltySync instead of keeping the caller's earlier values.
    PenaltySync read;
    read.mHighestSlot = static_cast<uint8_t>(highest);
    for (int32_t id = 0; id <= highest; ++id)
        read.mPenalty[id] = event.mPayload[1 + id];
    penalties = read;
    return true;
}

void MakeBestTimes(Event& event, const BestTimes& times, float time)
{
    // Always full size, although the two tables end at byte 836; the clearing below zeroes the
    // slot bytes at 0 to 3 and the tail, which ReadBestTimes does not look at.
    SetSysMessage(event, ETYPE_BEST_TIMES, kFull, time);
    std::memset(event.mPayload, 0, kFull);
    for (size_t i = 0; i < 104; ++i)
    {
        PutFloat(event.mPayload, kFirstTimes + 4 * i, times.mFirst[i]);
        PutFloat(event.mPayload, kSecondTimes + 4 * i, times.mSecond[i]);
    }
}

bool ReadBestTimes(const Event& event, BestTimes& times)
{
    if (!Holds(event, ETYPE_BEST_TIMES))
        return false;
    for (size_t i = 0; i < 104; ++i)
    {
        times.mFirst[i] = GetFloat(event.mPayload, kFirstTimes + 4 * i);
        times.mSecond[i] = GetFloat(event.mPayload, kSecondTimes + 4 * i);
    }
    return true;
}

} // namespace qorv
