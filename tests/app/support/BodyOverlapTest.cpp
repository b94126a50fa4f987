// The race soak's measure of two cars' overlap: the player's car, stepped on between the
// computer cars' 40 Hz updates, is measured against a computer car at the time of that car's
// state, not where its own later state left it.
#include "app/support/BodyOverlap.h"

#include "app/render/VehGraphics.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

namespace
{

using namespace qorv;

// The computer cars' last 40 Hz update, simulation seconds: the time of the measure.
constexpr float kStatesAt = 300.0f;
// Nine of the player's car's 400 Hz steps: how far after a frame its state is ahead of the
// computer cars'.
constexpr float kNineSteps = 0.0225f;
constexpr float kSpeed = 25.0f;

// A sample car's body box about its origin (x -0.88 .. 0.88, z -2.05 .. 2.35), its nose
// towards -z, turned by yaw and driving at kSpeed: at place at kStatesAt, its state taken lead
// seconds later.
void Place(Vehicle& car, const Vector3& place, float yaw, float lead)
{
    car.mGraphics.mBodyBoundsMin = {-0.88f, 0.12f, -2.2f};
    car.mGraphics.mBodyBoundsMax = {0.88f, 1.36f, 2.2f};
    car.mGraphics.mModelOffset = {0.0f, -0.305f, 0.15f};
    car.mAngles = {0.0f, yaw, 0.0f};
    car.mOrientation = EulerToMatrix(car.mAngles);
    car.mVelocity = Matrix3Transform(car.mOrientation, Vector3{0.0f, 0.0f, -kSpeed});
    car.mAngularVelocity = {};
    car.mUpdateTime = kStatesAt + lead;
    car.mPosition = place + car.mVelocity * lead;
}

struct OverlapCase
{
    const char* what;
    // The computer car against the player's car at the origin, both at kStatesAt.
    Vector3 place;
    float yaw;
    // How much later the player's car's state was taken.
    float playerLead;
    float overlap;
};

TEST(BodyOverlap, ThePlayersCarIsMeasuredAtTheComputerCarsTime)
{
    const OverlapCase cases[] = {
        {"side by side, 0.1 m apart, both states at one time", {1.86f, 0.0f, 0.0f}, 0.0f, 0.0f, -0.1f},
        // Taken where its later state was, the player's car stood half a metre further on, its
        // front corner 0.26 m into the computer car's tail: such pairs were reported at racing
        // speed with no contact between them.
        {"ahead and beside, its tail 0.1 m clear of the player's nose",
         {1.5f, 0.0f, -4.5f},
         0.0f,
         kNineSteps,
         -0.1f},
        {"behind and beside, its nose 0.2 m past the player's tail",
         {1.5f, 0.0f, 4.2f},
         0.0f,
         kNineSteps,
         0.2f},
        {"across the player's nose, 0.57 m clear", {0.0f, 0.0f, -3.5f}, 1.5707964f, 0.0f, -0.57f},
    };
    for (const OverlapCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Vehicle player;
        Place(player, {}, 0.0f, c.playerLead);
        Vehicle computer;
        Place(computer, c.place, c.yaw, 0.0f);
        EXPECT_NEAR(c.overlap, test::BodyOverlap(player, computer, kStatesAt), 1e-3f);
        EXPECT_NEAR(c.overlap, test::BodyOverlap(computer, player, kStatesAt), 1e-3f);
    }
}

} // namespace
