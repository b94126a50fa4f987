// Four floats: red, green, blue, alpha.
#pragma once

namespace qorv
{

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

} // namespace qorv
