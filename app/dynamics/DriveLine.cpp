/*
 * Works out the brake, gear and clutch torques of one time step and integrates the wheel, gearbox
 * input and engine speeds with them. Solve first takes the tyre torques out of the wheel bodies,
 * adds the differential's lock to them, and sets a sign or zero for each brake, the gear and the
 * clutch. An inner loop then solves the linear system until no held part is overloaded, and an
 * outer loop integrates to the next lock-up and repeats with the time left. Speeds live in the car
 * and its wheels between calls, so the bodies' torques must be gathered before the call.
 */
#include "app/dynamics/DriveLine.h"

#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "engine/util/GaussJordan.h"
#include "framework/DialogAssert.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qorv
{

namespace
{

// The unknowns are torques: rows 0 to 3 are the four wheels' brakes, indexed like the wheels, then
// come the gear and the clutch. This layout ties the matrix to W_MAX being 4.
constexpr int32_t kUnknowns = 6;
constexpr int32_t kGearRow = 4;
constexpr int32_t kClutchRow = 5;
// Engine and driven-side speeds (rad/s) within which their drag and braking fade to none.
constexpr double kStandstill = 2.0;
// The driven side's drag in neutral, as a share of its drag in gear.
constexpr double kNeutralDrag = 0.3;
// Speed difference in rad/s below which the gear's two sides count as already turning together, so
// that rounding does not start a synchronising phase. The clutch is compared exactly instead,
// because locking it copies the input speed into the engine speed.
constexpr double kEngaged = 1e-9;

double Sign(double v)
{
    return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// Takes one of the body's own axes from its orientation matrix. Solve uses column 0 as a wheel's
// axle and column 2 as the axis on which engine, gearbox and shaft torques react.
Vector3d Column(const RigidBody& body, int32_t c)
{
    return {body.mOri(0, c), body.mOri(1, c), body.mOri(2, c)};
}

} // namespace

// Needs dt above zero, since torques are weighted by h / dt, and needs the chassis and all four
// wheel bodies to exist; the rear axle and the spindles may be null.
void DriveLine::Solve(double dt)
{
    HDVehicle& car = mCar;
    RigidBody& main = *car.mBody;
    HDWheel* wheel = car.mWheel;

    // What the call starts from, for a system that cannot be solved.
    RigidBody* touched[2 + 2 * W_MAX] = {&main, car.mRearAxle};
    // Components, not vectors: a vector's members start at zero, and the array was cleared
    // (one string store, slow to start) before the loop below wrote every entry.
    double savedTorque[3 * (2 + 2 * W_MAX)];
    // Slots 0 and 1 hold the chassis and the rear axle, then each wheel is followed by its
    // spindle. Null entries are kept, so the restore can use the same indices.
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        touched[2 + 2 * i] = wheel[i].mWheel;
        touched[3 + 2 * i] = wheel[i].mSpindle;
    }
    for (int32_t b = 0; b < 2 + 2 * W_MAX; ++b)
    {
        const Vector3d torque = touched[b] != nullptr ? touched[b]->mTorque : Vector3d{};
        savedTorque[3 * b] = torque.x;
        savedTorque[3 * b + 1] = torque.y;
        savedTorque[3 * b + 2] = torque.z;
    }
    double savedSpin[W_MAX];
    double savedAngle[W_MAX];
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        savedSpin[i] = wheel[i].mSpin;
        savedAngle[i] = wheel[i].mWheelAngle;
    }
    const double savedEngine = car.mEngineSpeed;
    const double savedInput = car.mGearboxInputSpeed;

    // Driven wheels.
    bool driven[W_MAX] = {};
    const int32_t layout = car.mDriveType;
    // Layout 1 drives all four wheels, 2 the front pair, and any other value the rear pair. The
    // divisor n below must match the number of wheels marked here.
    for (int32_t i = 0; i < W_MAX; ++i)
        driven[i] = layout == 1 || (layout == 2 ? i < W_RL : i >= W_RL);
    const double n = layout == 1 ? 4.0 : 2.0;

    // 1. The tyres' torques about the axles leave the bodies for the solve.
    Vector3d axle[W_MAX];
    double tyre[W_MAX];
    double invInertia[W_MAX];
    for (int32_t i = 0; i < W_MAX; ++i)
    {
        RigidBody& body = *wheel[i].mWheel;
        axle[i] = Column(body, 0);
        tyre[i] = axle[i].Dot(body.mTorque);
        // Only the part about the axle is removed; the rest of the wheel's torque stays. The part
        // comes back inside total[i] after the solve, so leaving it here would count it twice.
        body.mTorque -= axle[i] * tyre[i];
        invInertia[i] = wheel[i].mInvSpinInertia;
    }

    // 2. The driven side's drag, fading to nothing at standstill.
    double drag = car.mClutchFriction * (car.mGear == 0 ? kNeutralDrag : 1.0);
    const double input = car.mGearboxInputSpeed;
    // Drag opposes the rotation. In neutral with a friction of 10, the drag is 3; at an input of 1
    // rad/s it becomes -3 * 1 / 2 = -1.5, and it is continuous at both limits.
    if (input > kStandstill)
        drag = -drag;
    else if (input >= -kStandstill)
        drag = -drag * input / kStandstill;

    // 3. Engine torque; near standstill its braking fades to none while the throttle part stays.
    const double engineSpeed = car.mEngineSpeed;
    // Speeds above the table's range use its highest speed; only the lookup is capped, not the
    // engine speed itself.
    const double s = std::min(engineSpeed, car.mMaxTableSpeed);
    double engine = 0.0;
    if (s > kStandstill)
        engine = car.mTorqueTable.Lookup(s, car.mThrottle);
    else if (engineSpeed < -kStandstill)
        engine = -car.mTorqueTable.Lookup(-s, 0.0);
    else
    {
        const double closed = car.mTorqueTable.Lookup(std::fabs(s), 0.0);
        // At s = 1 half of the closed-throttle torque acts plus the whole gain from the throttle.
        // At s = 2 the closed parts cancel to the plain lookup, so the torque does not jump.
        // Turning backwards, the throttle adds nothing.
        engine =
            closed * s / kStandstill + (s >= 0.0 ? car.mTorqueTable.Lookup(s, car.mThrottle) - closed : 0.0);
    }

    // 4. The engine and the driven side react on the chassis.
    const Vector3d zMain = Column(main, 2);
    // The clutch torque is missing here because it acts between engine and gearbox input and
    // cancels out. The gear torque's reaction follows in each sub-step.
    main.mTorque += zMain * (engine + drag);

    // 5, 6. Clutch capacity and the starting states.
    const double capacity = (1.0 - car.mShiftClutch) * (1.0 - car.mClutch) * car.mClutchTorque;
    // A state is the sign of the torque a slipping part applies, and 0 means held. A wheel with
    // positive spin gets -1, so its brake slows it; an engine slower than the input gets 1, so the
    // clutch speeds it up.
    int32_t state[W_MAX];
    for (int32_t i = 0; i < W_MAX; ++i)
        state[i] = wheel[i].mSpin == 0.0 ? 0 : (wheel[i].mSpin > 0.0 ? -1 : 1);
    int32_t clutch = engineSpeed == input ? 0 : (engineSpeed < input ? 1 : -1);

    // 7. The gear's coupling of the driven side to the wheels.
    double share = 0.0;
    double sync = 0.0;
    // In neutral, share and sync stay zero and gear stays 1, which makes the gear row give zero
    // torque and rules out a meeting of the two sides.
    int32_t gear = 1;
    if (car.mGear != 0)
    {
        // Index 0 of the ratio table serves reverse, and other gears are clamped to the table's
        // range.
        const int32_t g = car.mGear == -1 ? 0 : std::clamp(car.mGear, 0, HDVehicle::kMaxGears);
        const double ratio = car.mGearRatio[g];
        DIALOG_ASSERT_EACH_STEP(ratio != 0.0);
        // The input turns at share times the sum of the driven spins, and each driven wheel
        // receives share times the gear torque. With a ratio of 10 and two driven wheels, share is
        // -5, so spins of -20 each mean an input of 200 rad/s.
        share = -ratio / n;
        sync = car.mBaulkTorque;
        double implied = 0.0;
        for (int32_t i = 0; i < W_MAX; ++i)
            implied += driven[i] ? wheel[i].mSpin : 0.0;
        implied *= share;
        gear = std::fabs(implied - input) < kEngaged ? 0 : (implied <= input ? 1 : -1);
    }

    // 8. The differential's pre-torques.
    if (layout == 1)
    {
        double mean = 0.0;
        for (const HDWheel& w : car.mWheel)
            mean += w.mSpin * 0.25;
        // The corrections sum to zero over the four wheels, so torque moves between them without
        // adding any.
        for (int32_t i = 0; i < W_MAX; ++i)
            tyre[i] -= (wheel[i].mSpin - mean) * car.mDiffPump;
    }
    else
    {
        const int32_t p = layout == 2 ? W_FL : W_RL;
        const int32_t q = p + 1;
        // Estimates the torque reaching each driven wheel before the solve, from whichever part
        // limits it: a synchronising gear, a slipping clutch, or the engine when both are locked.
        // With an engine torque of 200 and a share of -5, entering is -200 * -5 = 1000, and being
        // positive it takes the power ramp.
        double entering = 0.0;
        if (gear == 1)
            entering = -sync;
        else if (gear == -1)
            entering = sync;
        else if (clutch == -1)
            entering = -capacity;
        else if (clutch == 0)
            entering = -engine;
        else
            entering = capacity;
        entering *= share;
        // The speeds are taken half a step ahead under the tyre torques, so the lock answers the
        // difference building up within this step.
        const double delta = (wheel[p].mSpin + tyre[p] * invInertia[p] * dt * 0.5) -
                             (wheel[q].mSpin + tyre[q] * invInertia[q] * dt * 0.5);
        const double ramp =
            car.mDiffPreload + (entering > 0.0 ? entering * car.mDiffPower : -entering * car.mDiffCoast);
        double lock = delta * car.mDiffPump;
        if (delta > 0.0)
            lock += ramp;
        else if (delta < 0.0)
            lock -= ramp;
        lock *= 0.5;
        // The lock acts over the whole step: it may close the difference but never turn it
        // round. Measured over half the step, it swapped the two wheels' spins step after step
        // wherever it held them together (a front-drive car braking on its anti-lock brakes).
        const double after = delta - lock * (invInertia[p] + invInertia[q]) * dt;
        // Scaling brings the difference exactly to zero. With delta 2 and after -2, the lock is
        // multiplied by 2 / 4, and half the torque removes just the 2.
        if (delta * after < 0.0)
            lock *= delta / (delta - after);
        tyre[p] -= lock;
        tyre[q] += lock;
    }

    // The solve loop.
    const double invClutch = car.mInvClutchInertia;
    const double invEngine = car.mInvEngineInertia;
    const double fullDt = dt;
    double remaining = dt;
    // A sub-step either uses up the time left or ends where a part locks. The states carry over to
    // the next one, where a part that has just locked may be released again by the passes.
    for (int32_t substep = 0; substep < kMaxSubsteps; ++substep)
    {
        DIALOG_ASSERT_TEXT(substep < kMaxSubsteps - 1, "loopLimitOne > 1");
        double x[kUnknowns] = {};
        // Passes only turn held parts into slipping ones, never back. With four brakes and one
        // clutch, and brake torques that are not negative, the sixth pass at the latest changes
        // nothing.
        for (int32_t pass = 0; pass < kMaxPasses; ++pass)
        {
            DIALOG_ASSERT_TEXT(pass < kMaxPasses - 1, "loopLimitTwo > 1");
            // The last column is the right-hand side and returns the solution. The solve
            // overwrites the matrix, so each pass builds it anew from the current states.
            double m[kUnknowns][kUnknowns + 1] = {};
            double drivenInertia = 0.0;
            double drivenTyre = 0.0;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                if (state[i] != 0)
                {
                    m[i][i] = 1.0;
                    m[i][kUnknowns] = state[i] * wheel[i].mBrakeTorque;
                }
                else if (driven[i])
                {
                    // A held driven wheel must not accelerate: tyre, brake and gear torque sum to
                    // zero, here multiplied by the inverse inertia. Without drive, the brake alone
                    // cancels the tyre torque.
                    m[i][i] = invInertia[i];
                    m[i][kGearRow] = share * invInertia[i];
                    m[i][kUnknowns] = -tyre[i] * invInertia[i];
                }
                else
                {
                    m[i][i] = 1.0;
                    m[i][kUnknowns] = -tyre[i];
                }
                if (driven[i])
                {
                    drivenInertia += invInertia[i];
                    drivenTyre += tyre[i] * invInertia[i];
                }
            }
            if (gear != 0)
            {
                m[kGearRow][kGearRow] = 1.0;
                m[kGearRow][kUnknowns] = gear * sync;
            }
            else
            {
                // With the gear engaged, the input's acceleration equals share times the sum of
                // the driven wheels' accelerations. Brake and gear torques are moved to the left,
                // drag and tyre torques to the right.
                for (int32_t i = 0; i < W_MAX; ++i)
                    m[kGearRow][i] = driven[i] ? share * invInertia[i] : 0.0;
                m[kGearRow][kGearRow] = invClutch + share * share * drivenInertia;
                m[kGearRow][kClutchRow] = invClutch;
                m[kGearRow][kUnknowns] = drag * invClutch - share * drivenTyre;
            }
            if (clutch != 0)
            {
                m[kClutchRow][kClutchRow] = 1.0;
                m[kClutchRow][kUnknowns] = clutch * capacity;
            }
            else
            {
                // A locked clutch gives engine and input the same acceleration; its torque is
                // whatever that takes, and is checked against the capacity afterwards.
                m[kClutchRow][kGearRow] = invClutch;
                m[kClutchRow][kClutchRow] = invEngine + invClutch;
                m[kClutchRow][kUnknowns] = drag * invClutch - engine * invEngine;
            }
            // The solve of the fixed size: its loops unroll.
            const int ret = GaussJordanSolve(m);
            if (ret != 0)
            {
                // A driveline that cannot be solved keeps the speeds it started with and puts
                // no torque anywhere; it is reported once.
                if (!car.mDrivelineReported)
                {
                    car.mDrivelineReported = true;
                    TRACE_LINE(TRACE_ERROR, "Could not solve driveline");
                    DIALOG_ASSERT((ret == 0) && "Could not solve driveline");
                }
                // Tyre torques taken out at the start return with this, and the speeds of any
                // sub-steps already integrated are undone, so the bodies and speeds match the
                // state before the call.
                for (int32_t b = 0; b < 2 + 2 * W_MAX; ++b)
                {
                    if (touched[b] != nullptr)
                        touched[b]->mTorque = {savedTorque[3 * b], savedTorque[3 * b + 1], savedTorque[3 * b + 2]};
                }
                for (int32_t i = 0; i < W_MAX; ++i)
                {
                    wheel[i].mSpin = savedSpin[i];
                    wheel[i].mWheelAngle = savedAngle[i];
                }
                car.mEngineSpeed = savedEngine;
                car.mGearboxInputSpeed = savedInput;
                return;
            }
            for (int32_t r = 0; r < kUnknowns; ++r)
                x[r] = m[r][kUnknowns];

            // Held parts asked for more than they carry let go.
            bool changed = false;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                if (state[i] == 0 && std::fabs(x[i]) > wheel[i].mBrakeTorque)
                {
                    // The released brake keeps the direction in which it was holding, now limited
                    // to its own torque. A need of -500 against a brake torque of 300 gives state
                    // -1 and -300 in the next pass. An engaged gear has no such test and stays
                    // engaged for the rest of the call.
                    state[i] = static_cast<int32_t>(Sign(x[i]));
                    changed = true;
                }
            }
            if (clutch == 0 && std::fabs(x[kClutchRow]) > capacity)
            {
                clutch = static_cast<int32_t>(Sign(x[kClutchRow]));
                changed = true;
            }
            if (!changed)
                break;
        }

        // 4. Torques and accelerations of the pass.
        const double gearTorque = x[kGearRow];
        const double clutchTorque = x[kClutchRow];
        double total[W_MAX];
        double accel[W_MAX];
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            // Only the torque above mBrakeFriction counts here. Every sub-step overwrites the
            // value, so the last one stands after the call.
            wheel[i].mBrakeHeatTorque = std::max(0.0, std::fabs(x[i]) - wheel[i].mBrakeFriction);
            total[i] = tyre[i] + x[i] + (driven[i] ? share * gearTorque : 0.0);
            accel[i] = total[i] * invInertia[i];
        }
        car.mGearTorque = gearTorque;
        const double accelInput = (drag - gearTorque - clutchTorque) * invClutch;
        const double accelEngine = (engine + clutchTorque) * invEngine;
        DIALOG_ASSERT(dt < 1.7976931348623158e+308);

        // 5. The first event: a wheel stopping, the gear's sides meeting, the clutch locking.
        double h = remaining;
        double wheelEvent[W_MAX];
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            wheelEvent[i] = DBL_MAX;
            if (state[i] != 0 && accel[i] != 0.0)
            {
                // Time until the spin reaches zero: -10 rad/s at 10000 rad/s² gives 0.001 s. A
                // wheel speeding up gives a negative time and one just released from rest gives
                // zero; both are ignored, or the wheel would be stopped again at once.
                const double t = -wheel[i].mSpin / accel[i];
                if (t > 0.0)
                    wheelEvent[i] = t;
            }
            h = std::min(h, wheelEvent[i]);
        }
        double gearEvent = DBL_MAX;
        if (gear != 0 && share != 0.0 && sync != 0.0)
        {
            double implied = 0.0;
            double accelImplied = 0.0;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                if (driven[i])
                {
                    implied += wheel[i].mSpin;
                    accelImplied += accel[i];
                }
            }
            implied *= share;
            accelImplied *= share;
            const double closing = accelInput - accelImplied;
            if (closing != 0.0)
            {
                const double t = (implied - car.mGearboxInputSpeed) / closing;
                if (t > 0.0)
                    gearEvent = t;
            }
        }
        h = std::min(h, gearEvent);
        double clutchEvent = DBL_MAX;
        // An open clutch carries no torque, so speeds that cross do not lock it; equal
        // accelerations would divide by zero.
        if (clutch != 0 && capacity != 0.0 && accelInput != accelEngine)
        {
            const double t = (car.mEngineSpeed - car.mGearboxInputSpeed) / (accelInput - accelEngine);
            if (t > 0.0)
                clutchEvent = t;
        }
        h = std::min(h, clutchEvent);

        // 6. Integration over h.
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            wheel[i].mWheelAngle += h * wheel[i].mSpin;
            // The exact comparison works because h is a copy of the earliest event time. Setting
            // the spin to zero, rather than integrating to it, leaves no rounding residue that
            // would read as slipping.
            if (state[i] != 0 && h != wheelEvent[i])
                wheel[i].mSpin += h * accel[i];
            else
            {
                wheel[i].mSpin = 0.0;
                state[i] = 0;
            }
        }
        if (gear != 0 && h != gearEvent)
            car.mGearboxInputSpeed += h * accelInput;
        else
        {
            // Must follow the wheels' update, since the input is derived from their new spins; a
            // locked engine then copies the new input speed.
            double implied = 0.0;
            for (int32_t i = 0; i < W_MAX; ++i)
                implied += driven[i] ? wheel[i].mSpin : 0.0;
            car.mGearboxInputSpeed = share * implied;
            gear = 0;
        }
        if (clutch != 0 && h != clutchEvent)
            car.mEngineSpeed += h * accelEngine;
        else
        {
            car.mEngineSpeed = car.mGearboxInputSpeed;
            clutch = 0;
        }

        // 7. Torques to the bodies for the share of the step they acted.
        const double fraction = h / fullDt;
        const double toWheels = share * gearTorque;
        RigidBody& carrier = layout == 0 && car.mRearAxle != nullptr ? *car.mRearAxle : main;
        const Vector3d zCarrier = Column(carrier, 2);
        // Torque in the shaft between gearbox and differential, which is the gear torque with the
        // final drive divided out. It is subtracted from the carrier and added to the chassis, so
        // it cancels when the chassis itself is the carrier.
        const double shaft = -n * toWheels * car.mInvFinalDrive;
        Vector3d drivenAxles;
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            if (driven[i])
                drivenAxles += axle[i];
        }
        carrier.mTorque -= (zCarrier * shaft + drivenAxles * toWheels) * fraction;
        main.mTorque -= (zMain * gearTorque - zCarrier * shaft) * fraction;
        for (int32_t i = 0; i < W_MAX; ++i)
        {
            // A wheel without a spindle passes its brake reaction to the rear axle; if that is
            // null too, the reaction is dropped.
            RigidBody* spindle = wheel[i].mSpindle != nullptr ? wheel[i].mSpindle : car.mRearAxle;
            if (spindle != nullptr)
                spindle->mTorque -= axle[i] * (x[i] * fraction);
            wheel[i].mWheel->mTorque += axle[i] * (total[i] * fraction);
        }

        // Exact because h starts as remaining and changes only when an event comes earlier. An
        // event falling right at the end has already locked its part above.
        if (h == remaining)
            return;
        remaining -= h;
    }
}

} // namespace qorv
