// The double-precision 3 x 3 matrix of the multibody solver and the detailed vehicle model,
// row-major (row 0 = m[0] m[1] m[2]). An orientation maps body-frame vectors to world
// vectors: world = M x body. Euler angles (x, y, z) stand for Ry(y) x Rx(x) x Rz(z): y turns
// about the vertical, x about the body's lateral axis, z about its longitudinal axis.
#pragma once

#include "engine/physics/Vector3d.h"

struct Matrix3d
{
    double m[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

    double& operator()(int row, int column) { return m[3 * row + column]; }
    double operator()(int row, int column) const { return m[3 * row + column]; }
    // A column: for a body's orientation, its axis of that index in world axes.
    Vector3d Column(int column) const { return {m[column], m[3 + column], m[6 + column]}; }
    bool operator==(const Matrix3d& o) const = default;

    void SetIdentity();
    // out = a x b; out may be a or b.
    static void Multiply(const Matrix3d& a, const Matrix3d& b, Matrix3d& out);
    Matrix3d operator*(const Matrix3d& o) const;
    Matrix3d Transposed() const;

    // M x v and transpose(M) x v.
    Vector3d Transform(const Vector3d& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    Vector3d TransformTransposed(const Vector3d& v) const
    {
        return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
                m[2] * v.x + m[5] * v.y + m[8] * v.z};
    }

    // A body-frame point of a body at position with orientation ori in world coordinates,
    // and back.
    static void TransformPoint(const Matrix3d& ori, const Vector3d& position, const Vector3d& offset,
                               Vector3d& out);
    static void InverseTransformPoint(const Matrix3d& ori, const Vector3d& position, const Vector3d& point,
                                      Vector3d& out);
    static Matrix3d FromEuler(const Vector3d& angles);
    // x in [-pi/2, pi/2]; at x = +-pi/2 the whole turn about the vertical goes into y and z is 0.
    void ToEuler(Vector3d& angles) const;

    // The rotation by the angle |w| about the unit axis w / |w|; the identity for w = 0.
    static Matrix3d Rotation(const Vector3d& w);

    // M = R(w) x M: a turn about a world axis. Nothing for a zero vector.
    void RotateByWorldVector(const Vector3d& w);
    // M = M x R(w): a turn about a body axis. Nothing for a zero vector; then, when asked,
    // the Euler angles of the result.
    void RotateByVector(const Vector3d& w, Vector3d* angles = nullptr);
    // M = M x Rx(a), then, when asked, the Euler angles of the result.
    void RotateX(double a, Vector3d* angles = nullptr);
};
