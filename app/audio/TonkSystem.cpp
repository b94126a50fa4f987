#include "app/audio/TonkSystem.h"

namespace qorv
{

void TonkSystem::SetListener(const Vector3& position, const Vector3& orientation)
{
    SetListener(position, orientation, Vector3{});
}

void TonkSystem::SetListener(const Vector3& position, const Vector3& orientation, const Vector3& velocity)
{
    mListenerPosition = position;
    mListenerOrientation = orientation;
    mListenerVelocity = velocity;
}

void TonkSystem::GetListenerPosition(float* x, float* y, float* z) const
{
    *x = mListenerPosition.x;
    *y = mListenerPosition.y;
    *z = mListenerPosition.z;
}

} // namespace qorv
