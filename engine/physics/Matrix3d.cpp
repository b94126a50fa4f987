/*
 * Builds, composes and decomposes the rotation matrices that carry body-frame vectors to world
 * vectors. FromEuler and ToEuler convert between angles and matrix, while Rotation makes a matrix
 * from an axis-angle vector, which RotateByWorldVector multiplies on the left and RotateByVector
 * on the right. Going back to the body frame uses the transpose, which is the inverse only while
 * the matrix stays orthonormal; nothing here restores that after repeated turns.
 */
#include "engine/physics/Matrix3d.h"

#include <cmath>
#include <numbers>

namespace
{

// Below this turn, in radians, Rotation takes its sine and cosine from their series.
constexpr double kSeriesAngle = 0.125;

} // namespace

void Matrix3d::SetIdentity()
{
    *this = Matrix3d();
}

void Matrix3d::Multiply(const Matrix3d& a, const Matrix3d& b, Matrix3d& out)
{
    // Collected apart from out, because out may be a or b and later entries still need the
    // unchanged inputs.
    Matrix3d r;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            r(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column);
    }
    out = r;
}

Matrix3d Matrix3d::operator*(const Matrix3d& o) const
{
    Matrix3d r;
    Multiply(*this, o, r);
    return r;
}

Matrix3d Matrix3d::Transposed() const
{
    Matrix3d r;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            r(row, column) = (*this)(column, row);
    }
    return r;
}

void Matrix3d::TransformPoint(const Matrix3d& ori, const Vector3d& position, const Vector3d& offset,
                              Vector3d& out)
{
    out = ori.Transform(offset) + position;
}

void Matrix3d::InverseTransformPoint(const Matrix3d& ori, const Vector3d& position, const Vector3d& point,
                                     Vector3d& out)
{
    out = ori.TransformTransposed(point - position);
}

Matrix3d Matrix3d::FromEuler(const Vector3d& angles)
{
    const double sx = std::sin(angles.x);
    const double cx = std::cos(angles.x);
    const double sy = std::sin(angles.y);
    const double cy = std::cos(angles.y);
    const double sz = std::sin(angles.z);
    const double cz = std::cos(angles.z);
    Matrix3d r;
    r.m[0] = cz * cy + sx * sy * sz;
    r.m[1] = sx * sy * cz - sz * cy;
    r.m[2] = cx * sy;
    r.m[3] = cx * sz;
    r.m[4] = cx * cz;
    r.m[5] = -sx;
    r.m[6] = sx * sz * cy - cz * sy;
    r.m[7] = sz * sy + sx * cz * cy;
    r.m[8] = cx * cy;
    return r;
}

void Matrix3d::ToEuler(Vector3d& angles) const
{
    // An orientation that is never re-orthonormalised can drift past |m5| = 1; that is the
    // gimbal case too, where asin would give NaN.
    if (std::fabs(m[5]) >= 1.0)
    {
        // With cos x = 0 only a combination of y and z survives: m[0] and -m[6] are the cosine and
        // sine of y - z at x = pi/2, and of y + z at -pi/2. Angles y = 0.5, z = 0.2 at x = pi/2
        // come back as y = 0.3, z = 0.
        angles.x = m[5] < 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
        angles.y = std::atan2(-m[6], m[0]);
        angles.z = 0.0;
        return;
    }
    angles.x = -std::asin(m[5]);
    // Both arguments carry the factor cos x, which is positive in this branch, so the quadrant
    // comes out right.
    angles.y = std::atan2(m[2], m[8]);
    angles.z = std::atan2(m[3], m[4]);
}

Matrix3d Matrix3d::Rotation(const Vector3d& w)
{
    Matrix3d r;
    const double length2 = w.LengthSquared();
    // Negated so that a NaN length also gives the identity, as does a vector so short that its
    // square underflows to zero.
    if (!(length2 > 0.0))
        return r;
    const double angle = std::sqrt(length2);
    const Vector3d u = w * (1.0 / angle);
    double s = 0.0;
    double t = 0.0;
    if (angle < kSeriesAngle)
    {
        // A body's turn over a step: sin to angle^9 and 1 - cos to angle^10, the terms left
        // out below a part in 1e-17, for a fraction of the library's cost.
        const double a2 = length2;
        s = angle * (1.0 + a2 * (-1.0 / 6.0 + a2 * (1.0 / 120.0 + a2 * (-1.0 / 5040.0 + a2 * (1.0 / 362880.0)))));
        // 1 - cos has its own series, since subtracting a cosine near 1 would cancel most digits;
        // an angle of 0.01 gives about 0.00005.
        t = a2 * (0.5 + a2 * (-1.0 / 24.0 + a2 * (1.0 / 720.0 + a2 * (-1.0 / 40320.0 + a2 * (1.0 / 3628800.0)))));
    }
    else
    {
        s = std::sin(angle);
        t = 1.0 - std::cos(angle);
    }
    const double c = 1.0 - t;
    r.m[0] = c + t * u.x * u.x;
    r.m[1] = t * u.x * u.y - s * u.z;
    r.m[2] = t * u.x * u.z + s * u.y;
    r.m[3] = t * u.y * u.x + s * u.z;
    r.m[4] = c + t * u.y * u.y;
    r.m[5] = t * u.y * u.z - s * u.x;
    r.m[6] = t * u.z * u.x - s * u.y;
    r.m[7] = t * u.z * u.y + s * u.x;
    r.m[8] = c + t * u.z * u.z;
    return r;
}

// Flattened: every body's step turns it twice; the rotation and the product inline here.
[[gnu::flatten]] void Matrix3d::RotateByWorldVector(const Vector3d& w)
{
    if (w.LengthSquared() > 0.0)
        Multiply(Rotation(w), *this, *this);
}

void Matrix3d::RotateByVector(const Vector3d& w, Vector3d* angles)
{
    if (w.LengthSquared() > 0.0)
        Multiply(*this, Rotation(w), *this);
    if (angles != nullptr)
        ToEuler(*angles);
}

void Matrix3d::RotateX(double a, Vector3d* angles)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (int row = 0; row < 3; ++row)
    {
        // Both old values are read before either column is written, since each new column mixes
        // the two. Column 0 lies along the turn's axis and stays.
        const double y = (*this)(row, 1);
        const double z = (*this)(row, 2);
        (*this)(row, 1) = y * c + z * s;
        (*this)(row, 2) = z * c - y * s;
    }
    if (angles != nullptr)
        ToEuler(*angles);
}
