#include "app/core/Config.h"
#include "app/replay/EventSerializer.h"
#include "app/replay/ReplayEventPool.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/EventQueue.h"
#include "app/support/FakeReplaySlots.h"
#include "app/support/ReplayEvents.h"
#include "engine/util/LittleEndian.h"
#include "support/FileSizeLimit.h"
#include "support/SteppedCounter.h"
#include "support/TempDir.h"

#include "platform/DataPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>

using namespace qorv;

namespace
{

// A synthetic session: the player's car on a straight line, one round a circle, one standing
// whose driver hands over; the recorder's real-time gate stepped by hand with the frames.
class ReplayRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        impl->SetFrameCounter(counter);
        impl->SetSlotTable(slots);
        Car& line = slots.Add(CONTROL_PLAYER);
        line.velocity = {30.0f, 0.0f, 0.0f};
        Car& circle = slots.Add();
        circle.velocity = {20.0f, 0.0f, 0.0f};
        circle.circleRadius = 50.0f;
        slots.Add().start = {5.0f, 0.0f, 5.0f};
        slots.MoveTo(now);
    }

    // Frames of frameSeconds (simulated and real) until seconds more have passed.
    void Run(float seconds, float frameSeconds = 1.0f / 60.0f, EventQueue* queue = nullptr)
    {
        const float end = now + seconds - frameSeconds * 0.5f;
        while (now < end)
        {
            counter.AdvanceSeconds(frameSeconds);
            now += frameSeconds;
            slots.MoveTo(now);
            impl->RecordFrame(queue, &slots, now, false);
        }
    }

    // The vehicle locations of an owner still held in the ring.
    int32_t HeldSamples(int32_t owner)
    {
        int32_t held = 0;
        for (int32_t i = 0; i < impl->mNumChunks; ++i)
        {
            bool checked = false;
            held += impl->GetChunk(i).FindEvent(TimeChunk::kLocationList, owner, checked) != nullptr ? 1 : 0;
        }
        return held;
    }

    using Car = test::FakeReplaySlots::Car;
    test::SteppedCounter counter;
    test::FakeReplaySlots slots;
    std::unique_ptr<ReplayFileImpl> impl = std::make_unique<ReplayFileImpl>();
    float now = 100.0f;
};

TEST_F(ReplayRecorderTest, ACarIsSampledOnThePassItsIntervalIsExceeded)
{
    impl->Reset();
    impl->SetFidelity(2);
    EXPECT_FLOAT_EQ(impl->mSampleInterval, 0.1f);
    // Passes 0.04 s apart: 0.04, 0.08, 0.12 > 0.1, so every third, without the excess carried.
    Run(0.08f, 0.04f);
    EXPECT_EQ(impl->GetNumValidChunks(), 0) << "nothing recorded yet";
    Run(0.04f, 0.04f);
    EXPECT_EQ(slots.samples[0], 1);
    EXPECT_EQ(impl->GetNumValidChunks(), 1) << "the first sample opens chunk 0";
    EXPECT_EQ(impl->GetChunk(0).GetStartTime(), now);
    Run(0.04f * 9, 0.04f);
    EXPECT_EQ(slots.samples[0], 4);
    EXPECT_EQ(slots.samples[1], 4);
    // At 60 frames a second the gate passes every other frame (1/60 s is under 25 ms): at
    // fidelity 3 (1/12 s) every third pass of 1/30 s samples.
    impl->SetFidelity(3);
    slots.samples[0] = 0;
    Run(1.0f);
    EXPECT_EQ(slots.samples[0], 10);
    // Two frames at one simulated time make one pass; a paused recording records nothing.
    counter.AdvanceSeconds(0.1);
    impl->RecordFrame(nullptr, &slots, now, false);
    EXPECT_EQ(slots.samples[0], 10);
    impl->SetRecordingPaused(true);
    Run(1.0f);
    EXPECT_EQ(slots.samples[0], 10);
    impl->SetRecordingPaused(false);
    // A forced pass samples every car at once.
    impl->RecordFrame(nullptr, &slots, now, true);
    EXPECT_EQ(slots.samples[0], 11);
    EXPECT_EQ(slots.samples[2], slots.samples[1]);
    // Slot 104 has no car: it is never sampled.
    EXPECT_EQ(slots.samples[kMaxRaceVehicles], 0);
}

TEST_F(ReplayRecorderTest, TheSeventeenthChunkOfSixteenWritesTheOldestToTheTemporaryFile)
{
    test::TempDir dir;
    gConfig.SetFolder(CONFIG_REPLAYDIR, dir.Path().c_str());
    impl->mSizeSetting = 0;
    ASSERT_TRUE(impl->Open("Test.Vcr", true));
    // A file of the recording's own in the replay folder: "__vcr", digits, ".tmp".
    const std::string temporary = impl->mTempFileName;
    const std::string prefix = dir.Path() + "\\__vcr";
    ASSERT_EQ(temporary.rfind(prefix, 0), 0u) << temporary;
    EXPECT_EQ(temporary.find_first_not_of("0123456789", prefix.size()), temporary.size() - 4) << temporary;
    EXPECT_EQ(temporary.substr(temporary.size() - 4), ".tmp");
    impl->Reset();
    impl->SetFidelity(2);
    EXPECT_EQ(impl->mNumChunks, 16);
    // A chunk of about 0.1 s each; nothing is written until the 17th opens.
    float firstChunk = 0.0f;
    int32_t frames = 0;
    while (impl->mSlicesWritten == 0 && frames++ < 200)
    {
        ASSERT_LE(impl->GetNumValidChunks(), 16);
        if (impl->GetNumValidChunks() == 16)
        {
            EXPECT_EQ(impl->mHead, 15);
            firstChunk = impl->GetChunk(0).GetStartTime();
        }
        Run(0.02f, 0.02f);
    }
    ASSERT_GT(impl->mSlicesWritten, 0);
    EXPECT_EQ(impl->GetNumValidChunks(), 16);
    EXPECT_EQ(impl->mHead, 0);
    EXPECT_EQ(impl->mTail, 1);
    ASSERT_EQ(static_cast<int32_t>(impl->mSlices.size()), impl->mSlicesWritten);
    EXPECT_EQ(impl->mSlices.front().mTime, firstChunk);

    // The slices read back through the recorder's own handle while it writes on.
    SmartFile& file = impl->mTempFile;
    ASSERT_NE(file.Seek(impl->mSlices.front().mFileOffset), -1);
    uint8_t header[6];
    ASSERT_EQ(file.Read(header, 6), 6);
    EXPECT_EQ(GetFloat(header, 0), firstChunk);
    const int32_t count = header[4] | header[5] << 8;
    EXPECT_EQ(count, impl->mSlices.front().mNumEvents);
    Event e;
    ASSERT_TRUE(EventSerializer::ReadEvent(file, firstChunk, e));
    EXPECT_EQ(e.GetClass(), ECLASS_LOC);
    EXPECT_LT(e.GetOwner(), 3);
    ASSERT_TRUE(file.SeekEnd());
    Run(0.5f, 0.02f);
    EXPECT_GT(impl->mSlicesWritten, count);

    // Everything left is written on a final flush, and the window spans the slices.
    impl->FlushAllChunks();
    EXPECT_EQ(impl->GetNumValidChunks(), 0);
    EXPECT_EQ(impl->mETWindowStart, firstChunk);
    EXPECT_EQ(impl->mETWindowEnd, impl->mSlices.back().mTime);
    EXPECT_FALSE(impl->HasWriteFailed());
    impl->SaveReplay(false, nullptr);
    EXPECT_FALSE(impl->mTempFile.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(platform::ResolveDataPath(temporary))) << "let go";
}

TEST_F(ReplayRecorderTest, AnEmptyRingFlushesToTheWindowZeroZero)
{
    impl->Reset();
    impl->mETWindowStart = 3.0f;
    impl->mETWindowEnd = 4.0f;
    impl->FlushAllChunks();
    EXPECT_EQ(impl->mETWindowStart, 0.0f);
    EXPECT_EQ(impl->mETWindowEnd, 0.0f);
    // Without a ring (never reset) nothing is recorded and nothing breaks.
    ReplayFileImpl fresh;
    fresh.Record(test::MakeEvent(ECLASS_SOUND, 0, 4, 1, 1.0f), 1.0f);
    EXPECT_EQ(fresh.GetNumValidChunks(), 0);
    fresh.FlushAllChunks();
}

TEST_F(ReplayRecorderTest, ADriverChangeMakesASecondParticipant)
{
    impl->Reset();
    impl->SetFidelity(3);
    Run(2.0f);
    for (int32_t id = 0; id < 3; ++id)
    {
        ASSERT_EQ(impl->mParticipants[id].Count(), 1) << id;
        EXPECT_EQ(impl->mParticipants[id].PeekAt(0)->mEntryTime, 100.0f + 1.0f / 60.0f);
    }
    EXPECT_STREQ(impl->mParticipants[0].PeekAt(0)->mVehicleFile, "Car.veh");
    EXPECT_STREQ(impl->mParticipants[0].PeekAt(0)->mSecondFile, "Car.svm");
    EXPECT_EQ(impl->mParticipants[3].Count(), 0) << "no car, no participant";
    // Car 2's second driver takes the wheel.
    slots.cars[2].currentDriver = 1;
    Run(1.0f / 60.0f);
    const float change = now;
    Run(2.0f);
    PtrList<Participant>& standing = impl->mParticipants[2];
    ASSERT_EQ(standing.Count(), 2);
    EXPECT_EQ(standing.PeekAt(0)->mExitTime, change);
    EXPECT_EQ(standing.PeekAt(1)->mEntryTime, change);
    EXPECT_EQ(standing.PeekAt(1)->mExitTime, Participant::kTimeNotSet);
    EXPECT_STREQ(standing.PeekAt(1)->mDriverNames[1], "Second Driver");
    // Another car file, and a car taken out: the record is closed, no new one for no car.
    slots.cars[1].vehicleFile = "GameData\\Vehicles\\Other.veh";
    slots.cars[0].control = -1;
    Run(1.0f / 60.0f);
    EXPECT_EQ(impl->mParticipants[1].Count(), 2);
    EXPECT_STREQ(impl->mParticipants[1].PeekAt(1)->mVehicleFile, "Other.veh");
    EXPECT_EQ(impl->mParticipants[0].Count(), 1);
    EXPECT_EQ(impl->mPlayerSlotID, 0);
}

TEST_F(ReplayRecorderTest, AGhostSamplesAndRecordsSlotZeroOnly)
{
    impl->mKind = REPLAY_KIND_GHOST;
    impl->Reset();
    impl->SetFidelity(4);
    auto queue = std::make_unique<EventQueue>();
    *queue->Alloc() = test::MakeEvent(ECLASS_SOUND, ETYPE_VEHSOUND, 8, 1, now);
    Run(1.0f, 1.0f / 60.0f, queue.get());
    EXPECT_EQ(slots.samples[0], 15) << "every other pass of 1/30 s at 1/24 s";
    EXPECT_EQ(slots.samples[1], 0);
    EXPECT_EQ(slots.samples[2], 0);
    EXPECT_EQ(impl->mParticipants[0].Count(), 1);
    EXPECT_EQ(impl->mParticipants[1].Count(), 0);
    // A ghost keeps no queue events; its path has the player's car's first point.
    int32_t others = 0;
    for (int32_t i = 0; i < impl->mNumChunks; ++i)
        others += impl->GetChunk(i).NumEvents(1);
    EXPECT_EQ(others, 0);
    EXPECT_FALSE(impl->mPath.empty());
    queue->Clear();
}

TEST_F(ReplayRecorderTest, TheQueueGivesEveryClassWithAListButTheSampledLocations)
{
    impl->Reset();
    impl->SetFidelity(3);
    Run(0.1f);
    auto queue = std::make_unique<EventQueue>();
    struct Case
    {
        int32_t eventClass;
        int32_t type;
        bool recorded;
    };
    const Case cases[] = {
        {ECLASS_LOC, ETYPE_ZIPLOC, false},   {ECLASS_LOC, ETYPE_SIMPLELOC, false},
        {ECLASS_LOC, ETYPE_CONELOC, true},   {ECLASS_LOC, ETYPE_PARTLOC, true},
        {ECLASS_EFFECT, ETYPE_TERRAIN, true}, {ECLASS_SOUND, ETYPE_VEHSOUND, true},
        {ECLASS_SYS, ETYPE_FLAG, true},       {ECLASS_PIT, ETYPE_PIT_STATE, true},
        {5, 0, false},
    };
    for (const Case& c : cases)
        *queue->Alloc() = test::MakeEvent(c.eventClass, c.type, 8, 7, now);
    // A class-0 and a class-7 event, as a damaged packet could carry.
    for (int32_t eventClass : {0, 7})
    {
        Event e = test::MakeEvent(ECLASS_SOUND, 0, 8, 7, now);
        e.mHeader = (e.mHeader & 0x1FFFFFFFu) | (static_cast<uint32_t>(eventClass) << 29);
        *queue->Alloc() = e;
    }
    counter.AdvanceSeconds(0.01);
    impl->RecordFrame(queue.get(), &slots, now, false);
    TimeChunk& head = impl->GetChunk(impl->mHead);
    int32_t held[TimeChunk::kNumLists] = {};
    for (int32_t list = 0; list < TimeChunk::kNumLists; ++list)
        held[list] = head.NumEvents(list);
    // The location list also holds the cars' own samples of this chunk.
    int32_t samples = 0;
    for (int32_t id = 0; id < 3; ++id)
    {
        bool checked = false;
        samples += head.FindEvent(0, id, checked) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(held[0] - samples, 2) << "loose objects' locations";
    EXPECT_EQ(held[1], 2) << "effect and sound";
    EXPECT_EQ(held[2], 1);
    EXPECT_EQ(held[3], 1);
    queue->Clear();

    // An event more than 1.5 s after the newest chunk's start is dropped.
    const int32_t before = head.NumEvents(1);
    impl->Record(test::MakeEvent(ECLASS_SOUND, 0, 8, 7, head.GetStartTime() + 1.6f), now);
    EXPECT_EQ(head.NumEvents(1), before);
    impl->Record(test::MakeEvent(ECLASS_SOUND, 0, 8, 7, head.GetStartTime() + 1.4f), now);
    EXPECT_EQ(head.NumEvents(1), before + 1);
}

TEST_F(ReplayRecorderTest, AFailedWriteStopsTheFileAndTheRecordingGoesOn)
{
    test::TempDir dir;
    gConfig.SetFolder(CONFIG_REPLAYDIR, dir.Path().c_str());
    impl->mSizeSetting = 0;
    ASSERT_TRUE(impl->Open("Full.Vcr", true));
    impl->Reset();
    impl->SetFidelity(4);
    testing::internal::CaptureStderr();
    {
        test::FileSizeLimit limit(600);
        // The 16 chunks fill in 0.67 s; every further one is written, past the limit soon.
        Run(4.0f);
        EXPECT_TRUE(impl->HasWriteFailed());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Could not write the replay recording"), std::string::npos);
    EXPECT_EQ(said.find("Could not write", said.find("Could not write") + 1), std::string::npos) << "said once";
    // The ring goes on turning and lets its chunks go; nothing more reaches the file.
    const int32_t slices = impl->mSlicesWritten;
    Run(1.0f);
    EXPECT_EQ(impl->mSlicesWritten, slices);
    EXPECT_EQ(impl->GetNumValidChunks(), 16);
    impl->SaveReplay(true, nullptr);
    EXPECT_FALSE(impl->mTempFile.IsOpen());
}

} // namespace
