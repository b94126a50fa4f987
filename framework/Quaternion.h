// A rotation as four floats, stored scalar part first: w, x, y, z.
#pragma once

namespace qorv
{

struct Quaternion
{
    // The identity rotation.
    Quaternion() = default;
    Quaternion(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace qorv
