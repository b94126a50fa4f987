// Seeking a played replay: a recorded 3-car file with loose objects of every kind and sound
// events, searched in two passes from the slice cursor; the events of the time passed issued
// again; the loose objects' tracks; a ghost's events given to its slot; and damaged or foreign
// slices, whose records are never applied.
#include "app/replay/EventSerializer.h"
#include "app/core/Config.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventPayloads.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/slots/ZipLoc.h"
#include "app/support/PlaybackParticipant.h"
#include "app/support/SlotCarFixture.h"
#include "app/support/ReplayEvents.h"
#include "app/support/ReplayRecording.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/MemFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The loose objects move until then, s.
constexpr float kObjectsStop = 140.0f;
// The object number each kind's object carries.
constexpr int16_t kObject = 7;

Event LooseAt(int32_t type, float time, const Vector3& position)
{
    Event e;
    e.Set(ECLASS_LOC, type, LooseLocation::kSize, 0, time, ESEND_NORMAL);
    LooseLocation location;
    location.mIndex = kObject;
    location.mPosition = position;
    location.mVelocity = {5.0f, 0.0f, 0.0f};
    location.Write(e.mPayload);
    return e;
}

// The events a playback queued, in order.
std::vector<Event> Queued()
{
    std::vector<Event> events;
    Event e;
    gMainQueue.RewindIteration();
    while (gMainQueue.NextEvent(e) != 0)
        events.push_back(e);
    return events;
}

bool Holds(const xPolator& bracket, float t)
{
    return bracket.PreviousValid() && bracket.NextValid() && bracket.GetPrevious().mTime <= t &&
           t <= bracket.GetNext().mTime;
}

// Three cars recorded from 100 s for 60 s, with a loose object of each kind moving until
// kObjectsStop (a location every quarter second) and a sound event every tenth of a second;
// saved, then opened from its plain copy as a playback opens its file.
class ReplaySeekTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gMainQueue.Clear();
        std::filesystem::create_directories(dir / "ReplayData");
        FakeCar& third = rec.slots.Add();
        third.velocity = {15.0f, 0.0f, 0.0f};
        third.start = {0.0f, 0.5f, 20.0f};
        ASSERT_TRUE(rec.Start(dir / "ReplayData/seek.Vcr"));
        int32_t frame = 0;
        rec.Run(60.0f,
                [&](EventQueue& queue, float now)
                {
                    if (frame % 15 == 0 && now <= kObjectsStop)
                    {
                        for (int32_t type = ETYPE_CONELOC; type <= ETYPE_PARTLOC; ++type)
                            *queue.Alloc() = LooseAt(type, now, {10.0f * type + 5.0f * (now - 100.0f), 0.5f, -10.0f});
                    }
                    if (frame % 6 == 0)
                    {
                        *queue.Alloc() = test::MakeEvent(ECLASS_SOUND, ETYPE_SOUND_TIME, 12, 1, now);
                        sounds.push_back(now);
                    }
                    ++frame;
                });
        ASSERT_TRUE(rec.impl->SaveReplay(true, nullptr));
        SmartFile saved;
        ASSERT_TRUE(saved.ReadOpen((dir / "ReplayData/seek.Vcr").c_str(), SFMODE_BINARY));
        ASSERT_TRUE(played->OpenCopyOf(saved));
        ASSERT_GT(played->mETWindowEnd, 159.0f);
    }
    void TearDown() override
    {
        played->SaveReplay(false, nullptr);
        played->DeleteTempFile();
        gMainQueue.Clear();
    }
    // Where the fake car stood at t.
    Vector3 CarAt(int32_t id, float t)
    {
        rec.slots.MoveTo(t);
        return rec.slots.cars[static_cast<size_t>(id)].position;
    }
    // The sound events posted between from and to.
    int32_t SoundsBetween(float from, float to) const
    {
        return static_cast<int32_t>(
            std::count_if(sounds.begin(), sounds.end(), [&](float t) { return t >= from && t <= to; }));
    }

    using FakeCar = test::FakeReplaySlots::Car;
    test::TempDir dir;
    test::ReplayRecording rec{dir / "ReplayData/"};
    std::vector<float> sounds;
    std::unique_ptr<ReplayFileImpl> played = std::make_unique<ReplayFileImpl>();
};

TEST_F(ReplaySeekTest, ASeekPlacesEveryCarAndObjectAndAFramesStepReadsOnlyTheStartSlices)
{
    // A seek finds the loose objects whose events lie in the slices it reads for the cars;
    // playing on finds the others as their events pass.
    played->SeekToTime(130.0f);
    EXPECT_LT(played->NumObjectTracks(), 6);
    for (float t = 129.0f; t < 130.0f; t += 0.02f)
        played->SeekToTime(t);
    played->SeekToTime(130.0f);
    for (int32_t id = 0; id < 3; ++id)
    {
        SCOPED_TRACE(id);
        Event out;
        ASSERT_TRUE(played->GetLocationAt(id, out, 130.0f));
        const Vector3 at = ZipLoc(out).GetExpandedPosition();
        EXPECT_LT((at - CarAt(id, 130.0f)).Length(), 0.1f);
    }
    EXPECT_FALSE(played->GetLocationAt(3, *std::make_unique<Event>(), 130.0f)) << "no fourth car";
    EXPECT_EQ(played->NumObjectTracks(), 6) << "one track for each kind of loose object";

    // A frame's step that stays inside every car's bracket (the objects' events lie a quarter
    // second apart, a frame after each quarter) reads the start slice of each pass and nothing
    // more.
    float t = 130.05f;
    for (; t < 130.2f; t += 0.005f)
    {
        played->SeekToTime(t);
        bool inside = true;
        for (int32_t id = 0; id < 3; ++id)
            inside = inside && Holds(played->GetParticipantForET(id, t, false)->mBracket, t + 0.02f);
        if (inside)
            break;
    }
    ASSERT_LT(t, 130.2f) << "no frame's step inside every bracket";
    played->SeekToTime(t + 0.02f);
    EXPECT_EQ(played->mSeekSlicesRead[0], 1);
    EXPECT_EQ(played->mSeekSlicesRead[1], 1);

    // A jump of ten seconds searches further, at most 64 slices each way, and finds them all.
    played->SeekToTime(139.5f);
    EXPECT_GT(played->mSeekSlicesRead[0] + played->mSeekSlicesRead[1], 2);
    EXPECT_LE(played->mSeekSlicesRead[0], ReplayFileImpl::kMaxSeekSlices);
    EXPECT_LE(played->mSeekSlicesRead[1], ReplayFileImpl::kMaxSeekSlices);
    for (int32_t id = 0; id < 3; ++id)
    {
        Event out;
        ASSERT_TRUE(played->GetLocationAt(id, out, 139.5f));
        EXPECT_LT((ZipLoc(out).GetExpandedPosition() - CarAt(id, 139.5f)).Length(), 0.1f) << id;
    }
    EXPECT_EQ(played->NumObjectTracks(), 6);
    // And back.
    played->SeekToTime(105.0f);
    Event out;
    ASSERT_TRUE(played->GetLocationAt(1, out, 105.0f));
    EXPECT_LT((ZipLoc(out).GetExpandedPosition() - CarAt(1, 105.0f)).Length(), 0.1f);
}

TEST_F(ReplaySeekTest, OnlyTheEventsOfTheMomentNextToTheNewTimeAreIssuedAgain)
{
    const struct
    {
        float from, to;
        bool forward;
        float first, last;
    } moves[] = {
        // A jump forward by 10 s, one back from 130 to 120, a frame's step.
        {120.0f, 130.0f, true, 130.0f - 1.667f, 130.0f},
        {120.0f, 130.0f, false, 120.0f, 120.0f + 1.667f},
        {125.0f, 125.15f, true, 125.0f, 125.15f},
    };
    for (const auto& move : moves)
    {
        SCOPED_TRACE(testing::Message() << move.from << " to " << move.to << (move.forward ? " forward" : " back"));
        gMainQueue.Clear();
        played->ReplayEventsBetween(move.from, move.to, move.forward);
        const std::vector<Event> events = Queued();
        ASSERT_FALSE(events.empty());
        for (const Event& e : events)
        {
            EXPECT_EQ(e.GetClass(), ECLASS_SOUND) << "locations are not issued";
            // Issued at their slices' times, which lie within 0.02 s before the events'.
            EXPECT_GE(e.mTime, move.first - 0.02f);
            EXPECT_LE(e.mTime, move.last);
        }
        const int32_t count = static_cast<int32_t>(events.size());
        EXPECT_GE(count, SoundsBetween(move.first + 0.02f, move.last - 0.02f));
        EXPECT_LE(count, SoundsBetween(move.first - 0.02f, move.last + 0.02f));
    }
    // Nothing for no move.
    gMainQueue.Clear();
    played->ReplayEventsBetween(125.0f, 125.0f, true);
    EXPECT_EQ(gMainQueue.NumEvents(), 0);
}

TEST_F(ReplaySeekTest, ALooseObjectsTrackGoesTwoAndAHalfSecondsAfterItsLastLocation)
{
    float dropped = 0.0f;
    for (float t = kObjectsStop - 1.0f; t < kObjectsStop + 4.0f && dropped == 0.0f; t += 0.02f)
    {
        played->SeekToTime(t);
        if (played->NumObjectTracks() == 0)
            dropped = t;
        else
            EXPECT_EQ(played->NumObjectTracks(), 6) << t;
    }
    // The last locations lie at most a quarter second before kObjectsStop.
    EXPECT_GT(dropped, kObjectsStop - 0.25f + ReplayFileImpl::kTrackLife);
    EXPECT_LT(dropped, kObjectsStop + ReplayFileImpl::kTrackLife + 0.05f);
    // Coming back finds them again.
    played->SeekToTime(120.0f);
    EXPECT_EQ(played->NumObjectTracks(), 6);
}

TEST(ReplaySeekWork, TheVehicleWorkRunsOnlyWhenAStepOfAFortiethOfASecondIsPassed)
{
    ReplayFileImpl impl;
    const struct
    {
        float from, to;
        bool runs;
    } moves[] = {{10.001f, 10.020f, false}, {10.020f, 10.030f, true}, {10.030f, 10.020f, true}, {10.030f, 10.040f, false}};
    for (const auto& move : moves)
    {
        impl.mLastET = move.from;
        impl.mET = move.to;
        EXPECT_EQ(impl.PlayEventsTo(kNoPreviousTime), move.runs) << move.from << " to " << move.to;
    }
}

TEST(ReplaySeekGhost, AGhostGivesEveryEventToItsSlotAndIssuesNone)
{
    test::TempDir dir;
    std::unique_ptr<ReplayFileImpl> ghost = std::make_unique<ReplayFileImpl>();
    {
        test::ReplayRecording rec(dir / "ReplayData/", REPLAY_KIND_GHOST);
        ASSERT_TRUE(rec.Start(dir / "ghost.ddg"));
        rec.Run(10.0f);
        ASSERT_TRUE(rec.impl->SaveReplay(true, nullptr));
        gMainQueue.Clear();
        ghost->mKind = REPLAY_KIND_GHOST;
        ghost->mGhostSlot = 7;
        SmartFile saved;
        ASSERT_TRUE(saved.ReadOpen((dir / "ghost.ddg").c_str(), SFMODE_BINARY));
        ASSERT_TRUE(ghost->OpenCopyOf(saved));
        ghost->JumpTo(105.0f);
        EXPECT_TRUE(ghost->ApplyTime());
        // The recorded player's car, on its straight at 30 m/s from the origin at 100 s.
        Event out;
        ASSERT_TRUE(ghost->GetLocationAt(7, out, 105.0f));
        EXPECT_NEAR(ZipLoc(out).GetExpandedPosition().x, 30.0f * 105.0f, 0.1f);
        EXPECT_FALSE(ghost->GetLocationAt(0, out, 105.0f));
        EXPECT_EQ(gMainQueue.NumEvents(), 0);
        ghost->SaveReplay(false, nullptr);
        ghost->DeleteTempFile();
        ghost->mKind = REPLAY_KIND_REPLAY;
        for (int32_t d = 0; d < 2; ++d)
            gSlots[7].SetDriverName(d, "", false);
    }
}

// The sample car, in the vehicle list, raced in slot 2 from 290 s and left at 300 s while two
// cars of no installed file raced on; the playback puts it into its slot while it took part.
class ReplayParticipantsTest : public test::SlotCarFixture
{
protected:
    void SetUp() override
    {
        SlotCarFixture::SetUp();
        gCollisionMan.Init();
        mSaveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
        gConfig.SetFolder(CONFIG_SAVEDIR, (mDir.Path() + "/").c_str());
        Write("Teams/default.aud", "RumbleVolume=1\n");
        std::filesystem::create_directories(mReplays.Path());
    }
    void TearDown() override
    {
        gSlots[2].Unload();
        gSlots[2].mVehicle.SetControl(CONTROL_NONE, false);
        gDynMan.SetNumVehicles(1);
        gConfig.SetFolder(CONFIG_SAVEDIR, mSaveFolder.c_str());
        gCollisionMan.Clear();
        SlotCarFixture::TearDown();
    }

    std::string mSaveFolder;
    test::TempDir mReplays;
};

TEST_F(ReplayParticipantsTest, ACarThatLeftIsUnloadedAfterItsExitAndLoadedAgainBeforeIt)
{
    std::unique_ptr<ReplayFileImpl> played = std::make_unique<ReplayFileImpl>();
    {
        test::ReplayRecording rec(mReplays.Path() + "/");
        test::FakeReplaySlots::Car& third = rec.slots.Add();
        third.vehicleFile = CarFile("AW_34.car");
        third.drivers[0] = "Left Driver";
        rec.now = 290.0f;
        ASSERT_TRUE(rec.Start(mReplays / "left.Vcr"));
        rec.Run(10.0f);
        // The slot empties: its car and drivers go.
        rec.slots.cars[2] = test::FakeReplaySlots::Car{};
        rec.slots.cars[2].control = -1;
        rec.slots.cars[2].vehicleFile.clear();
        rec.Run(5.0f);
        ASSERT_TRUE(rec.impl->SaveReplay(true, nullptr));
        SmartFile saved;
        ASSERT_TRUE(saved.ReadOpen((mReplays / "left.Vcr").c_str(), SFMODE_BINARY));
        ASSERT_TRUE(played->OpenCopyOf(saved));
    }
    gDynMan.SetNumVehicles(0);
    const struct
    {
        float at;
        int32_t control;
        int32_t cars;
        const char* driver;
    } steps[] = {{299.0f, CONTROL_PLAYBACK, 1, "Left Driver"}, {301.0f, CONTROL_NONE, 0, ""},
                 {299.0f, CONTROL_PLAYBACK, 1, "Left Driver"}, {299.5f, CONTROL_PLAYBACK, 1, "Left Driver"}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.at);
        played->mET = step.at;
        played->ApplyParticipants();
        EXPECT_EQ(gSlots[2].mVehicle.GetControl(), step.control);
        EXPECT_EQ(gNumVehicles, step.cars);
        EXPECT_STREQ(gSlots[2].mDriverInfo[0].mName, step.driver);
        // The cars of no installed file are not shown.
        EXPECT_EQ(gSlots[0].mVehicle.GetControl(), CONTROL_NONE);
    }
    EXPECT_STREQ(gSlots[2].GetUnpathedVehicleFile(), "AW_34.car");
    played->SaveReplay(false, nullptr);
    played->DeleteTempFile();
}

// Slices written by hand into a memory file that a playback reads as its temporary file, with
// the directory the reader would have built, or a damaged one.
class HandSlices
{
public:
    explicit HandSlices(ReplayFileImpl& impl) : mImpl(impl)
    {
        mImpl.mTempFile.ScratchOpen("?|hand.tmp");
    }
    ~HandSlices()
    {
        mImpl.SaveReplay(false, nullptr);
        DestroyMemFile("?|hand.tmp");
    }
    // A slice at time with events; the stored header may differ from the directory by a count.
    void Add(float time, const std::vector<Event>& events, int32_t storedCountOffset = 0)
    {
        TimeSlice slice;
        slice.mTime = time;
        slice.mFileOffset = mImpl.mTempFile.Tell();
        slice.mNumEvents = static_cast<uint16_t>(events.size());
        uint8_t header[6];
        PutFloat(header, 0, time);
        PutU16(header, 4, static_cast<uint16_t>(static_cast<int32_t>(events.size()) + storedCountOffset));
        mImpl.mTempFile.Write(header, 6);
        for (const Event& e : events)
            EventSerializer::WriteEvent(mImpl.mTempFile, time, e);
        mImpl.mSlices.push_back(slice);
        mImpl.mETWindowStart = mImpl.mSlices.front().mTime;
        mImpl.mETWindowEnd = time;
    }
    // Bytes that no event reads from, counted by the directory as one more event.
    void AddCutShort(float time, const std::vector<Event>& events)
    {
        Add(time, events);
        mImpl.mSlices.back().mNumEvents = static_cast<uint16_t>(events.size() + 1);
        uint8_t header[6];
        PutFloat(header, 0, time);
        PutU16(header, 4, mImpl.mSlices.back().mNumEvents);
        const int32_t end = mImpl.mTempFile.Tell();
        mImpl.mTempFile.Seek(mImpl.mSlices.back().mFileOffset);
        mImpl.mTempFile.Write(header, 6);
        mImpl.mTempFile.Seek(end);
        // A header word of a payload beyond the record.
        uint8_t word[4];
        PutU32(word, 0, (static_cast<uint32_t>(ECLASS_SOUND) << 29) | (1000u << 8));
        mImpl.mTempFile.Write(word, 4);
    }

private:
    ReplayFileImpl& mImpl;
};

Event CarEvent(int32_t owner, float time, float x)
{
    Event e;
    e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, owner, time, ESEND_NORMAL);
    ZipLoc loc(e);
    loc.SetExpandedPose({x, 0.5f, 0.0f}, {});
    return e;
}

TEST(ReplaySeekFaults, ADamagedOrForeignSliceIsReportedOnceAndNothingOfItApplied)
{
    std::unique_ptr<ReplayFileImpl> impl = std::make_unique<ReplayFileImpl>();
    test::AddPlaybackParticipant(*impl, 0);
    HandSlices slices(*impl);
    const Event sound = test::MakeEvent(ECLASS_SOUND, ETYPE_SOUND_TIME, 12, 1, 1.0f);
    slices.Add(1.0f, {CarEvent(0, 1.0f, 0.0f), sound});
    // Classes no recording records, an owner beyond the slots, then the replayable ones.
    slices.Add(1.1f, {test::MakeEvent(0, 1, 4, 1, 1.1f), test::MakeEvent(5, 1, 4, 1, 1.1f),
                      test::MakeEvent(7, 1, 4, 1, 1.1f), test::MakeEvent(ECLASS_SYS, 2, 4, 200, 1.1f),
                      test::MakeEvent(ECLASS_EFFECT, 2, 4, 1, 1.1f), test::MakeEvent(ECLASS_SYS, 2, 4, 255, 1.1f),
                      test::MakeEvent(ECLASS_PIT, 2, 4, 104, 1.1f)});
    // A location of an unknown type and a loose object's cut short.
    slices.Add(1.2f, {test::MakeEvent(ECLASS_LOC, ETYPE_SIMPLELOC, 52, 0, 1.2f),
                      test::MakeEvent(ECLASS_LOC, 40, 8, 0, 1.2f), test::MakeEvent(ECLASS_LOC, ETYPE_WINGLOC, 1, 0, 1.2f)});
    // A stored count that differs from the directory: the slice is skipped whole.
    slices.Add(1.3f, {CarEvent(0, 1.3f, 99.0f), sound}, 1);
    // An event cut short after a good one: the good one counts, nothing after it.
    slices.AddCutShort(1.4f, {CarEvent(0, 1.4f, 14.0f)});
    slices.Add(1.5f, {CarEvent(0, 1.5f, 15.0f), sound});

    gMainQueue.Clear();
    impl->ReplayEventsBetween(0.9f, 1.5f, true);
    std::vector<int32_t> classes;
    for (const Event& e : Queued())
        classes.push_back(e.GetClass());
    EXPECT_EQ(classes, (std::vector<int32_t>{ECLASS_SOUND, ECLASS_EFFECT, ECLASS_SYS, ECLASS_PIT, ECLASS_SOUND}));
    EXPECT_TRUE(impl->HasSliceFault());
    gMainQueue.Clear();

    // The car's bracket at 1.35 s skips the damaged slice's location (x 99).
    impl->SeekToTime(1.35f);
    const xPolator& bracket = impl->GetParticipantForET(0, 1.35f, false)->mBracket;
    ASSERT_TRUE(bracket.PreviousValid() && bracket.NextValid());
    Event previous = bracket.GetPrevious();
    Event next = bracket.GetNext();
    EXPECT_NEAR(ZipLoc(previous).GetExpandedPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(ZipLoc(next).GetExpandedPosition().x, 14.0f, 1e-6f);
    EXPECT_EQ(impl->NumObjectTracks(), 0) << "the loose object cut short has no track";
}

} // namespace
} // namespace qorv
