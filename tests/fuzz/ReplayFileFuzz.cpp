// Fuzz target for replay and ghost files: the input is opened as a replay, a ghost and an
// instructor's replay (the ghost's own track being the seeds' one), and its ghost header is
// read alone as the menus' lists read it, their rows built from it. A file refused keeps
// nothing; a file read has its slices in time order, each lying within the file and all of them
// holding the events counted, every participant in its own slot's list, every text terminated
// within its field; its header written again with its slices reads back the same; and the
// playback's search and its events issued again read only what the slices hold and issue only
// the classes a recording holds.
//
// The app tests include this file and run it over tests/fuzz/seeds/replayfiles (the golden
// two-car replay and a ghost, both written by the game's writer) and fixed mutations of those
// seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/player/PlayerFile.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/EventQueue.h"
#include "app/ui/pages/TimeTrialFiles.h"
#include "engine/util/MemFile.h"
#include "engine/util/SmartFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr const char* kInputName = "?|fuzz-replay.Vcr";
constexpr const char* kCopyName = "?|fuzz-replay-again.Vcr";
// The track the seeds were recorded on: a ghost of it loads.
constexpr const char* kSeedTrack = "GameData\\Locations\\Eastmoor\\2006_Eastmoor.trk";

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// What a read file holds, field by field, for the comparison after writing it again.
std::string Summary(const qorv::ReplayFileImpl& impl)
{
    std::string text = impl.mScenefile + "|" + impl.mAIDatabaseFile + "|";
    const auto put = [&text](const void* data, size_t size)
    { text.append(static_cast<const char*>(data), size); };
    put(&impl.mPlayerSlotID, 4);
    put(&impl.mGameSession, 4);
    put(&impl.mStartTimeOfDay, 4);
    put(&impl.mRecordedMode, 4);
    put(&impl.mWeather, 4);
    for (const PtrList<qorv::Participant>& list : impl.mParticipants)
    {
        for (int32_t i = 0; i < list.Count(); ++i)
        {
            const qorv::Participant& p = *list.PeekAt(i);
            text += std::to_string(p.mSlot) + p.mDriverNames[0] + "|" + p.mDriverNames[1] + "|" +
                    p.mVehicleFile + "|" + p.mSecondFile + "|" + std::to_string(p.mGhost);
            put(&p.mEntryTime, 4);
            put(&p.mExitTime, 4);
        }
    }
    for (const qorv::Bookmark& b : impl.mBookmarks)
    {
        put(&b.mTime, 4);
        text += std::string(b.mName) + "|";
    }
    for (const qorv::TimeSlice& slice : impl.mSlices)
    {
        put(&slice.mTime, 4);
        put(&slice.mNumEvents, 2);
    }
    put(&impl.mETWindowStart, 4);
    const qorv::HotLapRecord& lap = impl.mHotLap;
    text += std::string(lap.mVehicleName) + "|" + lap.mNumberText + "|" + lap.mTeamName + "|" +
            lap.mDriverName + "|";
    put(&lap.mWeather, 4);
    put(&lap.mTimeOfDay, 4);
    put(&lap.mDifficulty, 4);
    put(lap.mAidLevels, sizeof lap.mAidLevels);
    put(lap.mSectorTimes, sizeof lap.mSectorTimes);
    for (const qorv::GhostPathPoint& point : impl.mPath)
        put(&point, sizeof point);
    return text;
}

void CheckRead(const qorv::ReplayFileImpl& impl, size_t size)
{
    int32_t lastEnd = 0;
    for (size_t i = 0; i < impl.mSlices.size(); ++i)
    {
        const qorv::TimeSlice& slice = impl.mSlices[i];
        Require(slice.mFileOffset >= lastEnd && static_cast<size_t>(slice.mFileOffset) + 6 <= size);
        Require(i == 0 || slice.mTime >= impl.mSlices[i - 1].mTime);
        lastEnd = slice.mFileOffset + 6 + 8 * slice.mNumEvents;
    }
    Require(static_cast<size_t>(lastEnd) <= size);
    Require(impl.mETWindowEnd >= impl.mETWindowStart);
    for (int32_t id = 0; id < qorv::kSlotCount; ++id)
    {
        const PtrList<qorv::Participant>& list = impl.mParticipants[id];
        for (int32_t i = 0; i < list.Count(); ++i)
        {
            const qorv::Participant& p = *list.PeekAt(i);
            Require(p.mSlot == id);
            Require(std::memchr(p.mDriverNames[1], 0, sizeof p.mDriverNames[1]) != nullptr);
            Require(std::memchr(p.mVehicleFile, 0, sizeof p.mVehicleFile) != nullptr);
            Require(std::memchr(p.mSecondFile, 0, sizeof p.mSecondFile) != nullptr);
        }
    }
    for (const qorv::Bookmark& b : impl.mBookmarks)
        Require(std::memchr(b.mName, 0, sizeof b.mName) != nullptr);
    Require(impl.mPath.size() * 24 <= size);
}

// The playback's search over the slices' events, and the events of the whole window issued
// again: only the classes a recording holds are issued, each of a slot or of none and within
// the record; nothing is dispatched here.
void Seek(qorv::ReplayFileImpl& impl)
{
    const float start = impl.mETWindowStart;
    const float end = impl.mSlices.back().mTime;
    const float middle = start + 0.5f * (end - start);
    for (float t : {start, middle, end, start})
        impl.SeekToTime(t);
    qorv::Event out;
    for (int32_t id = 0; id < qorv::kSlotCount; ++id)
        impl.GetLocationAt(id, out, middle);
    qorv::gMainQueue.Clear();
    impl.ReplayEventsBetween(start, end, true);
    qorv::gMainQueue.RewindIteration();
    while (qorv::gMainQueue.NextEvent(out) != 0)
    {
        const int32_t c = out.GetClass();
        Require(c == qorv::ECLASS_EFFECT || c == qorv::ECLASS_SOUND || c == qorv::ECLASS_SYS || c == qorv::ECLASS_PIT);
        Require(out.GetOwner() < qorv::kSlotCount || out.GetOwner() == 255);
        Require(out.GetSize() <= qorv::Event::kMaxPayload);
    }
    qorv::gMainQueue.Clear();
}

bool NothingKept(const qorv::ReplayFileImpl& impl)
{
    for (const PtrList<qorv::Participant>& list : impl.mParticipants)
    {
        if (list.Count() != 0)
            return false;
    }
    return impl.mSlices.empty() && impl.mBookmarks.empty() && impl.mPath.empty() &&
           impl.mRecordingState == qorv::RECSTATE_IDLE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::gPlrFile.SCENE_file.Set(kSeedTrack);
    SmartFile input;
    Require(input.ScratchOpen(kInputName));
    input.Write(data, static_cast<int32_t>(size));
    input.Close();
    // The lists' read of a ghost's header alone keeps nothing but its scene and its record,
    // each text terminated within its field, and agrees with the whole read where that succeeds.
    qorv::ReplayFileImpl info;
    info.mKind = qorv::REPLAY_KIND_GHOST;
    SmartFile header;
    Require(header.ReadOpen(kInputName, SFMODE_BINARY));
    const bool infoRead = info.ReadHotLapHeader(header);
    header.Close();
    Require(NothingKept(info));
    if (infoRead)
    {
        for (const char* text : {info.mHotLap.mVehicleName, info.mHotLap.mDriverName, info.mHotLap.mTeamName})
            Require(std::memchr(text, 0, 64) != nullptr);
        // The time-trial list's row and statistics of any record it reads.
        qorv::Options_TimeTrialFileList list;
        std::string row;
        list.BuildRow(info.mHotLap, row);
        qorv::Options_TimeTrialStats stats;
        stats.Rebuild(kInputName);
        Require(stats.GetCount() == 8);
    }
    for (int32_t kind : {qorv::REPLAY_KIND_REPLAY, qorv::REPLAY_KIND_GHOST, qorv::REPLAY_KIND_INSTRUCTOR})
    {
        qorv::ReplayFileImpl impl;
        impl.mKind = kind;
        if (!impl.Open(kInputName, false))
        {
            Require(NothingKept(impl));
            continue;
        }
        if (kind == qorv::REPLAY_KIND_GHOST)
            Require(infoRead && std::memcmp(&info.mHotLap, &impl.mHotLap, sizeof info.mHotLap) == 0);
        CheckRead(impl, size);
        if (impl.mSlices.empty())
            continue;
        // Written again over the slices' own window (a lying window length is not kept), it
        // reads the same.
        const std::string before = Summary(impl);
        SmartFile copy;
        Require(copy.ScratchOpen(kCopyName));
        Require(impl.WriteHeader(copy, impl.mETWindowStart, impl.mSlices.back().mTime));
        Require(impl.CopySlices(impl.mTempFile, copy, impl.mETWindowStart, impl.mSlices.back().mTime) > 0);
        copy.Close();
        Seek(impl);
        impl.SaveReplay(false, nullptr);
        qorv::ReplayFileImpl again;
        again.mKind = kind;
        Require(again.Open(kCopyName, false));
        Require(Summary(again) == before);
        again.SaveReplay(false, nullptr);
    }
    DestroyMemFile(kInputName);
    DestroyMemFile(kCopyName);
    qorv::gPlrFile.SCENE_file.Reset();
    return 0;
}
