// Two floats.
#pragma once

namespace qorv
{

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace qorv
