// Three floats.
#pragma once

namespace qorv
{

struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace qorv
