// A field of computer cars racing on the sample circuit: from the grid at the green they all
// drive the laps on the track, some overtaking others, and after the chequered flag each heads
// for the pit lane.
#include "app/support/SampleTrackRace.h"

#include "app/shell/Game.h"
#include "app/shell/SimClock.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qorv
{
namespace
{

class DriverRaceTest : public test::SampleTrackRace
{
};

TEST_F(DriverRaceTest, SixCarsRaceTwoLapsOnTheTrackOvertakingAndHeadForThePitsAfterTheFlag)
{
    constexpr int32_t kCars = 6;
    StartField(kCars, 2);
    Run(1.0f);
    GoGreen();
    float worst = 0.0f;
    const float length = gAIDatabase.mLapLength;
    // The cars in the order of the distance they have driven.
    const auto order = [&]
    {
        std::vector<int32_t> ids(kCars);
        for (int32_t id = 0; id < kCars; ++id)
            ids[id] = id;
        std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return Driven(a) > Driven(b); });
        return ids;
    };
    const std::vector<int32_t> grid = order();
    for (int32_t second = 0; second < 240; ++second)
    {
        Run(1.0f);
        bool done = true;
        for (int32_t id = 0; id < kCars; ++id)
        {
            const Slot& slot = gSlots[id];
            const Waypoint* w = slot.mDriver.CurrentWaypoint();
            ASSERT_NE(w, nullptr) << id;
            const float lateral = Vector3::Dot(slot.mVehicle.mPosition - w->mPos, w->mPerp);
            worst = std::max(worst, std::fabs(lateral) - (lateral < 0.0f ? w->mWidth[0] : w->mWidth[1]));
            done = done && Driven(id) >= 2.0f * length;
        }
        if (done)
            break;
    }
    for (int32_t id = 0; id < kCars; ++id)
        EXPECT_GE(Driven(id), 2.0f * length) << id;
    EXPECT_LT(worst, 2.0f);
    // Cars overtook: the order after two laps is not the grid's.
    EXPECT_NE(order(), grid);

    gGame.mPhase = GPHASE_CHECKERED;
    for (int32_t id = 0; id < kCars; ++id)
        gSlots[id].mDriver.mNextReview = static_cast<float>(gSimClock.mTime);
    Run(0.1f);
    for (int32_t id = 0; id < kCars; ++id)
        EXPECT_EQ(gSlots[id].mDriver.mWantedBranch, BID_PIT) << id;
}

} // namespace
} // namespace qorv
