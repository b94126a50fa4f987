#include "app/race/TrackOrder.h"

#include "engine/util/LittleEndian.h"

#include <cstring>
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

namespace qorv
{

namespace
{

constexpr size_t kLineSize = TrackOrder::kMaxEntries * 8 + 4;
constexpr size_t kInside = 4;
constexpr size_t kOutside = kInside + kLineSize;
constexpr size_t kChangeTime = kOutside + kLineSize;
constexpr size_t kPacked = kChangeTime + 4;
constexpr size_t kPackedCount = kPacked + TrackOrder::kMaxEntries;
static_assert(kPackedCount + 4 == TrackOrder::kImageSize);

void WriteLine(const TrackOrder::Line& line, uint8_t* at)
{
    for (int32_t i = 0; i < TrackOrder::kMaxEntries; ++i)
    {
        PutInt(at, static_cast<size_t>(i) * 8, line.entries[i].slotID);
        PutFloat(at, static_cast<size_t>(i) * 8 + 4, line.entries[i].join);
    }
    PutInt(at, TrackOrder::kMaxEntries * 8, line.count);
}

void ReadLine(TrackOrder::Line& line, const uint8_t* at)
{
    for (int32_t i = 0; i < TrackOrder::kMaxEntries; ++i)
    {
        line.entries[i].slotID = GetInt(at, static_cast<size_t>(i) * 8);
        line.entries[i].join = GetFloat(at, static_cast<size_t>(i) * 8 + 4);
    }
    line.count = GetInt(at, TrackOrder::kMaxEntries * 8);
}

bool CountInRange(int32_t count)
{
    return count >= 0 && count <= TrackOrder::kMaxEntries;
}

} // namespace

void TrackOrder::Clear()
{
    mTwoLines = 0;
    mInside = Line();
    mOutside = Line();
    mChangeTime = 0.0f;
    std::memset(mPacked, 255, sizeof mPacked);
    mPackedCount = 0;
}

void TrackOrder::Write(uint8_t* image) const
{
    image[0] = mTwoLines;
    image[1] = image[2] = image[3] = 0;
    WriteLine(mInside, image + kInside);
    WriteLine(mOutside, image + kOutside);
    PutFloat(image, kChangeTime, mChangeTime);
    std::memcpy(image + kPacked, mPacked, sizeof mPacked);
    PutInt(image, kPackedCount, mPackedCount);
}

bool TrackOrder::IsImageSound(const uint8_t* image)
{
    return CountInRange(GetInt(image, kInside + kMaxEntries * 8)) &&
           CountInRange(GetInt(image, kOutside + kMaxEntries * 8)) &&
           CountInRange(GetInt(image, kPackedCount));
}

bool TrackOrder::Read(const uint8_t* image)
{
    if (!IsImageSound(image))
        return false;
    mTwoLines = image[0] != 0 ? 1 : 0;
    ReadLine(mInside, image + kInside);
    ReadLine(mOutside, image + kOutside);
    mChangeTime = GetFloat(image, kChangeTime);
    std::memcpy(mPacked, image + kPacked, sizeof mPacked);
    mPackedCount = GetInt(image, kPackedCount);
    return true;
}

int32_t TrackOrder::GetCarAhead(int32_t slotId) const
{
    if (slotId < 0 || slotId >= kSlotCount)
        return -1;
    const int32_t place = gDynMan.PAbsoluteSlot(slotId)->mScore.mPlace;
    if (place <= 1)
        return -1;
    return gSteward.SlotAtPlace(place - 2);
}

bool TrackOrder::IsOnOutsideLine(int32_t slotId) const
{
    if (!HasTwoLines())
        return false;
    for (int32_t i = 0; i < mOutside.count && i < kMaxEntries; ++i)
        if (mOutside.entries[i].slotID == slotId)
            return true;
    return false;
}

} // namespace qorv
