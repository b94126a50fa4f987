// Small helpers the driver's files share: the simulation time, the vehicle's engine and fuel
// state as the driving code reads them, and the horizontal geometry of the car on the path.
#pragma once

#include "app/core/SimClock.h"
#include "app/track/AIDatabase.h"
#include "app/vehicle/Vehicle.h"
#include "engine/util/Vector3.h"

#include <cfloat>
#include <cmath>

namespace qorv
{

// "Never" or "off" of a time or an override.
constexpr float kNever = FLT_MAX;
constexpr float kTickStep = 0.025f;
// Below this speed a car out on the track stands: the caution line, which passes no car that is
// still moving, goes round it.
constexpr float kStandingSpeed = 2.0f;
// A car slower than this is standing or crawling, below the traffic rules' least speed cap, m/s;
// one that has stayed below it this long on the track stands there for the cars coming up to it
// from far behind, s (a car slowed in traffic for a moment is moving off again by then).
constexpr float kCrawlSpeed = 5.0f;
constexpr float kStandingTime = 2.0f;

// How far a car just out of the pit lane keeps to the side the lane joined the track on, m, and
// how far inside the usable room on that side, m.
constexpr float kJoinDistance = 300.0f;
constexpr float kLaneSideInset = 0.5f;
// By the pit lane's exit a car racing by keeps its centre this far across from a car joining
// the track (a car's width and some room), m.
constexpr float kJoinClearance = 3.0f;

// Towards its box in the pit lane a car turns off the lane's line within this many times the
// box's reach: the box's lateral distance from the line and some 19 m, at most 28 m.
constexpr float kBoxTurnInReaches = 1.34f;
inline float BoxReach(const Waypoint& box)
{
    return std::fmin(28.0f, std::fabs(box.mPathLatDry) + 19.0f);
}

inline float SimNow()
{
    return static_cast<float>(gSimClock.mTime);
}

// A failure has struck: the engine, the brakes or a suspension gave way or a wheel came off
// (failure state 2), or the gearbox jammed. Damage to the bodywork and wings alone (failure state
// 1) impairs the car without stopping it: it races on and has the damage repaired at a stop.
inline bool HasFailed(const Vehicle& vehicle)
{
    return vehicle.mFailureState >= 2 || vehicle.mGearboxFailed != 0;
}

// Engine state 2: stopped by a failure or an empty tank, not cranking. An engine that is only
// switched off, as in the garage, is not dead.
inline bool IsEngineDead(const Vehicle& vehicle)
{
    return vehicle.mEngineSpeed <= 0.0f && vehicle.mStarterTimer <= 0.0f &&
           (HasFailed(vehicle) || vehicle.mFuel <= 0.0f);
}

inline bool IsOutOfFuel(const Vehicle& vehicle)
{
    return vehicle.mFuel <= 0.001f;
}

// The car races no further: its engine has died, its tank is empty or a failure has struck. Its
// driver pulls it off to the edge of the road and stops there.
inline bool IsBroken(const Vehicle& vehicle)
{
    return IsEngineDead(vehicle) || IsOutOfFuel(vehicle) || HasFailed(vehicle);
}

inline float HorizontalDistanceSquared(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

inline float HorizontalDot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.z * b.z;
}

// The kind the car's brand has for kind: a brand of two compounds knows dry and wet only,
// medium to intermediate count as dry and monsoon as wet.
int32_t CompoundKindForBrand(const Vehicle& vehicle, int32_t kind);

} // namespace qorv
