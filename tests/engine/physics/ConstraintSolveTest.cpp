/*
 * Checks the constraint solver on small models, from a single solve up to ten seconds of stepping.
 * A model is written as text or copied from a fixture, loaded, disturbed by hand, then solved or
 * stepped, and the result is compared with values worked out from the feedback law.
 * SolveConstraints leaves the constraint forces in mRhs, and ApplyConstraintForces must follow it
 * before they show in the bodies' forces and torques. The gains are globals, so tests that depend
 * on them hold a guard that sets them and puts the old ones back.
 */
#include "ModelFiles.h"
#include "engine/physics/ConstraintGains.h"
#include "engine/physics/MultibodySystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{

// The detailed vehicle's gains at 400 steps per second, for the length of a test.
class VehicleGains
{
public:
    // Keeps the old global gains before replacing them. An error e then follows e'' + 640 e' +
    // 102400 e = 0. As 640 = 2 x 320 and 102400 = 320 x 320, this is critical damping: the error
    // dies away without swinging past zero.
    VehicleGains() : mPos(gConstraintPosGain), mVel(gConstraintVelGain)
    {
        gConstraintPosGain = 102400.0;
        gConstraintVelGain = 640.0;
    }
    // A destructor also runs when a failed ASSERT leaves the test early, so the gains do not leak
    // into the next test.
    ~VehicleGains()
    {
        gConstraintPosGain = mPos;
        gConstraintVelGain = mVel;
    }

private:
    double mPos;
    double mVel;
};

// The two bodies that the written models share; constraints are appended as text. The masses 2 and
// 3 return in the expected values below.
const std::string kPair = "[BODY]\nname=a mass=2 inertia=(2,3,4)\n\n"
                          "[BODY]\nname=b mass=3 inertia=(2,3,4)\n\n";

// World position of a joint half's anchor and of a bar half's end.
template <class Half> Vector3d EndOf(const RigidBody& body, const Half& half)
{
    return body.mPos + body.mOri.Transform(half.mOffset);
}

double JointError(const Joint& joint)
{
    return (EndOf(*joint.mPosBody, *joint.mPosHalf) - EndOf(*joint.mNegBody, *joint.mNegHalf)).Length();
}

// How far the distance between the bar's ends is from its rest length, in either direction. The
// rest length is read from the positive half.
double BarError(const Bar& bar)
{
    return std::fabs((EndOf(*bar.mPosBody, *bar.mPosHalf) - EndOf(*bar.mNegBody, *bar.mNegHalf)).Length() -
                     bar.mPosHalf->mRestLength);
}

// Adds to the force instead of setting it, so it can be combined with other forces in one gather
// function.
void AddGravity(MultibodySystem& system)
{
    for (int32_t i = 0; i < system.mNumBodies; ++i)
        system.mBody[i].mForce.y -= 9.81 * system.mBody[i].mMass;
}

} // namespace

// Each case loads a fresh pair of bodies, disturbs it, solves once and checks the unknowns against
// the law. Most cases are built so that nothing needs correcting and each unknown must be exactly
// zero.
TEST(ConstraintSolve, ConstraintForcesFollowTheFeedbackLaw)
{
    VehicleGains gains;
    struct Case
    {
        const char* what;
        std::string constraints;
        std::function<void(MultibodySystem&)> setUp;
        std::function<void(MultibodySystem&)> check;
    };
    // The solver writes its solution over the right-hand side, so after the solve mRhs holds the
    // constraint forces, one per row.
    auto lambdaIsZero = [](MultibodySystem& system)
    {
        for (int32_t k = 0; k < system.mNumUnknowns; ++k)
            EXPECT_EQ(0.0, system.mRhs[k]) << "row " << k;
    };
    const Case cases[] = {
        {"joint at rest", "[JOINT]\nposbody=a negbody=b pos=(0.3,0.1,0)\n", [](MultibodySystem&) {},
         lambdaIsZero},
        {"anchors 1 mm apart at the centres", "[JOINT]\nposbody=a negbody=b\n",
         [](MultibodySystem& system) { system.mBody[1].mPos.x = 0.001; },
         [](MultibodySystem& system)
         {
             // The anchors close at Kp x 0.001 = 102.4 m/s^2: a pulled towards b, b towards a.
             const double* lambda = system.mRhs;
             // Equal and opposite forces accelerate the bodies by lambda / 2 and lambda / 3, and
             // the two add up along the closing line. 102.4 therefore means lambda = 122.88,
             // positive because b was moved to +x of a.
             EXPECT_NEAR(102.4, lambda[0] / 2.0 + lambda[0] / 3.0, 1e-10);
             EXPECT_EQ(0.0, lambda[1]);
             EXPECT_EQ(0.0, lambda[2]);
         }},
        {"disabled joint", "[JOINT]\nposbody=a negbody=b pos=(1,0,0)\n",
         [](MultibodySystem& system)
         {
             // Offset, velocity and force would each make an enabled joint push; the flag has to
             // silence all of them.
             system.mBody[1].mPos = {0.5, 0.2, 0.0};
             system.mBody[0].mVel = {0.0, 3.0, 0.0};
             system.mBody[0].mForce = {0.0, 50.0, 0.0};
             system.mJoint[0].mFlags = CONSTRAINT_DISABLED;
         },
         [&](MultibodySystem& system)
         {
             lambdaIsZero(system);
             // Cleared first so that whatever is found afterwards can only come from the
             // constraint.
             system.ClearForces();
             system.ApplyConstraintForces();
             EXPECT_EQ(Vector3d(), system.mBody[0].mForce);
             EXPECT_EQ(Vector3d(), system.mBody[1].mTorque);
         }},
        {"bar at rest length, ends moving together",
         "[BAR]\nposbody=a negbody=b pos=(0.5,0.25,0) neg=(1.5,-0.5,0)\n",
         [](MultibodySystem& system)
         {
             for (int32_t i = 0; i < 2; ++i)
             {
                 // Equal velocities, and forces in proportion to mass, give both bodies the same
                 // motion, so the bar's length has no reason to change.
                 system.mBody[i].mVel = {1.0, -2.0, 3.0};
                 system.mBody[i].mForce = Vector3d{0.0, -9.81, 0.0} * system.mBody[i].mMass;
             }
         },
         lambdaIsZero},
        {"hinge, both bodies spinning about its axis", "[HINGE]\nposbody=a negbody=b axis=(0,0,1)\n",
         [](MultibodySystem& system)
         {
             // The spins differ by 7 rad/s, but about the hinge's own axis, which it leaves free;
             // its two rows hold the other two directions.
             system.mBody[0].SetAngularVelocity({0.0, 0.0, 5.0});
             system.mBody[1].SetAngularVelocity({0.0, 0.0, -2.0});
         },
         [](MultibodySystem& system)
         {
             EXPECT_NEAR(0.0, system.mRhs[0], 1e-12);
             EXPECT_NEAR(0.0, system.mRhs[1], 1e-12);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        MultibodySystem system;
        ASSERT_EQ(0, test::LoadModelText(system, dir, kPair + c.constraints));
        c.setUp(system);
        ASSERT_EQ(0, system.SolveConstraints());
        c.check(system);
    }
}

TEST(ConstraintSolve, AppliedForcesKeepTheConstraintsTogether)
{
    // After the solve the anchors' relative acceleration obeys the law: a joint 1 mm apart
    // with the bodies moving apart at 0.1 m/s closes at Kp e + Kv e', whatever else pushes.
    VehicleGains gains;
    test::TempDir dir;
    MultibodySystem system;
    ASSERT_EQ(0, test::LoadModelText(system, dir, kPair + "[JOINT]\nposbody=a negbody=b pos=(0,0.5,0)\n"));
    RigidBody& a = system.mBody[0];
    RigidBody& b = system.mBody[1];
    // b's anchor lies 1 mm from a's and recedes at 0.1 m/s, so position and velocity error call
    // for closing in the same direction.
    b.mPos = {0.0, 0.0, 0.001};
    b.mVel = {0.0, 0.0, 0.1};
    // An off-centre push on a alone: it adds a force and a torque of (0.2,0,0) x (0,0,5) =
    // (0,-1,0), which the constraint has to make up for.
    a.AddForceAtPoint({0.2, 0.0, 0.0}, {0.0, 0.0, 5.0});
    ASSERT_EQ(0, system.SolveConstraints());
    // Adds the constraint forces to the push already on the bodies, so the accelerations below
    // come from the total.
    system.ApplyConstraintForces();
    // At rest, a point at offset r accelerates by F / m + (W torque) x r.
    auto acceleration = [](const RigidBody& body, const Vector3d& r)
    { return body.mForce * body.mInvMass + body.mInvInertiaWorld.Transform(body.mTorque).Cross(r); };
    const Vector3d relative = acceleration(a, {0.0, 0.5, 0.0}) - acceleration(b, {0.0, 0.5, 0.0});
    EXPECT_NEAR(0.0, relative.x, 1e-9);
    EXPECT_NEAR(0.0, relative.y, 1e-9);
    // 102.4 + 64 = 166.4 m/s^2 along z, and nothing along x and y, where there is no error.
    EXPECT_NEAR(102400.0 * 0.001 + 640.0 * 0.1, relative.z, 1e-9);
}

TEST(ConstraintSolve, AChainSteppedForTenSecondsStaysTogether)
{
    VehicleGains gains;
    test::TempDir dir;
    MultibodySystem system;
    ASSERT_EQ(0,
              system.LoadPhysicalModel(test::CopyFixtureModel(dir, "chain.SP").c_str(), dir.Path().c_str()));
    ASSERT_EQ(9, system.mNumUnknowns);

    // The first link's top end hangs on a spring at the origin; gravity pulls the rest down.
    auto gather = [](MultibodySystem& s)
    {
        RigidBody& top = s.mBody[0];
        const Vector3d end = top.mPos + top.mOri.Transform({0.0, 0.25, 0.0});
        // The end moves with the body's centre and with its turning, so the spring's damping needs
        // both parts.
        const Vector3d endVel = top.mVel + top.mAngVel.Cross(end - top.mPos);
        top.AddForceAtWorldPoint(end, end * -3000.0 - endVel * 20.0);
        AddGravity(s);
    };
    // The same 400 steps per second that the gains were set for; 4000 such steps make the ten
    // seconds.
    const double h = 1.0 / 400.0;
    double worst = 0.0;
    double swing = 0.0;
    for (int step = 0; step < 4000; ++step)
    {
        // A result below 1 means that the step was too long. The bodies have moved by then, so
        // they are restored first, and two half steps cover the same h.
        if (system.Step(h, gather) < 1.0)
        {
            system.Restore();
            system.Step(h / 2.0, gather);
            system.Step(h / 2.0, gather);
        }
        // Taken after each step, so a gap that opens and closes again still counts against the 0.1
        // mm allowed at the end.
        for (int32_t i = 0; i < system.mNumJoints; ++i)
            worst = std::max(worst, JointError(system.mJoint[i]));
        worst = std::max(worst, BarError(system.mBar[0]));
        swing = std::max(swing, std::fabs(system.mBody[3].mPos.x));
    }
    EXPECT_LT(worst, 1e-4);
    EXPECT_EQ(0, system.GetFailedSteps());
    // It did swing.
    EXPECT_GT(swing, 0.3);
}

// A NaN force is fed in at a chosen point of the step, with and without constraints. Each failed
// step has to leave the bodies where they were, and three failures in a row may write just one
// line to the error file.
TEST(ConstraintSolve, AFailedSolveOrStepPutsTheBodiesBackAndIsReportedOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::string constraints;
        bool nanAtStart;
    };
    const Case cases[] = {
        {"solve at the step start", "[JOINT]\nposbody=a negbody=b pos=(0.5,0,0)\n", true},
        {"solve at the midpoint", "[JOINT]\nposbody=a negbody=b pos=(0.5,0,0)\n", false},
        {"step without constraints", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        MultibodySystem system;
        ASSERT_EQ(0, test::LoadModelText(system, dir, kPair + c.constraints));
        // With this velocity a step that went through would move the body, so an unchanged
        // position proves that it was put back.
        system.mBody[0].mVel = {1.0, 2.0, 3.0};
        system.mBody[1].mVel = {1.0, 2.0, 3.0};
        const Vector3d start = system.mBody[0].mPos;
        int call = 0;
        auto poisoned = [&](MultibodySystem& s)
        {
            AddGravity(s);
            // Calls are numbered from 0 through all steps: nanAtStart poisons the even ones,
            // otherwise the odd ones. A step gathers forces at its start and again at its
            // midpoint, so in the first step call 0 is the start and call 1 the midpoint.
            if ((call++ % 2 == 0) == c.nanAtStart)
                s.mBody[1].mForce.x = nan;
        };
        for (int step = 0; step < 3; ++step)
        {
            // A failed step also returns 1.0, so a caller that halves on less than 1 does not
            // retry it. The failure shows in GetFailedSteps and in the unmoved bodies.
            EXPECT_EQ(1.0, system.Step(0.0025, poisoned));
            EXPECT_EQ(start, system.mBody[0].mPos);
            EXPECT_TRUE(system.mBody[1].IsStateFinite());
        }
        EXPECT_EQ(3, system.GetFailedSteps());
        const std::string errors = test::ModelErrors(dir);
        // One newline is one reported line, although GetFailedSteps has counted all three.
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), '\n')) << errors;

        // Good forces move the bodies again.
        EXPECT_EQ(1.0, system.Step(0.0025, [](MultibodySystem& s) { AddGravity(s); }));
        EXPECT_NE(start, system.mBody[0].mPos);
    }
}

TEST(ConstraintSolve, AnEmptySystemStepsWholeSteps)
{
    // No model is loaded, so there are no bodies or constraints. Integration has to cope with
    // that, and the fraction must be the full 1.0, which asks for no shorter step.
    MultibodySystem system;
    system.StoreAndIntegrate(0.001);
    EXPECT_EQ(1.0, system.GetStepFraction(0.002));
}
