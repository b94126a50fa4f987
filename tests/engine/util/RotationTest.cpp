/*
 * Checks the conversions between Euler angles, matrices, quaternions and rotation vectors against
 * matrices built here from sines and cosines. Angles are taken through each form and back, and the
 * combined matrix must equal the turn about Y times the turn about X times the turn about Z.
 * Separate tests cover the places where the formulas break down: half turns, looking straight up
 * or down, and a sine rounded past one. Quaternions are written in the order w, x, y, z, and they
 * are compared as rotations wherever their sign is free.
 */
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// A new Matrix3 is the identity, so only the four elements that the turn changes are set. Applied
// to a column vector, a positive angle turns Y towards Z.
Matrix3 Rx(float a)
{
    Matrix3 r;
    r(1, 1) = std::cos(a);
    r(1, 2) = -std::sin(a);
    r(2, 1) = std::sin(a);
    r(2, 2) = std::cos(a);
    return r;
}

// The minus sign is below the diagonal here, unlike in the other two, because a positive angle
// turns Z towards X.
Matrix3 Ry(float a)
{
    Matrix3 r;
    r(0, 0) = std::cos(a);
    r(0, 2) = std::sin(a);
    r(2, 0) = -std::sin(a);
    r(2, 2) = std::cos(a);
    return r;
}

// A positive angle turns X towards Y.
Matrix3 Rz(float a)
{
    Matrix3 r;
    r(0, 0) = std::cos(a);
    r(0, 1) = -std::sin(a);
    r(1, 0) = std::sin(a);
    r(1, 1) = std::cos(a);
    return r;
}

// A tolerance of 0 asks for exactly equal elements, which some callers below rely on.
void ExpectNear(const Matrix3& expected, const Matrix3& actual, float tolerance = 2e-6F)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], tolerance) << "element " << i;
}

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 2e-5F)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The same rotation: q and -q both qualify.
void ExpectSameRotation(const Quat& expected, const Quat& actual, float tolerance = 2e-6F)
{
    // A negative dot product means that actual lies nearer to -expected, so its components are
    // negated before they are compared.
    const float sign =
        (expected.w * actual.w + expected.x * actual.x + expected.y * actual.y + expected.z * actual.z) < 0.0F
            ? -1.0F
            : 1.0F;
    EXPECT_NEAR(expected.w, sign * actual.w, tolerance);
    EXPECT_NEAR(expected.x, sign * actual.x, tolerance);
    EXPECT_NEAR(expected.y, sign * actual.y, tolerance);
    EXPECT_NEAR(expected.z, sign * actual.z, tolerance);
}

// Angles with x inside (-pi/2, pi/2) and y, z inside (-pi, pi], away from the ends.
std::vector<Vector3> SampleAngles()
{
    // Five values of x with seven each of y and z make 245 triples. Keeping x within 1.4 of zero
    // stays clear of pi/2, where y and z can no longer be told apart and the way back would not
    // return the same angles.
    const float xs[] = {-1.4F, -0.7F, 0.0F, 0.3F, 1.2F};
    const float yzs[] = {-3.0F, -1.6F, -0.2F, 0.0F, 0.9F, 2.2F, 3.1F};
    std::vector<Vector3> angles;
    for (float x : xs)
        for (float y : yzs)
            for (float z : yzs)
                angles.push_back({x, y, z});
    return angles;
}

} // namespace

TEST(Rotation, EulerMatrixQuaternionAndBackAgree)
{
    for (const Vector3& e : SampleAngles())
    {
        SCOPED_TRACE(testing::Message() << "euler " << e.x << " " << e.y << " " << e.z);
        const Matrix3 m = EulerToMatrix(e);
        // For column vectors the rightmost turn acts first: Z, then X, then Y.
        ExpectNear(Matrix3Multiply(Matrix3Multiply(Ry(e.y), Rx(e.x)), Rz(e.z)), m);
        ExpectNear(e, MatrixToEuler(m), 5e-5F);
        ExpectNear(e, m.MatrixToEuler(), 5e-5F);

        const Quat q = EulerToQuaternion(e);
        ExpectNear(m, QuaternionToMatrix(q));
        ExpectSameRotation(q, MatrixToQuaternion(m));
        ExpectNear(e, QuaternionToEuler(q), 5e-5F);
    }
}

TEST(Rotation, MatrixToQuaternionTakesEachBranch)
{
    struct Case
    {
        const char* title;
        Matrix3 matrix;
        Quat expected;
    };
    // The cosine and sine of 45 degrees, half the angle of a quarter turn.
    const float h = std::sqrt(0.5F);
    const Case cases[] = {
        {"half turn about X", Rx(std::numbers::pi_v<float>), {0, 1, 0, 0}},
        {"half turn about Y", Ry(std::numbers::pi_v<float>), {0, 0, 1, 0}},
        {"half turn about Z", Rz(std::numbers::pi_v<float>), {0, 0, 0, 1}},
        {"quarter turn about Z", Rz(std::numbers::pi_v<float> / 2), {h, 0, 0, h}},
        {"near half turn about the X-Y diagonal",
         QuaternionToMatrix({0.1F, 0.7F, 0.7F, 0.1F}),
         {0.1F, 0.7F, 0.7F, 0.1F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        ExpectSameRotation(c.expected, MatrixToQuaternion(c.matrix));
    }

    // The sine of a float pi is not quite zero, so the cases above need a tolerance. Here the
    // entries are exactly 1, -1 and 0, and the result must be exact as well.
    Matrix3 halfTurnX;
    halfTurnX(1, 1) = -1.0F;
    halfTurnX(2, 2) = -1.0F;
    const Quat q = MatrixToQuaternion(halfTurnX);
    EXPECT_EQ(0.0F, q.w);
    EXPECT_EQ(1.0F, q.x);
    EXPECT_EQ(0.0F, q.y);
    EXPECT_EQ(0.0F, q.z);
}

TEST(Rotation, StraightUpOrDownPutsTheWholeTurnIntoY)
{
    const float halfPi = std::numbers::pi_v<float> / 2;
    // With X at a right angle, Y and Z turn about the same line and only their combination
    // matters: 0.9 - 0.4 = 0.5 looking up, 0.9 + 0.4 = 1.3 looking down. Z is then reported as
    // exactly 0.
    const Vector3 up = MatrixToEuler(EulerToMatrix({halfPi, 0.9F, 0.4F}));
    EXPECT_FLOAT_EQ(halfPi, up.x);
    EXPECT_NEAR(0.5F, up.y, 1e-6F);
    EXPECT_EQ(0.0F, up.z);

    const Vector3 down = MatrixToEuler(EulerToMatrix({-halfPi, 0.9F, 0.4F}));
    EXPECT_FLOAT_EQ(-halfPi, down.x);
    EXPECT_NEAR(1.3F, down.y, 1e-6F);
    EXPECT_EQ(0.0F, down.z);
}

TEST(Rotation, SineRoundedPastOneGivesNoNaN)
{
    for (float sine : {1.0000001F, -1.0000001F, 1.01F})
    {
        Matrix3 m = EulerToMatrix({0.0F, 0.3F, 0.0F});
        // This element holds minus the sine of the X angle, so a value above 1 must give -pi/2. An
        // arcsine taken without limiting its input would give NaN.
        m(1, 2) = sine;
        const Vector3 e = MatrixToEuler(m);
        EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z)) << sine;
        EXPECT_FLOAT_EQ(sine > 0 ? -std::numbers::pi_v<float> / 2 : std::numbers::pi_v<float> / 2, e.x);
        EXPECT_EQ(0.0F, e.z);
    }
}

TEST(Rotation, RotationVectorsAndMatrixRotations)
{
    // No turn has no axis, so the result has to be the zero vector and not a division by a zero
    // length.
    const Vector3 zero = QuaternionToRotationVector(Quat{});
    EXPECT_TRUE(zero.IsZero());

    // 0.8 rad about a unit axis.
    const Vector3 axis{2.0F / 3.0F, -1.0F / 3.0F, 2.0F / 3.0F};
    const float angle = 0.8F;
    const float s = std::sin(angle / 2);
    // A quaternion holds half the angle, so 0.8 rad enters as the cosine and sine of 0.4. The
    // rotation vector is the axis times the full angle.
    const Quat q{std::cos(angle / 2), axis.x * s, axis.y * s, axis.z * s};
    const Vector3 v = QuaternionToRotationVector(q);
    ExpectNear(axis * angle, v, 1e-5F);

    const Matrix3 start = EulerToMatrix({0.2F, -0.4F, 1.1F});
    Matrix3 rotated = start;
    // The turn is multiplied on the right, so it acts about the axes of the matrix itself and not
    // about those of the world. The three single-axis functions below do the same.
    AxisAngleToMatrix(rotated, v);
    ExpectNear(Matrix3Multiply(start, QuaternionToMatrix(q)), rotated, 1e-5F);

    Matrix3 unchanged = start;
    // A zero vector cannot be normalised to an axis; the matrix must stay exactly as it was.
    AxisAngleToMatrix(unchanged, Vector3{});
    ExpectNear(start, unchanged, 0.0F);

    Vector3 euler;
    Matrix3 m = start;
    RotateMatrixAboutX(m, 0.3F, euler);
    ExpectNear(Matrix3Multiply(start, Rx(0.3F)), m);
    // The angles handed back must be exactly those read from the new matrix, so a caller need not
    // convert again.
    ExpectNear(MatrixToEuler(m), euler, 0.0F);
    m = start;
    RotateMatrixAboutY(m, -0.6F, euler);
    ExpectNear(Matrix3Multiply(start, Ry(-0.6F)), m);
    ExpectNear(MatrixToEuler(m), euler, 0.0F);
    m = start;
    RotateMatrixAboutZ(m, 1.3F, euler);
    ExpectNear(Matrix3Multiply(start, Rz(1.3F)), m);
    ExpectNear(MatrixToEuler(m), euler, 0.0F);

    Matrix3 yz;
    // The same product as in EulerToMatrix with the X angle at zero.
    YZAnglesToMatrix(0.7F, -0.25F, yz);
    ExpectNear(Matrix3Multiply(Ry(0.7F), Rz(-0.25F)), yz);
}

TEST(Rotation, SlerpFollowsTheShorterArc)
{
    const Quat q0 = EulerToQuaternion({0.3F, -0.2F, 0.9F});
    const Quat opposite{-q0.w, -q0.x, -q0.y, -q0.z};
    for (float t : {0.0F, 0.25F, 0.5F, 1.0F})
    {
        Quat out;
        // The two inputs are the same rotation with opposite signs. The result must stay on the
        // side of the first one for every t, even at t = 1, where it is q0 and not the second
        // argument as given.
        QuaternionSlerp(out, q0, opposite, t);
        ExpectSameRotation(q0, out, 1e-6F);
        EXPECT_GT(out.w * q0.w + out.x * q0.x + out.y * q0.y + out.z * q0.z, 0.0F) << "q0 itself, not -q0";
    }

    // Halfway from identity to a quarter turn about Z is an eighth turn.
    const Quat identity;
    const Quat quarter = EulerToQuaternion({0.0F, 0.0F, std::numbers::pi_v<float> / 2});
    Quat half;
    QuaternionSlerp(half, identity, quarter, 0.5F);
    ExpectSameRotation(EulerToQuaternion({0.0F, 0.0F, std::numbers::pi_v<float> / 4}), half, 1e-6F);

    Quat end;
    QuaternionSlerp(end, identity, quarter, 1.0F);
    ExpectSameRotation(quarter, end, 1e-6F);

    // Close quaternions blend linearly.
    const Quat near = EulerToQuaternion({0.0F, 0.1F, 0.0F});
    Quat blend;
    QuaternionSlerp(blend, identity, near, 0.5F);
    // The plain average is expected, without normalising. For 0.1 rad, near.w is about 0.99875 and
    // near.y about 0.04998, so the blend has w near 0.99938 and y near 0.02499.
    EXPECT_FLOAT_EQ(0.5F * (1.0F + near.w), blend.w);
    EXPECT_FLOAT_EQ(0.5F * near.y, blend.y);
}
