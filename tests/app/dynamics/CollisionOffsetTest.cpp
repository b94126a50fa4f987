// A collision's push on the player's car moves the whole detailed model: every body, the
// tyres' anchors and the kept pose.
#include "DetailedCar.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using qorv::gHDVehicle;

class CollisionOffset : public test::DetailedCar
{
};

TEST_F(CollisionOffset, EveryBodyAndAnchorMovesWithThePush)
{
    ASSERT_EQ(0, Build(SampleModel("AW_12.SP")));
    qorv::HDVehicle& hd = gHDVehicle;
    std::vector<Vector3d> before;
    for (int32_t b = 0; b < hd.mSystem.mNumBodies; ++b)
        before.push_back(hd.mSystem.mBody[b].mPos);
    hd.mWheel[0].mStickPoint = {1.0, 2.0, 3.0};
    hd.mWheel[0].mStickTime = 0.5;
    hd.mWheel[1].mStickPoint = {1.0, 2.0, 3.0};
    hd.mWheel[1].mStickTime = qorv::HDWheel::kNoAnchor;
    const double offset[3] = {0.25, -0.5, 1.0};
    hd.Translate(offset);
    const Vector3d shift{0.25, -0.5, 1.0};
    for (int32_t b = 0; b < hd.mSystem.mNumBodies; ++b)
        EXPECT_EQ(before[static_cast<size_t>(b)] + shift, hd.mSystem.mBody[b].mPos) << b;
    EXPECT_EQ((Vector3d{1.25, 1.5, 4.0}), hd.mWheel[0].mStickPoint);
    EXPECT_EQ((Vector3d{1.0, 2.0, 3.0}), hd.mWheel[1].mStickPoint);
    EXPECT_EQ(0.25, hd.mPosition[0]);
}

} // namespace
