// The sound system: the one object through which every sound plays, with the listener that
// 3D sounds are heard from. The voices, samples and streams come with the sound layer; until
// then it keeps the listener the cameras place.
#pragma once

#include "engine/util/Vector3.h"

namespace qorv
{

class TonkSystem
{
public:
    // As the next, with a zero velocity.
    void SetListener(const Vector3& position, const Vector3& orientation);
    // Position (world), orientation (angles) and velocity (world, m/s) of the listener.
    void SetListener(const Vector3& position, const Vector3& orientation, const Vector3& velocity);
    void GetListenerPosition(float* x, float* y, float* z) const;

    const Vector3& GetListenerVelocity() const { return mListenerVelocity; }

private:
    Vector3 mListenerPosition;
    Vector3 mListenerOrientation;
    Vector3 mListenerVelocity;
};

} // namespace qorv
