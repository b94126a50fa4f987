#include "app/replay/TimeChunk.h"

#include "app/replay/EventSerializer.h"
#include "app/replay/ReplayEventPool.h"
#include "app/slots/Event.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/SmartFile.h"

#include <cmath>
#include <cstdint>

namespace qorv
{

namespace
{

// The earliest time of a slice not found yet.
constexpr float INVALID_EARLY_STAMP = 1e38f;

// Whether FindEvent finds the event in its list, and so whether its owner's bit stands for
// it: in the location list only vehicle locations, since loose objects' location events carry
// the player's slot as their owner; in the others any event.
bool IsFound(int32_t list, const Event& event)
{
    return list != TimeChunk::kLocationList || event.GetType() == ETYPE_ZIPLOC;
}

} // namespace

TimeChunk::TimeChunk()
{
    ReplayEventPool::Shared();
    for (PtrList<Event>& list : mEvents)
        list.KeepSpareNodes(true);
}

TimeChunk::~TimeChunk()
{
    GiveBack();
}

int32_t TimeChunk::ListOfClass(int32_t eventClass)
{
    switch (eventClass)
    {
    case ECLASS_LOC:
        return 0;
    case ECLASS_EFFECT:
    case ECLASS_SOUND:
        return 1;
    case ECLASS_SYS:
        return 2;
    case ECLASS_PIT:
        return 3;
    default:
        return -1;
    }
}

void TimeChunk::GiveBack()
{
    for (PtrList<Event>& list : mEvents)
    {
        for (Event* event = list.GetAt(0); event != nullptr; event = list.Next())
            gReplayEventPool.Give(event);
        list.Clear();
    }
}

void TimeChunk::Clear(float startTime)
{
    GiveBack();
    for (int32_t list = 0; list < kNumLists; ++list)
    {
        mPresent[list].Clear();
        mChecked[list].Clear();
    }
    mStartTime = startTime;
    mOpen = true;
}

void TimeChunk::Drop()
{
    GiveBack();
    for (TBits& present : mPresent)
        present.Clear();
    mOpen = false;
}

bool TimeChunk::Record(const Event& event)
{
    // A time that is not finite has no place among the slices.
    if (!mOpen || !std::isfinite(event.mTime))
        return false;
    const int32_t list = ListOfClass(event.GetClass());
    // The recorder never offers such events; a peer's or a file's are dropped like others.
    if (list < 0)
        return false;
    const int32_t owner = event.GetOwner();
    bool checked = false;
    if (list == kLocationList && IsFound(list, event) && FindEvent(list, owner, checked) != nullptr)
        return false;
    Event* copy = gReplayEventPool.Take();
    if (copy == nullptr)
        return false;
    *copy = event;
    mEvents[list].Append(copy, false);
    // Owners beyond the slots (no slot, a peer's or a damaged file's) keep no bit.
    if (TBits::IsSlot(owner) && IsFound(list, event))
        mPresent[list].Set(owner, true);
    return true;
}

Event* TimeChunk::FindEvent(int32_t list, int32_t owner, bool& checked)
{
    checked = false;
    if (list < 0 || list >= kNumLists || !TBits::IsSlot(owner) || !mPresent[list].Test(owner))
        return nullptr;
    Event* found =
        mEvents[list].Find([list, owner](const Event& e) { return e.GetOwner() == owner && IsFound(list, e); });
    if (found != nullptr)
        checked = mChecked[list].Test(owner);
    return found;
}

bool TimeChunk::RemoveEvent(Event* event)
{
    if (event == nullptr)
        return false;
    const int32_t list = ListOfClass(event->GetClass());
    if (list < 0 || !mEvents[list].Remove(event, false))
        return false;
    const int32_t owner = event->GetOwner();
    if (TBits::IsSlot(owner) && IsFound(list, *event))
        mPresent[list].Set(owner, false);
    gReplayEventPool.Give(event);
    return true;
}

int32_t TimeChunk::Write(SmartFile& file, TimeSlice& slice)
{
    if (mOpen)
    {
        for (PtrList<Event>& list : mEvents)
            list.MergeSort([](const Event& a, const Event& b) { return a.mTime < b.mTime; });
        mOpen = false;
    }
    float earlyTimeStamp = INVALID_EARLY_STAMP;
    for (PtrList<Event>& list : mEvents)
    {
        const Event* head = list.PeekAt(0);
        if (head != nullptr && head->mTime < earlyTimeStamp)
            earlyTimeStamp = head->mTime;
    }
    if (earlyTimeStamp == INVALID_EARLY_STAMP)
        return 0;

    // Each sorted list gives the run at its head that lies within the span of the base time.
    // A slice counts its events in 16 bits; what is left over goes into the next one.
    int32_t gathered[kNumLists] = {};
    int32_t count = 0;
    for (int32_t list = 0; list < kNumLists; ++list)
    {
        for (const Event* event = mEvents[list].GetAt(0);
             event != nullptr && std::fabs(earlyTimeStamp - event->mTime) < kSliceSpan && count < UINT16_MAX;
             event = mEvents[list].Next())
        {
            ++gathered[list];
            ++count;
        }
    }

    slice.mTime = earlyTimeStamp;
    slice.mNumEvents = static_cast<uint16_t>(count);
    slice.mFileOffset = file.Tell();
    uint8_t header[6];
    PutFloat(header, 0, earlyTimeStamp);
    header[4] = static_cast<uint8_t>(count & 0xFF);
    header[5] = static_cast<uint8_t>((count >> 8) & 0xFF);
    bool written = file.Write(header, sizeof header) == static_cast<int32_t>(sizeof header);
    for (int32_t list = 0; list < kNumLists; ++list)
    {
        for (int32_t i = 0; i < gathered[list]; ++i)
        {
            Event* event = mEvents[list].PeekAt(0);
            written = written && EventSerializer::WriteEvent(file, earlyTimeStamp, *event);
            mEvents[list].Remove(event, false);
            gReplayEventPool.Give(event);
        }
    }
    return written ? count : -1;
}

} // namespace qorv
