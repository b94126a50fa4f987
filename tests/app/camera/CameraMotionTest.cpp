#include "app/camera/LocalCam.h"
#include "app/camera/TrackingCam.h"
#include "app/player/PlayerFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

constexpr float kMotionPi = 3.1415927f;

TEST(CameraMotionTest, MovementPathsRunFromTheSecondPointToTheLastButOne)
{
    const Vector3 even[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    const Vector3 repeated[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    const struct
    {
        const Vector3* points;
        int32_t count;
        float asked;
        float x;
        float distance;
    } cases[] = {
        {even, 4, 0.0f, 10.0f, 0.0f},   {even, 4, 10.0f, 20.0f, 10.0f}, {even, 4, 5.0f, 15.0f, 5.0f},
        {even, 4, -1.0f, 10.0f, 0.0f},  {even, 4, 99.0f, 20.0f, 10.0f}, {even, 4, NAN, 10.0f, 0.0f},
        // A repeated point makes a span of no length: it is passed over, never divided by.
        {repeated, 5, 10.0f, 20.0f, 10.0f}, {repeated, 5, 9.999f, 10.0f, 9.999f},
    };
    for (const auto& c : cases)
    {
        MovementPath path;
        ASSERT_EQ(0, path.SetControlPoints(c.points, c.count));
        path.Evaluate(c.asked);
        EXPECT_TRUE(path.IsEvaluated());
        EXPECT_NEAR(c.x, path.GetCurrent().x, 1e-3f) << c.asked;
        EXPECT_TRUE(std::isfinite(path.GetCurrent().x)) << c.asked;
        EXPECT_FLOAT_EQ(c.distance, path.GetDistance()) << c.asked;
    }
    EXPECT_FLOAT_EQ(10.0f, [&] {
        MovementPath path;
        path.SetControlPoints(even, 4);
        return path.GetLength();
    }());

    // The span from P1 to P2 is travelled over the straight distance from P0 to P1.
    const Vector3 uneven[] = {{0, 0, 0}, {1, 0, 0}, {21, 0, 0}, {22, 0, 0}};
    MovementPath path;
    ASSERT_EQ(0, path.SetControlPoints(uneven, 4));
    EXPECT_FLOAT_EQ(1.0f, path.GetLength());
    path.Evaluate(0.5f);
    EXPECT_GT(path.GetCurrent().x, 1.0f);
    EXPECT_LT(path.GetCurrent().x, 21.0f);

    MovementPath empty;
    EXPECT_EQ(1, empty.SetControlPoints(uneven, 3));
    EXPECT_EQ(1, empty.SetControlPoints(nullptr, 4));
    empty.Evaluate(1.0f);
    EXPECT_FALSE(empty.IsEvaluated());
    EXPECT_EQ(nullptr, path.GetControlPoint(4));
    EXPECT_EQ(nullptr, path.GetControlPoint(-1));
}

TEST(CameraMotionTest, AttachedCamerasChaseTheCarAxisByAxis)
{
    const struct
    {
        float world;
        Vector3 rate;
        Vector3 carAngles;
        Vector3 expected; // orbit angles after one update of 0.016 s
    } cases[] = {
        {1.0f, {360, 360, 360}, {0.3f, 1.0f, 0.2f}, {0.3f, 1.0f, 0.2f}},
        {0.5f, {360, 360, 360}, {0.3f, 1.0f, 0.2f}, {0.15f, 1.0f, 0.1f}},
        {0.0f, {360, 360, 360}, {0.3f, 1.0f, 0.2f}, {0.0f, 1.0f, 0.0f}},
        // A heading error of 3 pi / 2 goes the short way, -pi / 2.
        {1.0f, {360, 360, 0}, {0.0f, 1.5f * kMotionPi, 0.4f}, {0.0f, -0.5f * kMotionPi, 0.0f}},
        // A slow rate takes its share of the error.
        {1.0f, {10, 10, 10}, {0.5f, 0.5f, 0.5f}, {0.08f, 0.08f, 0.08f}},
    };
    for (const auto& c : cases)
    {
        gPlrFile.GRAPHIC_world_movement.Set(c.world);
        LocalCam camera;
        camera.SetOrientationRate(&c.rate);
        camera.Update({}, c.carAngles, nullptr, 0.016f, 0.0f);
        EXPECT_NEAR(c.expected.x, camera.mOrbitAngles.x, 1e-5f) << c.world;
        EXPECT_NEAR(c.expected.y, camera.mOrbitAngles.y, 1e-5f) << c.world;
        EXPECT_NEAR(c.expected.z, camera.mOrbitAngles.z, 1e-5f) << c.world;
        EXPECT_NEAR(kMotionPi - c.expected.y, camera.mOrientation.y, 1e-5f);
    }
}

TEST(CameraMotionTest, AResetSnapsAndTheOrbitSitsBehindThePivot)
{
    gPlrFile.GRAPHIC_world_movement.Set(1.0f);
    LocalCam camera;
    const Vector3 slow{0.1f, 0.1f, 0.1f};
    camera.SetOrientationRate(&slow);
    camera.mKeys.radiusLimits[1] = 10.0f;
    camera.SetRadius(5.0f);
    camera.Reset();
    const Vector3 velocity{1, 2, 3};
    camera.Update({100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, &velocity, 0.016f, 0.0f);
    EXPECT_FALSE(camera.mSnapPending);
    // Heading 0, no pitch: the eye is 5 m behind (-z) the car; the position is its negation.
    EXPECT_NEAR(-100.0f, camera.mPosition.x, 1e-4f);
    EXPECT_NEAR(-5.0f, camera.mPosition.z, 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, camera.mVelocity.y);
}

TEST(CameraMotionTest, TrackingCamerasZoomAimAndLag)
{
    // 70 m away with the zoom flag: the field of view closes to half, 0.005 a frame at 0.02 s.
    TrackingCam zooming;
    zooming.mLook.flags1 = TrackingCam::kZoomFlag;
    zooming.mPosition = {0.0f, 0.0f, 0.0f};
    zooming.mZoom = 1.0f;
    zooming.Update({70.0f, 0.0f, 0.0f}, {}, nullptr, 0.0f, 0.02f);
    EXPECT_NEAR(0.995f, zooming.mZoom, 1e-6f);
    for (int i = 0; i < 200; ++i)
        zooming.Update({70.0f, 0.0f, 0.0f}, {}, nullptr, 0.0f, 0.02f);
    EXPECT_FLOAT_EQ(30.0f, zooming.mFov[0]);
    EXPECT_FLOAT_EQ(22.5f, zooming.mFov[1]);

    const struct
    {
        Vector3 car;
        float pitch;
        float heading;
    } aims[] = {
        {{0.0f, 10.0f, 0.0f}, 0.5f * kMotionPi, 0.0f},
        {{0.0f, -10.0f, 0.0f}, -0.5f * kMotionPi, 0.0f},
        {{0.0f, 0.0f, -10.0f}, 0.0f, kMotionPi},
        {{10.0f, 0.0f, 0.0f}, 0.0f, kMotionPi - std::atan2(-1.0f, 0.0f)},
    };
    for (const auto& a : aims)
    {
        TrackingCam aiming;
        aiming.Update(a.car, {}, nullptr, 0.0f, 0.01f);
        EXPECT_NEAR(a.pitch, aiming.mOrientation.x, 1e-5f);
        EXPECT_NEAR(a.heading, aiming.mOrientation.y, 1e-5f);
    }

    // A lag rate of 2 at 0.01 s covers 2 % of the remaining turn.
    TrackingCam lagging;
    lagging.mTracking.trackingRate = 2.0f;
    lagging.mOrientation = {0.0f, kMotionPi, 0.0f};
    lagging.Update({10.0f, 0.0f, -10.0f}, {}, nullptr, 0.0f, 0.01f);
    const float goal = kMotionPi - std::atan2(-10.0f, 10.0f);
    const float heading = lagging.mOrientation.y < 0.0f ? lagging.mOrientation.y + 2.0f * kMotionPi
                                                        : lagging.mOrientation.y;
    EXPECT_NEAR(kMotionPi + 0.02f * (goal - kMotionPi), heading, 1e-4f);
    // The first update after a reset has no lag.
    lagging.Reset();
    lagging.Update({10.0f, 0.0f, -10.0f}, {}, nullptr, 0.0f, 0.01f);
    EXPECT_NEAR(goal - 2 * kMotionPi, lagging.mOrientation.y, 1e-4f);
}

TEST(CameraMotionTest, TrackingCamerasTravelTheirPaths)
{
    const Vector3 points[] = {{0, 0, 0}, {-10, 0, 0}, {-40, 0, 0}, {-50, 0, 0}};
    // From the end nearer the car at twice the car's speed.
    TrackingCam travelling;
    ASSERT_EQ(0, travelling.mPath.SetControlPoints(points, 4));
    travelling.mLook.flags1 = TrackingCam::kPathFromNearEndFlag;
    travelling.mTracking.movementRate = 2.0f;
    travelling.Reset();
    const Vector3 car{40.0f, 0.0f, 0.0f};
    const Vector3 speed{10.0f, 0.0f, 0.0f};
    travelling.Update(car, {}, &speed, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(-40.0f, travelling.mPosition.x);
    EXPECT_FLOAT_EQ(-1.0f, travelling.mPathDirection);
    EXPECT_TRUE(travelling.mVelocity.IsZero());
    // 20 m/s for half a second back along the path: from its end to its start.
    travelling.Update(car, {}, &speed, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(0.0f, travelling.mPath.GetDistance());
    EXPECT_FLOAT_EQ(-10.0f, travelling.mPosition.x);
    EXPECT_FLOAT_EQ(-60.0f, travelling.mVelocity.x);

    // Without the flag and without a rate the camera stands at point 1, whatever its file said.
    TrackingCam standing;
    ASSERT_EQ(0, standing.mPath.SetControlPoints(points, 4));
    standing.mPosition = {5.0f, 5.0f, 5.0f};
    standing.Reset();
    standing.Update(car, {}, &speed, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(-10.0f, standing.mPosition.x);
    EXPECT_FLOAT_EQ(0.0f, standing.mPosition.y);
    standing.Update(car, {}, &speed, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(-10.0f, standing.mPosition.x);
    EXPECT_TRUE(standing.mVelocity.IsZero());
}

} // namespace
} // namespace qorv
