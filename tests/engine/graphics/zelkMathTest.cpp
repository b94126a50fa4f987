/*
 * Checks the math functions and the transform class against hand-worked results, textbook formulas
 * or a second way to build the same matrix. Points are row vectors here: the upper three rows of a
 * matrix hold the rotation and row 3 the translation. Results that pass through rounding are
 * compared with a tolerance, while results that must come from the same arithmetic are compared
 * exactly. The later tests follow the angles a transform keeps beside its matrix, and compare
 * bytes where even the sign of a zero counts.
 */
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkTransform.h"
#include "engine/util/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

namespace
{

// Uses non-fatal expectations, so one run reports each differing element with its row and column.
// A tolerance of 0 demands equal values but still lets -0 pass for +0, which is why the tests that
// care about bits use memcmp instead.
void ExpectNear(const zelkMatrix& a, const zelkMatrix& b, float tolerance, const char* what)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " (" << r << ", " << c << ")";
    }
}

// Angles are passed as pitch, yaw, roll in radians, about x, y and z. Each case turns one axis
// onto another, which fixes the sign of that rotation. The second case also shows the order: (0,
// 0, 1) is turned to (1, 0, 0) first and then moved by (5, 6, 7) to (6, 6, 7).
TEST(zelkMath, OrientationAndPositionCases)
{
    struct Case
    {
        float angles[3];
        float position[3];
        Vector3 point;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, std::numbers::pi_v<float> / 2, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, // yaw a quarter turn
        {{0, std::numbers::pi_v<float> / 2, 0}, {5, 6, 7}, {0, 0, 1}, {6, 6, 7}}, // plus the translation
        {{std::numbers::pi_v<float> / 2, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // pitch
        {{0, 0, std::numbers::pi_v<float> / 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, // roll
    };
    for (const Case& c : cases)
    {
        zelkTransform t;
        t.SetOrientation(c.angles[0], c.angles[1], c.angles[2]);
        t.SetPosition(c.position[0], c.position[1], c.position[2]);
        Vector3 out;
        zelkMath::TransformPoint(c.point, out, t.mMatrix);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
    }

    zelkTransform t;
    // Angles beyond half a turn are stored wrapped by one full turn: 7 becomes about 0.717 and -7
    // about -0.717.
    t.SetOrientation(7.0f, -7.0f, 0.0f);
    // Roll starts at 1 so that the check for 0 fails if GetAngles does not write it.
    float pitch = 0, yaw = 0, roll = 1;
    t.GetAngles(&pitch, &yaw, &roll);
    EXPECT_FLOAT_EQ(pitch, 7.0f - 2 * std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(yaw, -7.0f + 2 * std::numbers::pi_v<float>);
    EXPECT_EQ(roll, 0.0f);
    // Each output is optional. There is nothing to compare: the call only has to return.
    t.GetAngles(nullptr, nullptr, nullptr);
}

TEST(zelkMath, ViewModeIsTheTransposeOfObjectModeWithNegatedAngles)
{
    const float angles[][3] = {{0.3f, -1.1f, 2.0f}, {-2.5f, 0.7f, -0.4f}, {1.5f, 3.0f, 0.0f}};
    for (const auto& a : angles)
    {
        zelkTransform view;
        // The mode is set before the orientation because it decides how the matrix is built from
        // the angles.
        view.mMode = ZELK_TRANSFORM_VIEW;
        view.SetOrientation(a[0], a[1], a[2]);
        zelkTransform object;
        object.SetOrientation(-a[0], -a[1], -a[2]);
        for (int r = 0; r < 3; ++r)
        {
            // The indices are swapped on the object side, which makes this a comparison with the
            // transpose. For a pure rotation the transpose is also the inverse.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(view.mMatrix.m[r][c], object.mMatrix.m[c][r], 1e-6f);
        }
    }
    // A view given the negated placement of a camera object is that object's inverse.
    zelkTransform camera;
    camera.SetOrientation(0.3f, -1.1f, 2.0f);
    camera.SetPosition(4, -2, 9);
    zelkTransform view;
    view.mMode = ZELK_TRANSFORM_VIEW;
    // For the product to be the identity, the view's translation row cannot be the plain (-4, 2,
    // -9): it has to be that vector turned by the view's rotation.
    view.SetPosition(-4, 2, -9);
    view.SetOrientation(-0.3f, 1.1f, -2.0f);
    zelkMatrix product;
    zelkMath::Multiply(camera.mMatrix, view.mMatrix, product);
    ExpectNear(product, zelkMatrix::Identity(), 1e-5f, "camera x view");
}

TEST(zelkMath, InversesAndRecords)
{
    zelkTransform t;
    t.SetOrientation(0.4f, 1.2f, -0.8f);
    t.SetPosition(3, -5, 11);
    zelkTransform inverse;
    inverse.SetInverseOf(t);
    zelkMatrix product;
    zelkMath::Multiply(t.mMatrix, inverse.mMatrix, product);
    ExpectNear(product, zelkMatrix::Identity(), 1e-5f, "SetInverseOf");
    zelkTransform twice = inverse;
    // Inverting the inverse has to lead back to t, so this checks the in-place version against the
    // original matrix and not against another inverse.
    twice.InvertInPlace();
    ExpectNear(twice.mMatrix, t.mMatrix, 1e-5f, "InvertInPlace");

    zelkMatrixRecord rotation;
    rotation.matrix = t.mMatrix;
    // With the translation cleared only a rotation is left. Its inverse is its transpose, so
    // InvertRigidTo and TransposeRecord can be held against each other below.
    rotation.matrix.m[3][0] = rotation.matrix.m[3][1] = rotation.matrix.m[3][2] = 0;
    zelkMatrix rigid;
    rigid.m[0][3] = 42; // not written
    zelkMath::InvertRigidTo(rotation, rigid);
    EXPECT_EQ(rigid.m[0][3], 42);
    EXPECT_EQ(rigid.m[3][3], 1);
    zelkMatrix transposed;
    zelkMath::TransposeRecord(rotation, transposed);
    for (int r = 0; r < 3; ++r)
    {
        // Compared without tolerance: inverting a pure rotation only rearranges its elements, so
        // there is nothing to round.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rigid.m[r][c], transposed.m[r][c]);
    }
    zelkMatrixRecord result;
    // The result comes first here but last in Multiply. The zero tolerance below requires both to
    // give the same values.
    zelkMath::MultiplyRecords(result, rotation, rotation);
    zelkMath::Multiply(rotation.matrix, rotation.matrix, product);
    ExpectNear(result.matrix, product, 0.0f, "MultiplyRecords");
}

TEST(zelkMath, ScaleAppliesOnceToTheRowsOfTheNewRotation)
{
    zelkTransform t;
    // The scale is set before the orientation and must not show in the matrix until ApplyScale. If
    // SetOrientation applied it as well, the rows would come out scaled twice.
    t.SetScale(2, 3, 4);
    t.SetOrientation(0, std::numbers::pi_v<float> / 2, 0);
    t.ApplyScale();
    zelkTransform unscaled;
    unscaled.SetOrientation(0, std::numbers::pi_v<float> / 2, 0);
    const float factors[3] = {2, 3, 4};
    for (int r = 0; r < 3; ++r)
    {
        // Row r is multiplied as a whole by factor r, so the scale acts along the object's own
        // axes before the rotation. With this yaw, (0, 0, 1) goes to (4, 0, 0) and not to (2, 0,
        // 0).
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(t.mMatrix.m[r][c], unscaled.mMatrix.m[r][c] * factors[r]);
    }
    const zelkMatrix once = t.mMatrix;
    // A second call without a new rotation must change nothing. Otherwise row 0 would carry a
    // factor of 4 instead of 2.
    t.ApplyScale();
    ExpectNear(t.mMatrix, once, 0.0f, "second ApplyScale");
}

TEST(zelkMath, SlerpHermiteAndQuaternions)
{
    // Dot 0.99: the linear weights 1 - t and t.
    const float angle = std::acos(0.99f);
    const Quat q1{1, 0, 0, 0};
    const Quat q2{0.99f, std::sin(angle), 0, 0};
    Quat result;
    zelkMath::Slerp(result, q1, q2, 0.25f);
    // Here w is 0.75 + 0.2475 = 0.9975 and x about 0.035. The length is about 0.998, so the linear
    // branch does not normalise its result.
    EXPECT_FLOAT_EQ(result.w, 0.75f * 1 + 0.25f * 0.99f);
    EXPECT_FLOAT_EQ(result.x, 0.25f * std::sin(angle));
    // A quaternion and its negation take the shorter arc.
    Quat negated{-q2.w, -q2.x, -q2.y, -q2.z};
    Quat same;
    // The dot product is now -0.99, so one side has to change sign before blending. Without that,
    // w would be 0.75 - 0.2475 = 0.5025.
    zelkMath::Slerp(same, q1, negated, 0.25f);
    EXPECT_FLOAT_EQ(same.w, result.w);

    // The arguments go start point, start tangent, end point, end tangent. The curve begins at p0
    // for s = 0 and ends at p1 for s = 1. At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125,
    // which gives x = 0.5 + 0 + 2 - 0.25 = 2.25.
    const Vector3 p0{1, 2, 3}, t0{0, 1, 0}, p1{4, 0, -1}, t1{2, 0, 1};
    for (float s : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        Vector3 out;
        zelkMath::Vec3Hermite(out, p0, t0, p1, t1, s);
        const float h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
        const float h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
        EXPECT_FLOAT_EQ(out.x, h00 * p0.x + h10 * t0.x + h01 * p1.x + h11 * t1.x);
        EXPECT_FLOAT_EQ(out.z, h00 * p0.z + h10 * t0.z + h01 * p1.z + h11 * t1.z);
    }

    // A quarter turn about z: x goes to y.
    const float h = std::sqrt(0.5f);
    zelkMatrix m = zelkMatrix::Identity();
    m.m[3][0] = 9;
    zelkMath::QuaternionToMatrix(Quat{h, 0, 0, h}, m);
    EXPECT_EQ(m.m[3][0], 9); // row 3 not written
    Vector3 out;
    // Row vectors read the matrix the other way round: (0, 1, 0) picks out row 1, which is (1, 0,
    // 0). So y goes to x, the opposite sense to a positive roll in SetOrientation. Code that mixes
    // the two has to allow for it.
    zelkMath::RotateVector({0, 1, 0}, out, m);
    EXPECT_NEAR(out.x, 1, 1e-6f); // rows hold the rotation as the formula writes it
}

// Builds a symmetric matrix whose eigenvalues and eigenvectors are known beforehand, then checks
// that the solver finds them again in double precision.
TEST(zelkMath, JacobiRecoversKnownEigenpairs)
{
    // A = R diag(5, 2, -1) R^T for a rotation R; the eigenvectors are R's columns.
    const double c = std::cos(0.7), s = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
    const double r[3][3] = {{c, -s * c2, s * s2}, {s, c * c2, -c * s2}, {0, s2, c2}};
    const double values[3] = {5, 2, -1};
    double a[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            a[i][j] = 0;
            for (int k = 0; k < 3; ++k)
                a[i][j] += r[i][k] * values[k] * r[j][k];
        }
    }
    double d[3];
    double v[3][3];
    zelkMath::Jacobi3(a, d, v);
    for (int k = 0; k < 3; ++k)
    {
        // The solver promises no order of eigenvalues, so each known value is searched for. The
        // values lie far apart, so at most one entry can match.
        int found = -1;
        for (int e = 0; e < 3; ++e)
        {
            if (std::fabs(d[e] - values[k]) < 1e-12)
                found = e;
        }
        // Has to be fatal: going on with found = -1 would index outside v.
        ASSERT_GE(found, 0) << "eigenvalue " << values[k];
        // Eigenvectors are the columns of v. An eigenvector's sign is arbitrary, so two unit
        // vectors match when the size of their dot product is 1.
        const double dot = v[0][found] * r[0][k] + v[1][found] * r[1][k] + v[2][found] * r[2][k];
        EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12);
    }

    // A matrix that is already diagonal needs no rotation, so the results are exact. The values
    // also stay in place: sorted ascending, d[0] would be 1 and not 3.
    double diagonal[3][3] = {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    zelkMath::Jacobi3(diagonal, d, v);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(v[1][1], 1);
}

// A point's distance to a plane is a x + b y + c z + d, positive outside. A sphere is out once
// that distance exceeds its radius for some plane: centre (2, 0, 0) lies 1 beyond x = 1, more than
// its radius of 0.5.
TEST(zelkMath, FrustumTests)
{
    // The unit box |x|, |y|, |z| <= 1 as six planes with outward normals.
    const zelkPlane planes[6] = {{1, 0, 0, -1},  {-1, 0, 0, -1}, {0, 1, 0, -1},
                                 {0, -1, 0, -1}, {0, 0, 1, -1},  {0, 0, -1, -1}};
    struct Case
    {
        Vector3 centre;
        float radius;
        bool inside;
        bool partial;
    };
    const Case spheres[] = {
        {{0, 0, 0}, 0.5f, true, false},
        {{1, 0, 0}, 0.0f, true, false}, // on a plane with radius 0: inside, not partial
        {{1, 0, 0}, 0.5f, true, true},
        {{2, 0, 0}, 0.5f, false, false},
    };
    for (const Case& c : spheres)
    {
        // Starts as the opposite of the expected value, so a call that leaves it unwritten fails.
        bool partial = !c.partial;
        EXPECT_EQ(zelkMath::SphereInPlanes(c.centre, c.radius, planes, &partial), c.inside);
        // The flag is only checked for spheres that are inside; for the others no value is
        // promised.
        if (c.inside)
        {
            EXPECT_EQ(partial, c.partial);
        }
    }
    // Fills a cube's corners from (x0, 0, 0), with bits 0, 1 and 2 of the index choosing the far
    // side in x, y and z. Corner 0 is thus the one at x0, which the cases below depend on.
    auto box = [](float x0, float size, Vector3 corners[8])
    {
        for (int i = 0; i < 8; ++i)
            corners[i] = {x0 + ((i & 1) ? size : 0), (i & 2) ? size : 0, (i & 4) ? size : 0};
    };
    Vector3 corners[8];
    bool partial = true;
    box(-0.5f, 0.5f, corners);
    EXPECT_TRUE(zelkMath::BoxInPlanes(corners, planes, &partial));
    EXPECT_FALSE(partial);
    // The box spans x = 0.5 to 1.5 and crosses a plane, yet the flag must be false. False
    // therefore does not mean that the whole box is inside.
    box(0.5f, 1.0f, corners); // corner 0 inside, others beyond x = 1
    EXPECT_TRUE(zelkMath::BoxInPlanes(corners, planes, &partial));
    EXPECT_FALSE(partial);
    box(-1.5f, 1.0f, corners); // corner 0 outside x = -1
    EXPECT_TRUE(zelkMath::BoxInPlanes(corners, planes, &partial));
    EXPECT_TRUE(partial);
    // All eight corners lie beyond x = 1, so the box is rejected. The flag pointer may be null.
    box(3.0f, 1.0f, corners);
    EXPECT_FALSE(zelkMath::BoxInPlanes(corners, planes, nullptr));
}

TEST(zelkMath, PlanesProjectionsAndHelpers)
{
    zelkMath math;
    // Reflection in the plane y = 2 (given unnormalised): (1, 5, 3) -> (1, -1, 3).
    zelkMatrix reflect;
    // The plane must be normalised first: dividing by 2 gives (0, 1, 0, -2). The point at y = 5 is
    // then 3 away and lands at 5 - 2 * 3 = -1.
    math.Reflect(nullptr, {0, 2, 0, -4}, reflect);
    Vector3 out;
    zelkMath::TransformPoint({1, 5, 3}, out, reflect);
    EXPECT_NEAR(out.y, -1, 1e-6f);
    EXPECT_NEAR(out.x, 1, 1e-6f);

    zelkMatrix shadow;
    zelkMath::ShadowProjection(shadow);
    // The two points fix the mapped range: 7 and -7 reach the edges 1 and -1, and depths 0.5 and
    // 100 become 0 and 1.
    zelkMath::TransformPoint({7, -7, 0.5f}, out, shadow);
    EXPECT_NEAR(out.x, 1, 1e-6f);
    EXPECT_NEAR(out.y, -1, 1e-6f);
    EXPECT_NEAR(out.z, 0, 1e-6f);
    zelkMath::TransformPoint({0, 0, 100}, out, shadow);
    EXPECT_NEAR(out.z, 1, 1e-6f);

    // A plane moved by the identity stays; by a translation's inverse transpose it follows.
    zelkPlane plane;
    zelkMath::TransformPlane(plane, {0, 1, 0, -2}, zelkMatrix::Identity());
    EXPECT_EQ(plane.d, -2);

    Vector3 zero{0, 0, 0};
    // A zero vector has no direction and must stay zero instead of being divided by its length.
    zelkMath::Normalize(zero);
    EXPECT_TRUE(zero.IsZero());
    Vector3 v{3, 0, 4};
    zelkMath::Normalize(v);
    EXPECT_FLOAT_EQ(zelkMath::Length(v), 1);
    EXPECT_FLOAT_EQ(zelkMath::DistanceSquared({1, 2, 3}, {2, 4, 6}), 14);

    char bytes[] = "abcdef";
    // The ranges overlap by three bytes, so the copy must behave like memmove. A plain forward
    // byte copy would repeat the first letter and give "aaaaaf".
    EXPECT_EQ(ZelkCopyBytes(bytes + 1, bytes, 4), 4); // overlapping
    EXPECT_STREQ(bytes, "aabcdf");
    const uint16_t indices[3] = {0, 1, 65535};
    uint16_t rebased[3];
    // The base is added modulo 65536: 65535 + 10 = 65545, which wraps to 9.
    ZelkRebaseIndices(rebased, indices, 3, 10);
    EXPECT_EQ(rebased[1], 11);
    EXPECT_EQ(rebased[2], 9); // 16-bit arithmetic

    math.SetFPUPrecision(ZELK_FPU_DOUBLE);
    math.SetFPUPrecision(ZELK_FPU_RESTORE);
}

} // namespace

// Reorient skips the sines only while the rotation is the one SetOrientation built from the same
// angles: after anything else wrote the rotation, or for other bits (-0 against +0), it builds
// it again, so it always leaves what SetOrientation leaves.
TEST(zelkMath, ReorientLeavesWhatSetOrientationLeaves)
{
    // The inverse case later asks for exactly these angles, so matching angles alone must not be
    // enough to keep the inverted rotation.
    zelkTransform other;
    other.SetOrientation(0.9f, -0.2f, 0.4f);
    other.SetPosition(1, 2, 3);
    zelkTransform scaledSource;
    scaledSource.SetOrientation(0.3f, 1.2f, -0.5f);
    scaledSource.SetScale(2, 2, 2);
    scaledSource.ApplyScale();
    struct Case
    {
        const char* what;
        float first[3];
        // Runs between the two orientations, to change the rotation or the mode behind the
        // remembered angles.
        std::function<void(zelkTransform&)> between;
        float second[3];
    };
    // Except in the second and third cases the angles repeat, so only the step between can make
    // reuse wrong. The 7.0 case repeats an angle that is stored wrapped, about 0.717, not as it
    // was passed.
    const Case cases[] = {
        {"the same angles", {0.3f, 1.2f, -0.5f}, [](zelkTransform&) {}, {0.3f, 1.2f, -0.5f}},
        {"other angles", {0.3f, 1.2f, -0.5f}, [](zelkTransform&) {}, {0.3f, 1.25f, -0.5f}},
        {"+0 then -0", {0.0f, 0.0f, 0.0f}, [](zelkTransform&) {}, {-0.0f, 0.0f, -0.0f}},
        {"the same angle a turn on", {7.0f, 0.0f, 0.0f}, [](zelkTransform&) {}, {7.0f, 0.0f, 0.0f}},
        {"after a scale", {0.3f, 1.2f, -0.5f},
         [](zelkTransform& t)
         {
             t.SetScale(2, 3, 4);
             t.ApplyScale();
         },
         {0.3f, 1.2f, -0.5f}},
        {"after a reset", {0.3f, 1.2f, -0.5f}, [](zelkTransform& t) { t.ResetMatrix(); }, {0.3f, 1.2f, -0.5f}},
        {"after an inverse", {0.9f, -0.2f, 0.4f}, [&](zelkTransform& t) { t.SetInverseOf(other); },
         {0.9f, -0.2f, 0.4f}},
        {"after a scaled copy", {0.3f, 1.2f, -0.5f}, [&](zelkTransform& t) { t.CopyOrientation(scaledSource); },
         {0.3f, 1.2f, -0.5f}},
        {"after a change to view mode", {0.3f, 1.2f, -0.5f},
         [](zelkTransform& t) { t.mMode = ZELK_TRANSFORM_VIEW; }, {0.3f, 1.2f, -0.5f}},
    };
    for (const Case& c : cases)
    {
        zelkTransform reoriented;
        zelkTransform built;
        // Both transforms go through the same steps, so any difference comes from the last call
        // alone.
        for (zelkTransform* t : {&reoriented, &built})
        {
            t->SetPosition(5, -6, 7);
            t->SetOrientation(c.first[0], c.first[1], c.first[2]);
            c.between(*t);
        }
        reoriented.Reorient(c.second[0], c.second[1], c.second[2]);
        built.SetOrientation(c.second[0], c.second[1], c.second[2]);
        // Bytes are compared because == would accept -0 for +0, the very difference one of the
        // cases is about.
        EXPECT_EQ(std::memcmp(&reoriented.mMatrix, &built.mMatrix, sizeof(zelkMatrix)), 0) << c.what;
        EXPECT_EQ(std::memcmp(reoriented.mAngles, built.mAngles, sizeof built.mAngles), 0) << c.what;
    }
}

// A wheel hands its instance the rotation it composed (carrier angles, then the spin about the
// axle) without angles: what is drawn must be SetOrientation's matrix for that rotation's angles
// up to rounding, the gimbal edges (pitch at or near a quarter turn) and wrapped turns included,
// and the angles read back later must be MatrixToEuler's to the bit. Within a ten-thousandth of
// the edge the angles' sine of 1 - 5e-9 rounds to 1, so the angles themselves carry about 1e-4
// of error there: the tolerance allows that, not more.
TEST(zelkMath, SetRotationDrawsWhatTheAnglesDraw)
{
    constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
    struct Case
    {
        Vector3 carrier;
        float spin;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, 0.05f, -0.03f}, 1.3f},
        {{0.0f, -0.6f, 0.04f}, -2.9f},
        {{0.0f, 0.3f, 0.0f}, kQuarter},
        {{0.0f, 0.3f, 0.0f}, -kQuarter},
        {{0.0f, -1.1f, 0.0f}, kQuarter - 1e-4f},
        {{0.0f, 2.5f, 0.0f}, -kQuarter + 1e-4f},
        {{kQuarter, 0.4f, 0.2f}, 0.0f},
        {{-kQuarter, -0.4f, 0.7f}, 0.0f},
        {{0.2f, 3.1f, -3.1f}, 40.0f},
    };
    for (const Case& c : cases)
    {
        Matrix3 rotation = EulerToMatrix(c.carrier);
        Vector3 angles;
        // Adds the spin to the matrix in place and returns the angles of the result, so both
        // transforms below describe the same rotation.
        RotateMatrixAboutX(rotation, c.spin, angles);
        zelkTransform given;
        zelkTransform built;
        given.SetRotation(rotation);
        built.SetOrientation(angles.x, angles.y, angles.z);
        ExpectNear(given.mMatrix, built.mMatrix, 2e-4f, "wheel rotation");
        float read[3];
        given.GetAngles(&read[0], &read[1], &read[2]);
        EXPECT_EQ(std::memcmp(read, built.mAngles, sizeof read), 0);
        // A copy carries the pending angles; a scale settles them before it changes the rows.
        zelkTransform copy;
        copy.CopyOrientation(given);
        // Once its rows are doubled the matrix is no longer a pure rotation, so the angles have to
        // be worked out before the scale goes in.
        copy.SetScale(2.0f, 2.0f, 2.0f);
        copy.ApplyScale();
        EXPECT_EQ(std::memcmp(copy.mAngles, built.mAngles, sizeof read), 0);
        // mAngles may be stale after SetRotation. Code that reads the field directly has to settle
        // it first, whereas GetAngles already returned the right values.
        given.SettleAngles();
        EXPECT_EQ(std::memcmp(given.mAngles, built.mAngles, sizeof read), 0);
        // Reorient to the same angles builds SetOrientation's own bits again.
        given.Reorient(angles.x, angles.y, angles.z);
        EXPECT_EQ(std::memcmp(&given.mMatrix, &built.mMatrix, sizeof(zelkMatrix)), 0);
    }
    zelkTransform view;
    zelkTransform viewBuilt;
    // In view mode SetRotation has to store the rotation in the view's layout, just as
    // SetOrientation does. These angles lie well away from the gimbal edge, so a tighter tolerance
    // is enough.
    view.mMode = viewBuilt.mMode = ZELK_TRANSFORM_VIEW;
    const Vector3 angles{0.3f, -0.8f, 0.1f};
    view.SetRotation(EulerToMatrix(angles));
    viewBuilt.SetOrientation(angles.x, angles.y, angles.z);
    ExpectNear(view.mMatrix, viewBuilt.mMatrix, 1e-5f, "view rotation");
}
