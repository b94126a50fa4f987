/*
 * Keeps the running order of cars in two lines, mInside and mOutside, and converts it to and from
 * a fixed byte image and a track-order event. Build, AddBehind and Remove change the lines; Pack
 * flattens them into an event, and UnpackTrackOrder rebuilds both lines from one. Both of these go
 * through StorePacked, which keeps the last packed bytes and stamps mChangeTime when they differ.
 * CarAhead combines the lines with each car's mInLine flag, so the flags must be current before it
 * is asked.
 */
#include "app/race/TrackOrder.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"
#include "engine/util/LittleEndian.h"
#include "framework/DialogAssert.h"

#include <cstring>

namespace qorv
{

namespace
{

// Byte offsets into the image. A line takes 104 * 8 + 4 = 836 bytes, so the inside line starts at
// 4, the outside line at 840, the change time at 1676, the packed IDs at 1680 and their count at
// 1784. The count's 4 bytes end the image at 1788, and the assert stops a changed kMaxEntries or a
// new field from shifting the layout unnoticed.
constexpr size_t kLineSize = TrackOrder::kMaxEntries * 8 + 4;
constexpr size_t kInside = 4;
constexpr size_t kOutside = kInside + kLineSize;
constexpr size_t kChangeTime = kOutside + kLineSize;
constexpr size_t kPacked = kChangeTime + 4;
constexpr size_t kPackedCount = kPacked + TrackOrder::kMaxEntries;
static_assert(kPackedCount + 4 == TrackOrder::kImageSize);

// Writes all 104 entries, used or not, so the count lands at offset 832 of the line whatever its
// value. ReadLine must use the same offsets.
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

// Every entry of a line is empty (-2) or a race slot ID, used or not.
bool EntriesSound(const uint8_t* at)
{
    for (int32_t i = 0; i < TrackOrder::kMaxEntries; ++i)
    {
        const int32_t slotID = GetInt(at, static_cast<size_t>(i) * 8);
        if (slotID != -2 && (slotID < 0 || slotID >= kMaxRaceVehicles))
            return false;
    }
    return true;
}

// Gives the first match, or -1. The scan is bounded by kMaxEntries as well as by the count, so a
// count that is too large cannot carry it past the array.
int32_t IndexIn(const TrackOrder::Line& line, int32_t slotId)
{
    for (int32_t i = 0; i < line.count && i < TrackOrder::kMaxEntries; ++i)
        if (line.entries[i].slotID == slotId)
            return i;
    return -1;
}

void Append(TrackOrder::Line& line, int32_t slotId, float join)
{
    // A full line drops the car without telling the caller. The range check has to come before the
    // count is used as an index.
    if (line.count < 0 || line.count >= TrackOrder::kMaxEntries)
        return;
    line.entries[line.count++] = {slotId, join};
}

bool RemoveFrom(TrackOrder::Line& line, int32_t slotId)
{
    const int32_t i = IndexIn(line, slotId);
    if (i < 0)
        return false;
    // Closes the gap so that the other cars keep their order: taking 7 out of 3, 7, 9 leaves 3, 9.
    // The freed last entry goes back to the empty value, as after Clear.
    for (int32_t j = i; j + 1 < line.count; ++j)
        line.entries[j] = line.entries[j + 1];
    line.entries[--line.count] = TrackOrder::Entry();
    return true;
}

// A car that keeps its place in line: a remote one only while its locations still arrive.
bool Followable(int32_t slotId)
{
    if (slotId < 0 || slotId >= kSlotCount)
        return false;
    const Slot& slot = *gDynMan.PAbsoluteSlot(slotId);
    if (slot.mScore.mInLine == 0)
        return false;
    return slot.mVehicle.GetControl() != CONTROL_REMOTE ||
           static_cast<float>(gSimClock.mTime) - slot.mLastLocTime < 3.0f;
}

int32_t CarAheadIn(const TrackOrder::Line& line, int32_t slotId)
{
    // Walks from the slot towards the head of the line. For a slot that is not in the line IndexIn
    // gives -1, so j starts at -2, the loop does not run and the result is -2.
    for (int32_t j = IndexIn(line, slotId) - 1; j >= 0; --j)
        if (Followable(line.entries[j].slotID))
            return line.entries[j].slotID;
    return -2;
}

bool IsServerGame()
{
    return (gGameState.GetMode() & GMODE_SERVER) != 0;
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
    // These bytes fill the gap before the first line at offset 4; zeroing them makes equal orders
    // give equal images.
    image[1] = image[2] = image[3] = 0;
    WriteLine(mInside, image + kInside);
    WriteLine(mOutside, image + kOutside);
    PutFloat(image, kChangeTime, mChangeTime);
    for (int32_t i = 0; i < kMaxEntries; ++i)
        image[kPacked + i] = mPacked[2 * i];
    PutInt(image, kPackedCount, mPackedCount);
}

bool TrackOrder::IsImageSound(const uint8_t* image)
{
    // The packed slot IDs are not checked here; Read tests each one before it uses it to look up a
    // slot.
    return CountInRange(GetInt(image, kInside + kMaxEntries * 8)) &&
           CountInRange(GetInt(image, kOutside + kMaxEntries * 8)) &&
           CountInRange(GetInt(image, kPackedCount)) && EntriesSound(image + kInside) &&
           EntriesSound(image + kOutside);
}

bool TrackOrder::Read(const uint8_t* image)
{
    if (!IsImageSound(image))
        return false;
    mTwoLines = image[0] != 0 ? 1 : 0;
    ReadLine(mInside, image + kInside);
    ReadLine(mOutside, image + kOutside);
    mChangeTime = GetFloat(image, kChangeTime);
    mPackedCount = GetInt(image, kPackedCount);
    for (int32_t i = 0; i < kMaxEntries; ++i)
    {
        const uint8_t id = image[kPacked + i];
        mPacked[2 * i] = id;
        // PackedFlags looks the car up in both lines, so they have to be read before this loop. An
        // ID past the count or outside the race slots gets 255 and is not looked up.
        mPacked[2 * i + 1] = i < mPackedCount && id < kMaxRaceVehicles ? PackedFlags(id) : 255;
    }
    return true;
}

uint8_t TrackOrder::PackedFlags(int32_t slotID) const
{
    uint8_t flags = 0;
    // A car in both lines counts as outside, which agrees with the line UnpackTrackOrder would
    // give it.
    if (IndexIn(mInside, slotID) >= 0 && IndexIn(mOutside, slotID) < 0)
        flags |= kPackedInside;
    if (gDynMan.PAbsoluteSlot(slotID)->mScore.mInLine != 0)
        flags |= kPackedInLine;
    return flags;
}

bool TrackOrder::StorePacked(const uint8_t* bytes, int32_t cars, float time)
{
    bool changed = false;
    for (int32_t i = 0; i < 2 * cars; ++i)
    {
        if (mPacked[i] != bytes[i])
        {
            mPacked[i] = bytes[i];
            changed = true;
        }
    }
    // Clears what a longer earlier order left behind the new cars.
    std::memset(mPacked + 2 * cars, 255, sizeof mPacked - 2 * static_cast<size_t>(cars));
    // The loop above compares only the new cars' bytes. When the last of five cars leaves and the
    // other four stay as they were, the count alone shows the change.
    if (cars != mPackedCount)
    {
        mPackedCount = cars;
        changed = true;
    }
    if (changed)
        mChangeTime = time;
    return changed;
}

void TrackOrder::Pack()
{
    TrackOrderEntry entries[kMaxEntries];
    int32_t cars = 0;
    // The counter is shared by both calls, so the two lines together give at most kMaxEntries
    // cars. IDs outside the race slots are skipped, so cars can be smaller than the sum of the
    // line counts.
    const auto add = [&entries, &cars](const Line& line, bool inside)
    {
        for (int32_t i = 0; i < line.count && i < kMaxEntries && cars < kMaxEntries; ++i)
        {
            const int32_t id = line.entries[i].slotID;
            if (id >= 0 && id < kMaxRaceVehicles)
                entries[cars++] = {static_cast<uint8_t>(id), gDynMan.PAbsoluteSlot(id)->mScore.mInLine != 0,
                                   inside};
        }
    };
    // Going first decides the line of a car that stands in both: the receiver keeps a car's first
    // place, here the outside one.
    add(mOutside, false);
    add(mInside, true);
    const auto now = static_cast<float>(gSimClock.mTime);
    if (gNetComm.IsActive())
    {
        Event event;
        event.Set(ECLASS_SYS, ETYPE_TRACK_ORDER, 2 * cars, kNoEventOwner, now, ESEND_GUARANTEED);
        TrackOrderPayload::Write(entries, cars, event.mPayload);
        StorePacked(event.mPayload, cars, now);
        gNetComm.SendEvent(event, 2, -1, -1);
        return;
    }
    Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_NORMAL);
    event->Set(ECLASS_SYS, ETYPE_TRACK_ORDER, 2 * cars, kNoEventOwner, now, ESEND_NORMAL);
    TrackOrderPayload::Write(entries, cars, event->mPayload);
    StorePacked(event->mPayload, cars, now);
}

bool TrackOrder::UnpackTrackOrder(const Event& event)
{
    DIALOG_ASSERT(!gNetComm.IsServer() &&
                  "TrackOrder::UnpackTrackOrder, Server receiving track order events");
    DIALOG_ASSERT((event.GetClass() == ECLASS_SYS) && (event.GetType() == ETYPE_TRACK_ORDER) &&
                  "Invalid event passed to TrackOrder::UnpackTrackOrder");
    if (IsServerGame() || event.GetClass() != ECLASS_SYS || event.GetType() != ETYPE_TRACK_ORDER)
        return false;
    TrackOrderEntry entries[kMaxEntries];
    const int32_t listed = TrackOrderPayload::Read(event.mPayload, event.GetSize(), entries);
    if (listed < 0)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Track order of %d bytes dropped", event.GetSize());
        return false;
    }
    // A car listed twice keeps its first place.
    bool seen[kMaxEntries] = {};
    int32_t cars = 0;
    for (int32_t i = 0; i < listed; ++i)
    {
        if (!seen[entries[i].slotID])
        {
            seen[entries[i].slotID] = true;
            entries[cars++] = entries[i];
        }
    }
    // Packs the list again without repeats, so that StorePacked compares and keeps the order
    // actually used: 5, 7, 5 is stored as 5, 7.
    uint8_t bytes[TrackOrderPayload::kMaxSize];
    TrackOrderPayload::Write(entries, cars, bytes);
    StorePacked(bytes, cars, event.mTime);
    mInside = Line();
    mOutside = Line();
    for (int32_t i = 0; i < cars; ++i)
    {
        const TrackOrderEntry& entry = entries[i];
        Append(entry.inside ? mInside : mOutside, entry.slotID, 0.0f);
        Slot& slot = *gDynMan.PAbsoluteSlot(entry.slotID);
        // A car that is not remote keeps its own mInLine, whatever the event says about it.
        if (slot.mVehicle.GetControl() == CONTROL_REMOTE)
            slot.mScore.mInLine = entry.inLine ? 1 : 0;
    }
    // Done last because CarAhead reads both the rebuilt lines and the flags set in the loop above.
    Slot* player = gDynMan.PPlayerOrNull();
    if (player != nullptr && Contains(player))
        player->mScore.ShowFollowTarget(CarAhead(player));
    return true;
}

// Does not look for the slot in the lines first, as AddBehind does, so the caller must not add a
// car twice.
void TrackOrder::AddToInsideLine(Slot* slot)
{
    DIALOG_ASSERT((slot != 0) && "Bad slot pointer passed to TrackOrder::AddToInsideLine");
    if (slot != nullptr)
        Append(mInside, slot->mSlotID, 0.0f);
}

void TrackOrder::AddToOutsideLine(Slot* slot)
{
    DIALOG_ASSERT((slot != 0) && "Bad slot pointer passed to TrackOrder::AddToOutsideLine");
    if (slot != nullptr)
        Append(mOutside, slot->mSlotID, 0.0f);
}

bool TrackOrder::Contains(const Slot* slot) const
{
    return slot != nullptr && (IndexIn(mInside, slot->mSlotID) >= 0 || IndexIn(mOutside, slot->mSlotID) >= 0);
}

bool TrackOrder::IsInOutsideLine(const Slot* slot) const
{
    return slot != nullptr && IndexIn(mOutside, slot->mSlotID) >= 0;
}

int32_t TrackOrder::SlotAt(int32_t index) const
{
    // The same index is tried in each line; the lines are not joined end to end. With three cars
    // outside and five inside, index 3 gives the fourth car of the inside line.
    if (index >= 0 && index < mOutside.count && index < kMaxEntries && mOutside.entries[index].slotID >= 0)
        return mOutside.entries[index].slotID;
    if (index >= 0 && index < mInside.count && index < kMaxEntries)
        return mInside.entries[index].slotID;
    return 0;
}

bool TrackOrder::IsLast(const Slot* slot) const
{
    if (slot == nullptr)
        return false;
    const auto last = [slot](const Line& line)
    {
        // The count is checked before count - 1 becomes an index, which also makes an empty line
        // answer false.
        return line.count > 0 && line.count <= kMaxEntries &&
               line.entries[line.count - 1].slotID == slot->mSlotID;
    };
    return last(mInside) || last(mOutside);
}

int32_t TrackOrder::CarAhead(const Slot* slot) const
{
    if (slot == nullptr)
        return -2;
    const int32_t outside = CarAheadIn(mOutside, slot->mSlotID);
    return outside >= 0 ? outside : CarAheadIn(mInside, slot->mSlotID);
}

void TrackOrder::AddBehind(Slot* slot, float join)
{
    DIALOG_ASSERT(slot != 0);
    DIALOG_ASSERT(slot != &gDynMan.RASlot(AV_SAFETY_CAR));
    if (slot == nullptr || slot == &gDynMan.RASlot(AV_SAFETY_CAR))
        return;
    // Without the server mode the player's own car only queues a request carrying its safety car
    // lap delta. The lines stay as they are here, and the request goes out even when the car is
    // already in the order.
    if (!IsServerGame() && slot == gDynMan.PPlayerOrNull())
    {
        Event* event = gMainQueue.AllocFor(ECLASS_SYS, ESEND_GUARANTEED);
        event->Set(ECLASS_SYS, ETYPE_ORDER_ENTRY, 4, slot->mSlotID, static_cast<float>(gSimClock.mTime),
                   ESEND_GUARANTEED);
        PutInt(event->mPayload, 0, slot->mScore.mSafetyCarLapDelta);
        return;
    }
    if (Contains(slot))
        return;
    bool inside = false;
    if (HasTwoLines())
    {
        const int32_t leaderId = gSteward.SlotAtPlace(0);
        // With the leader on 10 laps, a car on 8 goes inside and a car on 9 stays outside. Without
        // a leader the car goes outside.
        if (leaderId >= 0)
            inside = slot->mScore.mLaps < gDynMan.PAbsoluteSlot(leaderId)->mScore.mLaps - 1;
    }
    Append(inside ? mInside : mOutside, slot->mSlotID, join);
    if (IsServerGame() && slot == gDynMan.PPlayerOrNull())
        slot->mScore.ShowFollowTarget(CarAhead(slot));
}

bool TrackOrder::Remove(const Slot* slot)
{
    if (slot == nullptr)
        return false;
    // Stops at the first line that held the car, so a car in both lines loses only its outside
    // entry in one call.
    return RemoveFrom(mOutside, slot->mSlotID) || RemoveFrom(mInside, slot->mSlotID);
}

void TrackOrder::Build()
{
    Clear();
    // Has to follow Clear, which resets the flag, and come before the loop, which picks the line
    // by it.
    mTwoLines = gGameState.mStartMode == GSTART_FORMATION ? 0 : 1;
    Vector3 spot0;
    Vector3 spot1;
    Vector3 angles;
    gAIDatabase.GetGridPosition(0, spot0, angles);
    gAIDatabase.GetGridPosition(1, spot1, angles);
    bool poleInside = true;
    const Waypoint* w = gAIDatabase.FindNearestWaypoint(spot0, nullptr);
    // Compares the first two grid spots along the waypoint's mPerp: the pole is inside when the
    // second spot lies further along it. Without a nearest waypoint on the main branch the pole
    // stays inside.
    if (w != nullptr && w->mBranchID == BID_MAIN)
        poleInside = Vector3::Dot(spot1, w->mPerp) > Vector3::Dot(spot0, w->mPerp);
    for (int32_t place = 1; place <= gDynMan.NumVehicles(); ++place)
    {
        Slot* slot = nullptr;
        // Takes the first vehicle holding this place; a place nobody holds is skipped, and the
        // cars behind it still line up in order.
        for (int32_t index = 0; index < gDynMan.NumVehicles() && slot == nullptr; ++index)
            if (gDynMan.PSlot(index)->mScore.mPlace == place)
                slot = gDynMan.PSlot(index);
        if (slot == nullptr)
            continue;
        if (HasTwoLines())
        {
            // Odd places share the pole's line. With the pole inside, 1, 3, 5 go inside and 2, 4,
            // 6 outside; with the pole outside it is the reverse.
            if ((place % 2 == 1) == poleInside)
                AddToInsideLine(slot);
            else
                AddToOutsideLine(slot);
        }
        else
        {
            AddBehind(slot, 0.0f);
        }
    }
}

} // namespace qorv
