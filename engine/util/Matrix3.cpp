/*
 * Multiplies and inverts 3 x 3 matrices and reads rotation angles, in radians, from one. The
 * inverse divides by a determinant the caller passes in, which must be that of the same matrix and
 * not 0.
 */
#include "engine/util/Matrix3.h"

#include "engine/util/ClampFloat.h"

#include <cmath>

Vector3 Matrix3::MatrixToEuler() const
{
    // Rounding can push the sine a hair past 1, where asin has no answer.
    float sinX = (*this)(1, 2);
    ClampFloat(sinX, -1.0F, 1.0F);
    Vector3 euler;
    euler.x = -std::asin(sinX);
    // With x at a quarter turn, y and z turn about the same axis and only their combination can be
    // read, so z is set to 0 and y takes it all.
    if (sinX == 1.0F || sinX == -1.0F)
    {
        euler.y = std::atan2(-(*this)(2, 0), (*this)(0, 0));
        euler.z = 0.0F;
    }
    else
    {
        euler.y = std::atan2((*this)(0, 2), (*this)(2, 2));
        euler.z = std::atan2((*this)(1, 0), (*this)(1, 1));
    }
    return euler;
}

Matrix3 Matrix3Multiply(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            out(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column);
    }
    return out;
}

float Matrix3Determinant(const Matrix3& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

Matrix3 Matrix3Inverse(const Matrix3& m, float determinant)
{
    const float f = 1.0F / determinant;
    Matrix3 out;
    // Each entry is a cofactor of the transposed matrix times f: for a diagonal of 2, 4, 5 the
    // determinant is 40, f is 0.025 and this entry is 20 * 0.025 = 0.5.
    out(0, 0) = (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) * f;
    out(0, 1) = (m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2)) * f;
    out(0, 2) = (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * f;
    out(1, 0) = (m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2)) * f;
    out(1, 1) = (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * f;
    out(1, 2) = (m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2)) * f;
    out(2, 0) = (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)) * f;
    out(2, 1) = (m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)) * f;
    out(2, 2) = (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * f;
    return out;
}
