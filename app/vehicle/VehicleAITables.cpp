// What a computer-driven car can do, from its set-up: the AI tables and the performance
// queries that read them.
#include "app/vehicle/Vehicle.h"
#include "app/vehicle/TireFriction.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/player/PlayerFile.h"
#include "engine/util/ByteDigest.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

namespace qorv
{

namespace
{

constexpr float kVehicleAITablesGravity = 9.81f;
// Entry g of a table stands for g/14 of that table's range, so entry 14 falls on the full maximum.
// SetStep and the loops that fill the tables must both use this same fraction, or lookups would
// read the wrong entry.
constexpr float kOneFourteenth = 0.071428575f;
// The smallest load range and bend radius the tables are built over: a profile value of 0
// would divide by zero.
constexpr float kMinTableRange = 0.1f;

// The tyre force of a wheel at load l.
float WheelForce(const VehicleWheel& w, float l)
{
    return FrictionAt(l, w.mLoadSensitivity, w.mGrip);
}

// The test is written as value >= minimum so that a value that is not a number also fails it and
// takes the minimum. A minimum bend radius of 0, for example, becomes 0.1, which gives a largest
// curvature of 10.
float TableRange(float value, const char* name)
{
    if (value >= kMinTableRange)
        return value;
    TRACE_LINE_OUTSIDE_SESSION(1, "\"%s\" %g is below %g; the AI tables take %g", name, static_cast<double>(value),
                   static_cast<double>(kMinTableRange), static_cast<double>(kMinTableRange));
    return kMinTableRange;
}

// Type 1 drives all four wheels and type 2 the front pair; any other value counts as rear drive.
bool Driven(int32_t driveType, int32_t wheel)
{
    switch (driveType)
    {
    case 1:
        return true;
    case 2:
        return wheel == W_FL || wheel == W_FR;
    default:
        return wheel == W_RL || wheel == W_RR;
    }
}

} // namespace

// Fills the braking, traction and two lateral tables with the force the tyres give at each total
// load. The results are held in mGripPart with the inputs that made them, so a call with unchanged
// inputs skips the calculation. RebuildAITables sets the step of these tables; this method sets
// their entries.
void Vehicle::BuildGripTables(float maxLoad, float wheelBase, float wheelTrack, float brakeGrip, float tractionGrip,
                              float cornerGrip)
{
    AITables& t = mAITables;
    AIGripPart& part = t.mGripPart;
    const VehicleWheel* w = mWheel;
    // Everything the calculation below reads must be copied in here. A value left out could change
    // without the held results being rebuilt. The struct must also stay free of padding, since its
    // raw bytes are compared: 7 floats, 4 brake values and the drive type make the 12 words in the
    // size check.
    AIGripPart::Inputs inputs;
    inputs.maxLoad = maxLoad;
    inputs.wheelBase = wheelBase;
    inputs.wheelTrack = wheelTrack;
    inputs.rideHeight = mRideHeight;
    inputs.brakeGrip = brakeGrip;
    inputs.tractionGrip = tractionGrip;
    inputs.cornerGrip = cornerGrip;
    const float brakes[4] = {mFrontBrake.mTorquePerInput, mFrontBrake.mBaseTorque, mRearBrake.mTorquePerInput,
                             mRearBrake.mBaseTorque};
    std::copy(std::begin(brakes), std::end(brakes), inputs.brakes);
    inputs.driveType = mDriveType;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const float wheel[AIGripPart::kWheelInputs] = {w[i].mWeightShare, w[i].mLoadSensitivity.slope,
                                                       w[i].mLoadSensitivity.scale, w[i].mGrip, w[i].mRadius};
        std::copy(std::begin(wheel), std::end(wheel), inputs.wheels[i]);
    }
    // Compared as bits: the same bits in give the same bits out, and a value that is not a
    // number still matches itself.
    static_assert(sizeof(AIGripPart::Inputs) == (12 + W_MAX * AIGripPart::kWheelInputs) * 4);
    if (!part.valid || std::memcmp(&inputs, &part.inputs, sizeof inputs) != 0)
    {
        part.valid = true;
        part.inputs = inputs;
        for (int32_t g = 0; g < AITable::kLength; ++g)
        {
            // The load on the whole car for this entry: with a maximum of 28000, entry 7 stands
            // for 14000.
            const float total = static_cast<float>(g) * maxLoad * kOneFourteenth;
            float l[W_MAX];
            float sum = 0.0f;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                l[i] = total * w[i].mWeightShare;
                sum += WheelForce(w[i], l[i]);
            }
            // Load moved on to or off each wheel of an axle when the car brakes or accelerates at
            // full grip: force times height over wheelbase, halved between two wheels. A force of
            // 12000 at height 0.5 over a base of 2.5 moves 1200 per wheel. The force comes from
            // the unshifted loads, in one pass with no iteration. A base of 0 gives no transfer
            // rather than a division by zero.
            const float along = wheelBase > 0.0f ? sum * mRideHeight / wheelBase * 0.5f : 0.0f;
            const float across = wheelTrack > 0.0f ? sum * mRideHeight / wheelTrack * 0.5f : 0.0f;
            // The brakes as the driver may use them: the input at which the first wheel reaches
            // its grip (GetMaxBrake), on every wheel.
            const float braked[W_MAX] = {l[W_FL] + along, l[W_FR] + along, l[W_RL] - along, l[W_RR] - along};
            float input = 1.0f;
            // One input serves all four wheels, so the wheel that reaches its grip first sets it
            // for the others. The load is floored at 0 because the transfer can take more from a
            // rear wheel than it carries.
            for (int32_t i = 0; i < W_MAX; ++i)
                input = std::min(input, BrakeInputAtGrip(i < W_RL ? mFrontBrake : mRearBrake, w[i].mRadius,
                                                         WheelForce(w[i], std::max(braked[i], 0.0f))));
            input = std::max(input, 0.0f);
            float braking = 0.0f;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                // Each wheel gives the smaller of its brake torque and the torque its tyre can
                // hold, divided by the radius to make a force. At radius 0.3, a brake torque of
                // 900 against a tyre force of 4000 (torque 1200) gives 900 / 0.3 = 3000.
                const BrakeParams& brake = i < W_RL ? mFrontBrake : mRearBrake;
                if (w[i].mRadius > 0.0f)
                    braking += std::min(brake.mBaseTorque + input * brake.mTorquePerInput,
                                        w[i].mRadius * WheelForce(w[i], std::max(braked[i], 0.0f))) /
                               w[i].mRadius;
            }
            // Accelerating moves load the opposite way to braking: rear wheels gain it and front
            // wheels lose it.
            float traction = 0.0f;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                if (Driven(mDriveType, i))
                    traction += WheelForce(w[i], i >= W_RL ? l[i] + along : l[i] - along);
            }
            // The negative side loads the right-hand wheels and the positive side the left-hand
            // ones. The two tables differ when the left and right wheels differ in weight share,
            // grip, or load sensitivity.
            const float lateralNeg =
                WheelForce(w[W_FR], l[W_FR] + across) + WheelForce(w[W_RR], l[W_RR] + across) +
                WheelForce(w[W_FL], l[W_FL] - across) + WheelForce(w[W_RL], l[W_RL] - across);
            const float lateralPos =
                WheelForce(w[W_FL], l[W_FL] + across) + WheelForce(w[W_RL], l[W_RL] + across) +
                WheelForce(w[W_FR], l[W_FR] - across) + WheelForce(w[W_RR], l[W_RR] - across);
            part.braking[g] = braking * brakeGrip;
            part.traction[g] = traction * tractionGrip;
            part.lateralNeg[g] = lateralNeg * cornerGrip;
            part.lateralPos[g] = lateralPos * cornerGrip;
        }
    }
    // Runs whether the results were held or just rebuilt, so the tables match the current inputs
    // either way.
    for (int32_t g = 0; g < AITable::kLength; ++g)
    {
        t.mBraking.Set(g, part.braking[g]);
        t.mTraction.Set(g, part.traction[g]);
        t.mLateralNeg.Set(g, part.lateralNeg[g]);
        t.mLateralPos.Set(g, part.lateralPos[g]);
    }
}

// Finds the flat-road corner speed for each curvature and the peak power per unit mass. It looks
// up the lateral tables, so BuildGripTables must have filled them and their steps must be set
// first. Like the grip part, it keeps its results until an input changes.
void Vehicle::BuildSpeedTables(float maxCurvature)
{
    AITables& t = mAITables;
    AISpeedPart& part = mAISpeedPart;
    const uint32_t inputs[AISpeedPart::kInputs] = {
        std::bit_cast<uint32_t>(maxCurvature), std::bit_cast<uint32_t>(mMass),
        std::bit_cast<uint32_t>(mInvMass), std::bit_cast<uint32_t>(mDownforce),
        std::bit_cast<uint32_t>(mRevLimit)};
    const std::vector<TorquePoint>& torque = mTorqueCurve.Points();
    // Compared as bits, as the grip part's inputs are.
    static_assert(std::is_trivially_copyable_v<AITable> && std::is_trivially_copyable_v<TorquePoint>);
    // The order of these tests matters: the sizes are compared before the torque points, so the
    // byte compare stays inside both arrays, and an empty curve skips it.
    const bool held = part.valid && std::memcmp(inputs, part.inputs, sizeof inputs) == 0 &&
                      std::memcmp(&t.mLateralNeg, &part.lateralNeg, sizeof(AITable)) == 0 &&
                      std::memcmp(&t.mLateralPos, &part.lateralPos, sizeof(AITable)) == 0 &&
                      torque.size() == part.torque.size() &&
                      (torque.empty() || std::memcmp(torque.data(), part.torque.data(),
                                                     torque.size() * sizeof(TorquePoint)) == 0);
    if (!held)
    {
        part.valid = true;
        std::memcpy(part.inputs, inputs, sizeof inputs);
        part.lateralNeg = t.mLateralNeg;
        part.lateralPos = t.mLateralPos;
        part.torque = torque;
        // Corner speeds: where the better side's lateral grip meets the demand, by halving.
        for (int32_t j = 0; j < AITable::kLength; ++j)
        {
            // Entry 0 is a straight: demand stays 0, the ratio stays at 1024 and every step goes
            // up. The speed ends at 128 + 64 + ... + 0.5 = 255.5.
            const float k = static_cast<float>(j) * maxCurvature * kOneFourteenth;
            float v = 0.0f;
            float step = 128.0f;
            float previousRatio = 0.0f;
            float vPrevious = 0.0f;
            float ratio = 0.0f;
            for (;;)
            {
                // The load grows with the square of speed through downforce, so grip has to be
                // looked up again for each trial speed.
                const float load = v * v * mDownforce + kVehicleAITablesGravity * mMass;
                const float grip = std::max(t.mLateralNeg.Lookup(load), t.mLateralPos.Lookup(load));
                const float demand = v * v * mMass * k;
                previousRatio = ratio;
                ratio = demand != 0.0f ? grip / demand : 1024.0f;
                // The ratio is worked out before this exit so that it belongs to the final speed,
                // while previousRatio belongs to vPrevious. The interpolation below needs that
                // pairing.
                if (step < 0.4f)
                    break;
                vPrevious = v;
                v += grip >= demand ? step : -step;
                step *= 0.5f;
            }
            // Refines the last half-unit step by a straight line to the speed where grip / demand
            // is 1. With a ratio of 0.98 at 40 and 1.02 at 39.5, q is 0.5 and the speed 39.75. The
            // clamp lets the line reach at most one step beyond either speed, and equal ratios are
            // skipped because they would divide by zero.
            if (ratio != previousRatio)
            {
                const float q = std::clamp((ratio - 1.0f) / (ratio - previousRatio), -1.0f, 2.0f);
                v += q * (vPrevious - v);
            }
            part.cornerSpeed[j] = std::max(v, 0.0f);
        }

        // Measured from 0, so a slot that loads a weaker car does not keep the figure of the
        // car before.
        part.peakSpecificPower = 0.0f;
        // Samples full-throttle torque times engine speed at 128 points, from 0 up to 127/128 of
        // the rev limit.
        for (int32_t k = 0; k < 128; ++k)
        {
            const float e = static_cast<float>(k) * mRevLimit / 128.0f;
            const float power = mTorqueCurve.Evaluate(e, 1.0f) * mInvMass * e;
            part.peakSpecificPower = std::max(part.peakSpecificPower, power);
        }
    }
    for (int32_t j = 0; j < AITable::kLength; ++j)
        t.mCornerSpeed.Set(j, part.cornerSpeed[j]);
    t.mPeakSpecificPower = part.peakSpecificPower;
}

// Rebuilds the tables and the single figures beside them from the car's current set-up. The order
// is fixed: table steps first, then grip tables, then speed tables, which look up the lateral
// ones. With retune set, the grip shares come from constants and mCheatLevel; otherwise the
// braking and cornering shares come from the player's profile.
void Vehicle::RebuildAITables(bool retune)
{
    // A car no definition has set up (its file could not be read) keeps its tables.
    if (!mSetUpFromDefinition)
        return;
    AITables& t = mAITables;
    const float maxLoad = TableRange(gPlrFile.GAMEOPT_ai_max_load.Get(), "AI Max Load");
    const float maxCurvature = 1.0f / TableRange(gPlrFile.GAMEOPT_ai_min_radius.Get(), "AI Min Radius");
    const float loadStep = maxLoad * kOneFourteenth;
    t.mBraking.SetStep(loadStep);
    t.mLateralNeg.SetStep(loadStep);
    t.mLateralPos.SetStep(loadStep);
    t.mTraction.SetStep(loadStep);
    t.mCornerSpeed.SetStep(maxCurvature * kOneFourteenth);

    const VehicleWheel* w = mWheel;
    // Half the difference between the summed front and summed rear positions is the distance
    // between the axle midpoints: fronts at 1.3 and rears at -1.2 give 2.5.
    const float wheelBase =
        std::fabs((w[W_FR].mLocalPos.z + w[W_FL].mLocalPos.z) - (w[W_RL].mLocalPos.z + w[W_RR].mLocalPos.z)) *
        0.5f;
    const float wheelTrack =
        std::fabs((w[W_FL].mLocalPos.x - w[W_FR].mLocalPos.x) + (w[W_RL].mLocalPos.x - w[W_RR].mLocalPos.x)) *
        0.5f;
    DIALOG_ASSERT((wheelBase > 0.0F) && (wheelTrack > 0.0F));

    float brakeGrip = 0.97f;
    // Without a retune this value stands, as no profile option replaces it.
    float tractionGrip = 0.97f;
    float cornerGrip = 0.0f;
    if (retune)
    {
        // A level of 1.25 gives c = 0.8, so the braking share is 0.744 and the cornering share
        // 0.688. Level 0 leaves the shares unscaled and avoids dividing by zero.
        const float c = mCheatLevel != 0.0f ? 1.0f / mCheatLevel : 1.0f;
        brakeGrip = c * 0.93f;
        tractionGrip = c * 0.93f;
        cornerGrip = c * 0.86f;
    }
    else
    {
        brakeGrip = gPlrFile.GAMEOPT_ai_brake_grip_usage.Get();
        cornerGrip = gPlrFile.GAMEOPT_ai_corner_grip_usage.Get();
    }
    BuildGripTables(maxLoad, wheelBase, wheelTrack, brakeGrip, tractionGrip, cornerGrip);

    float radiusSum = 0.0f;
    int32_t driven = 0;
    float braking = 0.0f;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        if (Driven(mDriveType, i))
        {
            radiusSum += w[i].mRadius;
            ++driven;
        }
        DIALOG_ASSERT(w[i].mRadius > 0.0F);
        const BrakeParams& brake = i < W_RL ? mFrontBrake : mRearBrake;
        if (w[i].mRadius > 0.0f)
            braking += brake.mTorquePerInput / w[i].mRadius;
    }
    t.mDriveRadius = driven > 0 ? radiusSum / static_cast<float>(driven) : 0.0f;
    t.mMaxBrakingDecel = braking * mInvMass;

    // Rolling resistance is folded into the drag coefficient so that one v * v term covers both.
    // It is matched at speed 64, whose square is the 4096 here and below. The axle weights put 55%
    // of the load on the rear and 45% on the front, and add up to 1 over the four wheels.
    const float loadAt64 = mDownforce * 4096.0f + kVehicleAITablesGravity * mMass;
    float rolling[W_MAX];
    for (int32_t i = 0; i < W_MAX; ++i)
        rolling[i] = w[i].mRadius > 0.0f ? loadAt64 * w[i].mRollingResistance / w[i].mRadius : 0.0f;
    t.mDragCoefficient =
        mDragZ +
        ((rolling[W_RL] + rolling[W_RR]) * 0.275f + (rolling[W_FL] + rolling[W_FR]) * 0.225f) / 4096.0f;

    t.mMaxBrakingDecel *= retune ? 0.93f : gPlrFile.GAMEOPT_ai_brake_power_usage.Get();

    BuildSpeedTables(maxCurvature);
}

// The load pressing the car on to the road at speed v, for a path with vertical curvature kv and
// gravity g in the path's axes. At rest with g.y at -9.81 it is the plain weight; a positive kv
// lightens the car as speed rises, and a sharp enough one makes the result negative.
float Vehicle::PathLoad(float v, float kv, const Vector3& g) const
{
    return v * v * mDownforce - (v * v * kv + g.y) * mMass;
}

// Finds the speed at which lateral grip just meets the demand of curvature kl, allowing for
// banking and vertical curvature. It brackets the balance point around the table's flat-road
// speed, moves the bracket until the residual changes sign, then interpolates. The result lies
// between 0 and 128.
float Vehicle::ComputeMaxCornerSpeed(float kv, const Vector3& g, float kl, float step) const
{
    const AITables& t = mAITables;
    // Grip left over at speed v: positive means the car holds, negative means it slides. The sign
    // of the demand picks the lateral table, and gravity along x can reverse that sign on a banked
    // road.
    auto residual = [&](float v)
    {
        const float load = PathLoad(v, kv, g);
        const float demand = (kl * v * v - g.x) * mMass;
        return demand < 0.0f ? t.mLateralNeg.Lookup(load) + demand : t.mLateralPos.Lookup(load) - demand;
    };
    const float v0 = std::min(t.mCornerSpeed.Lookup(std::fabs(kl)), 128.0f);
    float lo = v0 - 4.0f;
    float hi = v0 + 4.0f;
    if (lo < 0.0f)
    {
        lo = 0.0f;
        hi = 8.0f;
    }
    // A step that is not positive would never move the bracket.
    const float widen = step > 0.0f ? step : 4.0f;
    float low = 0.0f;
    float high = 0.0f;
    for (;;)
    {
        low = residual(lo);
        high = residual(hi);
        if (high * low <= 0.0f)
            break;
        // Too fast at both ends, and no better at the higher one, so the search moves down. The
        // old lower end becomes the new upper end, leaving no gap: 36 to 44 with a step of 4
        // becomes 32 to 36. If even speed 0 slides, the answer is 0.
        if (low < 0.0f && high <= low)
        {
            if (lo <= 0.0f)
                return 0.0f;
            hi = lo;
            lo = std::max(lo - widen, 0.0f);
            continue;
        }
        // Grip to spare at both ends and growing with speed, so no limit is looked for.
        if (low >= 0.0f && low < high)
            return 128.0f;
        if (hi >= 128.0f)
            return 128.0f;
        // Only the upper end moves here, so the bracket widens and still covers the speeds already
        // tried.
        hi = std::min(hi + widen, 128.0f);
    }
    // Where the straight line between the residuals crosses zero: 300 at 36 and -100 at 44 give
    // 0.75, so 42. Equal residuals can get here only if both are 0, and then the midpoint is used.
    float fract = 0.5f;
    if (low - high != 0.0f)
    {
        fract = low / (low - high);
        DIALOG_ASSERT((fract >= 0.0F) && (fract <= 1.0F));
    }
    return lo + (hi - lo) * fract;
}

// Covers the car's values that ComputeMaxCornerSpeed depends on, so anything new it reads belongs
// here too. The table bytes are taken as one run starting at mLateralNeg, so the order of members
// in AITables decides what is included.
void Vehicle::AddCornerSpeedInputs(ByteDigest& digest) const
{
    digest.AddFloat(mMass);
    digest.AddFloat(mDownforce);
    digest.Add(&mAITables.mLateralNeg, AITables::kCornerTableBytes);
}

// Cornering and braking share the same grip as a circle: what the curve uses leaves the square
// root of the rest. With a lateral grip of 10000 and a demand of 6000, 8000 is left, so 0.8 of the
// table's braking is available.
float Vehicle::GetMaxDeceleration(float v, float kv, const Vector3& g, float kl) const
{
    const AITables& t = mAITables;
    const float load = PathLoad(v, kv, g);
    const float corneringGrip = t.mLateralPos.Lookup(load);
    const float demand = std::fabs((kl * v * v - g.x) * mMass);
    float b = 0.0f;
    const float spare = corneringGrip * corneringGrip - demand * demand;
    if (spare > 0.0f)
    {
        DIALOG_ASSERT(corneringGrip > 0.0F);
        if (corneringGrip > 0.0f)
            b = t.mBraking.Lookup(load) * std::sqrt(spare) / corneringGrip * mInvMass;
    }
    // The cap applies to the brakes alone; drag and the slope are added after it, as they slow the
    // car whatever the brakes can do.
    b = std::min(b, t.mMaxBrakingDecel);
    return b + t.mDragCoefficient * mInvMass * v * v + g.z;
}

// The smaller of what the tyres can put down beside the cornering demand and what the engine
// gives, less drag and slope. With no grip to spare the car can only coast, and the result is
// usually negative.
float Vehicle::GetMaxAcceleration(float v, float kv, const Vector3& g, float kl) const
{
    const AITables& t = mAITables;
    const float drag = t.mDragCoefficient * mInvMass * v * v;
    const float load = PathLoad(v, kv, g);
    const float corneringGrip = t.mLateralPos.Lookup(load);
    const float demand = std::fabs((kl * v * v - g.x) * mMass);
    const float spare = corneringGrip * corneringGrip - demand * demand;
    if (spare <= 0.0f)
        return -drag - g.z;

    const VehicleWheel* w = &mWheel[mDriveType == 2 ? W_FL : W_RL];
    DIALOG_ASSERT(w->mRadius > 0.0F);
    float engine = 0.0f;
    if (w->mRadius > 0.0f)
    {
        // Takes the lowest gear that keeps the engine under its rev limit at this speed. At speed
        // 30 and radius 0.3 the wheel turns at 100; with a limit of 800, a ratio of 10 is passed
        // over and a ratio of 7 is used. If no gear fits, the engine adds nothing.
        for (int32_t gear = 1; gear <= mNumGears; ++gear)
        {
            const float speed = v / w->mRadius * mGearRatio[gear];
            if (speed >= mRevLimit)
                continue;
            DIALOG_ASSERT(mGearRatio[gear] > 0.0F);
            DIALOG_ASSERT(mMass > 0.0F);
            if (mMass > 0.0f)
                engine = mTorqueCurve.Evaluate(speed, 1.0f) * mGearRatio[gear] / (w->mRadius * mMass);
            break;
        }
    }
    DIALOG_ASSERT(corneringGrip > 0.0F);
    const float traction =
        corneringGrip > 0.0f ? t.mTraction.Lookup(load) * std::sqrt(spare) / corneringGrip * mInvMass : 0.0f;
    return std::min(traction, engine) - drag - g.z;
}

// Torque is linear in throttle, a + b t, so it is zero at t = -a / b: a of -30 and b of 300 give
// 0.1.
float Vehicle::GetZeroTorqueThrottle() const
{
    if (mTorqueCurve.mLastB == 0.0f)
        return 0.0f;
    return std::clamp(-mTorqueCurve.mLastA / mTorqueCurve.mLastB, 0.0f, 1.0f);
}

// Turns the drag at speed v into the engine torque that balances it, then solves a + b t for the
// throttle. An air speed of 40 with a drag coefficient of 0.5 needs a force of 800; radius 0.3 and
// ratio 4 make that a torque of 60, and with a = -30 and b = 300 the throttle is 0.3. The drag and
// radius come from RebuildAITables.
float Vehicle::GetHoldSpeedThrottle(float v) const
{
    const float b = mTorqueCurve.mLastB;
    if (b == 0.0f || mCurrentRatio == 0.0f)
        return 0.0f;
    // The wind is turned into the car's own axes so that its z part can be taken from the forward
    // speed.
    const Vector3 wind = Matrix3TransposeTransform(mOrientation, mWind);
    const float air = v - wind.z;
    const float needed = air * air * mAITables.mDragCoefficient * mAITables.mDriveRadius / mCurrentRatio;
    return std::clamp((needed - mTorqueCurve.mLastA) / b, 0.0f, 1.0f);
}

float Vehicle::GetCruiseThrottle() const
{
    return GetHoldSpeedThrottle(mLocalVelocity.z);
}

float Vehicle::GetTractionThrottle() const
{
    // The closed-throttle engine torque at one driven wheel: a quarter each with all wheels
    // driven, otherwise a half.
    const float c = mCurrentRatio * mTorqueCurve.mLastA * (mDriveType == 1 ? 0.25f : 0.5f);
    float best = 0.0f;
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        const VehicleWheel& w = mWheel[i];
        const float grip = w.mRadius * w.mMaxFriction;
        const float value = w.mTractionFactor * (Driven(mDriveType, i) ? c + grip : grip);
        // The first wheel seeds the maximum, and undriven wheels take part with their grip term
        // alone.
        best = i == 0 ? value : std::max(best, value);
    }
    return std::clamp(best, 0.0f, 1.0f);
}

} // namespace qorv
