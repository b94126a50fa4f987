/*
 * Checks the rotation arithmetic of Matrix3d and Vector3d against answers worked out another way.
 * The matrix tests take their expected values from AxisRotation, a turn about one coordinate axis
 * written out with the library's sine and cosine, or from matrix products, whose order tells world
 * turns from body turns. The vector tests use hand-worked results and the properties a basis must
 * have. Exact comparisons stand where no rounding is accepted, as for a zero turn; elsewhere a
 * small tolerance is given.
 */
#include "engine/physics/Matrix3d.h"
#include "engine/physics/Vector3d.h"
#include "support/BoxProbe.h"
#include "support/ExpectNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

using test::ExpectNear;

// The two axes after the given one, taken cyclically, span the plane of the turn, so one sign
// pattern serves all three: axis 1 gives i = 2, j = 0 and puts -sin(a) at (2, 0). The entry at
// (axis, axis) is not written and relies on a default Matrix3d being the identity.
Matrix3d AxisRotation(int axis, double a)
{
    Matrix3d r;
    const int i = (axis + 1) % 3;
    const int j = (axis + 2) % 3;
    r(i, i) = std::cos(a);
    r(i, j) = -std::sin(a);
    r(j, i) = std::sin(a);
    r(j, j) = std::cos(a);
    return r;
}

} // namespace

TEST(Matrix3d, FromEulerIsYawThenPitchThenRollAndToEulerInvertsIt)
{
    const Vector3d cases[] = {
        {0.0, 0.0, 0.0},    {0.3, -1.2, 2.5},         {-1.5, 3.0, -3.1},
        {1.5707, std::numbers::pi, 0.0}, {-0.7, -std::numbers::pi + 1e-9, std::numbers::pi}, {1e-12, 0.5, -1e-12},
    };
    for (const Vector3d& angles : cases)
    {
        SCOPED_TRACE(testing::Message() << angles.x << ", " << angles.y << ", " << angles.z);
        const Matrix3d m = Matrix3d::FromEuler(angles);
        // The rightmost factor acts first on a vector: roll about z, then pitch about x, then yaw
        // about y.
        ExpectNear(AxisRotation(1, angles.y) * AxisRotation(0, angles.x) * AxisRotation(2, angles.z), m);
        Vector3d back;
        m.ToEuler(back);
        // At a pitch of 1.5707 the cosine is only about 0.0001, so a rounding error in the sine
        // grows some ten thousand times in the angle.
        ExpectNear(angles, back, 1e-9);
    }
    EXPECT_EQ(Matrix3d(), Matrix3d::FromEuler({}));
}

TEST(Matrix3d, ToEulerAtTheVerticalPutsTheWholeTurnIntoY)
{
    // Pitch of exactly +-90 degrees: m5 = -+1. Drift past 1 must not give NaN.
    for (const double m5 : {-1.0, 1.0, -1.0000000000000004, 1.0000000000000004})
    {
        Matrix3d m = Matrix3d::FromEuler({m5 < 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0, 0.4, 0.0});
        m.m[5] = m5;
        Vector3d angles;
        m.ToEuler(angles);
        EXPECT_EQ(m5 < 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0, angles.x) << m5;
        EXPECT_EQ(0.0, angles.z) << m5;
        // With roll 0 and yaw 0.4, m[0] is cos(0.4) and m[6] is -sin(0.4), so y comes to 0.4. At
        // the vertical, yaw and roll turn about the same line and only their combination can be
        // recovered.
        EXPECT_NEAR(std::atan2(-m.m[6], m.m[0]), angles.y, 1e-15) << m5;
    }
}

TEST(Matrix3d, RotationsTurnAboutWorldOrBodyAxesAndAZeroVectorChangesNothing)
{
    const Matrix3d start = Matrix3d::FromEuler({0.2, -0.9, 0.4});
    const Vector3d w{0.3, -0.2, 0.5};

    Matrix3d world = start;
    world.RotateByWorldVector(w);
    // A factor on the left turns about the world's axes, one on the right about the body's own.
    ExpectNear(Matrix3d::Rotation(w) * start, world);

    Matrix3d body = start;
    Vector3d angles;
    body.RotateByVector(w, &angles);
    ExpectNear(start * Matrix3d::Rotation(w), body);
    ExpectNear(body, Matrix3d::FromEuler(angles), 1e-13);

    Matrix3d pitched = start;
    pitched.RotateX(0.7);
    ExpectNear(start * AxisRotation(0, 0.7), pitched);

    // R(w) turns the x axis by 90 degrees about z onto y.
    ExpectNear({0.0, 1.0, 0.0}, Matrix3d::Rotation({0.0, 0.0, std::numbers::pi / 2.0}).Transform({1.0, 0.0, 0.0}), 1e-15);

    // A zero vector has no direction to normalise, and -0.0 compares equal to 0.0; the result must
    // equal the start, not just lie near it.
    for (const Vector3d& zero : {Vector3d{}, Vector3d{-0.0, 0.0, -0.0}})
    {
        Matrix3d a = start;
        Matrix3d b = start;
        a.RotateByWorldVector(zero);
        b.RotateByVector(zero);
        EXPECT_EQ(start, a);
        EXPECT_EQ(start, b);
    }
}

// A step's small turns take their sine and cosine from series: about every axis, on both
// sides of where the series hands over to the library, the rotation stays the exact one to
// the last bits.
TEST(Matrix3d, SmallTurnsMatchTheLibrarysSineAndCosine)
{
    for (double a : {1e-9, -1e-4, 0.003, -0.06, 0.1249, 0.1251, -0.5})
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            Vector3d w;
            (axis == 0 ? w.x : axis == 1 ? w.y : w.z) = a;
            ExpectNear(AxisRotation(axis, a), Matrix3d::Rotation(w), 4e-16);
        }
    }
}

TEST(Vector3d, RotationBetweenDirections)
{
    struct Case
    {
        Vector3d a, b, expected;
    };
    const Case cases[] = {
        {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, std::numbers::pi / 2.0}},
        {{0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}},
        // a.b rounds above 1 while a x b is not zero: the angle is 0, not NaN.
        {{1.0 + 1e-12, 1e-9, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
        {{0.0, 1.0, 0.0}, {0.0, std::cos(0.25), std::sin(0.25)}, {0.25, 0.0, 0.0}},
    };
    for (const Case& c : cases)
    {
        // Filled with 9 so that a result left unwritten, say for parallel directions, shows up.
        Vector3d out{9.0, 9.0, 9.0};
        Vector3d::RotationBetween(c.a, c.b, out);
        ExpectNear(c.expected, out, 1e-15);
    }
}

TEST(Vector3d, MakeBasisTakesTheYHelperFromSevenTenthsOfX)
{
    struct Case
    {
        Vector3d direction;
        bool yHelper;
    };
    const double s69 = std::sqrt(1.0 - 0.69 * 0.69);
    const double s71 = std::sqrt(1.0 - 0.71 * 0.71);
    // sqrt(0.51) makes (0.7, y, 0) of length 1 in doubles, so the axis keeps x = 0.7 exactly.
    const double s70 = std::sqrt(0.51);
    // With the helper changing at |x| = 0.7, the cross product before normalising is never shorter
    // than about 0.7, so u stays well defined for every direction.
    const Case cases[] = {
        {{0.0, 0.0, 2.0}, false},  {{0.69, s69, 0.0}, false}, {{-0.69, 0.0, s69}, false},
        {{0.7, s70, 0.0}, true},   {{-0.7, 0.0, s70}, true},  {{0.71, 0.0, s71}, true},
        {{-0.71, s71, 0.0}, true}, {{5.0, 0.0, 0.0}, true},   {{0.0, -3.0, 0.0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y << ", " << c.direction.z);
        Vector3d axis, u, v;
        MakeBasis(c.direction, axis, u, v);
        // The boundary is tested only if normalising leaves x at exactly 0.7; one bit less would
        // pick the other helper.
        if (std::fabs(c.direction.x) == 0.7)
        {
            ASSERT_EQ(0.7, std::fabs(axis.x));
        }
        // u = axis x helper is perpendicular to the helper.
        EXPECT_EQ(0.0, c.yHelper ? u.y : u.x);
        EXPECT_NEAR(1.0, axis.Length(), 1e-15);
        EXPECT_NEAR(1.0, u.Length(), 1e-15);
        EXPECT_NEAR(1.0, v.Length(), 1e-15);
        EXPECT_NEAR(0.0, axis.Dot(u), 1e-15);
        EXPECT_NEAR(0.0, axis.Dot(v), 1e-15);
        EXPECT_NEAR(0.0, u.Dot(v), 1e-15);
        ExpectNear(axis, u.Cross(v), 1e-15);
    }
}

TEST(Vector3d, NormalizingZeroIsReported)
{
    test::BoxProbe probe;
    Vector3d v;
    // The assertion reports but does not stop the call, so the division by a zero length still
    // happens and leaves NaN.
    v.Normalize();
    EXPECT_EQ(test::AssertBoxText("len2 > 0.0F"), probe.LastText());
    EXPECT_TRUE(std::isnan(v.x));
}
