/*
 * Checks RigidBody's state changes against formulas written out in the tests: setting orientation
 * and spin, adding forces and impulses, and taking a step. A step has two stages:
 * StoreAndIntegrate saves the state and advances by half the step, then GetStepFraction, given new
 * forces, either completes the full step from the saved state or returns a fraction below 1 to ask
 * for a shorter one. Restore goes back to the saved state. Angular momentum is the quantity
 * carried along, and angular velocity follows from it through the world inverse inertia, except in
 * a body spun by its owner.
 */
#include "engine/physics/RigidBody.h"
#include "support/BoxProbe.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

namespace
{

using test::ExpectNear;

// A tilted, spinning, moving body with unequal moments.
void MakeBody(RigidBody& body)
{
    // The orientation must be set before the angular velocity. SetOrientation keeps the momentum
    // and recomputes the velocity, so in the other order the spin would no longer be (4,-2,1.5).
    body.Init("wheel", 12.0, {0.9, 0.5, 0.6});
    body.mPos = {1.0, 0.3, -2.0};
    body.mVel = {3.0, -1.0, 0.5};
    body.SetOrientation({0.2, 0.7, -0.3});
    body.SetAngularVelocity({4.0, -2.0, 1.5});
}

} // namespace

TEST(RigidBody, FreshAndResetBodiesAreEmpty)
{
    RigidBody body;
    MakeBody(body);
    // Offset (1,0,0) and force (0,5,0) give a torque of (0,0,5), so Reset has something to clear.
    body.AddForceAtPoint({1.0, 0.0, 0.0}, {0.0, 5.0, 0.0});
    body.Reset();
    EXPECT_TRUE(body.mName.empty());
    EXPECT_EQ(Matrix3d(), body.mOri);
    EXPECT_EQ(Matrix3d(), body.mInvInertiaWorld);
    EXPECT_EQ(Vector3d(), body.mAngMom);
    EXPECT_EQ(Vector3d(), body.mTorque);
    EXPECT_EQ(0.0, body.mInvMass);
}

TEST(RigidBody, OrientationKeepsMomentumAndInertiaFollowsTheAxes)
{
    RigidBody body;
    MakeBody(body);
    EXPECT_EQ(1.0 / 12.0, body.mInvMass);
    // The world inverse inertia is M diag(1/p, 1/q, 1/r) M^T and maps momentum to velocity.
    Matrix3d diagonal;
    // Elements 0, 4 and 8 are the diagonal of the 3 x 3 matrix.
    diagonal.m[0] = 1.0 / 0.9;
    diagonal.m[4] = 1.0 / 0.5;
    diagonal.m[8] = 1.0 / 0.6;
    ExpectNear(body.mOri * diagonal * body.mOri.Transposed(), body.mInvInertiaWorld);
    ExpectNear({4.0, -2.0, 1.5}, body.mInvInertiaWorld.Transform(body.mAngMom));

    const Vector3d momentum = body.mAngMom;
    // Turning the body changes its world inertia, so with the momentum held the angular velocity
    // has to change.
    body.SetOrientation({-0.5, 0.1, 1.0});
    EXPECT_EQ(momentum, body.mAngMom);
    ExpectNear(body.mInvInertiaWorld.Transform(momentum), body.mAngVel);
}

TEST(RigidBody, ForcesImpulsesAndPointVelocity)
{
    RigidBody body;
    MakeBody(body);
    // The first argument is an offset from the centre in world axes, the second the force. The
    // torques are offset x force: (0,0,2) x (10,0,0) = (0,20,0), then (1,0,0) x (0,4,0) = (0,0,4),
    // and the subtracted (0,1,0) x (0,0,3) = (3,0,0). Together they make (-3,20,4).
    body.AddForceAtPoint({0.0, 0.0, 2.0}, {10.0, 0.0, 0.0});
    body.AddForceAtWorldPoint(body.mPos + Vector3d{1.0, 0.0, 0.0}, {0.0, 4.0, 0.0});
    body.SubtractForceAtPoint({0.0, 1.0, 0.0}, {0.0, 0.0, 3.0});
    ExpectNear({10.0, 4.0, -3.0}, body.mForce);
    ExpectNear({-3.0, 20.0, 4.0}, body.mTorque);

    const Vector3d point = body.mPos + Vector3d{0.2, -0.4, 0.1};
    // Has length 1 (0.36 + 0.64), which the split into normal speed and tangential velocity relies
    // on.
    const Vector3d n{0.0, 0.6, 0.8};
    double speed = 0.0;
    double invMass = 0.0;
    Vector3d tangential;
    body.GetPointVelocity(point, n, speed, invMass, &tangential);
    const Vector3d r = point - body.mPos;
    const Vector3d u = body.mVel + body.mAngVel.Cross(r);
    EXPECT_NEAR(u.Dot(n), speed, 1e-12);
    // The inverse mass felt at the point along n: the body's own 1/m plus the share from the
    // rotation that a push there causes.
    EXPECT_NEAR(body.mInvMass + body.mInvInertiaWorld.Transform(r.Cross(n)).Cross(r).Dot(n), invMass, 1e-12);
    ExpectNear(u - n * speed, tangential);
    EXPECT_NEAR(0.0, tangential.Dot(n), 1e-12);

    const Vector3d momentum = body.mAngMom;
    const Vector3d velocity = body.mVel;
    // The impulse comes first here, and the second vector points from the point of action to the
    // centre, opposite to the offsets above. The momentum gains (0,24,0) x (-1,0,0) = (0,0,24), as
    // for an impulse at offset (1,0,0), and the velocity gains 24 / 12 = 2.
    body.ApplyImpulse({0.0, 24.0, 0.0}, {-1.0, 0.0, 0.0});
    ExpectNear(velocity + Vector3d{0.0, 2.0, 0.0}, body.mVel);
    ExpectNear(momentum + Vector3d{0.0, 0.0, 24.0}, body.mAngMom);
    ExpectNear(body.mInvInertiaWorld.Transform(body.mAngMom), body.mAngVel);
}

TEST(RigidBody, UnchangingForcesGiveTheMidpointStepWithFractionOne)
{
    RigidBody body;
    MakeBody(body);
    const Vector3d force{30.0, -117.72, 6.0};
    const Vector3d torque{0.4, 1.2, -0.7};
    const double h = 1.0 / 400.0;
    const RigidBody& start = body;
    const Vector3d p0 = start.mPos, v0 = start.mVel, l0 = start.mAngMom, w0 = start.mAngVel;
    const Matrix3d o0 = start.mOri;

    body.mForce = force;
    body.mTorque = torque;
    // Takes half the step; the full h goes to GetStepFraction below.
    body.StoreAndIntegrate(h / 2.0);
    // Midpoint: rotation by the start angular velocity, momentum by the start torque.
    Matrix3d oMid = Matrix3d::Rotation(w0 * (h / 2.0)) * o0;
    ExpectNear(oMid, body.mOri, 1e-15);
    const Vector3d wMid = body.mAngVel;
    const Vector3d vMid = body.mVel;
    ExpectNear(v0 + force * (h / 2.0 / 12.0), vMid, 1e-15);

    // The second stage expects forces for the midpoint state. Giving the same ones again means no
    // growth, so the step is not shortened.
    body.mForce = force;
    body.mTorque = torque;
    EXPECT_EQ(1.0, body.GetStepFraction(h));
    // The second stage starts again from the saved position and covers the whole step with the
    // midpoint velocity; it does not continue from the midpoint position.
    ExpectNear(p0 + vMid * h, body.mPos, 1e-15);
    ExpectNear(v0 + force * (h / 12.0), body.mVel, 1e-15);
    ExpectNear(l0 + torque * h, body.mAngMom, 1e-15);
    ExpectNear(Matrix3d::Rotation(wMid * h) * o0, body.mOri, 1e-15);
    ExpectNear(body.mInvInertiaWorld.Transform(body.mAngMom), body.mAngVel, 1e-13);
}

// A body its owner turns and spins after every step (a wheel) moves with its force and takes
// its torque into its momentum, while its orientation, world inverse inertia and angular
// velocity stay as the owner last set them, for the owner to set again.
TEST(RigidBody, AStepLeavesTheTurningOfABodySpunByItsOwnerToTheOwner)
{
    RigidBody body;
    MakeBody(body);
    body.mSpunByOwner = true;
    const Vector3d force{30.0, -117.72, 6.0};
    const Vector3d torque{0.4, 1.2, -0.7};
    const double h = 1.0 / 400.0;
    const Vector3d p0 = body.mPos, v0 = body.mVel, l0 = body.mAngMom, w0 = body.mAngVel;
    const Matrix3d o0 = body.mOri;
    const Matrix3d inverse0 = body.mInvInertiaWorld;

    body.mForce = force;
    body.mTorque = torque;
    body.StoreAndIntegrate(h / 2.0);
    const Vector3d vMid = body.mVel;
    ExpectNear(v0 + force * (h / 2.0 / 12.0), vMid, 1e-15);
    // The momentum still takes up the torque, although the angular velocity no longer follows from
    // it.
    ExpectNear(l0 + torque * (h / 2.0), body.mAngMom, 1e-15);
    EXPECT_EQ(o0, body.mOri);
    EXPECT_EQ(inverse0, body.mInvInertiaWorld);
    EXPECT_EQ(w0, body.mAngVel);

    // The owner turns it between the two halves of the step; the second half keeps that too.
    Matrix3d turned = o0;
    turned.RotateX(0.25);
    body.SetOrientationAndSpin(turned, {1.0, 2.0, 3.0});
    // Taken after the owner's turn, because SetOrientationAndSpin brings the world inverse inertia
    // in line with the new orientation.
    const Matrix3d inverseTurned = body.mInvInertiaWorld;
    EXPECT_EQ(1.0, body.GetStepFraction(h));
    ExpectNear(p0 + vMid * h, body.mPos, 1e-15);
    ExpectNear(v0 + force * (h / 12.0), body.mVel, 1e-15);
    // Measured from the saved momentum, so nothing done between the two stages shows in the
    // result.
    ExpectNear(l0 + torque * h, body.mAngMom, 1e-15);
    EXPECT_EQ(turned, body.mOri);
    EXPECT_EQ(inverseTurned, body.mInvInertiaWorld);
    EXPECT_EQ((Vector3d{1.0, 2.0, 3.0}), body.mAngVel);
}

TEST(RigidBody, AForceOrTorqueThatGrowsTooFastWithinTheStepShortensIt)
{
    struct Case
    {
        const char* what;
        Vector3d startForce, midForce, startTorque, midTorque;
        bool shortened;
        bool spunByOwner = false;
    };
    // Mass 2, smallest moment 0.5: the floors are 256 N and 64 N m.
    const Case cases[] = {
        {"64.5 m/s2 from rest", {}, {129.0, 0.0, 0.0}, {}, {}, true},
        {"63.5 m/s2 from rest", {}, {127.0, 0.0, 0.0}, {}, {}, false},
        {"change of half the start force", {1e6, 0.0, 0.0}, {1.5e6, 0.0, 0.0}, {}, {}, false},
        {"large start force turned round", {1e6, 0.0, 0.0}, {-1e6, 0.0, 0.0}, {}, {}, true},
        {"64.5 rad/s2 x smallest moment", {}, {}, {}, {0.0, 0.0, 32.25}, true},
        {"63.5 rad/s2 x smallest moment", {}, {}, {}, {0.0, 31.75, 0.0}, false},
        // The owner turns the body itself: its torque limits nothing, its force still does.
        {"spun by its owner, torque", {}, {}, {}, {0.0, 0.0, 1e6}, false, true},
        {"spun by its owner, force", {}, {129.0, 0.0, 0.0}, {}, {}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RigidBody body;
        body.Init("box", 2.0, {0.8, 0.5, 0.7});
        body.mSpunByOwner = c.spunByOwner;
        body.mForce = c.startForce;
        body.mTorque = c.startTorque;
        // Saves the start force and torque that the second stage compares with, so they must be
        // set before this call.
        body.StoreAndIntegrate(0.005);
        body.mForce = c.midForce;
        body.mTorque = c.midTorque;
        const double fraction = body.GetStepFraction(0.01);
        if (c.shortened)
        {
            // A shortened case changes either the force or the torque, not both, so the one that
            // differs decides which floor applies.
            const bool force = c.midForce != c.startForce;
            const Vector3d change = force ? c.midForce - c.startForce : c.midTorque - c.startTorque;
            const double floor = force ? c.startForce.Length() + 256.0 : c.startTorque.Length() + 64.0;
            EXPECT_DOUBLE_EQ(0.5 * floor / change.Length(), fraction);
            EXPECT_LT(fraction, 1.0);
        }
        else
        {
            EXPECT_EQ(1.0, fraction);
        }
    }
}

TEST(RigidBody, RestoreGivesBackTheSavedStateExactly)
{
    RigidBody body;
    MakeBody(body);
    body.mForce = {1.0, 2.0, 3.0};
    body.mTorque = {-0.1, 0.2, 0.3};
    const Vector3d p = body.mPos, v = body.mVel, l = body.mAngMom, f = body.mForce, t = body.mTorque;
    const Matrix3d o = body.mOri;
    const Matrix3d inverse = body.mInvInertiaWorld;
    body.StoreAndIntegrate(0.01);
    body.mForce = {500.0, 0.0, 0.0};
    body.mTorque = {0.0, 9.0, 0.0};
    // Completes the step as well, so Restore has to undo both stages and not just the first.
    body.GetStepFraction(0.02);
    body.Restore();
    EXPECT_EQ(p, body.mPos);
    EXPECT_EQ(v, body.mVel);
    EXPECT_EQ(l, body.mAngMom);
    EXPECT_EQ(o, body.mOri);
    EXPECT_EQ(f, body.mForce);
    EXPECT_EQ(t, body.mTorque);
    EXPECT_EQ(inverse, body.mInvInertiaWorld);
    // The angular velocity is rebuilt from the momentum, not saved.
    EXPECT_EQ(inverse.Transform(l), body.mAngVel);
}

TEST(RigidBody, SetInertiaReportsAMomentThatIsNotPositive)
{
    test::BoxProbe probe;
    RigidBody body;
    body.Init("arm", 1.0, {1.0, 1.0, 1.0});
    // The assertion reports the zero moment but does not stop the call: the value is stored all
    // the same.
    body.SetInertia({0.5, 0.0, 2.0});
    EXPECT_EQ(test::AssertBoxText("(inertia.p > 0.0) && (inertia.q > 0.0) && (inertia.r > 0.0)"),
              probe.LastText());
    EXPECT_EQ(0.0, body.mInertia.q);
    // Without clearing, the count below would still include the box from the zero moment.
    probe.Clear();
    body.SetInertia({0.5, 0.25, 2.0});
    EXPECT_EQ(0u, probe.Count());
    EXPECT_EQ(4.0, body.mInvInertia.y);
}
