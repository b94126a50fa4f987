/*
 * Builds game events, copies them and turns them into bytes and back. Class, send mode, type,
 * payload size and owner share one header word, and the size in it decides how much payload is
 * copied, written or read. Events go out either as a fixed-size record with the node in its last
 * word or packed, with the node straight after the used payload. Both readers check the header
 * before they change the event. Location payloads can also be switched between an expanded and a
 * shorter compressed form, told apart by their size.
 */
#include "app/slots/Event.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/slots/ZipLoc.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

namespace
{

// Cutting to the width keeps an oversized value from spilling into neighbouring header fields. A
// negative value has its high bits set and so is reported too: -1 at width 8 becomes 255.
uint32_t Field(int32_t value, uint32_t width)
{
    const uint32_t mask = (1u << width) - 1u;
    const auto bits = static_cast<uint32_t>(value);
    DIALOG_ASSERT(((bits & ~mask) == 0) && "Event field beyond its width");
    return bits & mask;
}

} // namespace

Event& Event::operator=(const Event& other)
{
    if (this == &other)
        return *this;
    const size_t otherSize = kHeaderSize + static_cast<size_t>(other.GetSize());
    DIALOG_ASSERT((otherSize <= sizeof(Event)) && "Event size invalid in Event::operator=()");
    mHeader = other.mHeader;
    mSession = other.mSession;
    mTime = other.mTime;
    // The ten-bit size field can state up to 1023 bytes while the payload holds 836, so the copy
    // is limited here.
    const int32_t size = other.GetSize() <= kMaxPayload ? other.GetSize() : kMaxPayload;
    std::memcpy(mPayload, other.mPayload, static_cast<size_t>(size));
    // The copied header still states the larger size; it is lowered to match the bytes actually
    // held.
    if (other.GetSize() > kMaxPayload)
        SetSize(static_cast<uint32_t>(kMaxPayload));
    mNode = other.mNode;
    return *this;
}

void Event::Set(int32_t eventClass, int32_t type, int32_t size, int32_t owner, float time, int32_t sendMode)
{
    DIALOG_ASSERT((size >= 0) && (size <= kMaxPayload));
    const uint32_t payload = size < 0             ? 0u
                             : size > kMaxPayload ? static_cast<uint32_t>(kMaxPayload)
                                                  : static_cast<uint32_t>(size);
    // Class is in bits 29-31, send mode in 27-28, type in 18-23, size in 8-17 and owner in 0-7;
    // bits 24-26 stay zero. Class 1, type 0, size 52, owner 3 and mode 0 give 0x20003403. The
    // getters use the same shifts.
    mHeader = (Field(eventClass, 3) << 29) | (Field(sendMode, 2) << 27) | (Field(type, 6) << 18) |
              (payload << 8) | Field(owner, 8);
    mSession = static_cast<uint32_t>(gGameState.mSession);
    mTime = time;
    mNode = gNetComm.GetMyNodeID();
}

// A default-constructed event has class 0 and is therefore not valid until it is set.
bool Event::IsValid() const
{
    const int32_t eventClass = GetClass();
    return eventClass >= ECLASS_LOC && eventClass < ECLASS_MAXIMUM && GetSize() <= kMaxPayload;
}

// Limits the size to the field's 1023, not to the payload's 836, so code that copies payload bytes
// checks the size itself.
void Event::SetSize(uint32_t size)
{
    DIALOG_ASSERT((size & 0xFFFFFC00) == 0);
    mHeader = (mHeader & ~(1023u << 8)) | ((size & 1023u) << 8);
}

void Event::SetOwner(uint32_t owner)
{
    DIALOG_ASSERT((owner & 0xFFFFFF00) == 0);
    mHeader = (mHeader & ~255u) | (owner & 255u);
}

bool Event::IsExpandedZipLoc() const
{
    return GetClass() == ECLASS_LOC && GetType() == ETYPE_ZIPLOC && GetSize() == kExpandedZipLocSize;
}

bool Event::IsCompressedZipLoc() const
{
    return GetClass() == ECLASS_LOC && GetType() == ETYPE_ZIPLOC && GetSize() == kCompressedZipLocSize;
}

// An event in any other form is reported and left as it is, so compressing twice does not damage
// the pose.
void Event::CompressZipLoc()
{
    DIALOG_ASSERT(IsExpandedZipLoc());
    if (!IsExpandedZipLoc())
        return;
    ZipLoc loc(*this);
    const Vector3 position = loc.GetExpandedPosition();
    const Vector3 angles = loc.GetExpandedAngles();
    loc.SetCompressedPose(position, angles);
    SetSize(static_cast<uint32_t>(kCompressedZipLocSize));
    // Clears the 12 bytes from 40 to 51, which would otherwise keep remains of the expanded form.
    std::memset(mPayload + kCompressedZipLocSize, 0, kExpandedZipLocSize - kCompressedZipLocSize);
}

void Event::ExpandZipLoc()
{
    DIALOG_ASSERT(IsCompressedZipLoc());
    if (!IsCompressedZipLoc())
        return;
    ZipLoc loc(*this);
    Vector3 position;
    Vector3 angles;
    loc.GetCompressedPose(position, angles);
    loc.SetExpandedPose(position, angles);
    SetSize(static_cast<uint32_t>(kExpandedZipLocSize));
}

// The caller must supply room for all 852 bytes, as no capacity is passed. The node always lands
// at offset 848, whatever the payload size.
void Event::WriteRecord(uint8_t* out) const
{
    std::memset(out, 0, kSize);
    PutU32(out, 0, mHeader);
    PutU32(out, 4, mSession);
    PutFloat(out, 8, mTime);
    const int32_t size = GetSize() <= kMaxPayload ? GetSize() : kMaxPayload;
    std::memcpy(out + kHeaderSize, mPayload, static_cast<size_t>(size));
    PutU32(out, kSize - 4, mNode);
}

// Nothing is written on failure. A 40-byte payload puts the node at offset 52 and makes 56 bytes
// in all.
size_t Event::WritePacked(uint8_t* out, size_t capacity) const
{
    if (GetSize() > kMaxPayload || capacity < PackedSize())
        return 0;
    const size_t size = static_cast<size_t>(GetSize());
    PutU32(out, 0, mHeader);
    PutU32(out, 4, mSession);
    PutFloat(out, 8, mTime);
    std::memcpy(out + kHeaderSize, mPayload, size);
    PutU32(out, kHeaderSize + size, mNode);
    return PackedSize();
}

namespace
{

// The header word of stored bytes, when it states a valid class and a size that fits.
bool ReadableHeader(const uint8_t* bytes, size_t length, uint32_t& header)
{
    // Sixteen bytes are the least an event can have: the 12-byte header and the node, with an
    // empty payload.
    if (bytes == nullptr || length < Event::kHeaderSize + 4)
        return false;
    header = GetU32(bytes, 0);
    const uint32_t eventClass = header >> 29;
    const uint32_t size = (header >> 8) & 1023u;
    if (eventClass < ECLASS_LOC || eventClass >= ECLASS_MAXIMUM || size > Event::kMaxPayload)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Event dropped: class %u, size %u", eventClass, size);
        return false;
    }
    return true;
}

} // namespace

bool Event::ReadRecord(const uint8_t* bytes, size_t length)
{
    uint32_t header = 0;
    // The header goes into a local first, so a rejected record leaves the event untouched.
    if (length != kSize || !ReadableHeader(bytes, length, header))
        return false;
    mHeader = header;
    mSession = GetU32(bytes, 4);
    mTime = GetFloat(bytes, 8);
    // GetSize() reads the header stored just above, so that assignment has to come first. Payload
    // bytes past the size keep their earlier contents.
    std::memcpy(mPayload, bytes + kHeaderSize, static_cast<size_t>(GetSize()));
    mNode = GetU32(bytes, kSize - 4);
    return true;
}

bool Event::ReadPacked(const uint8_t* bytes, size_t length)
{
    uint32_t header = 0;
    if (!ReadableHeader(bytes, length, header))
        return false;
    const size_t size = (header >> 8) & 1023u;
    // The length must match the stated size exactly, since the node's position depends on it;
    // spare bytes are refused as well as missing ones.
    if (length != kHeaderSize + size + 4)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Event dropped: %zu bytes for a payload of %zu", length, size);
        return false;
    }
    mHeader = header;
    mSession = GetU32(bytes, 4);
    mTime = GetFloat(bytes, 8);
    std::memcpy(mPayload, bytes + kHeaderSize, size);
    mNode = GetU32(bytes, kHeaderSize + size);
    return true;
}

} // namespace qorv
