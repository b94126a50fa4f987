// Fitting the generic physical model to the car and its setup: the wheels where the car's
// wheels are, at the height the ride heights and static loads give; the mass spread so that
// the centre of gravity lands where the definition and setup put it; camber, toe, the solid
// rear axle and its track bar, caster, steering and the pushrods that carry the springs.
#include "app/dynamics/HDVehicle.h"
#include "app/dynamics/SetupValues.h"
#include "app/dynamics/TireCompoundLookup.h"

#include "app/core/Trace.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/VehicleLoadData.h"
#include "engine/util/PhysicalConstants.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <strings.h>

namespace qorv
{

namespace
{
constexpr double kDefaultTireRadius = 0.325;
constexpr double kDefaultTireSpring = 275000.0;
// Set on the tank body and used again in the centre and corner-load sums, so the figures agree.
constexpr double kFuelTankMass = 1.0;
// Spring and damper scales of the half-rate step.
constexpr double kHalfRateSpringScale = 0.605;
constexpr double kHalfRateDamperScale = 0.73;
// End points a five-link front suspension gives its caster: four links, two ends each.
constexpr int32_t kCasterEnds = 8;

Vector3d ToVector(const double v[3])
{
    return {v[0], v[1], v[2]};
}

// A bar may hold the two bodies in either order, so both orders count as a match.
bool Connects(const Bar& bar, const RigidBody* a, const RigidBody* b)
{
    return (bar.mPosBody == a && bar.mNegBody == b) || (bar.mPosBody == b && bar.mNegBody == a);
}

// The world end of a bar on its positive (end 0) or negative (end 1) body.
struct BarEnd
{
    Bar* bar = nullptr;
    int32_t end = 0;

    RigidBody* Body() const { return end == 0 ? bar->mPosBody : bar->mNegBody; }
    HalfBar* Half() const { return end == 0 ? bar->mPosHalf : bar->mNegHalf; }
    // Uses the body's present place and turn, so the result changes once the body moves.
    // InitInstances therefore records the rear axle's bar ends before it shifts the axle.
    Vector3d World() const
    {
        Vector3d out;
        Matrix3d::TransformPoint(Body()->mOri, Body()->mPos, Half()->mOffset, out);
        return out;
    }
    // Moves the attachment and leaves the body where it is. mOffset is in the body's frame and
    // mWorldOffset is the same offset turned to world axes, so the two change together. The bar's
    // rest length is not touched; InitInstances resets it after the last move.
    void MoveTo(const Vector3d& world) const
    {
        Matrix3d::InverseTransformPoint(Body()->mOri, Body()->mPos, world, Half()->mOffset);
        Half()->mWorldOffset = Body()->ToWorld(Half()->mOffset);
    }
};

// Re-expresses a half of a joint or hinge in its body's present frame, for the anchor point
// or axis given in world coordinates.
void ReseatJointHalf(HalfJoint* half, const RigidBody& body, const Vector3d& anchor)
{
    Matrix3d::InverseTransformPoint(body.mOri, body.mPos, anchor, half->mOffset);
    half->mWorldOffset = body.ToWorld(half->mOffset);
}

// The rotation vector w with R(w) = m, for a rotation m of less than half a turn.
Vector3d RotationVectorOf(const Matrix3d& m)
{
    // A rotation's trace is 1 + 2 cos(angle). The clamp keeps rounding from handing acos a value
    // just outside its range, which would give NaN.
    const double c = std::clamp((m(0, 0) + m(1, 1) + m(2, 2) - 1.0) * 0.5, -1.0, 1.0);
    const double angle = std::acos(c);
    const Vector3d axis{m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1)};
    const double s2 = axis.Length();
    // The off-diagonal differences have the length 2 sin(angle), so dividing by it leaves the unit
    // axis. A turn of 0.1 about z gives (0, 0, 0.1997) and the scale 0.1 / 0.1997, hence (0, 0,
    // 0.1). With no turn the length is zero and the division must be avoided.
    if (s2 == 0.0)
        return {};
    return axis * (angle / s2);
}

// The world axis is turned into the body's frame before the half's three vectors are derived from
// it. Both halves of a hinge must be given the same world axis, or they would disagree from the
// start.
void ReseatHingeHalf(HalfHinge* half, const RigidBody& body, const Vector3d& axis)
{
    MakeBasis(body.ToBody(axis), half->mAxis, half->mU, half->mV);
}

} // namespace

// Sums the lift of the two fenders, both wings and the body at the setup's values, then takes away
// the diffuser's downforce, so a negative result is net downforce. Drag and the coefficients are
// received but not used. InitInstances turns the result into the half rate's extra suspension
// load.
double ComputeStaticAeroLift(const VehicleSetup& setup, const VehicleLoadData& load)
{
    double h = 0.0;
    for (int32_t w = 0; w < W_MAX; ++w)
        h += WheelSettingValue(setup, w, WM_RIDE_HEIGHT);
    // Four ride heights of 0.05 sum to 0.2 and give h = 0.02, so h is 0.4 of their mean.
    h *= 0.1;
    float drag = 0.0f;
    float lift = 0.0f;
    double total = 0.0;
    load.leftFender.Evaluate(SettingValue(setup, VM_LEFT_FENDER_FLARE), drag, lift);
    total += lift;
    load.rightFender.Evaluate(SettingValue(setup, VM_RIGHT_FENDER_FLARE), drag, lift);
    total += lift;
    Vector3 coefficients;
    lift = 0.0f;
    load.FrontWingForces(SettingValue(setup, VM_FRONT_WING), h, coefficients, lift);
    total += lift;
    lift = 0.0f;
    load.RearWingForces(SettingValue(setup, VM_REAR_WING), coefficients, lift);
    total += lift;
    lift = 0.0f;
    load.BodyForces(SettingValue(setup, VM_BRAKE_DUCT), SettingValue(setup, VM_RADIATOR), h, coefficients,
                    lift);
    total += lift;
    float downforce = 0.0f;
    load.DiffuserDownforce(h, downforce);
    total -= downforce;
    return total;
}

// Works in two frames: p holds the wheels in the vehicle's coordinates, and target holds the same
// points once mGraphicsOffset is known. Masses and tyre radii must be settled before the centre of
// gravity, that before the corner loads, and the loads before placement and pushrod lengths.
// Returns 0 when done and -1 when a needed body or value is missing or not positive. The later
// checks come after masses and positions have been changed, so a -1 can leave the model partly
// fitted.
int32_t HDVehicle::InitInstances(const VehicleSetup& setup, VehicleLoadData& load)
{
    if (mSlot == nullptr || mBody == nullptr)
        return -1;
    const Vehicle& vehicle = mSlot->mVehicle;

    // 1. Wheel positions.
    Vector3d p[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // The y copied here is replaced once the tyre radii are known; x and z stay, apart from
        // the alignment and spreading below.
        const Vector3& local = vehicle.mWheel[w].mLocalPos;
        p[w] = {local.x, local.y, local.z};
    }
    if (load.alignWheels)
    {
        for (int32_t left : {W_FL, W_RL})
        {
            Vector3d& l = p[left];
            Vector3d& r = p[left + 1];
            // Makes the pair symmetric about x = 0 at a common z. Wheels at x = 0.80 and -0.76 end
            // at 0.78 and -0.78.
            const double halfTrack = (l.x - r.x) * 0.5;
            const double z = (l.z + r.z) * 0.5;
            l.x = halfTrack;
            r.x = -halfTrack;
            l.z = r.z = z;
        }
    }
    // A given track or wheelbase moves its two wheels apart by half the difference each.
    const auto spread = [](double& a, double& b, double wanted)
    {
        // Zero means the definition gives no value, and the vehicle's own spacing is kept.
        if (wanted == 0.0)
            return;
        // With a at 0.75, b at -0.75 and 1.6 wanted, half is 0.05 and the wheels end at 0.80 and
        // -0.80. The first argument must be the one with the larger coordinate: the left wheel in
        // x, and the rear wheel in z, because forward is -z.
        const double half = (wanted - (a - b)) * 0.5;
        a += half;
        b -= half;
    };
    spread(p[W_FL].x, p[W_FR].x, load.frontWheelTrack);
    spread(p[W_RL].x, p[W_RR].x, load.rearWheelTrack);
    spread(p[W_RL].z, p[W_FL].z, load.leftWheelBase);
    spread(p[W_RR].z, p[W_FR].z, load.rightWheelBase);

    mFrontCompound = static_cast<int32_t>(SettingValue(setup, VM_FRONT_TIRE_COMPOUND));
    mRearCompound = static_cast<int32_t>(SettingValue(setup, VM_REAR_TIRE_COMPOUND));
    // The brand's compound gives the radius and the spring rate at the wheel's pressure; a
    // brand or compound that is not known gives the standard tyre here (the parameters
    // refuse it later).
    mTireBrand = BindTireBrand(load.tireBrand);
    double tireSpring[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        const TireCompound* compound =
            FindCompound(mTireBrand, FrontWheel(w) ? mFrontCompound : mRearCompound);
        mWheel[w].mTireRadius = compound != nullptr ? compound->wheel[w].radius : kDefaultTireRadius;
        tireSpring[w] = compound != nullptr
                            ? compound->wheel[w].SpringRate(WheelSettingValue(setup, w, WM_PRESSURE))
                            : kDefaultTireSpring;
    }
    const double y0 = static_cast<double>(vehicle.GetReferenceOffset().y) - load.graphicalOffset[1];
    // The wheel's height follows from the car's: an unloaded tyre's lowest point lies the ride
    // height below y0. With y0 = 0, a ride height of 0.05 and a radius of 0.325 the centre is at
    // 0.275. A higher ride height therefore lowers the wheel in the car's frame.
    for (int32_t w = 0; w < W_MAX; ++w)
        p[w].y = y0 - WheelSettingValue(setup, w, WM_RIDE_HEIGHT) + mWheel[w].mTireRadius;

    // 2. The wheels' scene instances are placed by the car's graphics from the vehicle's own
    // wheel positions.

    // 3. Masses.
    if (mFuelTank != nullptr)
        mFuelTank->SetMass(kFuelTankMass);
    const double totalMass = mWeightPenalty + load.mass;
    mBodyMass = totalMass;
    // The chassis gets what the other bodies leave of the car's mass, so the tank's mass has to be
    // set before this. The driver's head is not deducted.
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
    {
        const RigidBody& body = mSystem.mBody[b];
        if (&body != mBody && &body != mDriverHead)
            mBodyMass -= body.mMass;
    }

    // 4. Centre of the bodies other than the chassis.
    const Vector3d rearShift =
        ((p[W_RL] - mWheel[W_RL].mWheel->mPos) + (p[W_RR] - mWheel[W_RR].mWheel->mPos)) * 0.5;
    const Vector3d rearCentre = (p[W_RL] + p[W_RR]) * 0.5;
    DIALOG_ASSERT(load.fuelTankMassSpring > 0.0);
    if (!(load.fuelTankMassSpring > 0.0))
        return -1;
    // The tank starts where it will hang at rest. A spring whose rate is given per unit of mass
    // sags by gravity over that rate, whatever the mass: a rate of 100 times kGravity lowers it by
    // 0.01. The check above keeps this division from a zero rate.
    const Vector3d tankPos = Vector3d{rearCentre.x, y0, rearCentre.z} + ToVector(load.fuelTankPos) -
                             Vector3d{0.0, kGravity / load.fuelTankMassSpring, 0.0};
    double nonBodyMass = 0.0;
    Vector3d nonBodySum;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // The wheel and its spindle both count at the wheel's new centre. A wheel on the solid
        // axle has no spindle, and the axle is added once below.
        for (const RigidBody* body : {mWheel[w].mWheel, mWheel[w].mSpindle})
        {
            if (body == nullptr)
                continue;
            nonBodyMass += body->mMass;
            nonBodySum += p[w] * body->mMass;
        }
    }
    if (mRearAxle != nullptr)
    {
        nonBodyMass += mRearAxle->mMass;
        // The axle has not moved yet, so its future place is its present one plus the mean move of
        // its two wheels.
        nonBodySum += (mRearAxle->mPos + rearShift) * mRearAxle->mMass;
    }
    if (mFuelTank != nullptr)
    {
        nonBodyMass += kFuelTankMass;
        nonBodySum += tankPos * kFuelTankMass;
    }
    DIALOG_ASSERT(nonBodyMass > 0.0);
    if (!(nonBodyMass > 0.0))
        return -1;
    const Vector3d nonBodyCentre = nonBodySum * (1.0 / nonBodyMass);

    // 5. Target centre of gravity.
    const double xL = (p[W_FL].x + p[W_RL].x) * 0.5;
    const double xR = (p[W_FR].x + p[W_RR].x) * 0.5;
    const double zF = (p[W_FL].z + p[W_FR].z) * 0.5;
    const double zR = (p[W_RL].z + p[W_RR].z) * 0.5;
    const double cgRight = SettingValue(setup, VM_CG_RIGHT);
    const double cgRear = SettingValue(setup, VM_CG_REAR);
    // The two setup values are fractions of the way from left to right and from front to rear.
    // With the front wheels at z = -1.4, the rear at 1.4 and cgRear 0.52, z is -1.4 + 2.8 x 0.52 =
    // 0.056.
    const Vector3d g{xL + cgRight * (xR - xL), y0 + load.cgHeight, zF + (zR - zF) * cgRear};
    DIALOG_ASSERT(mBodyMass > 0.0);
    if (!(mBodyMass > 0.0))
        return -1;
    mBody->SetMass(mBodyMass);

    // 6. The chassis' centre and the frame of the wheel targets, in which it is the origin.
    const Vector3d gb = g - (nonBodyCentre - g) * (nonBodyMass / mBodyMass);
    // gb balances the other bodies about g: if they weigh 200 and centre 0.13 behind g, a chassis
    // of 1300 has to sit 0.02 ahead of it. Negated, it becomes the shift from the vehicle's
    // coordinates to the model's. The graphical offset's x and z enter here, its y having gone
    // into y0.
    mGraphicsOffset = -gb + Vector3d{load.graphicalOffset[0], 0.0, load.graphicalOffset[2]};
    mSlot->mVehicle.mDetailedGraphicsOffset = {static_cast<float>(mGraphicsOffset.x),
                                               static_cast<float>(mGraphicsOffset.y),
                                               static_cast<float>(mGraphicsOffset.z)};
    Vector3d target[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
        target[w] = p[w] + mGraphicsOffset;

    // 7. Static corner loads of the chassis and the fuel tank.
    const double sprungWeight = (mBodyMass + kFuelTankMass) * kGravity;
    const Vector3d tankTarget = tankPos + mGraphicsOffset;
    // The chassis is at the origin and adds nothing to the moment, so the joint centre of chassis
    // and tank is the tank's moment over their common mass.
    const double sx = tankTarget.x * kFuelTankMass / (mBodyMass + kFuelTankMass);
    const double sz = tankTarget.z * kFuelTankMass / (mBodyMass + kFuelTankMass);
    const double txL = (target[W_FL].x + target[W_RL].x) * 0.5;
    const double txR = (target[W_FR].x + target[W_RR].x) * 0.5;
    const double tzF = (target[W_FL].z + target[W_FR].z) * 0.5;
    const double tzR = (target[W_RL].z + target[W_RR].z) * 0.5;
    // f is the share of the weight on the right and gr the share on the rear, each by the lever
    // rule. With the front at z = -1.5, the rear at 1.0 and sz = 0, gr is 0.6; with f = 0.5 the
    // corners carry 0.2, 0.2, 0.3 and 0.3 of the weight. The four shares sum to one.
    const double f = (txL - sx) / (txL - txR);
    const double gr = (tzF - sz) / (tzF - tzR);
    mWheel[W_FL].mCornerLoad = sprungWeight * (1.0 - f) * (1.0 - gr);
    mWheel[W_FR].mCornerLoad = sprungWeight * f * (1.0 - gr);
    mWheel[W_RL].mCornerLoad = sprungWeight * gr * (1.0 - f);
    mWheel[W_RR].mCornerLoad = sprungWeight * f * gr;

    // 8. Tyre deflection and alignment.
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        const double tireSpringRate = tireSpring[w];
        DIALOG_ASSERT((tireSpringRate > 0.0) && "Tire spring rate is zero");
        if (!(tireSpringRate > 0.0))
            return -1;
        double unsprung = 0.0;
        if (wheel.mSpindle != nullptr)
        {
            DIALOG_ASSERT(FrontWheel(w) || (mRearAxle == 0));
            unsprung = wheel.mSpindle->mMass;
        }
        else
        {
            DIALOG_ASSERT(!FrontWheel(w) && (mRearAxle != 0));
            if (mRearAxle == nullptr)
                return -1;
            // The axle's mass is split evenly between its two wheels. A wheel with neither a
            // spindle nor an axle ends the fitting above, so the steps below can count on a
            // carrier.
            unsprung = mRearAxle->mMass * 0.5;
            wheel.mOnRearAxle = 1;
        }
        // The tyre carries the corner load and the weight of the parts below the spring. A corner
        // load of 3600 and 400 of unsprung weight on a rate of 250000 press it in by 0.016, so a
        // radius of 0.325 becomes 0.309.
        const double deflection =
            ((unsprung + wheel.mWheel->mMass) * kGravity + wheel.mCornerLoad) / tireSpringRate;
        wheel.mLoadedRadius = wheel.mTireRadius - deflection;
        // The toe setting covers the pair, so each wheel takes half. Toe and camber change sign
        // from left to right, which makes the two sides mirror images.
        const double toe = SettingValue(setup, FrontWheel(w) ? VM_FRONT_TOEIN : VM_REAR_TOEIN) * 0.5;
        const double camber = WheelSettingValue(setup, w, WM_CAMBER);
        wheel.mAlignment = {0.0, LeftWheel(w) ? toe : -toe, LeftWheel(w) ? -camber : camber};
    }

    // 9. Placement: the solid rear axle, then the wheels with their spindles.
    if (mRearAxle != nullptr)
    {
        // Has to be taken before the wheel loop below, while the wheel bodies still stand where
        // the generic model put them.
        const Vector3d shift =
            ((target[W_RL] - mWheel[W_RL].mWheel->mPos) + (target[W_RR] - mWheel[W_RR].mWheel->mPos)) * 0.5;
        // The world ends of the joints and bars on the axle before it moves.
        for (int32_t j = 0; j < mSystem.mNumJoints; ++j)
        {
            Joint& joint = mSystem.mJoint[j];
            if (joint.mPosBody == mBody || joint.mNegBody == mBody)
            {
                if (joint.mPosBody == mRearAxle || joint.mNegBody == mRearAxle)
                {
                    HalfJoint* bodyHalf = joint.mPosBody == mBody ? joint.mPosHalf : joint.mNegHalf;
                    HalfJoint* axleHalf = joint.mPosBody == mBody ? joint.mNegHalf : joint.mPosHalf;
                    // The body's end follows the axle's.
                    Vector3d axleEnd;
                    Matrix3d::TransformPoint(mRearAxle->mOri, mRearAxle->mPos + shift, axleHalf->mOffset,
                                             axleEnd);
                    ReseatJointHalf(bodyHalf, *mBody, axleEnd);
                }
            }
        }
        // Holds each bar's two world ends, already shifted, under a running number. The second
        // loop must pick the same bars in the same order and with the same limit of 64, or an end
        // would be given another bar's place.
        Vector3d barEnds[2][64];
        int32_t numBars = 0;
        for (int32_t b = 0; b < mSystem.mNumBars && numBars < 64; ++b)
        {
            if (Connects(mSystem.mBar[b], mBody, mRearAxle))
            {
                barEnds[0][numBars] = BarEnd{&mSystem.mBar[b], 0}.World() + shift;
                barEnds[1][numBars] = BarEnd{&mSystem.mBar[b], 1}.World() + shift;
                ++numBars;
            }
        }
        // Builds the axle's axes from its two wheel centres: x runs from right to left, y is
        // square to x and to the world's z, and z completes the set. Wheels at equal height and
        // equal z give the identity; unequal heights tilt the axle.
        Vector3d x = target[W_RL] - target[W_RR];
        x.Normalize();
        Vector3d y = Vector3d{0.0, 0.0, 1.0}.Cross(x);
        y.Normalize();
        Vector3d z = x.Cross(y);
        z.Normalize();
        Matrix3d axleOri;
        axleOri.m[0] = x.x;
        axleOri.m[3] = x.y;
        axleOri.m[6] = x.z;
        axleOri.m[1] = y.x;
        axleOri.m[4] = y.y;
        axleOri.m[7] = y.z;
        axleOri.m[2] = z.x;
        axleOri.m[5] = z.y;
        axleOri.m[8] = z.z;
        Vector3d angles;
        axleOri.ToEuler(angles);
        mRearAxle->mPos += shift;
        mRearAxle->SetOrientation(angles);

        // The road under each rear wheel lies one loaded radius below its centre, and ground()
        // draws a straight line through the two points. With -0.30 at x = 0.8 and -0.28 at x =
        // -0.8 it gives -0.29 in the middle.
        const double gRL = target[W_RL].y - mWheel[W_RL].mLoadedRadius;
        const double gRR = target[W_RR].y - mWheel[W_RR].mLoadedRadius;
        const double xRL = target[W_RL].x;
        const double xRR = target[W_RR].x;
        const auto ground = [&](double atX) { return gRL + (atX - xRL) / (xRR - xRL) * (gRR - gRL); };
        const double leftTrackBar = SettingValue(setup, VM_LEFT_TRACKBAR);
        const double rightTrackBar = SettingValue(setup, VM_RIGHT_TRACKBAR);
        numBars = 0;
        for (int32_t b = 0; b < mSystem.mNumBars && numBars < 64; ++b)
        {
            Bar& bar = mSystem.mBar[b];
            if (!Connects(bar, mBody, mRearAxle))
                continue;
            const bool trackBar = strcasecmp(bar.mName.c_str(), "track_bar") == 0;
            for (int32_t end = 0; end < 2; ++end)
            {
                const BarEnd barEnd{&bar, end};
                Vector3d world = barEnds[end][numBars];
                // The track bar's ends are set by height above the road: the left setting places
                // the end on the axle, the right one the end on the chassis. Their x and z stay as
                // recorded.
                if (trackBar)
                    world.y = ground(world.x) + (barEnd.Body() == mBody ? rightTrackBar : leftTrackBar);
                // The axle has been turned by now, so its own bar ends need new offsets too if
                // they are to stay at the recorded world points.
                barEnd.MoveTo(world);
                if (trackBar && barEnd.Body() == mBody)
                    mTrackBarBaseY = barEnd.Half()->mOffset.y - rightTrackBar;
            }
            ++numBars;
        }
    }

    // The mean of the front and rear tilt. Left ride heights 0.01 above the right over a track of
    // 1.6 give about -0.00625: the left wheels sit lower in the car's frame, and this turn about z
    // stands the wheels square to the road.
    const double roll = -(std::atan2(WheelSettingValue(setup, W_FL, WM_RIDE_HEIGHT) -
                                         WheelSettingValue(setup, W_FR, WM_RIDE_HEIGHT),
                                     p[W_FL].x - p[W_FR].x) +
                          std::atan2(WheelSettingValue(setup, W_RL, WM_RIDE_HEIGHT) -
                                         WheelSettingValue(setup, W_RR, WM_RIDE_HEIGHT),
                                     p[W_RL].x - p[W_RR].x)) *
                        0.5;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        RigidBody& wheelBody = *wheel.mWheel;
        if (wheel.mSpindle != nullptr)
        {
            Matrix3d ori = Matrix3d::FromEuler({0.0, 0.0, roll});
            Vector3d angles;
            ori.RotateByVector(wheel.mAlignment, &angles);
            RigidBody& spindle = *wheel.mSpindle;
            // Taken in the wheel's frame before the wheel moves, so that the spindle can be put
            // back in the same place relative to it after the move and the turn.
            const Vector3d spindleOffset = wheelBody.ToBody(spindle.mPos - wheelBody.mPos);
            Vector3d shift = target[w] - wheelBody.mPos;
            wheelBody.mPos = target[w];
            wheelBody.SetOrientation(angles);
            spindle.mPos = wheelBody.mPos + wheelBody.ToWorld(spindleOffset);
            spindle.SetOrientation(angles);
            // A value of -1.0 means not given. The fixed height takes precedence over the
            // corrected one; without either, the chassis ends rise and fall with the wheel. The
            // shift in x and z is the wheel's own in each case.
            if (load.fixInnerSuspHeight != -1.0)
                shift.y = load.fixInnerSuspHeight;
            else if (load.correctedInnerSuspHeight != -1.0)
                shift.y = load.correctedInnerSuspHeight - load.cgHeight;
            wheel.mSuspensionShift = shift;
            for (int32_t b = 0; b < mSystem.mNumBars; ++b)
            {
                Bar& bar = mSystem.mBar[b];
                if (!Connects(bar, mBody, &spindle))
                    continue;
                // The spindle's ends of these bars travel with the spindle, so just the chassis
                // ends have to be carried along.
                const BarEnd bodyEnd{&bar, bar.mPosBody == mBody ? 0 : 1};
                bodyEnd.MoveTo(bodyEnd.World() + shift);
            }
            // The alignment is now part of the wheel's and spindle's orientation and must not be
            // counted a second time. A wheel on the solid axle keeps its value, as it was placed
            // without it.
            wheel.mAlignment = {};
        }
        else if (mRearAxle != nullptr)
        {
            wheelBody.mPos = target[w];
            Vector3d angles;
            mRearAxle->mOri.ToEuler(angles);
            wheelBody.SetOrientation(angles);
            const Vector3d axle = mRearAxle->mOri.Column(0);
            for (int32_t j = 0; j < mSystem.mNumJoints; ++j)
            {
                Joint& joint = mSystem.mJoint[j];
                if (!((joint.mPosBody == &wheelBody && joint.mNegBody == mRearAxle) ||
                      (joint.mNegBody == &wheelBody && joint.mPosBody == mRearAxle)))
                    continue;
                // Both halves take the wheel's centre as their common world point, so the joint
                // starts closed.
                ReseatJointHalf(joint.mPosHalf, *joint.mPosBody, wheelBody.mPos);
                ReseatJointHalf(joint.mNegHalf, *joint.mNegBody, wheelBody.mPos);
            }
            for (int32_t h = 0; h < mSystem.mNumHinges; ++h)
            {
                Hinge& hinge = mSystem.mHinge[h];
                if (!((hinge.mPosBody == &wheelBody && hinge.mNegBody == mRearAxle) ||
                      (hinge.mNegBody == &wheelBody && hinge.mPosBody == mRearAxle)))
                    continue;
                // The axle's x direction serves as the spin axis for both halves, so the hinge
                // starts without misalignment.
                ReseatHingeHalf(hinge.mPosHalf, *hinge.mPosBody, axle);
                ReseatHingeHalf(hinge.mNegHalf, *hinge.mNegBody, axle);
            }
        }
        // The carrier's rest place and turn against the chassis, for the step's re-alignment.
        const RigidBody* carrier = wheel.mSpindle != nullptr ? wheel.mSpindle : mRearAxle;
        // The chassis frame serves as the reference, so this must follow the placement of the
        // carrier. The transposed chassis orientation times the carrier's is the turn from one to
        // the other.
        Matrix3d::InverseTransformPoint(mBody->mOri, mBody->mPos, carrier->mPos, wheel.mRestPoint);
        wheel.mRestRotation = RotationVectorOf(mBody->mOri.Transposed() * carrier->mOri);
    }

    // 12. Wheel spin inertia.
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        PrincipalInertia inertia = mWheel[w].mWheel->mInertia;
        // Replaces the inertia about the wheel's own axle and keeps the other two. This comes
        // before the chassis' inertia is worked out, because that step deducts the wheels' values.
        inertia.p = load.wheel[w].spinInertia;
        DIALOG_ASSERT((inertia.p > 0.0) && "Spin inertia of wheel improperly set");
        if (!(inertia.p > 0.0))
            return -1;
        mWheel[w].mWheel->SetInertia(inertia);
        mWheel[w].mWheel->UpdateInverseInertia();
    }

    // 13. The chassis' inertia: the car's less that of the other bodies about the origin.
    mTotalInertia = ToVector(load.inertia);
    PrincipalInertia bodyInertia{load.inertia[0], load.inertia[1], load.inertia[2]};
    for (int32_t b = 0; b < mSystem.mNumBodies; ++b)
    {
        const RigidBody& body = mSystem.mBody[b];
        // The tank and the driver's head are left out of the deduction, so their share stays with
        // the chassis.
        if (&body == mBody || &body == mFuelTank || &body == mDriverHead)
            continue;
        const Vector3d& at = body.mPos;
        bodyInertia.p -= body.mInertia.p + body.mMass * std::sqrt(at.y * at.y + at.z * at.z);
        bodyInertia.q -= body.mInertia.q + body.mMass * std::sqrt(at.x * at.x + at.z * at.z);
        bodyInertia.r -= body.mInertia.r + body.mMass * std::sqrt(at.x * at.x + at.y * at.y);
    }
    // Bodies too heavy or too far out for the car's stated inertia leave nothing for the chassis,
    // and the fitting is given up before such a value reaches SetInertia.
    if (bodyInertia.p <= 0.0 || bodyInertia.q <= 0.0 || bodyInertia.r <= 0.0)
    {
        TRACE_LINE(1, "Vehicle has zero or negative inertia in at least one direction");
        DIALOG_ASSERT(!"Vehicle has zero or negative inertia in at least one direction");
        return -1;
    }
    mBody->SetInertia(bodyInertia);
    mBody->UpdateInverseInertia();
    // The targets and the distances above are measured from the world's origin, which stands for
    // the chassis' centre only while the chassis is there.
    DIALOG_ASSERT((mBody->mPos.x == 0.0) && (mBody->mPos.y == 0.0) && (mBody->mPos.z == 0.0));

    // 10, 11 and 14: caster and steering on the placed car, then every constraint takes its
    // present geometry as its rest.
    SetupCaster(setup);
    // Comes after the caster, which can move the link ends whose world places are measured here.
    SetupSteeringGeometry(setup);
    for (int32_t b = 0; b < mSystem.mNumBars; ++b)
        mSystem.mBar[b].ResetRestLength();
    mSystem.UpdateConstraints();
    // At the full rate both scales are 1. The spring scale is needed by the pushrod step and by
    // the speed-squared load, so it is set before them.
    mSpringScale = mHalfRate != 0 ? kHalfRateSpringScale : 1.0;
    mDamperScale = mHalfRate != 0 ? kHalfRateDamperScale : 1.0;

    // 15. Pushrods.
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        HDWheel& wheel = mWheel[w];
        const WheelLoadData& def = load.wheel[w];
        const RigidBody& carrier = wheel.mSpindle != nullptr ? *wheel.mSpindle : *mRearAxle;
        const Vector3d wheelPos = wheel.mWheel->mPos;
        // The definition gives the pushrod's ends relative to the wheel's centre along world axes;
        // they are stored in the frames of the carrier and the chassis, where UpdateSuspension
        // turns them back to world axes.
        const Vector3d spindleEnd = wheelPos + ToVector(def.pushrodSpindle);
        const Vector3d bodyEnd = wheelPos + ToVector(def.pushrodBody);
        Matrix3d::InverseTransformPoint(carrier.mOri, carrier.mPos, spindleEnd, wheel.mPushrodSpindleEnd);
        Matrix3d::InverseTransformPoint(mBody->mOri, mBody->mPos, bodyEnd, wheel.mPushrodBodyEnd);
        const double length = (bodyEnd - spindleEnd).Length();
        DIALOG_ASSERT((length > 0.0) && "Length of pushrod is zero");
        if (!(length > 0.0))
            return -1;
        // m is the vertical part of the pushrod's direction. Ends 0.3 apart sideways and 0.4 in
        // height give a length of 0.5, m = 0.8 and a square of 0.64. A level pushrod could not
        // carry weight and would bring divisions by zero below, so it is refused.
        const double m = (bodyEnd - spindleEnd).y / length;
        wheel.mDefSquared = m * m;
        DIALOG_ASSERT((wheel.mDefSquared != 0.0) && "Pushrod has no y-component");
        if (wheel.mDefSquared == 0.0)
            return -1;
        const double third = SettingValue(setup, FrontWheel(w) ? VM_FRONT3RD_SPRING : VM_REAR3RD_SPRING);
        // The third spring serves both wheels of its pair, so half its rate counts for each:
        // 100000 at the wheel and 20000 for the third give 110000 with a multiplier and scale of
        // 1.
        const double springRate =
            (WheelSettingValue(setup, w, WM_SPRING) * def.springMult + 0.5 * third) * mSpringScale;
        DIALOG_ASSERT((springRate > 0.0) && "Wheel has no spring rate");
        if (!(springRate > 0.0))
            return -1;
        wheel.mStaticDeflection = wheel.mCornerLoad / springRate;
        // A wheel rate becomes a rate along the rod by division by m squared, since the rod's
        // travel and its vertical force are each reduced by m. A rate of 100000 with m = 0.8 gives
        // 156250.
        const double motionSpringRate = load.adjustSuspRates ? springRate / wheel.mDefSquared : springRate;
        DIALOG_ASSERT((motionSpringRate > 0.0) && "Wheel has no motion spring rate");
        // Sets the free length so that the spring carries the corner load at the present length.
        // With a load of 3600, m = 0.8, a rate of 156250 and a length of 0.5, the rod is 0.0288
        // longer when free; pressed in by that much it pushes with 4500, of which 0.8, or 3600, is
        // vertical.
        wheel.mPushrodRestLength = wheel.mCornerLoad / (std::fabs(m) * motionSpringRate) + length;
    }

    // 16. Wedge.
    mWedgeGain = -std::sqrt(mWheel[W_RL].mDefSquared) * load.wedgePushrod;
    mWedge = SettingValue(setup, VM_WEDGE);
    // The loop above assigns the rest length afresh, so the wedge is added after it. The gain's
    // minus sign means that, for a positive wedgePushrod, more wedge shortens the left rear
    // pushrod.
    mWheel[W_RL].mPushrodRestLength += mWedge * mWedgeGain;

    // 17. The half rate's speed-squared suspension load.
    const double q = -0.88 * ComputeStaticAeroLift(setup, load);
    // UpdateSuspension multiplies this by speed squared and adds it to each front pushrod. The
    // root turns a vertical load into one along the rod: 1.25 when both squares are 0.64. The load
    // is then split by the centre of gravity, halved between the wheels and reduced to the part
    // the spring scale takes off, 0.395 at the half rate and nothing at the full rate.
    mFrontAeroSpringComp = q * std::sqrt(0.5 / mWheel[W_FR].mDefSquared + 0.5 / mWheel[W_FL].mDefSquared) *
                           (1.0 - cgRear) * (1.0 - mSpringScale) * 0.5;
    mRearAeroSpringComp = q * std::sqrt(0.5 / mWheel[W_RR].mDefSquared + 0.5 / mWheel[W_RL].mDefSquared) *
                          cgRear * (1.0 - mSpringScale) * 0.5;

    // 18. Where the exhaust emits.
    Vector3d rearMean = (mWheel[W_RL].mWheel->mPos + mWheel[W_RR].mWheel->mPos) * 0.5;
    // The exhaust's place is given from the midpoint of the rear wheels, so that point is first
    // brought into the chassis frame.
    Matrix3d::InverseTransformPoint(mBody->mOri, mBody->mPos, rearMean, mEmissionPoint);
    mEmissionPoint += ToVector(load.engineEmission);
    mEmissionPoint.y -= load.cgHeight;
    return 0;
}

// For each front side, gathers the links between spindle and chassis, finds the two places where
// link ends lie closest together, and slides the upper and lower place along z in opposite
// directions until their line has the caster angle. A side without a spindle, or without exactly
// four such links, keeps its geometry while the other is still treated. It reads world positions,
// so the wheels must have been placed.
void HDVehicle::SetupCaster(const VehicleSetup& setup)
{
    for (int32_t side = 0; side < 2; ++side)
    {
        const int32_t w = side == 0 ? W_FL : W_FR;
        RigidBody* spindle = mWheel[w].mSpindle;
        const Bar* steering = mSystem.FindBar(side == 0 ? "fl_steering" : "fr_steering");
        if (spindle == nullptr)
            continue;
        BarEnd ends[kCasterEnds];
        int32_t numEndpoints = 0;
        bool tooMany = false;
        for (int32_t b = 0; b < mSystem.mNumBars; ++b)
        {
            Bar& bar = mSystem.mBar[b];
            // The steering bar also joins spindle and chassis, but its ends belong to neither the
            // upper nor the lower pair.
            if (&bar == steering || !Connects(bar, spindle, mBody))
                continue;
            // At most eight ends are taken; a side with more is not given caster.
            if (numEndpoints + 2 > kCasterEnds)
            {
                DIALOG_ASSERT(numEndpoints < 8);
                tooMany = true;
                break;
            }
            ends[numEndpoints++] = {&bar, 0};
            ends[numEndpoints++] = {&bar, 1};
        }
        if (tooMany)
            continue;
        if (numEndpoints != kCasterEnds)
        {
            TRACE_LINE(1, "Sorry, only support independent 5-link front suspensions right now");
            DIALOG_ASSERT(numEndpoints == 8);
            continue;
        }
        Vector3d world[kCasterEnds];
        for (int32_t i = 0; i < kCasterEnds; ++i)
            world[i] = ends[i].World();
        bool used[kCasterEnds] = {};
        int32_t pair[2][2] = {};
        // The first pass takes the closest two of the eight ends, the second the closest two of
        // the six left. The used marks keep an end from serving in both pairs.
        for (int32_t k = 0; k < 2; ++k)
        {
            double best = DBL_MAX;
            for (int32_t i = 0; i < kCasterEnds; ++i)
            {
                for (int32_t j = i + 1; j < kCasterEnds; ++j)
                {
                    if (used[i] || used[j])
                        continue;
                    // Squared distances order the pairs just as distances do, without the roots.
                    const double dist = (world[i] - world[j]).LengthSquared();
                    if (dist < best)
                    {
                        best = dist;
                        pair[k][0] = i;
                        pair[k][1] = j;
                    }
                }
            }
            used[pair[k][0]] = used[pair[k][1]] = true;
        }
        const Vector3d mean0 = (world[pair[0][0]] + world[pair[0][1]]) * 0.5;
        const Vector3d mean1 = (world[pair[1][0]] + world[pair[1][1]]) * 0.5;
        const int32_t upper = mean0.y > mean1.y ? 0 : 1;
        const Vector3d& up = upper == 0 ? mean0 : mean1;
        const Vector3d& low = upper == 0 ? mean1 : mean0;
        const double caster = SettingValue(setup, side == 0 ? VM_LEFT_CASTER : VM_RIGHT_CASTER);
        // j is half the fore-and-aft distance still missing. With a height of 0.25, a tangent of
        // 0.1 and the upper place already 0.005 behind the lower, j is (0.025 - 0.005) / 2 = 0.01;
        // moving the upper back and the lower forward by it gives the 0.025 needed.
        const double j = (std::tan(caster) * (up.y - low.y) - (up.z - low.z)) * 0.5;
        for (int32_t k = 0; k < 2; ++k)
        {
            const double dz = k == upper ? j : -j;
            for (int32_t e = 0; e < 2; ++e)
            {
                Vector3d moved = world[pair[k][e]];
                moved.z += dz;
                ends[pair[k][e]].MoveTo(moved);
            }
        }
    }
}

// Derives the lock figures from the setup, then measures for each front wheel how far its steering
// arm has to travel at full lock. A side without a spindle or an arm end is passed over.
void HDVehicle::SetupSteeringGeometry(const VehicleSetup& setup)
{
    const Modification* lock = setup.Mod(VM_STEER_LOCK);
    mSteeringLock = SettingValue(setup, VM_STEER_LOCK);
    mMaxSteeringLock = LastValue(lock);
    // Zero stands in when there is no positive maximum, which makes the ratio below zero instead
    // of dividing by it.
    mInvMaxSteeringLock = mMaxSteeringLock > 0.0 ? 1.0 / mMaxSteeringLock : 0.0;
    mSteeringLockRatio = mSteeringLock * mInvMaxSteeringLock;
    mSteeringCentre = -mMaxSteeringLock * 0.5;
    mSteeringOffset = 0.0;
    const char* const names[2][3] = {{"fl_steering", "fl_fore_upper", "fl_fore_lower"},
                                     {"fr_steering", "fr_fore_upper", "fr_fore_lower"}};
    for (int32_t side = 0; side < 2; ++side)
    {
        const RigidBody* spindle = mWheel[side == 0 ? W_FL : W_FR].mSpindle;
        if (spindle == nullptr || mSteeringArm[side].mEnd == nullptr)
            continue;
        mSteeringArm[side].mRestX = mSteeringArm[side].mEnd->mOffset.x;
        Vector3d arm;
        Vector3d upper;
        Vector3d lower;
        GetBarEndWorld(names[side][0], spindle, arm);
        GetBarEndWorld(names[side][1], spindle, upper);
        GetBarEndWorld(names[side][2], spindle, lower);
        // The line from the lower to the upper fore link end on the spindle is taken as the axis
        // the wheel steers about.
        Vector3d k = upper - lower;
        k.NormalizeIfNonZero();
        const Vector3d r = arm - upper;
        // The bracket is the x part of k x r, the sideways movement of the arm's end per unit of
        // turn. With an upright axis, the arm 0.1 ahead of it (r.z = -0.1) and a maximum lock of
        // 0.5, the travel is -0.1 x 0.479 = -0.0479. The sign tells whether the arm lies ahead of
        // the axis or behind it.
        mSteeringArm[side].mFullLockTravel = (k.y * r.z - k.z * r.y) * std::fabs(std::sin(mMaxSteeringLock));
    }
}

} // namespace qorv
