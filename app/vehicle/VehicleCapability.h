// What a car can do on a stretch of track, as the AI's speed planning asks it: the highest
// speed it holds a curve at, and the deceleration and acceleration it has at a speed there.
// Each car answers from its own model; the planning takes whichever car it is given.
#pragma once

#include "engine/util/Vector3.h"

class ByteDigest;

namespace qorv
{

// Curvatures in 1/m (vertical positive at a crest), gravity in the track's local frame
// (lateral, normal, forward) in m/s^2, speeds in m/s.
class VehicleCapability
{
public:
    virtual ~VehicleCapability() = default;

    // The highest speed, 0..128, at which the car holds the curve; the search widens its
    // bracket by step.
    virtual float ComputeMaxCornerSpeed(float vertCurvature, const Vector3& localGravity, float curvature,
                                        float step) const = 0;
    // The deceleration the car can brake with at that speed in that curve.
    virtual float GetMaxDeceleration(float speed, float vertCurvature, const Vector3& localGravity,
                                     float curvature) const = 0;
    // The acceleration the car has at that speed in that curve.
    virtual float GetMaxAcceleration(float speed, float vertCurvature, const Vector3& localGravity,
                                     float curvature) const = 0;
    // Adds to digest everything ComputeMaxCornerSpeed's answers follow from besides its
    // arguments, so that answers kept under the digest are the ones it would give. False
    // (the default) when the car cannot say: then none of its answers are kept.
    virtual bool AddCornerSpeedInputs(ByteDigest&) const { return false; }
};

} // namespace qorv
