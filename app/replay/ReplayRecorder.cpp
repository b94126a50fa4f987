// The recording half of a replay implementation: the sampling pass, the chunk ring, the flush
// into the temporary file and the participants.
#include "app/replay/ReplayEventPool.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/replay/ReplaySlotTable.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{
namespace
{

// Sampling intervals by fidelity, s.
constexpr float kRecorderIntervals[ReplayFileImpl::kMaxFidelity + 1] = {1.0f / 6.0f, 1.0f / 8.0f, 1.0f / 10.0f,
                                                                       1.0f / 12.0f, 1.0f / 24.0f};
// Ring sizes by size setting.
constexpr int32_t kRecorderRingSizes[ReplayFileImpl::kMaxSizeSetting + 1] = {16, 24, 32, 48, 96};
// Two sampling passes closer together in simulated time than this are one, s.
constexpr float kRecorderSameTime = 0.001f;

// The events of a queue that the recorder copies: not the classes without a list, and not the
// vehicle locations of types 0 and 7, which it samples itself.
bool IsRecordedFromQueue(const Event& event)
{
    const int32_t eventClass = event.GetClass();
    if (TimeChunk::ListOfClass(eventClass) < 0)
        return false;
    return eventClass != ECLASS_LOC || (event.GetType() != ETYPE_ZIPLOC && event.GetType() != ETYPE_SIMPLELOC);
}

} // namespace

ReplayFileImpl::ReplayFileImpl() : mSlotTable(&GameSlotTable())
{
    // The pool is made before any implementation, and so outlives them all.
    ReplayEventPool::Shared();
    mFrameTimer.Init(HiResTimer::kUseCounter);
    mSlices.reserve(64);
    for (PtrList<Participant>& list : mParticipants)
        list.KeepSpareNodes(true);
    mActiveTracks.reserve(64);
}

ReplayFileImpl::~ReplayFileImpl()
{
    ClearParticipants();
    mTempFile.Close();
}

void ReplayFileImpl::SetFrameCounter(HiResCounter& counter)
{
    mFrameTimer = HiResTimer(counter);
    mFrameTimer.Init(HiResTimer::kUseCounter);
}

void ReplayFileImpl::SetFidelity(int32_t fidelity)
{
    if (fidelity < 0 || fidelity > kMaxFidelity)
    {
        DIALOG_ASSERT(!"Invalid replay fidelity");
        return;
    }
    mFidelity = fidelity;
    mSampleInterval = kRecorderIntervals[fidelity];
}

void ReplayFileImpl::AllocateChunks()
{
    if (mSizeSetting < 0 || mSizeSetting > kMaxSizeSetting)
    {
        mChunks.reset();
        mNumChunks = 0;
        DIALOG_ASSERT(!"ReplayFileImpl Warning: No entry for number of timechunks for current replay size setting");
        return;
    }
    const int32_t count = kRecorderRingSizes[mSizeSetting];
    // A ring of the size asked for is emptied and kept, with the list nodes its chunks hold, so
    // that a session's restart allocates nothing.
    if (count == mNumChunks)
    {
        for (int32_t i = 0; i < mNumChunks; ++i)
            mChunks[static_cast<size_t>(i)].Drop();
        return;
    }
    mChunks.reset();
    mNumChunks = 0;
    mChunks.reset(new (std::nothrow) TimeChunk[static_cast<size_t>(count)]);
    if (mChunks == nullptr)
    {
        DIALOG_ASSERT(!"ReplayFileImpl: Could not allocate proper amount of TimeChunk structures");
        return;
    }
    mNumChunks = count;
}

void ReplayFileImpl::ClearParticipants()
{
    for (PtrList<Participant>& list : mParticipants)
    {
        for (Participant* p = list.GetAt(0); p != nullptr; p = list.Next())
            mParticipantPool.Give(p);
        list.Clear();
    }
}

void ReplayFileImpl::Reset()
{
    ClearParticipants();
    ClearObjectTracks();
    mSlices.clear();
    mBookmarks.clear();
    mBookmarksChanged = false;
    mHead = -1;
    mTail = -1;
    mFrameTimer.Reset();
    mLastSampleTime = kNoPreviousTime;
    for (float& timer : mSampleTimers)
        timer = 0.0f;
    mETWindowStart = mETWindowEnd = 0.0f;
    mET = mLastET = 0.0f;
    mJumpFrames = 0;
    mPlaybackState = PLAYBACK_PAUSED;
    AllocateChunks();
    mPath.clear();
    if (mKind == REPLAY_KIND_GHOST)
        mPath.reserve(kMaxPathPoints);
}

void ReplayFileImpl::SetRecordingPaused(bool on)
{
    mRecordingPaused = on ? 1 : 0;
    if (!on && mKind == REPLAY_KIND_GHOST)
        mHotLap.Fill(mSlotTable->GetIdentity(mSlotTable->GetPlayerSlotID()));
}

int32_t ReplayFileImpl::GetNumValidChunks() const
{
    int32_t count = 0;
    if (mHead < 0 || mTail < 0)
        count = 0;
    else if (mHead < mTail)
        count = mHead + mNumChunks - mTail + 1;
    else
        count = mHead - mTail + 1;
    // The last chunk, written out already, holds nothing more.
    if (count == 1 && !mChunks[static_cast<size_t>(mHead)].IsOpen())
        count = 0;
    return count;
}

TimeChunk& ReplayFileImpl::GetChunk(int32_t index)
{
    // clang-format off
    DIALOG_ASSERT(( index >= 0 ) && ( index < mNumChunks ) && "GetChunk() index out of bounds");
    // clang-format on
    return mChunks[static_cast<size_t>(index >= 0 && index < mNumChunks ? index : 0)];
}

bool ReplayFileImpl::RecordFrame(EventQueue* queue, ReplaySlotTable* slots, float time, bool force)
{
    if (mRecordingPaused != 0)
        return false;
    if (slots != nullptr)
    {
        mSlotTable = slots;
        UpdateParticipants(*slots, time);
    }
    const double elapsed = mFrameTimer.GetElapsedSeconds();
    if (force || (elapsed > kPassInterval && std::fabs(time - mLastSampleTime) > kRecorderSameTime))
    {
        mFrameTimer.Reset();
        const int32_t bound = mKind == REPLAY_KIND_REPLAY ? kSlotCount : 1;
        Event sample;
        for (int32_t id = mSlotTable->FirstSlotID(); id < bound; id = mSlotTable->NextSlotID())
        {
            // A slot without a car has nothing to sample.
            if (mSlotTable->GetControl(id) < 0)
                continue;
            float& timer = mSampleTimers[id];
            timer += static_cast<float>(elapsed);
            if (!force && !(timer > mSampleInterval))
                continue;
            timer = 0.0f;
            mSlotTable->MakeLocationEvent(id, sample, time);
            Record(sample, time);
        }
        for (int32_t owner = mRedundancyOffset; owner < kSlotCount; owner += kThinningStride)
            RemoveRedundantEvents(owner);
        mRedundancyOffset = (mRedundancyOffset + 1) % kThinningStride;
    }
    mLastSampleTime = time;

    if (mKind == REPLAY_KIND_REPLAY && queue != nullptr && queue->NumEvents() > 0)
    {
        Event event;
        queue->RewindIteration();
        while (queue->NextEvent(event) != 0)
        {
            if (IsRecordedFromQueue(event))
                Record(event, time);
        }
    }
    if (mHead >= 0 && time >= mChunks[static_cast<size_t>(mHead)].GetStartTime() + mSampleInterval)
        AdvanceChunkHead(time);
    if (mKind == REPLAY_KIND_GHOST)
        RecordGhostFrame();
    return false;
}

void ReplayFileImpl::Record(const Event& event, float time)
{
    // Without a ring (before the first Reset) nothing is recorded.
    if (mNumChunks <= 0)
        return;
    int32_t count = GetNumValidChunks();
    if (count == 0)
    {
        AdvanceChunkHead(time);
        count = GetNumValidChunks();
    }
    for (int32_t back = 0; back < count; ++back)
    {
        TimeChunk& chunk = mChunks[static_cast<size_t>((mHead - back + mNumChunks) % mNumChunks)];
        if (!(chunk.GetStartTime() <= event.mTime))
            continue;
        // Too late for the chunk it falls into (or a time that is not finite): dropped.
        if (event.mTime - chunk.GetStartTime() < kLatestInChunk)
            chunk.Record(event);
        return;
    }
}

void ReplayFileImpl::AdvanceChunkHead(float time)
{
    if (mNumChunks <= 0)
        return;
    FlushOldestChunk(false);
    // clang-format off
    DIALOG_ASSERT(( GetNumValidChunks() < mNumChunks ) && "No room to move chunk head forward");
    // clang-format on
    if (mHead < 0 || mTail < 0)
        mHead = mTail = 0;
    else
        mHead = (mHead + 1) % mNumChunks;
    mChunks[static_cast<size_t>(mHead)].Clear(time);
}

bool ReplayFileImpl::FlushOldestChunk(bool force)
{
    const int32_t count = GetNumValidChunks();
    if ((!force && count < mNumChunks) || count <= 0)
        return false;
    TimeChunk& chunk = mChunks[static_cast<size_t>(mTail)];
    // Once a write has failed (or without a file) the file is not whole: the rest is let go.
    if (mWriteFailed || !mTempFile.IsOpen())
    {
        chunk.Drop();
    }
    else
    {
        TimeSlice slice;
        int32_t written = 0;
        while ((written = chunk.Write(mTempFile, slice)) > 0)
        {
            ++mSlicesWritten;
            mEventsWritten += written;
            mSlices.push_back(slice);
        }
        // What the stream holds back goes to the file now, so that a failure shows with this
        // chunk.
        if (written < 0 || !mTempFile.Flush())
        {
            chunk.Drop();
            NoteWriteFailure();
        }
    }
    if (mTail != mHead)
        mTail = (mTail + 1) % mNumChunks;
    return true;
}

void ReplayFileImpl::FlushAllChunks()
{
    if (mTempFile.IsOpen() && !mTempFile.SeekEnd())
        NoteWriteFailure();
    while (FlushOldestChunk(true))
    {
    }
    mETWindowStart = mSlices.empty() ? 0.0f : mSlices.front().mTime;
    mETWindowEnd = mSlices.empty() ? 0.0f : mSlices.back().mTime;
}

void ReplayFileImpl::UpdateParticipants(ReplaySlotTable& slots, float time)
{
    const int32_t bound = mKind == REPLAY_KIND_REPLAY ? kSlotCount : 1;
    for (int32_t id = 0; id < bound; ++id)
    {
        if (slots.IsPlayer(id))
            mPlayerSlotID = id;
        const SlotIdentity identity = slots.GetIdentity(id);
        PtrList<Participant>& list = mParticipants[id];
        Participant* last = list.Count() > 0 ? list.PeekAt(list.Count() - 1) : nullptr;
        if (last != nullptr && last->MatchesSlot(identity))
            continue;
        if (last != nullptr && last->mExitTime == Participant::kTimeNotSet)
            last->mExitTime = time;
        if (slots.GetControl(id) < 0)
            continue;
        Participant* fresh = mParticipantPool.Take();
        if (fresh == nullptr)
            continue;
        fresh->InitFromSlot(id, identity);
        // An instructor's cars count as present from the start.
        if (mKind != REPLAY_KIND_INSTRUCTOR)
            fresh->SetEntryTime(time);
        list.Append(fresh, false);
    }
}

} // namespace qorv
