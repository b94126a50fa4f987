#include "app/player/PlayerFile.h"
#include "app/replay/GhostPathPoint.h"
#include "app/replay/HotLapRecord.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/Slot.h"
#include "app/support/FakeReplaySlots.h"
#include "support/BoxProbe.h"
#include "support/SteppedCounter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace qorv;

namespace
{

TEST(GhostPathPoint, APointIsNeededForInputsHeadingDistanceOrGradient)
{
    const GhostPathPoint before{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    const GhostPathPoint last{10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    struct Case
    {
        const char* what;
        Vector3 position;
        float heading;
        float brake;
        float throttle;
        const GhostPathPoint* previous;
        bool offLegal;
        bool needed;
    };
    const float degree = 0.017453292f;
    const Case cases[] = {
        {"level and straight on", {20.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.5f, &before, false, false},
        {"throttle by a tenth", {10.5f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.6f, &before, false, true},
        {"brake by a tenth", {10.5f, 0.0f, 0.0f}, 0.0f, 0.1f, 0.5f, &before, false, true},
        {"heading by 3 degrees", {10.5f, 0.0f, 0.0f}, 3.0f * degree, 0.0f, 0.5f, nullptr, false, true},
        {"heading by 2.9 degrees", {10.5f, 0.0f, 0.0f}, 2.9f * degree, 0.0f, 0.5f, nullptr, false, false},
        {"50 m on", {60.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.5f, nullptr, false, true},
        {"49.9 m on", {59.9f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.5f, nullptr, false, false},
        {"a climb begins", {20.0f, 0.2f, 0.0f}, 0.0f, 0.0f, 0.5f, &before, false, true},
        {"a climb within 1 m", {10.9f, 0.2f, 0.0f}, 0.0f, 0.0f, 0.5f, &before, false, false},
        {"a climb without a point before", {20.0f, 0.2f, 0.0f}, 0.0f, 0.0f, 0.5f, nullptr, false, false},
        {"a climb over grass", {20.0f, 0.2f, 0.0f}, 0.0f, 0.0f, 0.5f, &before, true, false},
        {"a gradient change under 0.1 degree", {20.0f, 0.01f, 0.0f}, 0.0f, 0.0f, 0.5f, &before, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(last.IsNeeded(c.position, c.heading, c.brake, c.throttle, c.previous, c.offLegal), c.needed)
            << c.what;
}

// A ghost recording of the player's car in slot 0, frames of 1/60 s.
class GhostRecordingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        impl->mKind = REPLAY_KIND_GHOST;
        impl->SetFrameCounter(counter);
        impl->SetSlotTable(slots);
        test::FakeReplaySlots::Car& car = slots.Add(CONTROL_PLAYER);
        car.velocity = {0.0f, 0.0f, -30.0f};
        car.throttle = 0.8f;
        // Heading straight on: the yaw the velocity gives.
        car.angles = {0.0f, std::atan2(0.0f, 30.0f), 0.0f};
        ASSERT_TRUE(impl->Open((dir / "Ghost.Vcr").c_str(), true));
        impl->Reset();
        impl->SetFidelity(4);
    }
    void TearDown() override { impl->SaveReplay(false, nullptr); }

    void Run(float seconds)
    {
        for (float end = now + seconds - 0.5f / 60.0f; now < end;)
        {
            counter.AdvanceSeconds(1.0 / 60.0);
            now += 1.0f / 60.0f;
            slots.MoveTo(now);
            impl->RecordFrame(nullptr, &slots, now, false);
        }
    }

    // The ghost's file is saved here, never in the current folder.
    test::TempDir dir;
    test::SteppedCounter counter;
    test::FakeReplaySlots slots;
    std::unique_ptr<ReplayFileImpl> impl = std::make_unique<ReplayFileImpl>();
    float now = 0.0f;
};

TEST_F(GhostRecordingTest, AStraightLevelRunStoresAPointEveryFiftyMetresAndAStandstillNone)
{
    EXPECT_EQ(impl->mTempFileName, "?|__vcr.tmp");
    Run(10.0f);
    // 300 m: the first point after the first frame's 0.5 m, then one each time the car is
    // 50 m past the last (at 50.5 m, ... 250.5 m).
    ASSERT_EQ(impl->mPath.size(), 6u);
    for (size_t i = 1; i < impl->mPath.size(); ++i)
    {
        const float gap = impl->mPath[i - 1].mZ - impl->mPath[i].mZ;
        EXPECT_GE(gap, 50.0f);
        EXPECT_LT(gap, 50.0f + 30.0f / 60.0f);
        EXPECT_FLOAT_EQ(impl->mPath[i].mThrottle, 0.8f);
        EXPECT_FLOAT_EQ(impl->mPath[i].mHeading, 0.0f);
    }
    // The car stops where it is, keeping its yaw: no further point.
    test::FakeReplaySlots::Car& car = slots.cars[0];
    car.start = car.position;
    car.velocity = {};
    Run(5.0f);
    EXPECT_EQ(impl->mPath.size(), 6u);
    // Lifting off the throttle is worth one.
    car.throttle = 0.0f;
    Run(1.0f);
    EXPECT_EQ(impl->mPath.size(), 7u);
}

TEST_F(GhostRecordingTest, ThePathHoldsTenThousandNineHundredAndTwentyTwoPoints)
{
    for (int32_t i = 0; i < ReplayFileImpl::kMaxPathPoints + 50; ++i)
        impl->RecordPathPoint(true);
    EXPECT_EQ(impl->mPath.size(), 10922u);
}

TEST_F(GhostRecordingTest, TheRecordKeepsTheHighestAidsAndTheScoresSectorValues)
{
    // Traction control (aid 0, fifth in the record) allowed up to high, chosen low.
    gPlrFile.mAidLevels[2] = 2;
    gPlrFile.DRIVEAIDS_throttle_control.Set(1);
    impl->SetRecordingPaused(true);
    slots.cars[0].drivers[0] = "Lap Driver";
    impl->SetRecordingPaused(false);
    EXPECT_STREQ(impl->mHotLap.mDriverName, "Lap Driver");
    EXPECT_STREQ(impl->mHotLap.mNumberText, "34");
    EXPECT_EQ(impl->mHotLap.mAidLevels[4], 1);
    Run(0.5f);
    gPlrFile.DRIVEAIDS_throttle_control.Set(2);
    Run(0.5f);
    gPlrFile.DRIVEAIDS_throttle_control.Set(0);
    Run(0.5f);
    EXPECT_EQ(impl->mHotLap.mAidLevels[4], 2);

    // Saving takes the player's score's three values: the best lap and the best times to the
    // two sector lines, each from the line (cumulative), each kept on its own.
    Score& score = gSlots[0].mScore;
    score.SetSectorValue(0, 92.5f);
    score.SetSectorValue(1, 30.25f);
    score.SetSectorValue(2, 61.0f);
    impl->SaveReplay(true, nullptr);
    EXPECT_EQ(impl->mHotLap.GetSectorTime(0), 92.5f);
    EXPECT_EQ(impl->mHotLap.GetSectorTime(1), 30.25f);
    EXPECT_EQ(impl->mHotLap.GetSectorTime(2), 61.0f);
    {
        test::BoxProbe boxes;
        EXPECT_EQ(impl->mHotLap.GetSectorTime(3), -1.0f);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    // A loaded ghost hands them to its slot's score.
    impl->CopyGhostSectorTimes();
    EXPECT_EQ(gSlots[1].mScore.GetSectorValue(1), 30.25f);
    EXPECT_EQ(gSlots[1].mScore.GetSectorTime(2), 61.0f);
}

} // namespace
