#include "app/animation/FootController.h"

#include <cmath>

namespace qorv
{

void FootController::Update()
{
    if (mFoot == nullptr || mPress == nullptr || *mPress == 0.0f)
        return;
    const float turn = mAngle * *mPress;
    const float c = std::cos(turn);
    const float s = std::sin(turn);
    zelkMatrix& m = mFoot->mWorld;
    for (int column = 0; column < 3; ++column)
    {
        const float y = m.m[1][column];
        const float z = m.m[2][column];
        m.m[1][column] = c * y + s * z;
        m.m[2][column] = -s * y + c * z;
    }
}

std::unique_ptr<Controller> FootController::Clone(AnimationActor* owner) const
{
    auto copy = std::make_unique<FootController>(owner, mFoot, mPress, mAngle);
    copy->mEnabled = mEnabled;
    return copy;
}

} // namespace qorv
