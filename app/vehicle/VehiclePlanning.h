// A car's own answers to the AI's planning questions: its AI tables through the capability
// interface the AI database plans with.
#pragma once

#include "app/vehicle/Vehicle.h"
#include "app/vehicle/VehicleCapability.h"

namespace qorv
{

// Each query goes straight to the wrapped car with its arguments unchanged, and this adapter keeps
// no results, so an answer follows the car's state at the moment of the call.
class VehiclePlanning : public VehicleCapability
{
public:
    explicit VehiclePlanning(const Vehicle& vehicle) : mVehicle(vehicle) {}

    float ComputeMaxCornerSpeed(float vertCurvature, const Vector3& localGravity, float curvature,
                                float step) const override
    {
        return mVehicle.ComputeMaxCornerSpeed(vertCurvature, localGravity, curvature, step);
    }
    float GetMaxDeceleration(float speed, float vertCurvature, const Vector3& localGravity,
                             float curvature) const override
    {
        return mVehicle.GetMaxDeceleration(speed, vertCurvature, localGravity, curvature);
    }
    float GetMaxAcceleration(float speed, float vertCurvature, const Vector3& localGravity,
                             float curvature) const override
    {
        return mVehicle.GetMaxAcceleration(speed, vertCurvature, localGravity, curvature);
    }
    // The car writes its own inputs into the digest. The result is a constant true and says
    // nothing about what was added.
    bool AddCornerSpeedInputs(ByteDigest& digest) const override
    {
        mVehicle.AddCornerSpeedInputs(digest);
        return true;
    }

private:
    // Held by reference and not owned, so the car must outlive this object.
    const Vehicle& mVehicle;
};

} // namespace qorv
