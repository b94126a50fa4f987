// A rotation as four floats, stored scalar part first: w, x, y, z.
#pragma once

#include <cmath>

namespace qorv
{

struct Quaternion
{
    // The identity rotation.
    Quaternion() = default;
    Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
    // From three angles in radians: the product qZ(c) * qY(b) * qX(a) of the rotations
    // about the axes, not normalised.
    explicit Quaternion(float a, float b, float c)
    {
        const float ca = std::cos(a / 2), sa = std::sin(a / 2);
        const float cb = std::cos(b / 2), sb = std::sin(b / 2);
        const float cc = std::cos(c / 2), sc = std::sin(c / 2);
        w = ca * cb * cc + sa * sb * sc;
        x = sa * cb * cc - ca * sb * sc;
        y = ca * sb * cc + sa * cb * sc;
        z = ca * cb * sc - sa * sb * cc;
    }

    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace qorv
