/*
 * Checks the camera records as plain objects: a test writes fields or calls setters, runs one
 * operation and reads the stored result back. The cases cover limits, angle wrapping, what a copy
 * takes over or leaves alone, what a reset restores, and how null arguments are handled. No scene
 * is set up here. The tracking reset does touch global state, since it seeds the presentation's
 * random table and compares that table's index, and the game table's, before and after.
 */
#include "app/camera/CameraAngles.h"
#include "app/camera/LocalCam.h"
#include "app/camera/TrackingCam.h"
#include "app/render/Presentation.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

TEST(CameraRecordsTest, TheOrbitRadiusStaysWithinItsLimits)
{
    const struct
    {
        // The limits win over the request: 12 in 0..10 is stored as 10, 1 with a low limit of 3.5
        // as 3.5, and with both limits 0 the radius can only be 0.
        float low, high, asked, stored;
    } cases[] = {{0, 10, 5, 5}, {0, 10, 12, 10}, {0, 10, -1, 0}, {0, 0, 7, 0}, {3.5f, 10, 1, 3.5f}};
    for (const auto& c : cases)
    {
        LocalCam camera;
        camera.mKeys.radiusLimits[0] = c.low;
        camera.mKeys.radiusLimits[1] = c.high;
        camera.SetRadius(c.asked);
        EXPECT_FLOAT_EQ(c.stored, camera.mKeys.radius) << c.asked << " in " << c.low << ".." << c.high;
    }
}

TEST(CameraRecordsTest, NudgesStepByTheirFactorAndWrapThroughAFullTurn)
{
    enum Axis
    {
        PITCH,
        YAW,
        ROLL,
        RADIUS
    };
    const struct
    {
        Axis axis;
        bool positive;
        int32_t fast;
        // The step is amount times a factor chosen by axis and speed. The rows fix yaw at 0.2 slow
        // and 2 fast, pitch at 0.5 slow, roll at 0.2 and 2, and radius at 0.4 and 6, so a fast
        // radius nudge from 5 asks for 11 or -1.
        float amount;
        float start;
        float expected;
    } cases[] = {
        {YAW, true, 0, 1.0f, 0.0f, 0.2f},
        {YAW, false, 1, 1.0f, 0.0f, -2.0f},
        {PITCH, true, 0, 1.0f, 6.2f, std::fmod(6.7f, 6.2831855f)},
        {PITCH, false, 0, 1.0f, -6.2f, -std::fmod(6.7f, 6.2831855f)},
        {ROLL, true, 0, 0.5f, 0.0f, 0.1f},
        {ROLL, true, 1, 0.5f, 0.0f, 1.0f},
        {RADIUS, true, 0, 1.0f, 5.0f, 5.4f},
        {RADIUS, true, 1, 1.0f, 5.0f, 10.0f}, // 11 held to the limit
        {RADIUS, false, 1, 1.0f, 5.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        LocalCam camera;
        // Just the upper limit is set. The last row relies on the default lower limit to stop 5 -
        // 6 = -1 at 0.
        camera.mKeys.radiusLimits[1] = 10.0f;
        camera.mKeys.radius = c.start;
        camera.mKeys.orientationOffset[c.axis == PITCH ? 0 : (c.axis == YAW ? 1 : 2)] = c.start;
        // A nudge has to move the orientation offset and the orbit angle together, so both start
        // from the same value and are checked against the same result.
        camera.mOrbitAngles = {c.start, c.start, c.start};
        switch (c.axis)
        {
        case PITCH:
            camera.NudgePitch(c.positive, c.fast, c.amount);
            EXPECT_NEAR(c.expected, camera.mKeys.orientationOffset[0], 1e-5f);
            EXPECT_NEAR(c.expected, camera.mOrbitAngles.x, 1e-5f);
            break;
        case YAW:
            camera.NudgeYaw(c.positive, c.fast, c.amount);
            EXPECT_NEAR(c.expected, camera.mKeys.orientationOffset[1], 1e-5f);
            EXPECT_NEAR(c.expected, camera.mOrbitAngles.y, 1e-5f);
            break;
        case ROLL:
            camera.NudgeRoll(c.positive, c.fast, c.amount);
            EXPECT_NEAR(c.expected, camera.mKeys.orientationOffset[2], 1e-5f);
            EXPECT_NEAR(c.expected, camera.mOrbitAngles.z, 1e-5f);
            break;
        case RADIUS:
            camera.NudgeRadius(c.positive, c.fast, c.amount);
            EXPECT_NEAR(c.expected, camera.mKeys.radius, 1e-5f);
            break;
        }
    }
    // The wrap again with a written-out number, independent of fmod: 6.2 + 0.5 = 6.7, less one
    // turn of 6.2831855, leaves about 0.417.
    LocalCam wrapped;
    wrapped.mKeys.orientationOffset[0] = 6.2f;
    wrapped.NudgePitch(true, 0, 1.0f);
    EXPECT_NEAR(0.417f, wrapped.mKeys.orientationOffset[0], 1e-3f);
}

TEST(CameraRecordsTest, CopiesKeepWhatBelongsToTheDestination)
{
    // A static copy looks the way the source was defined, not the way it looked last.
    StaticCam source;
    const Vector3 base{0.1f, 0.2f, 0.3f};
    source.SetBaseOrientation(&base);
    source.mOrientation = {1.0f, 2.0f, 3.0f};
    // The radius is written straight into the keys, so no setter has squared it; the copy must
    // work out 30 x 30 = 900 itself.
    source.mKeys.activationRadius = 30.0f;
    StaticCam copy;
    copy.CopyFrom(source);
    EXPECT_FLOAT_EQ(0.2f, copy.mOrientation.y);
    EXPECT_FLOAT_EQ(900.0f, copy.mActivationRadiusSq);

    // A tracking copy keeps its own path when the source has no usable one, and its own
    // direction, zoom and first-update flag.
    const Vector3 points[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}};
    TrackingCam destination;
    ASSERT_EQ(0, destination.mPath.SetControlPoints(points, 4));
    destination.mPathDirection = -1.0f;
    destination.mZoom = 0.5f;
    TrackingCam shortPath;
    // Three points are refused with 1 where four gave 0, which leaves this camera without a usable
    // path. Its tracking rate must still reach the destination.
    EXPECT_EQ(1, shortPath.mPath.SetControlPoints(points, 3));
    shortPath.mTracking.trackingRate = 2.0f;
    destination.CopyFrom(shortPath);
    EXPECT_EQ(4, destination.mPath.GetCount());
    EXPECT_FLOAT_EQ(2.0f, destination.mTracking.trackingRate);
    EXPECT_FLOAT_EQ(-1.0f, destination.mPathDirection);
    EXPECT_FLOAT_EQ(0.5f, destination.mZoom);

    // A local copy keeps its own pending snap.
    LocalCam snapping;
    snapping.Reset();
    LocalCam plain;
    plain.mKeys.radius = 4.0f;
    snapping.CopyFrom(plain);
    EXPECT_TRUE(snapping.mSnapPending);
    EXPECT_FLOAT_EQ(4.0f, snapping.mKeys.radius);
}

TEST(CameraRecordsTest, ActivationDistanceAddsTheViewConventionCentre)
{
    StaticCam camera;
    const Vector3 centre{-10.0f, 0.0f, 0.0f};
    camera.SetActivationLocation(&centre);
    // The centre is stored with its sign reversed, so the distance comes from a sum: 10 + -10 = 0
    // at the first point, and -10 + -10 = -20, squared 400, at the second.
    EXPECT_FLOAT_EQ(0.0f, camera.ActivationDistanceSq({10.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(400.0f, camera.ActivationDistanceSq({-10.0f, 0.0f, 0.0f}));
}

TEST(CameraRecordsTest, ATrackingResetStartsAfreshAndDrawsFromThePresentationTable)
{
    gPresentationTable.Init(7u);
    const int32_t index = gPresentationTable.Index();
    // Reads ahead the value that Reset is going to draw, so the expected return value (true below
    // 0.8) is known without drawing it here.
    const float draw = gPresentationTable.UniformAt(index);
    const int32_t gameIndex = gRandomTable.Index();

    TrackingCam camera;
    const Vector3 base{0.0f, 1.0f, 0.0f};
    camera.SetBaseOrientation(&base);
    camera.mOrientation = {3, 3, 3};
    camera.mVelocity = {1, 1, 1};
    camera.mPathDirection = -1.0f;
    EXPECT_EQ(draw < 0.8f, camera.Reset());
    EXPECT_EQ(index + 1, gPresentationTable.Index());
    // The game's own table must not move, or a camera reset would change the numbers the
    // simulation draws next.
    EXPECT_EQ(gameIndex, gRandomTable.Index());
    EXPECT_FLOAT_EQ(1.0f, camera.mOrientation.y);
    EXPECT_TRUE(camera.mVelocity.IsZero());
    EXPECT_FLOAT_EQ(1.0f, camera.mPathDirection);
    EXPECT_TRUE(camera.mFirstUpdate);
}

TEST(CameraRecordsTest, MissingVectorsAreReportedAndChangeNothing)
{
    test::BoxProbe probe;
    LocalCam local;
    local.mKeys.orientationRate[0] = 5.0f;
    local.SetOrientationRate(nullptr);
    local.SetPositionOffset(nullptr);
    local.SetOrientationOffset(nullptr);
    local.SetOrbitAngles(nullptr);
    StaticCam fixed;
    fixed.SetActivationLocation(nullptr);
    fixed.SetBaseOrientation(nullptr);
    float angle = 4.0f;
    ConstrainAngleBetweenPiAndNegPi(nullptr);
    ConstrainAngleToMinAngularDist(nullptr);
    CalculateLag(nullptr, nullptr, nullptr, 0.1f, 1.0f);
    // Nine null calls, nine reports: four setters on the local camera, two on the static one and
    // three free functions.
    EXPECT_EQ(9u, probe.Count());
    EXPECT_FLOAT_EQ(5.0f, local.mKeys.orientationRate[0]);
    EXPECT_FLOAT_EQ(25.0f, fixed.mKeys.activationRadius);
    ConstrainAngleBetweenPiAndNegPi(&angle);
    EXPECT_NEAR(4.0f - 6.2831855f, angle, 1e-6f);

    // Absent outputs are no fault.
    float first = 0.0f;
    local.GetFov(&first, nullptr);
    local.GetClipPlanes(nullptr, nullptr);
    // Unlike the four setters above, SetVelocity takes null without a report, so the count stays
    // at nine.
    local.SetVelocity(nullptr);
    EXPECT_FLOAT_EQ(60.0f, first);
    EXPECT_EQ(9u, probe.Count());
}

} // namespace
} // namespace qorv
