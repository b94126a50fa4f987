// The player's detailed car struck by a computer car on the simple model: the contacts found by
// the engine's segment tests between their body boxes, answered as a race answers them every
// tick, and the detailed model stepped on flat ground between them.
#include "app/dynamics/HDVehicle.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/CollisionScene.h"
#include "app/support/RaceField.h"
#include "app/support/SlotCarFixture.h"
#include "app/support/TrackSurface.h"
#include "app/vehicle/CollisionContact.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

using namespace qorv;

constexpr double kTick = 1.0 / 40.0;
const Vector3 kHalf{0.9f, 0.6f, 2.2f};
// The height of the computer car's corner points above its centre: its roof and rear wing.
constexpr float kHigh = 0.55f;

class CarContact : public test::SlotCarFixture
{
protected:
    void SetUp() override
    {
        SlotCarFixture::SetUp();
        if (HasFatalFailure())
            return;
        mPlayerIndex = gDynMan.GetPlayerIndex();
        mLocalPlayer = gDynMan.mLocalPlayer;
        gDynMan.SetPlayerSlot(0);
        gDynMan.mLocalPlayer = true;
        test::TrackSurface surface;
        surface.AddGrid(-20.0f, -120.0f, 20.0f, 20.0f, 10, 35, [](float, float) { return 0.0f; });
        surface.Build();
        HDVehicle& hd = gHDVehicle;
        ASSERT_EQ(0, hd.Setup(mSlot));
        const HDWheel& fl = hd.mWheel[W_FL];
        const double lift[3] = {0.0, -(fl.mWheel->mPos.y - fl.mRadius), 0.0};
        hd.Translate(lift);
        hd.mSimTime = 0.0;
        mScene.Build();
        for (auto& body : mBodies)
            body = std::make_unique<zelkInstance>("CARBODY", ZELK_INSTANCE_MOVEABLE);
    }
    void TearDown() override
    {
        for (int32_t id : {0, 1})
        {
            Vehicle& car = gSlots[id].mVehicle;
            gCollisionMan.RemoveVehicle(car);
            car.mGraphics = VehGraphics{};
            car.mGraphics.SetOwner(&gSlots[id]);
            car.SetControl(CONTROL_NONE, false);
        }
        gNumContacts = 0;
        gDynMan.SetPlayerSlot(mPlayerIndex);
        gDynMan.mLocalPlayer = mLocalPlayer;
        SlotCarFixture::TearDown();
    }

    // A car's body as the contacts see it: a box 1.8 m wide, 1.2 m high and 4.4 m long about
    // centre (car axes), its four corner points at the box's corners at height points above the
    // centre, its other points and its marker at the origin.
    void SetUpBody(int32_t id, const Vector3& centre, float points)
    {
        Vehicle& car = gSlots[id].mVehicle;
        zelkInstance* body = mBodies[id].get();
        body->AddMesh(test::BoxMesh(centre, kHalf));
        car.mGraphics.mBody.ins = body;
        car.mGraphics.mModelOffset = {};
        car.mGraphics.mBodyBoundsMin = centre - kHalf;
        car.mGraphics.mBodyBoundsMax = centre + kHalf;
        // The simple model's figures the contacts take for either car.
        car.mMass = 1100.0f;
        car.mInvMass = 1.0f / car.mMass;
        car.mInvInertia[0] = 1.0f / 1500.0f;
        car.mInvInertia[1] = 1.0f / 1800.0f;
        car.mInvInertia[2] = 1.0f / 500.0f;
        for (int32_t w = 0; w < W_MAX; ++w)
        {
            const float x = w % 2 == 0 ? kHalf.x : -kHalf.x;
            const float z = w < 2 ? -kHalf.z : kHalf.z;
            car.mSourcePoint[w] = centre + Vector3{x, points, z};
        }
        for (int32_t i = W_MAX; i < kNumSourcePoints; ++i)
            car.mSourcePoint[i] = {};
        car.mMarkerLocal = {};
        car.mMarkerWorld = car.mPosition;
        car.mCollisionRadius = car.mSourcePoint[0].Length();
        car.mBodyRadius = car.mCollisionRadius + 0.1f;
        car.mSlot->mSlotFlags = (car.mSlot->mSlotFlags | SLOTFLAG_COLLISIONS) & ~SLOTFLAG_MOVING;
        car.UpdateGraphicsTransform();
        gCollisionMan.AddVehicle(car);
    }

    test::RaceField mField{2};
    test::CollisionScene mScene;
    std::unique_ptr<zelkInstance> mBodies[2];
    int32_t mPlayerIndex = 0;
    bool mLocalPlayer = true;
};

// Racing at 30 m/s, the player's detailed car is struck on its side by a computer car closing
// at 7 m/s, whose front corner meets it at its roof, 0.55 m above its centre of mass. Pushed
// there, the detailed model rolled the car at 1 rad/s from this one touch of 2,500 N s, and
// harder hits in a race (6,700 N s, then one at the rear wing) turned it over. Now the push
// moves it aside and would turn it about its up axis, but never rolls it.
TEST_F(CarContact, TheDetailedCarStruckHighOnItsSideStaysOnItsWheels)
{
    HDVehicle& hd = gHDVehicle;
    const double velocity[3] = {0.0, 0.0, -30.0};
    hd.TakeOverMotion(velocity);
    Vehicle& player = mSlot.mVehicle;
    player.SetControl(CONTROL_PLAYER, false);
    hd.Step(kTick);
    player.SyncFromDetailedModel();
    // The player's box about its chassis' centre of mass.
    const Vector3 centre = WorldToLocal(player.mOrientation, player.mPosition, ToVector(hd.mBody->mPos));
    SetUpBody(0, centre, 0.0f);
    // The computer car beside it, turned 15 degrees towards it: its front corner nearest the
    // player's car 5 cm inside the player's side at its middle, the player's own corners clear
    // of it.
    Vehicle& other = gSlots[1].mVehicle;
    other.SetControl(CONTROL_AI, false);
    const Vector3 angles{0.0f, 0.2618f, 0.0f};
    other.SetPosition({}, angles);
    const Vector3 corner{-kHalf.x, kHigh, -kHalf.z};
    const Vector3 target = ToVector(hd.mBody->mPos) + Vector3{kHalf.x - 0.05f, kHigh, 0.0f};
    other.SetPosition(target - Matrix3Transform(other.mOrientation, corner), angles);
    other.mVelocity = {-7.0f, 0.0f, -30.0f};
    other.mLocalVelocity = Matrix3TransposeTransform(other.mOrientation, other.mVelocity);
    other.mAngularVelocity = {};
    SetUpBody(1, {}, kHigh);
    gCollisionMan.StepObjects(1.0f);

    double worstRoll = 0.0;
    double worstLean = 0.0;
    float highest = -1.0f;
    for (double t = 2.0 * kTick; t < 2.0; t += kTick)
    {
        // The contacts as a race tick answers them, then the detailed model's step.
        hd.ClearExternalForces();
        gCollisionMan.StepObjects(static_cast<float>(kTick));
        player.UpdateCollisions();
        other.UpdateCollisions();
        for (int32_t i = 0; i < gNumContacts; ++i)
            if (gContacts[i].impulse != 0.0f)
                highest = std::max(highest, gContacts[i].point.y - static_cast<float>(hd.mBody->mPos.y));
        hd.Step(t);
        player.SyncFromDetailedModel();
        player.UpdateGraphicsTransform();
        // The computer car holds its line: only the contacts change its motion.
        other.mPosition = other.mPosition + other.mVelocity * static_cast<float>(kTick);
        other.UpdateGraphicsTransform();
        const Vector3d forward = hd.mBody->mOri.Column(2);
        worstRoll = std::max(worstRoll, std::fabs(hd.mBody->mAngVel.Dot(forward)));
        worstLean = std::max(worstLean, std::acos(std::clamp(hd.mBody->mOri(1, 1), -1.0, 1.0)));
    }
    // Struck high, and pushed aside away from the computer car.
    ASSERT_GT(highest, 0.5f);
    EXPECT_LT(hd.mBody->mPos.x, -0.3);
    EXPECT_LT(worstRoll, 0.4) << "rad/s";
    EXPECT_LT(worstLean * 57.29578, 1.0) << "degrees";
}

} // namespace
