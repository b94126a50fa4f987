// The scale of one gauge: the values at both ends of the scale, the needle's size as factors
// of its image, and the needle's angles (degrees) at the scale's start and end.
#pragma once

namespace qorv
{

struct GaugeDef
{
    float mStartValue;
    float mEndValue;
    float mNeedleWidth;
    float mNeedleHeight;
    float mStartAngle;
    float mEndAngle;
};

} // namespace qorv
