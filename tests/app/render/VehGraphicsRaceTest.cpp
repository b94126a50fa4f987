// The sample cars' graphics in the sample race on the null device: every car's scene is
// generated from its model's generation file and loaded into the track scene, with the parts
// the car's graphics look for.
#include "app/support/SampleRace.h"

#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/MovingAverage.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace qorv
{
namespace
{

TEST(VehGraphicsRaceTest, EveryCarOfTheSampleRaceLoadsItsGeneratedScene)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "game", 6)) << race.Error();
    EXPECT_EQ(GetSteeringAverageWindow(), 6);
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        const Slot& slot = *gDynMan.PSlot(i);
        const VehGraphics& graphics = slot.mVehicle.mGraphics;
        ASSERT_NE(graphics.mBody.ins, nullptr) << "car " << i;
        char name[16];
        std::snprintf(name, sizeof name, "SLOT%03d", slot.mSlotID);
        EXPECT_STREQ(graphics.mBody.ins->GetName(), name);
        uint32_t tag = 0;
        graphics.mBody.ins->GetTag(&tag, 0x800);
        EXPECT_EQ(tag, static_cast<uint32_t>(slot.mSlotID));
        EXPECT_EQ(graphics.mBody.detachable, 0);
        const bool flatWheels =
            std::string(gVehMan.GetVehicle(slot.mVehicleIndex)->mGraphicsFile.c_str()).find("AW_Touring") !=
            std::string::npos;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            const WheelGraphics& wheel = graphics.mWheel[w];
            EXPECT_TRUE(wheel.tire.IsAttached()) << "car " << i;
            EXPECT_TRUE(wheel.spindle.IsAttached()) << "car " << i;
            // The Aurels take their model's flat wheels ("High Detail Wheels" is off), 0.04 m
            // wide; the other models' tyres are 0.2 m wide. The discs glow.
            EXPECT_NEAR(wheel.tireScale, 0.3675f * (flatWheels ? 0.04f : 0.2f), 1e-4f) << "car " << i;
            EXPECT_NE(wheel.glowMesh[0], nullptr);
            EXPECT_EQ(wheel.glowMesh[1], nullptr);
        }
        EXPECT_TRUE(graphics.mFrontWing.IsAttached());
        EXPECT_TRUE(graphics.mRearWing.IsAttached());
        for (const VehPart& part : graphics.mBodyPart)
            EXPECT_TRUE(part.IsAttached() && part.detachable == 1) << "car " << i;
        EXPECT_NE(graphics.mCockpit, nullptr);
        EXPECT_NE(graphics.mSteeringWheel, nullptr);
        EXPECT_EQ(graphics.mHasDataDisplay, 1);
        // The body stands on the ground; the rear wing (by the gen string) is the highest part.
        EXPECT_NEAR(graphics.mBodyBoundsMin.y, 0.12f, 1e-4f);
        EXPECT_NEAR(graphics.mBodyBoundsMax.y, 1.36f, 1e-4f);
        EXPECT_GE(graphics.mBoundsMax.y, 1.45f - 1e-4f);
        EXPECT_LE(graphics.mLowestPoint, graphics.mBodyBoundsMin.y);
        EXPECT_NE(graphics.mHeadlightBeam[0], nullptr);
        EXPECT_GT(graphics.mRainLightPeriod, 0.6f);
    }
    race.Stop();
}

// The cars' bodies are what they meet each other with: two computer cars put side by side
// with their centres 1 m apart, overlapping, touch and are pushed apart, and race on.
TEST(VehGraphicsRaceTest, TwoCarsPutSideBySideTouchAndPart)
{
    test::TempDir dir;
    test::SampleRace race;
    ASSERT_TRUE(race.Start(dir / "game", 3)) << race.Error();
    race.RestartAndGoGreen(1);
    race.Run(4.0);
    // Each wheel of the simpler model's cars is drawn with its set-up's alignment: toe as its
    // steering base, camber as its lean (the detailed model poses the player's wheels itself).
    bool aligned = false;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        if (gDynMan.PSlot(i) == gDynMan.PPlayerOrNull())
            continue;
        const VehGraphics& graphics = gDynMan.PSlot(i)->mVehicle.mGraphics;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            EXPECT_FLOAT_EQ(graphics.mWheel[w].steerBase, graphics.mModel.mToe[w]) << "car " << i;
            EXPECT_FLOAT_EQ(graphics.mWheel[w].spindle.ori.z, graphics.mModel.mCamber[w]) << "car " << i;
            aligned = aligned || graphics.mModel.mToe[w] != 0.0f || graphics.mModel.mCamber[w] != 0.0f;
        }
    }
    EXPECT_TRUE(aligned) << "no car has toe or camber";
    Vehicle& a = gDynMan.PSlot(1)->mVehicle;
    Vehicle& b = gDynMan.PSlot(2)->mVehicle;
    ASSERT_NE(a.mGraphics.mBody.ins, nullptr);
    ASSERT_NE(b.mGraphics.mBody.ins, nullptr);
    const Vector3 side{a.mOrientation(0, 0), a.mOrientation(1, 0), a.mOrientation(2, 0)};
    b.SetPosition(a.mPosition + side * 1.0f, a.mAngles);
    b.SetVelocity(a.mVelocity);
    b.UpdateGraphicsTransform();
    race.Run(0.25);
    const float apart = std::fabs(Vector3::Dot(b.mPosition - a.mPosition, side));
    EXPECT_GT(apart, 1.5f) << "the cars still overlap";
    race.Run(5.0);
    for (const Vehicle* car : {&a, &b})
    {
        EXPECT_GT(car->mOrientation(1, 1), 0.35f) << "a car turned over";
        EXPECT_GT(car->GetSpeed(), 10.0f) << "a car stopped";
    }
    race.Stop();
}

} // namespace
} // namespace qorv
