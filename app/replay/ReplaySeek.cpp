// The world of a played replay rebuilt at its played time: the participants put into their
// slots, the two-pass search over the slices for the location events around the time, the
// loose objects placed, the other events of the time just passed issued again, and the
// recorded cars' locations that the vehicles take.
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/player/VehMan.h"
#include "app/replay/EventSerializer.h"
#include "app/replay/ReplayFileFormat.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qorv
{
namespace
{

// The 40 Hz vehicle work's steps in a second.
constexpr float kVehicleWorkRate = 40.0f;

// Both events are known and lie round t.
bool Holds(const xPolator& bracket, float t)
{
    return bracket.PreviousValid() && bracket.NextValid() && bracket.GetPrevious().mTime <= t &&
           t <= bracket.GetNext().mTime;
}

// The events a playback issues again are those a recording records besides the locations,
// within the record and of a slot or of none: a damaged or foreign file dispatches nothing
// else.
bool IsReplayable(const Event& event)
{
    const int32_t eventClass = event.GetClass();
    const int32_t owner = event.GetOwner();
    return (eventClass == ECLASS_EFFECT || eventClass == ECLASS_SOUND || eventClass == ECLASS_SYS ||
            eventClass == ECLASS_PIT) &&
           event.GetSize() <= Event::kMaxPayload && (owner < kSlotCount || owner == kNoEventOwner);
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A vehicle location a playback can place a car by: the whole expanded record, its pose
// numbers.
bool IsPlaceableCar(Event& event)
{
    if (event.GetSize() != Event::kExpandedZipLocSize)
        return false;
    const ZipLoc loc(event);
    return IsFinite(loc.GetExpandedPosition()) && IsFinite(loc.GetExpandedAngles());
}

// A loose object's location holds the whole record, its numbers finite.
bool IsPlaceableObject(const Event& event)
{
    if (event.GetSize() < LooseLocation::kSize)
        return false;
    LooseLocation location;
    location.Read(event.mPayload);
    const Quat& q = location.mOrientation;
    return IsFinite(location.mPosition) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
           std::isfinite(q.z);
}

// The vehicle list holds a car of that file: a car that is not installed is not shown, and the
// slot is not filled with another car's data in its place.
bool IsInstalled(const char* vehicleFile)
{
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        if (StrIEqual(PathFileName(gVehMan.GetVehicle(i)->mFilePath.c_str()), vehicleFile))
            return true;
    }
    return false;
}

} // namespace

void ReplayFileImpl::ApplyParticipants()
{
    const bool replay = mKind == REPLAY_KIND_REPLAY;
    const int32_t first = replay ? 0 : mGhostSlot;
    const int32_t end = replay ? kMaxRaceVehicles : mGhostSlot + 1;
    for (int32_t id = std::max(first, 0); id < std::min(end, kSlotCount); ++id)
    {
        const Participant* p = GetParticipantForET(id, mET, false);
        // A slot not built yet holds no car and no driver's name: without a participant there
        // is nothing to take out of it.
        if (p == nullptr && !gSlots.IsBuilt(id))
            continue;
        Slot& slot = *gDynMan.PAbsoluteSlot(id);
        const bool loaded = slot.mVehicle.GetControl() != CONTROL_NONE;
        if (p != nullptr)
        {
            const bool ghost = !replay || p->mGhost != 0;
            const bool same = loaded && StrIEqual(slot.GetUnpathedVehicleFile(), p->mVehicleFile) &&
                              CarriesGhostMarker(slot) == ghost;
            if (!same && IsInstalled(p->mVehicleFile))
            {
                slot.SetVehicleFile(p->mVehicleFile);
                CopyOut(slot.mSetupFile, sizeof slot.mSetupFile, p->mSecondFile);
                // Only a car of the vehicle list is loaded.
                if (StrIEqual(slot.GetUnpathedVehicleFile(), p->mVehicleFile))
                {
                    if (loaded)
                    {
                        slot.Unload();
                        slot.SetVehicleFile(p->mVehicleFile);
                        CopyOut(slot.mSetupFile, sizeof slot.mSetupFile, p->mSecondFile);
                    }
                    // The control first: the slots are mapped by it.
                    slot.mVehicle.SetControl(ghost ? CONTROL_TIMETRIAL : CONTROL_PLAYBACK, false);
                    if (!loaded)
                        gDynMan.SetNumVehicles(gNumVehicles + 1);
                    slot.Init(1, 1);
                    slot.Restart(true);
                    slot.mScore.ResetSectorTimes();
                    slot.mVehicle.SetControl(replay ? CONTROL_PLAYBACK : CONTROL_TIMETRIAL, false);
                }
            }
        }
        else if (loaded)
        {
            slot.Unload();
            slot.mVehicle.SetControl(CONTROL_NONE, false);
            gDynMan.SetNumVehicles(gNumVehicles - 1);
        }
        for (int32_t d = 0; d < 2; ++d)
        {
            const char* name = p != nullptr ? p->mDriverNames[d] : "";
            if (std::strcmp(slot.GetDriverInfo(d).mName, name) != 0)
                slot.SetDriverName(d, name, true);
        }
    }
}

int32_t ReplayFileImpl::SeekStartSlice(float t)
{
    const int32_t last = static_cast<int32_t>(mSlices.size()) - 1;
    if (mSliceCursor < 0 || mSliceCursor > last)
        mSliceCursor = t <= mETWindowEnd ? 0 : last;
    if (mSlices[static_cast<size_t>(mSliceCursor)].mTime > t)
    {
        while (mSliceCursor > 0 && mSlices[static_cast<size_t>(mSliceCursor)].mTime > t)
            --mSliceCursor;
    }
    else
    {
        while (mSliceCursor < last && mSlices[static_cast<size_t>(mSliceCursor)].mTime < t)
            ++mSliceCursor;
    }
    return mSliceCursor;
}

void ReplayFileImpl::SeekToTime(float t)
{
    // The participants whose brackets no longer hold t.
    Participant* marked[kSlotCount] = {};
    for (int32_t id = 0; id < kSlotCount; ++id)
    {
        Participant* p = GetParticipantForET(id, t, false);
        if (p == nullptr || Holds(p->mBracket, t))
            continue;
        p->mBracket.Reset();
        marked[id] = p;
    }
    // A loose object's bracket passed by t keeps the event on t's side.
    mSearchTime = t;
    for (LooseObjectTrack* track : mActiveTracks)
    {
        xPolator& bracket = track->mBracket;
        if (Holds(bracket, t))
            continue;
        const Event* kept = nullptr;
        if (bracket.NextValid() && t > bracket.GetNext().mTime)
            kept = &bracket.GetNext();
        else if (bracket.PreviousValid() && t < bracket.GetPrevious().mTime)
            kept = &bracket.GetPrevious();
        const Event event = kept != nullptr ? *kept : Event{};
        bracket.Reset();
        if (kept != nullptr)
            bracket.TestReplayEvent(t, event);
    }

    mSeekSlicesRead[0] = mSeekSlicesRead[1] = 0;
    if (!mSlices.empty() && mTempFile.IsOpen())
    {
        const int32_t last = static_cast<int32_t>(mSlices.size()) - 1;
        const int32_t start = SeekStartSlice(t);
        // The search is done in a direction once every marked car and every track has its
        // event on that side.
        const auto found = [&](bool previous)
        {
            for (const Participant* p : marked)
            {
                if (p != nullptr && !(previous ? p->mBracket.PreviousValid() : p->mBracket.NextValid()))
                    return false;
            }
            for (const LooseObjectTrack* track : mActiveTracks)
            {
                if (!(previous ? track->mBracket.PreviousValid() : track->mBracket.NextValid()))
                    return false;
            }
            return true;
        };
        // Backward, from the slice at or after t.
        int32_t i = start;
        while (i < last && mSlices[static_cast<size_t>(i)].mTime < t)
            ++i;
        for (;; --i)
        {
            ReadSeekSlice(mSlices[static_cast<size_t>(i)], t, marked);
            if (++mSeekSlicesRead[0] >= kMaxSeekSlices || i == 0 || found(true))
                break;
        }
        // Forward, from the slice at or before t.
        i = start;
        while (i > 0 && mSlices[static_cast<size_t>(i)].mTime > t)
            --i;
        for (;; ++i)
        {
            ReadSeekSlice(mSlices[static_cast<size_t>(i)], t, marked);
            if (++mSeekSlicesRead[1] >= kMaxSeekSlices || i == last || found(false))
                break;
        }
    }

    // A track without both events goes once it lies kTrackLife from t; the others place their
    // objects.
    for (size_t k = 0; k < mActiveTracks.size();)
    {
        LooseObjectTrack* track = mActiveTracks[k];
        xPolator& bracket = track->mBracket;
        if (!(bracket.PreviousValid() && bracket.NextValid()))
        {
            if (std::fabs(track->mTime - t) > kTrackLife)
            {
                mActiveTracks[k] = mActiveTracks.back();
                mActiveTracks.pop_back();
                mTrackPool.Give(track);
                continue;
            }
            ++k;
            continue;
        }
        Event location;
        if (bracket.Interpolate(t, location, 0.0f))
        {
            track->mTime = location.mTime;
            // The collision manager's ApplyObjectLocation.
            gCollisionMan.ApplyReplayLocation(location);
        }
        ++k;
    }
}

bool ReplayFileImpl::ReadSliceHeader(const TimeSlice& slice)
{
    uint8_t header[ReplayFormat::kSliceHeaderBytes];
    if (mTempFile.Seek(slice.mFileOffset) == -1 ||
        mTempFile.Read(header, ReplayFormat::kSliceHeaderBytes) != ReplayFormat::kSliceHeaderBytes)
    {
        ReportSliceFault("cannot be read", slice);
        return false;
    }
    // A driver duel's ghost times are rescaled in memory: only there may they differ.
    if (gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVERDUEL &&
        (GetFloat(header, 0) != slice.mTime || GetU16(header, 4) != slice.mNumEvents))
    {
        ReportSliceFault("differs from the slice directory", slice);
        return false;
    }
    return true;
}

LooseObjectTrack* ReplayFileImpl::FindTrack(int32_t type, uint16_t object)
{
    for (LooseObjectTrack* track : mActiveTracks)
    {
        if (track->mType == type && track->mObject == object)
            return track;
    }
    LooseObjectTrack* track = mTrackPool.Take();
    if (track == nullptr)
        return nullptr;
    track->mBracket.Reset();
    track->mType = type;
    track->mObject = object;
    track->mTime = mSearchTime;
    mActiveTracks.push_back(track);
    return track;
}

void ReplayFileImpl::ReadSeekSlice(const TimeSlice& slice, float t, Participant* const* marked)
{
    if (!ReadSliceHeader(slice))
        return;
    Event event;
    for (int32_t e = 0; e < slice.mNumEvents; ++e)
    {
        if (!EventSerializer::ReadEvent(mTempFile, slice.mTime, event))
        {
            ReportSliceFault("holds an event that cannot be read", slice);
            return;
        }
        if (mKind != REPLAY_KIND_REPLAY)
            event.SetOwner(static_cast<uint32_t>(mGhostSlot));
        if (event.GetClass() != ECLASS_LOC)
            continue;
        const int32_t type = event.GetType();
        if (type == ETYPE_ZIPLOC)
        {
            const int32_t owner = event.GetOwner();
            if (owner >= kSlotCount || marked[owner] == nullptr)
                continue;
            if (IsPlaceableCar(event))
                marked[owner]->mBracket.TestReplayEvent(t, event);
            else
                ReportSliceFault("holds a car's location that places no car", slice);
        }
        else if (type >= ETYPE_CONELOC && type <= ETYPE_PARTLOC)
        {
            if (!IsPlaceableObject(event))
            {
                ReportSliceFault("holds a loose object's location that is cut short", slice);
                continue;
            }
            if (LooseObjectTrack* track = FindTrack(type, GetU16(event.mPayload, 0)))
                track->mBracket.TestReplayEvent(mSearchTime, event);
        }
        else
        {
            ReportSliceFault("holds a location of an unknown type", slice);
        }
    }
}

void ReplayFileImpl::ReportSliceFault(const char* what, const TimeSlice& slice)
{
    if (mSliceFaultReported)
        return;
    mSliceFaultReported = true;
    char text[200];
    std::snprintf(text, sizeof text,
                  "the slice at %.3f s (byte %d) %s; what it holds that cannot be used is skipped",
                  static_cast<double>(slice.mTime), static_cast<int>(slice.mFileOffset), what);
    const std::string& name = mPlaybackFileName.empty() ? mTempFileName : mPlaybackFileName;
    std::fprintf(stderr, "The replay \"%s\" is damaged: %s.\n", name.c_str(), text);
    mPendingSliceFault = "The replay \"" + name + "\" is damaged: " + text;
    TracePendingSliceFault();
}

void ReplayFileImpl::TracePendingSliceFault()
{
    // Nothing traces while a session runs: the line waits for the session's end.
    if (mPendingSliceFault.empty() || gGameState.GetState() == GSTATE_DYN)
        return;
    TRACE_LINE(TRACE_ERROR, "%s", mPendingSliceFault.c_str());
    mPendingSliceFault.clear();
}

bool ReplayFileImpl::PlayEventsTo(float t)
{
    if (t == kNoPreviousTime)
        t = mET;
    const bool forward = t >= mLastET;
    const float from = forward ? mLastET : t;
    const float to = forward ? t : mLastET;
    ReplayEventsBetween(from, to, forward);
    gMainQueue.Process();
    if (std::floor(kVehicleWorkRate * from) == std::floor(kVehicleWorkRate * to))
        return false;
    for (int32_t id = gDynMan.FirstSlotID(); id < kSlotCount; id = gDynMan.NextSlotID())
    {
        Vehicle& car = gDynMan.PAbsoluteSlot(id)->mVehicle;
        car.UpdateSurfaceEffects();
        // The graphics' UpdatePartsToTime: the dents as they stood at t.
        car.mGraphics.RebuildDeformation(t);
    }
    return true;
}

void ReplayFileImpl::ReplayEventsBetween(float from, float to, bool forward)
{
    if (from == to || mSlices.empty() || !mTempFile.IsOpen())
        return;
    // Only the moment next to the new time: long jumps and fast winding do not flood the queue.
    if (forward)
        from = std::max(from, to - kReplayedSpan);
    else
        to = std::min(to, from + kReplayedSpan);
    const int32_t last = static_cast<int32_t>(mSlices.size()) - 1;
    if (mSliceCursor < 0 || mSliceCursor > last)
        mSliceCursor = from > mETWindowEnd ? last : 0;
    // The first slice starting at or after from.
    while (mSliceCursor > 0 && mSlices[static_cast<size_t>(mSliceCursor - 1)].mTime >= from)
        --mSliceCursor;
    while (mSliceCursor <= last && mSlices[static_cast<size_t>(mSliceCursor)].mTime < from)
        ++mSliceCursor;
    Event event;
    for (; mSliceCursor <= last && mSlices[static_cast<size_t>(mSliceCursor)].mTime <= to; ++mSliceCursor)
    {
        const TimeSlice& slice = mSlices[static_cast<size_t>(mSliceCursor)];
        if (!ReadSliceHeader(slice))
            continue;
        for (int32_t e = 0; e < slice.mNumEvents; ++e)
        {
            if (!EventSerializer::ReadEvent(mTempFile, slice.mTime, event))
            {
                ReportSliceFault("holds an event that cannot be read", slice);
                break;
            }
            if (mKind != REPLAY_KIND_REPLAY)
                event.SetOwner(static_cast<uint32_t>(mGhostSlot));
            if (event.GetClass() == ECLASS_LOC)
                continue;
            if (IsReplayable(event))
                *gMainQueue.AllocFor(event.GetClass(), event.GetSendMode()) = event;
            else
                ReportSliceFault("holds an event that no recording records", slice);
        }
    }
    mSliceCursor = std::min(mSliceCursor, last);
}

bool ReplayFileImpl::GetLocationAt(int32_t slotID, Event& out, float t)
{
    if (slotID < 0 || slotID >= kSlotCount)
        return false;
    if (t == kNoPreviousTime)
        t = mET;
    Participant* p = GetParticipantForET(slotID, t, false);
    if (p == nullptr)
        return false;
    xPolator& bracket = p->mBracket;
    const bool previous = bracket.PreviousValid();
    const bool next = bracket.NextValid();
    if (previous && next)
        return bracket.Interpolate(t, out, 0.0f);
    // The interpolator's EstimateFromEvent. A recording carries no gravity: the estimate from
    // one event keeps to its plane.
    if (previous)
        return bracket.Predict(t, bracket.GetPrevious(), out, 0.0f);
    if (next)
        return bracket.Predict(t, bracket.GetNext(), out, 0.0f);
    return false;
}

void ReplayFileImpl::ClearObjectTracks()
{
    for (LooseObjectTrack* track : mActiveTracks)
        mTrackPool.Give(track);
    mActiveTracks.clear();
    mSearchTime = -1e37f;
    mSliceCursor = -1;
}

} // namespace qorv
