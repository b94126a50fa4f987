// The game's row-major 3x3 matrix. Rotation matrices act on column vectors (v' = M v).
#pragma once

#include "engine/util/Vector3.h"

struct Matrix3
{
    float m[9] = {1.0F, 0.0F, 0.0F, 0.0F, 1.0F, 0.0F, 0.0F, 0.0F, 1.0F};

    float& operator()(int row, int column) { return m[3 * row + column]; }
    float operator()(int row, int column) const { return m[3 * row + column]; }

    // The Euler angles (x, y, z) of this rotation, M = Ry(y) Rx(x) Rz(z): x in [-pi/2, pi/2],
    // y and z in (-pi, pi]. At x = +-pi/2 the whole turn about the vertical goes into y.
    Vector3 MatrixToEuler() const;
};

// a x b.
Matrix3 Matrix3Multiply(const Matrix3& a, const Matrix3& b);
float Matrix3Determinant(const Matrix3& m);
// The inverse of m given its determinant (the adjugate over it); the caller keeps a
// determinant near 0 away, where every entry overflows.
Matrix3 Matrix3Inverse(const Matrix3& m, float determinant);
// m x v. The transforms are inline: the cars' steps take them several times a wheel.
inline Vector3 Matrix3Transform(const Matrix3& m, const Vector3& v)
{
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

// transpose(m) x v: a world direction in the frame whose axes are m's columns.
inline Vector3 Matrix3TransposeTransform(const Matrix3& m, const Vector3& v)
{
    return {m(0, 0) * v.x + m(1, 0) * v.y + m(2, 0) * v.z, m(0, 1) * v.x + m(1, 1) * v.y + m(2, 1) * v.z,
            m(0, 2) * v.x + m(1, 2) * v.y + m(2, 2) * v.z};
}

// The body-frame point of a world point: transpose(orientation) x (point - position).
inline Vector3 WorldToLocal(const Matrix3& orientation, const Vector3& position, const Vector3& point)
{
    return Matrix3TransposeTransform(orientation, point - position);
}
