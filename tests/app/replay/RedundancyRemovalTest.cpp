#include "app/player/PlayerFile.h"
#include "app/replay/ReplayFileImpl.h"
#include "app/slots/ZipLoc.h"
#include "app/support/FakeReplaySlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace qorv;

namespace
{

// One sample of the thinned car: where it is, how it is turned and its part flags.
struct Pose
{
    Vector3 position;
    Vector3 velocity;
    float yaw = 0.0f;
    uint32_t partFlags = 0;
};

class RedundancyRemovalTest : public ::testing::Test
{
protected:
    static constexpr int32_t kOwner = 2;
    static constexpr float kInterval = 1.0f / 12.0f;

    void SetUp() override
    {
        for (int32_t i = 0; i <= kOwner; ++i)
            slots.Add();
        impl->SetSlotTable(slots);
        impl->mSizeSetting = 0;
        impl->Reset();
        impl->SetFidelity(3);
    }

    // Samples first .. first + count - 1 of the owner, one per chunk, sample i at i intervals.
    void Fill(int32_t count, const std::function<Pose(int32_t)>& pose, int32_t first = 0)
    {
        for (int32_t i = first; i < first + count; ++i)
        {
            const float t = 10.0f + static_cast<float>(i) * kInterval;
            impl->AdvanceChunkHead(t);
            const Pose p = pose(i);
            Event e;
            e.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, kOwner, t, ESEND_NORMAL);
            ZipLoc loc(e);
            loc.SetExpandedPose(p.position, {0.0f, p.yaw, 0.0f});
            loc.SetVelocityAndRotation(p.velocity, {});
            loc.SetPartFlags(p.partFlags);
            impl->Record(e, t);
        }
    }

    // The samples left, by their index in time order.
    std::vector<int32_t> Kept()
    {
        std::vector<int32_t> kept;
        for (int32_t i = 0; i < impl->mNumChunks; ++i)
        {
            bool checked = false;
            if (const Event* e = impl->GetChunk(i).FindEvent(TimeChunk::kLocationList, kOwner, checked))
                kept.push_back(static_cast<int32_t>(std::lround((e->mTime - 10.0f) / kInterval)));
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }

    test::FakeReplaySlots slots;
    std::unique_ptr<ReplayFileImpl> impl = std::make_unique<ReplayFileImpl>();
};

Pose Straight(int32_t i)
{
    return {{30.0f * static_cast<float>(i) / 12.0f, 0.5f, 4.0f}, {30.0f, 0.0f, 0.0f}, 0.0f, 0};
}

Pose Standing(int32_t)
{
    return {{5.0f, 0.5f, -2.0f}, {}, 0.7f, 0};
}

TEST_F(RedundancyRemovalTest, RunsThinToTheirEndsWhereInterpolationPlacesTheCar)
{
    using Generator = std::function<Pose(int32_t)>;
    // A standing car turning on the spot, steadily; and one whose yaw passes from 3.1 to -3.1
    // between its sixth and seventh samples.
    const auto turning = [](int32_t i) { return Pose{{5.0f, 0.5f, -2.0f}, {}, 1.0f + 0.01f * static_cast<float>(i), 0}; };
    const auto wrapped = [](int32_t i) { return Pose{{5.0f, 0.5f, -2.0f}, {}, i < 6 ? 3.1f : -3.1f, 0}; };
    const auto wheelOff = [](int32_t i) { return Pose{{5.0f, 0.5f, -2.0f}, {}, 0.7f, i < 6 ? 0u : 1u}; };
    struct Case
    {
        const char* what;
        Generator pose;
        int32_t fidelity;
        // Oldest, second-newest and newest: everything else removed.
        bool thinnedToEnds;
    };
    const Case cases[] = {
        {"a straight run at constant speed", Straight, 3, true},
        {"a standing car", Standing, 3, true},
        {"a car turning steadily", turning, 3, true},
        {"a yaw from 3.1 to -3.1", wrapped, 3, false},
        {"a part coming off at fidelity 3", wheelOff, 3, false},
        {"a part coming off at fidelity 2", wheelOff, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        impl->Reset();
        impl->SetFidelity(c.fidelity);
        Fill(12, c.pose);
        impl->RemoveRedundantEvents(kOwner);
        const std::vector<int32_t> kept = Kept();
        if (c.thinnedToEnds)
        {
            EXPECT_EQ(kept, (std::vector<int32_t>{0, 10, 11}));
        }
        else
        {
            EXPECT_GT(kept.size(), 3u);
            // The samples on either side of the change stay.
            EXPECT_NE(std::find(kept.begin(), kept.end(), 5), kept.end());
            EXPECT_NE(std::find(kept.begin(), kept.end(), 6), kept.end());
        }
    }
}

TEST_F(RedundancyRemovalTest, ABatchNeedsNineUncheckedSamplesAndLeavesItsOldestTwoForTheNext)
{
    impl->mSizeSetting = 4;
    impl->Reset();
    Fill(8, Straight);
    impl->RemoveRedundantEvents(kOwner);
    EXPECT_EQ(Kept().size(), 8u) << "fewer than 9: nothing removed";
    impl->RemoveRedundantEvents(kOwner + 1);
    Fill(4, Straight, 8);
    impl->RemoveRedundantEvents(kOwner);
    EXPECT_EQ(Kept(), (std::vector<int32_t>{0, 10, 11}));
    // Items 0..9 are checked now: the next pass stops at them and finds too few.
    Fill(6, Straight, 12);
    impl->RemoveRedundantEvents(kOwner);
    EXPECT_EQ(Kept().size(), 9u);
    // An owner without a car is left alone.
    slots.cars[kOwner].control = -1;
    Fill(4, Straight, 18);
    impl->RemoveRedundantEvents(kOwner);
    EXPECT_EQ(Kept().size(), 13u);
}

TEST_F(RedundancyRemovalTest, ThePlayersSamplesStayWithSuperPlayerReplay)
{
    slots.cars[kOwner].control = CONTROL_PLAYER;
    ASSERT_TRUE(gPlrFile.GAMEOPT_super_player_replay.Get());
    Fill(12, Straight);
    impl->RemoveRedundantEvents(kOwner);
    EXPECT_EQ(Kept().size(), 12u);
    gPlrFile.GAMEOPT_super_player_replay.Set(false);
    impl->Reset();
    Fill(12, Straight);
    impl->RemoveRedundantEvents(kOwner);
    EXPECT_EQ(Kept(), (std::vector<int32_t>{0, 10, 11}));
}

TEST_F(RedundancyRemovalTest, ToleranceTestsFollowTheSpanAndTheFidelity)
{
    impl->SetFidelity(2);
    // Within the base, whatever the span; beyond it only over 2 m, capped at 7.5 m.
    EXPECT_TRUE(impl->IsPositionErrorSmall(0.022f, 0.0f));
    EXPECT_FALSE(impl->IsPositionErrorSmall(0.023f, 1.9f));
    EXPECT_TRUE(impl->IsPositionErrorSmall(-0.03f, 2.0f));
    EXPECT_TRUE(impl->IsPositionErrorSmall(0.1125f, -20.0f));
    EXPECT_FALSE(impl->IsPositionErrorSmall(0.113f, 20.0f));
    // Angles: the base, or the larger of twice the base and the slope times the span.
    const float base = 3.14159265f / 128.0f;
    EXPECT_TRUE(impl->IsAngleErrorSmall(base, 0.0f));
    EXPECT_TRUE(impl->IsAngleErrorSmall(1.9f * base, 0.0f));
    EXPECT_FALSE(impl->IsAngleErrorSmall(2.1f * base, 0.0f));
    EXPECT_TRUE(impl->IsAngleErrorSmall(0.0667f, 1.0f));
    // A fidelity outside 1..4 takes the tolerances of 0.
    impl->mFidelity = 7;
    EXPECT_TRUE(impl->IsPositionErrorSmall(0.066f, 0.0f));
    impl->mFidelity = 0;
    EXPECT_FALSE(impl->IsPositionErrorSmall(0.067f, 0.0f));
}

} // namespace
