#pragma once

// A rotation quaternion, scalar part first.
struct Quat
{
    float w = 1.0F;
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
};
