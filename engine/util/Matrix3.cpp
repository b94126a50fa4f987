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
