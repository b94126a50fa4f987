// What a computer-driven car can do, in small tables the AI's speed planning and its
// throttle and brake choices read: grip by tyre load, a first corner speed by curvature, and
// a few single figures. Built by Vehicle::RebuildAITables from the car's set-up.
#pragma once

#include <cstdint>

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
    // last point follow the last interval.
    float Lookup(float x) const;
    float Scale() const { return mScale; }

private:
    float mScale = 1.0f;
    float mValue[kLength] = {};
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
};

} // namespace qorv
