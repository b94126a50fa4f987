/*
 * Converts rotations between Euler angles, 3x3 matrices, quaternions and rotation vectors, turns
 * matrices in place and interpolates quaternions. The functions keep no state and work on column
 * vectors, so in a product the right-hand factor acts first. Euler angles are extracted by
 * Matrix3::MatrixToEuler, and a quaternion reaches its angles by way of QuaternionToMatrix. The
 * in-place functions multiply on the right, which turns about the matrix's own axes, and those
 * with an euler argument then read the angles back from the finished matrix.
 */
#include "engine/util/Rotation.h"

#include <cmath>

// Ry Rx Rz multiplied out. With x = 0 the result equals YZAnglesToMatrix(y, z).
Matrix3 EulerToMatrix(const Vector3& euler)
{
    const float sx = std::sin(euler.x), cx = std::cos(euler.x);
    const float sy = std::sin(euler.y), cy = std::cos(euler.y);
    const float sz = std::sin(euler.z), cz = std::cos(euler.z);
    Matrix3 r;
    r(0, 0) = sz * sx * sy + cz * cy;
    r(0, 1) = sx * sy * cz - sz * cy;
    r(0, 2) = cx * sy;
    r(1, 0) = cx * sz;
    r(1, 1) = cx * cz;
    r(1, 2) = -sx;
    r(2, 0) = sx * sz * cy - sy * cz;
    r(2, 1) = sy * sz + sx * cz * cy;
    r(2, 2) = cx * cy;
    return r;
}

Vector3 MatrixToEuler(const Matrix3& matrix)
{
    return matrix.MatrixToEuler();
}

Quat EulerToQuaternion(const Vector3& euler)
{
    // A quaternion holds the cosine and sine of half its turn. For euler (0, pi/2, 0) both sy and
    // cy are about 0.7071, which gives w = y = 0.7071 and x = z = 0.
    const float sx = std::sin(euler.x * 0.5F), cx = std::cos(euler.x * 0.5F);
    const float sy = std::sin(euler.y * 0.5F), cy = std::cos(euler.y * 0.5F);
    const float sz = std::sin(euler.z * 0.5F), cz = std::cos(euler.z * 0.5F);
    Quat q;
    q.w = sx * sy * sz + cx * cy * cz;
    q.x = sx * cy * cz + cx * sy * sz;
    q.y = cx * sy * cz - sx * sz * cy;
    q.z = cx * sz * cy - sx * sy * cz;
    return q;
}

// Expects a unit quaternion: nothing here normalises q, and another length gives a matrix that is
// not a pure rotation. Since each term is a product of two components, q and -q give the same
// matrix.
Matrix3 QuaternionToMatrix(const Quat& q)
{
    Matrix3 r;
    r(0, 0) = 1.0F - 2.0F * (q.y * q.y + q.z * q.z);
    r(0, 1) = 2.0F * q.x * q.y - 2.0F * q.w * q.z;
    r(0, 2) = 2.0F * q.w * q.y + 2.0F * q.x * q.z;
    r(1, 0) = 2.0F * q.x * q.y + 2.0F * q.w * q.z;
    r(1, 1) = 1.0F - 2.0F * (q.x * q.x + q.z * q.z);
    r(1, 2) = 2.0F * q.y * q.z - 2.0F * q.w * q.x;
    r(2, 0) = 2.0F * q.x * q.z - 2.0F * q.w * q.y;
    r(2, 1) = 2.0F * q.y * q.z + 2.0F * q.w * q.x;
    r(2, 2) = 1.0F - 2.0F * (q.x * q.x + q.y * q.y);
    return r;
}

Quat MatrixToQuaternion(const Matrix3& m)
{
    Quat q;
    // For a rotation matrix d is 4 w w, so the test below asks for |w| above 0.125. With a smaller
    // w the largest diagonal entry picks the component to take the root of, which keeps the
    // divisor large.
    const float d = m(0, 0) + m(1, 1) + m(2, 2) + 1.0F;
    if (d > 0.0625F)
    {
        // A trace well above -1 keeps the square root away from zero.
        const float root = std::sqrt(d);
        const float k = 0.5F / root;
        q.w = root * 0.5F;
        q.x = k * (m(2, 1) - m(1, 2));
        q.y = k * (m(0, 2) - m(2, 0));
        q.z = k * (m(1, 0) - m(0, 1));
    }
    else if (m(1, 1) < m(0, 0) && m(0, 0) > m(2, 2))
    {
        // Here r is 2|x|. A half turn about x has the diagonal 1, -1, -1: d is 0, r is sqrt(4) = 2
        // and k is 0.25, so x = 1 and w = 0.
        const float r = std::sqrt(m(0, 0) + 1.0F - m(1, 1) - m(2, 2));
        const float k = 0.5F / r;
        q.x = r * 0.5F;
        q.w = (m(2, 1) - m(1, 2)) * k;
        q.y = (m(1, 0) + m(0, 1)) * k;
        q.z = (m(2, 0) + m(0, 2)) * k;
    }
    else if (m(1, 1) > m(2, 2))
    {
        const float r = std::sqrt(m(1, 1) + 1.0F - m(0, 0) - m(2, 2));
        const float k = 0.5F / r;
        q.y = r * 0.5F;
        q.w = (m(0, 2) - m(2, 0)) * k;
        q.x = (m(1, 0) + m(0, 1)) * k;
        q.z = (m(2, 1) + m(1, 2)) * k;
    }
    else
    {
        const float r = std::sqrt(m(2, 2) + 1.0F - m(0, 0) - m(1, 1));
        const float k = 0.5F / r;
        q.z = r * 0.5F;
        q.w = (m(1, 0) - m(0, 1)) * k;
        q.x = (m(2, 0) + m(0, 2)) * k;
        q.y = (m(2, 1) + m(1, 2)) * k;
    }
    return q;
}

Vector3 QuaternionToEuler(const Quat& q)
{
    return QuaternionToMatrix(q).MatrixToEuler();
}

Vector3 QuaternionToRotationVector(const Quat& q)
{
    const float b = 1.0F - q.w * q.w;
    // The negated comparison also catches NaN, and a w rounded beyond 1, before acos and the
    // division see them.
    if (!(b > 0.0F))
        return Vector3{};
    // The vector part has length sqrt(b), the sine of the half angle, so the division leaves a
    // unit axis. For w = z = 0.7071 the result is 1.571 along z. A negative w gives an angle above
    // pi.
    return (2.0F * std::acos(q.w) / std::sqrt(b)) * Vector3{q.x, q.y, q.z};
}

void YZAnglesToMatrix(float a, float b, Matrix3& out)
{
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    out(0, 0) = ca * cb;
    out(0, 1) = -ca * sb;
    out(0, 2) = sa;
    out(1, 0) = sb;
    out(1, 1) = cb;
    out(1, 2) = 0.0F;
    out(2, 0) = -sa * cb;
    out(2, 1) = sa * sb;
    out(2, 2) = ca;
}

void AxisAngleToMatrix(Matrix3& matrix, const Vector3& rotation)
{
    const float len2 = rotation.LengthSquared();
    if (!(len2 > 0.0F))
        return;
    const float angle = std::sqrt(len2);
    const Vector3 n = rotation * (1.0F / angle);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0F - c;

    // Rodrigues: c I + t n n^T + s [n]x.
    Matrix3 r;
    r(0, 0) = c + t * n.x * n.x;
    r(0, 1) = t * n.x * n.y - s * n.z;
    r(0, 2) = t * n.x * n.z + s * n.y;
    r(1, 0) = t * n.y * n.x + s * n.z;
    r(1, 1) = c + t * n.y * n.y;
    r(1, 2) = t * n.y * n.z - s * n.x;
    r(2, 0) = t * n.z * n.x - s * n.y;
    r(2, 1) = t * n.z * n.y + s * n.x;
    r(2, 2) = c + t * n.z * n.z;

    for (int row = 0; row < 3; ++row)
    {
        // The old row is copied first, because each new entry needs all three old ones.
        const float a = matrix(row, 0), b = matrix(row, 1), d = matrix(row, 2);
        for (int column = 0; column < 3; ++column)
            matrix(row, column) = a * r(0, column) + b * r(1, column) + d * r(2, column);
    }
}

void RotateMatrixAboutX(Matrix3& matrix, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int row = 0; row < 3; ++row)
    {
        // A turn about x mixes columns 1 and 2 and leaves column 0 alone.
        const float b = matrix(row, 1), d = matrix(row, 2);
        matrix(row, 1) = c * b + s * d;
        matrix(row, 2) = c * d - s * b;
    }
}

void RotateMatrixAboutX(Matrix3& matrix, float angle, Vector3& euler)
{
    RotateMatrixAboutX(matrix, angle);
    euler = matrix.MatrixToEuler();
}

void RotateMatrixAboutY(Matrix3& matrix, float angle, Vector3& euler)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int row = 0; row < 3; ++row)
    {
        const float a = matrix(row, 0), d = matrix(row, 2);
        matrix(row, 0) = c * a - s * d;
        matrix(row, 2) = c * d + s * a;
    }
    // The angle cannot simply be added to euler.y: y is the outermost rotation and this one is
    // applied innermost, so all three angles may change.
    euler = matrix.MatrixToEuler();
}

void RotateMatrixAboutZ(Matrix3& matrix, float angle, Vector3& euler)
{
    const float c = std::cos(angle), s = std::sin(angle);
    for (int row = 0; row < 3; ++row)
    {
        const float a = matrix(row, 0), b = matrix(row, 1);
        matrix(row, 0) = c * a + s * b;
        matrix(row, 1) = c * b - s * a;
    }
    euler = matrix.MatrixToEuler();
}

void QuaternionSlerp(Quat& out, const Quat& q0, const Quat& q1, float t)
{
    // Since q and -q are the same rotation, a negative dot product flips this copy to take the
    // shorter arc. The copy also lets out be the same object as q1.
    Quat target = q1;
    float dot = q0.w * q1.w + q0.x * q1.x + q0.y * q1.y + q0.z * q1.z;
    if (dot < 0.0F)
    {
        target = Quat{-q1.w, -q1.x, -q1.y, -q1.z};
        dot = -dot;
    }
    // These linear weights stay when dot is 0.98 or more, which also keeps a dot rounded above 1
    // away from acos. At dot 0.98 and t 0.5 the result has length about 0.995.
    float k0 = 1.0F - t;
    float k1 = t;
    // Close quaternions interpolate linearly: sin(phi) would be too small to divide by.
    if (1.0F - dot > 0.02F)
    {
        // Here phi lies between about 0.2 and pi/2, so sinPhi is no smaller than about 0.199. For
        // phi = pi/3 and t = 0.5 both weights are 0.5 / 0.866 = 0.577.
        const float phi = std::acos(dot);
        const float sinPhi = std::sin(phi);
        k0 = std::sin((1.0F - t) * phi) / sinPhi;
        k1 = std::sin(t * phi) / sinPhi;
    }
    out.w = k0 * q0.w + k1 * target.w;
    out.x = k0 * q0.x + k1 * target.x;
    out.y = k0 * q0.y + k1 * target.y;
    out.z = k0 * q0.z + k1 * target.z;
}
