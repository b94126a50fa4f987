// Computer-driven sample cars round the sample circuit on the simple model: they leave the
// grid at the green, follow the racing line, brake for the corners and stay on the track.
#include "app/support/SampleTrackRace.h"

#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

class DriverDrivingTest : public test::SampleTrackRace
{
};

TEST_F(DriverDrivingTest, ACarDrivesALapOnTheTrack)
{
    StartField(1, 3);
    Run(1.0f);
    Slot& slot = gSlots[0];
    EXPECT_EQ(slot.mDriver.mDrivingReleased, 0);
    EXPECT_LT(slot.mVehicle.GetSpeed(), 0.5f);
    GoGreen();
    float worst = 0.0f;
    float top = 0.0f;
    for (int32_t second = 0; second < 120 && Driven(0) < gAIDatabase.mLapLength; ++second)
    {
        Run(1.0f);
        const Waypoint* w = slot.mDriver.CurrentWaypoint();
        ASSERT_NE(w, nullptr);
        const float lateral = Vector3::Dot(slot.mVehicle.mPosition - w->mPos, w->mPerp);
        const float room = lateral < 0.0f ? w->mWidth[0] : w->mWidth[1];
        worst = std::max(worst, std::fabs(lateral) - room);
        top = std::max(top, slot.mVehicle.GetSpeed());
    }
    EXPECT_GE(Driven(0), gAIDatabase.mLapLength);
    // The car's centre may touch the verge, never more.
    EXPECT_LT(worst, 2.0f);
    EXPECT_GT(top, 35.0f);
}

} // namespace
} // namespace qorv
