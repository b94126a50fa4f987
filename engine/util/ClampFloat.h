#pragma once

// Limits value to [minimum, maximum]; NaN passes through unchanged.
inline void ClampFloat(float& value, float minimum, float maximum)
{
    if (value < minimum)
        value = minimum;
    else if (value > maximum)
        value = maximum;
}
