// What a computer-driven car can do, in small tables the AI's speed planning and its
// throttle and brake choices read: grip by tyre load, a first corner speed by curvature, and
// a few single figures. Built by Vehicle::RebuildAITables from the car's set-up.
#pragma once

#include "app/vehicle/TorqueCurve.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace qorv
{

// Fifteen values at the inputs 0, step, 2 step, ... 14 step.
class AITable
{
public:
    static constexpr int32_t kLength = 15;

    // scale := 1 / step; a step that is not positive is reported and leaves the scale.
    void SetStep(float step);
    // Index 0..14; outside it is reported and nothing is written (0 is read).
    void Set(int32_t index, float value);
    float Get(int32_t index) const;
    // Linear between the points; a negative input gives the first value, inputs beyond the
    // last point follow the last interval. Inline: the speed plan reads the tables several
    // times for every waypoint ahead of every car, every tick.
    // The interval is u's whole part, 13 at most: below 14 the truncation of a u not negative
    // is its floor, and from 14 on (or for infinity) no conversion is made.
    float Lookup(float x) const
    {
        const float u = x * mScale;
        if (!(u >= 0.0f))
            return mValue[0];
        const int32_t k = u >= 14.0f ? 13 : static_cast<int32_t>(u);
        return mValue[k] + (mValue[k + 1] - mValue[k]) * (u - static_cast<float>(k));
    }
    float Scale() const { return mScale; }

private:
    float mScale = 1.0f;
    float mValue[kLength] = {};
};

// The tyres' part of the tables (braking, traction and lateral grip by load) as last built,
// with every input it was built from. It depends on the wheels, brakes, drive and options
// alone, not on the mass, downforce and drag that change through a race, so a rebuild after
// damage takes it from here while those inputs are as they were.
struct AIGripPart
{
    static constexpr int32_t kWheelInputs = 5;
    struct Inputs
    {
        float maxLoad = 0.0f;
        float wheelBase = 0.0f;
        float wheelTrack = 0.0f;
        float rideHeight = 0.0f;
        float brakeGrip = 0.0f;
        float tractionGrip = 0.0f;
        float cornerGrip = 0.0f;
        // Torque per input and base torque, front then rear.
        float brakes[4] = {};
        int32_t driveType = 0;
        // Per wheel: weight share, load sensitivity's slope and scale, grip, radius.
        float wheels[4][kWheelInputs] = {};
    };

    bool valid = false;
    Inputs inputs;
    float braking[AITable::kLength] = {};
    float traction[AITable::kLength] = {};
    float lateralNeg[AITable::kLength] = {};
    float lateralPos[AITable::kLength] = {};
};

// The corner speeds and the peak specific power as last built, with every input they were
// built from: the cornering tables, the curvature range, the mass, the downforce, the rev
// limit and the torque curve. None of them is the drag that aerodynamic damage adds to, so a
// car pressed against another and damaged at every collision update while it stands takes
// them from here. Kept beside the tables rather than in them, whose layout is compared by
// offsets.
struct AISpeedPart
{
    // Bits of the curvature range, mass, inverse mass, downforce and rev limit.
    static constexpr int32_t kInputs = 5;

    bool valid = false;
    uint32_t inputs[kInputs] = {};
    AITable lateralNeg;
    AITable lateralPos;
    std::vector<TorquePoint> torque;
    float cornerSpeed[AITable::kLength] = {};
    float peakSpecificPower = 0.0f;
};

struct AITables
{
    AITable mBraking;
    // Cornering force by load for a lateral demand below 0 and at or above 0.
    AITable mLateralNeg;
    AITable mLateralPos;
    AITable mTraction;
    // First estimate of the cornering speed, m/s, by path curvature.
    AITable mCornerSpeed;
    float mMaxBrakingDecel = 0.0f;
    float mDriveRadius = 0.0f;
    // Drag force per (m/s)^2.
    float mDragCoefficient = 0.0f;
    // Largest full-throttle power per kilogram over the engine's speed range.
    float mPeakSpecificPower = 0.0f;
    AIGripPart mGripPart;

    // The tables a corner-speed search reads, with the car's mass and downforce: one block
    // from mLateralNeg through mCornerSpeed.
    static constexpr size_t kCornerTableBytes = 4 * sizeof(AITable);
};

static_assert(std::is_trivially_copyable_v<AITable> &&
                  sizeof(AITable) == sizeof(float) * (AITable::kLength + 1),
              "a cornering table is compared by its bytes");
static_assert(offsetof(AITables, mLateralPos) == offsetof(AITables, mLateralNeg) + sizeof(AITable) &&
                  offsetof(AITables, mCornerSpeed) == offsetof(AITables, mLateralNeg) + 3 * sizeof(AITable),
              "the lateral grip and corner speed tables lie in one block");

} // namespace qorv
