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
