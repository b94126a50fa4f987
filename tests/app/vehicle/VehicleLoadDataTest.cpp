/*
 * Checks the vehicle definition record on its own, with no file loaded and no car built: its
 * default values, how assignment treats its strings, and the torque, anti-sway and aerodynamic
 * figures it works out from its fields. The torque tests mostly start from one three-point curve
 * and go on to speeds outside it and to curves that are too short or out of order. The aerodynamic
 * test fills a single record piece by piece, so its later checks run with the earlier pieces still
 * set. Many outputs start at a nonzero value, so a method that left them untouched would be
 * noticed.
 */
#include "app/vehicle/VehicleLoadData.h"

#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace qorv
{
namespace
{

TEST(VehicleLoadData, DefaultsOfTheRecordAndItsParts)
{
    const VehicleLoadData load;
    EXPECT_STREQ("", load.tireBrandFile.c_str());
    EXPECT_STREQ("", load.physicalModelFile.c_str());
    EXPECT_EQ(-1, load.tireBrandTag);
    EXPECT_EQ(0.0, load.mass); // no default: zero
    EXPECT_EQ(0, load.forwardGears);
    EXPECT_EQ(0.2, load.cgHeight);
    // The single-precision constants, widened.
    EXPECT_EQ(0.4000000059604645, load.aiSpringRate);
    EXPECT_EQ(1.2000000476837158, load.aiDamperSlow);
    EXPECT_EQ(0.22499999403953552, load.aiDownforceZArm);
    EXPECT_EQ(15.707963267948966, load.revLimitLogic);
    EXPECT_EQ(DBL_MAX, load.diffuserLimitBase);
    EXPECT_EQ(DBL_MAX, load.diffuserLimitRake);
    EXPECT_EQ(1.0, load.fwLiftPeakYaw[1]);
    EXPECT_EQ(1.0, load.leftFender.peakYaw[1]);
    EXPECT_FALSE(load.fwPresent);
    EXPECT_TRUE(load.allowNoAntiSway);
    EXPECT_TRUE(load.defaultUndertray);
    EXPECT_EQ(0.1, load.undertray[11][1]);
    EXPECT_EQ(385000.0, load.undertrayParams[0]);
    EXPECT_EQ(0.6, load.engineSound[1]);
    EXPECT_EQ(1.5, load.starterTiming[2]);
    EXPECT_EQ(0.91, load.downshiftAlgorithm[0]);

    const WheelLoadData& wheel = load.wheel[W_RR];
    EXPECT_EQ(-0.1, wheel.pushrodSpindle[1]);
    EXPECT_EQ(0.2, wheel.pushrodBody[1]);
    EXPECT_EQ(773.16, wheel.brakeOptimumTemp);
    EXPECT_EQ(0.00016, wheel.brakeCooling[1]);
    EXPECT_EQ(0.1, wheel.unkeyed[1]);

    const VehicleDamage& damage = load.damage;
    EXPECT_EQ(8000.0f, damage.tireCutDull[0]);
    EXPECT_EQ(0.6f, damage.tireCutSharp[1]);
    EXPECT_EQ(FLT_MAX, damage.wallSkidThresh);
    EXPECT_STREQ("", damage.activateInstance);
    // One body from each group, the wing, the wheels and the other parts, is checked against the
    // same defaults; the last two are high entries of their arrays, so the defaults must reach
    // past the first element.
    for (const DetachedPartPhysics* body : {&damage.frontWingBody, &damage.wheelBody[3], &damage.partBody[7]})
    {
        EXPECT_EQ(10.0f, body->mass);
        EXPECT_EQ(1.0f, body->inertia[2]);
        EXPECT_EQ(2500.0f, body->spring);
        EXPECT_EQ(60.0f, body->damper);
        EXPECT_EQ(0.7f, body->friction);
    }
}

TEST(VehicleLoadData, AssignmentCopiesTheStrings)
{
    VehicleLoadData first;
    first.damageFile.Assign("A.DMG");
    VehicleLoadData second;
    second = first;
    // The source changes only after the assignment. If both records shared one buffer, the second
    // would now read B.DMG.
    first.damageFile.Assign("B.DMG");
    EXPECT_STREQ("A.DMG", second.damageFile.c_str());
}

// Torque points at 100, 200 and 300 rad/s.
VehicleLoadData ThreePointCurve()
{
    VehicleLoadData load;
    // The figures are speed, closed-throttle torque and full-throttle torque. Speeds must rise
    // from point to point, and numEnginePoints must match the points filled in.
    load.engine[0] = {100.0, -20.0, 100.0};
    load.engine[1] = {200.0, -30.0, 200.0};
    load.engine[2] = {300.0, -50.0, 150.0};
    load.numEnginePoints = 3;
    return load;
}

TEST(VehicleLoadData, TorqueCurveInterpolatesAndExtrapolates)
{
    const VehicleLoadData load = ThreePointCurve();
    struct Case
    {
        double rps;
        double brake;
        double throttle;
    };
    // Outside the points the nearest pair's slope goes on unchanged. At 400 the last pair loses 20
    // and 50 per 100 rad/s, giving -50 - 20 = -70 and 150 - 50 = 100.
    const Case cases[] = {
        {150.0, -25.0, 150.0}, // between the first two points
        {200.0, -30.0, 200.0}, // on a point
        {50.0, -15.0, 50.0},   // below the first: the first two points' line
        {400.0, -70.0, 100.0}, // above the last: the last two points' line
        {0.0, -10.0, 0.0},
    };
    for (const Case& c : cases)
    {
        double brake = 1.0;
        double throttle = 1.0;
        load.GetTorque(c.rps, brake, throttle);
        EXPECT_DOUBLE_EQ(c.brake, brake) << c.rps;
        EXPECT_DOUBLE_EQ(c.throttle, throttle) << c.rps;
    }
}

TEST(VehicleLoadData, TorqueBelowTheClosedThrottleValueGivesTheMeanForBoth)
{
    VehicleLoadData load = ThreePointCurve();
    // Far below the first point the extrapolated full-throttle torque drops under the
    // closed-throttle one.
    double brake = 0.0;
    double throttle = 0.0;
    // The first pair's line is followed 200 rad/s below its first point: -20 + 20 = 0 and 100 -
    // 200 = -100. Full throttle would then give less than closed throttle, so both become the
    // mean.
    load.GetTorque(-100.0, brake, throttle);
    // Unmixed: brake 0, throttle -100.
    EXPECT_DOUBLE_EQ(-50.0, brake);
    EXPECT_DOUBLE_EQ(-50.0, throttle);
}

TEST(VehicleLoadData, TorqueOfShortAndBrokenCurves)
{
    VehicleLoadData load;
    double brake = 1.0;
    double throttle = 1.0;
    // A curve without points gives zero torque instead of reading an entry.
    load.GetTorque(500.0, brake, throttle);
    EXPECT_EQ(0.0, brake);
    EXPECT_EQ(0.0, throttle);

    load.engine[0] = {100.0, -20.0, 100.0};
    load.numEnginePoints = 1;
    // With a single point there is no slope, so its torques are returned as they stand, even at
    // 500 rad/s.
    load.GetTorque(500.0, brake, throttle);
    EXPECT_EQ(-20.0, brake);
    EXPECT_EQ(100.0, throttle);

    // Two points at one speed: reported, and no division by zero.
    load.engine[1] = {100.0, -30.0, 200.0};
    load.numEnginePoints = 2;
    test::BoxProbe probe;
    load.GetTorque(150.0, brake, throttle);
    EXPECT_EQ(
        test::AssertBoxText("((engine[ n ].rps - engine[ p ].rps) > 0.0) && \"Engine RPM out-of-order\""),
        probe.LastText());
    EXPECT_FALSE(std::isnan(brake));
    EXPECT_FALSE(std::isnan(throttle));
}

TEST(VehicleLoadData, AntiSwayRates)
{
    VehicleLoadData load;
    load.frontAntiSwayBase = 10.0;
    load.frontAntiSwayRate[0] = 2.0;
    load.frontAntiSwayRate[1] = 2.0;
    load.rearAntiSwayBase = 5.0;
    load.rearAntiSwayRate[0] = 3.0;
    load.rearAntiSwayRate[1] = 1.0;
    EXPECT_EQ(0.0, load.FrontAntiSwayRate(0.0)); // no bar fitted
    // The rate is base + first figure × setting to the power of the second: 10 + 2 × 3² = 28 in
    // front, and 5 + 3 × 2¹ = 11 at the rear.
    EXPECT_EQ(28.0, load.FrontAntiSwayRate(3.0));
    EXPECT_EQ(5.0, load.RearAntiSwayRate(0.0)); // the rear has no zero case
    EXPECT_EQ(11.0, load.RearAntiSwayRate(2.0));

    load.allowNoAntiSway = false;
    // When running without a bar is not allowed, setting 0 goes through the formula like any other
    // and leaves the base of 10.
    EXPECT_EQ(10.0, load.FrontAntiSwayRate(0.0));
    load.springBasedAntiSway = true;
    // With spring-based bars the setting is itself the rate added to the base, 10 + 3 and 5 + 2,
    // and the two rate figures are not used.
    EXPECT_EQ(13.0, load.FrontAntiSwayRate(3.0));
    EXPECT_EQ(7.0, load.RearAntiSwayRate(2.0));
}

TEST(VehicleLoadData, AerodynamicPiecesAndTheirAbsence)
{
    VehicleLoadData load;
    Vector3 coefficients{9.0f, 9.0f, 9.0f};
    float lift = 9.0f;
    load.FrontWingForces(2.0, 0.1, coefficients, lift);
    // A wing that is not present must clear its outputs, not leave the 9s in them.
    EXPECT_TRUE(coefficients.IsZero());
    EXPECT_EQ(0.0f, lift);
    float downforce = 9.0f;
    load.DiffuserDownforce(0.1, downforce);
    EXPECT_EQ(0.0f, downforce);
    float drag = 9.0f;
    load.leftFender.Evaluate(1.0, drag, lift);
    EXPECT_EQ(0.0f, drag);

    load.fwPresent = true;
    load.fwCenter[1] = 0.2;
    load.fwLiftHeight = 10.0;
    load.fwLiftParams[0] = -1.0;
    load.fwLiftParams[2] = -0.5;
    load.fwDragParams[1] = 0.25;
    load.fwAero.right[0] = -3.0;
    load.fwAero.down[1] = -4.0;
    load.FrontWingForces(2.0, 0.1, coefficients, lift);
    EXPECT_NEAR(0.0f, lift, 1e-6f); // (0.1 + 0.2) × 10 - 1 - 0.5 × 4
    // The sideways and downward coefficients come out with their signs turned, -3 to 3 and -4 to
    // 4, while z is the drag, 0.25 × the setting of 2.
    EXPECT_EQ(3.0f, coefficients.x);
    EXPECT_EQ(4.0f, coefficients.y);
    EXPECT_EQ(0.5f, coefficients.z);

    load.rwPresent = true;
    load.rwLiftParams[1] = -2.0;
    load.rwDragParams[0] = 0.5;
    load.RearWingForces(3.0, coefficients, lift);
    // The lift is -2 × the setting of 3; the drag has only its constant term here, so the setting
    // does not change it.
    EXPECT_EQ(-6.0f, lift);
    EXPECT_EQ(0.5f, coefficients.z);

    load.brakeDuctDrag = 0.5;
    load.radiatorLift = 2.0;
    load.bodyDragBase = 0.3;
    load.bodyDragHeightAvg = 1.0;
    load.bodyAero.fore[1] = -0.25;
    load.BodyForces(2.0, 0.5, 0.1, coefficients, lift);
    // The radiator opening gives 2 × 0.5 = 1, and the fore figure of -0.25 is added with its sign
    // kept.
    EXPECT_FLOAT_EQ(0.75f, lift);
    // The drag adds up the base 0.3, the height term 1 × 0.1 and the brake ducts' 0.5 × 2.
    EXPECT_FLOAT_EQ(1.4f, coefficients.z);

    load.diffuserPresent = true;
    load.diffuserBase[0] = 1.0;
    load.diffuserBase[1] = 2.0;
    load.diffuserBase[2] = 4.0;
    load.diffuserFrontHeight = 1.0;
    load.DiffuserDownforce(0.5, downforce);
    EXPECT_EQ(3.5f, downforce);

    load.rightFender.present = true;
    load.rightFender.dragParams[2] = 1.0;
    load.rightFender.liftParams[0] = -0.5;
    load.rightFender.Evaluate(3.0, drag, lift);
    // The third drag figure goes with the square of the setting, 1 × 3² = 9, while the first lift
    // figure is a constant.
    EXPECT_EQ(9.0f, drag);
    EXPECT_EQ(-0.5f, lift);
}

} // namespace
} // namespace qorv
