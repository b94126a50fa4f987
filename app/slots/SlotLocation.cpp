// A slot's location events: the state of a car simulated here written into one, how often a
// car posts one, and a received or replayed one applied to the car, its graphics and sounds.
#include "app/slots/Slot.h"

#include "app/core/SimClock.h"
#include "app/net/NetComm.h"
#include "app/slots/EventQueue.h"
#include "app/slots/ZipLoc.h"
#include "engine/util/Rotation.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Flags B24..B31 of word B, as bits 0..7 of the flags byte.
constexpr uint32_t kFlagHorn = 1u << 0;       // B24
constexpr uint32_t kFlagHeadlights = 1u << 1; // B25
constexpr uint32_t kFlagBraking = 1u << 2;    // B26
constexpr uint32_t kFlagDriver = 1u << 3;     // B27
// Bit 4 (B28) has no name here; MakeLocationEvent leaves it as it finds it.
constexpr uint32_t kFlagInactive = 1u << 5;   // B29
constexpr uint32_t kFlagWarning = 1u << 6;    // B30
constexpr uint32_t kFlagGridStart = 1u << 7;  // B31

// The 14 part flags of the car's graphics: a set bit for each piece that has come off.
uint32_t PartFlags(const VehGraphics& graphics)
{
    // Wheels take the lowest bits and body pieces follow from bit W_MAX: with four wheels, piece 2
    // is bit 6. ApplyPartFlags uses the bit number as the part index, so the two must keep the
    // same order.
    uint32_t flags = 0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        if (graphics.mWheel[w].tire.attached == 0)
            flags |= 1u << w;
    }
    for (int32_t k = 0; k < VehGraphics::kNumBodyPieces; ++k)
    {
        if (graphics.Piece(k).IsOff())
            flags |= 1u << (W_MAX + k);
    }
    return flags;
}

// The 14 pieces set on or off the car as the part flags say.
void ApplyPartFlags(VehGraphics& graphics, uint32_t flags)
{
    // Every part is set, not just the missing ones, so a clear bit puts a piece back on after a
    // repair or a jump back in a replay.
    for (int32_t part = 0; part < W_MAX + VehGraphics::kNumBodyPieces; ++part)
        graphics.SetPartState(part, (flags >> part) & 1u);
}

// A remote car's detached pieces follow its events this seldom, s.
constexpr float kPartRefreshInterval = 15.0f;

} // namespace

void Slot::MakeLocationEvent(Event& event, float time)
{
    // The exact comparison works because -FLT_MAX is a marker handed in unchanged. For a real time
    // the graphics pose is first moved to that time, since the pose written below is read from the
    // graphics.
    if (time == -FLT_MAX)
        time = static_cast<float>(gSimClock.mTime);
    else
        mVehicle.ExtrapolateGraphicsPose(time);
    event.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, mSlotID, time, ESEND_NORMAL);
    const Vehicle& car = mVehicle;
    const VehGraphics& graphics = car.mGraphics;
    ZipLoc loc(event);
    loc.SetExpandedPose(graphics.mPosition, graphics.mAngles);
    loc.SetVelocityAndRotation(car.mVelocity, car.mAngularVelocity);
    loc.SetPlanarAcceleration({car.mAcceleration.x, 0.0f, car.mAcceleration.z});
    // The two offsets are sent as one sum, which ApplyLocationEvent hands on as the wheel's
    // height.
    for (int32_t w = 0; w < W_MAX; ++w)
        loc.SetWheel(w, graphics.mWheelOffset[w] + graphics.mBodyOffset, car.mWheel[w].mSpin);
    loc.SetEngineSpeed(car.mEngineSpeed);
    loc.SetCurrentDriver(mCurrentDriver);
    loc.SetThrottle(car.mThrottle);
    loc.SetGear(car.mGear);
    loc.SetSteering(car.mSteering);
    loc.SetFlagA7(graphics.mPitLimiterLamp != 0);
    loc.SetPartFlags(PartFlags(graphics));
    // The seven flags set below are cleared first, so that none left over in the word survives;
    // its other bits are kept.
    uint32_t flags = loc.GetFlagsB() & ~(kFlagHorn | kFlagHeadlights | kFlagBraking | kFlagDriver |
                                         kFlagInactive | kFlagWarning | kFlagGridStart);
    if ((mSlotFlags & SLOTFLAG_ACTIVE) == 0)
        flags |= kFlagInactive;
    if (graphics.mDriverPresent != 0)
        flags |= kFlagDriver;
    // The threshold keeps a trace of pedal from lighting the brake lights at the receiver: 0.01
    // does not count as braking, 0.02 does.
    if (car.mBrake > 0.01f)
        flags |= kFlagBraking;
    if (graphics.mHeadlightsOn != 0 && car.GetControl() != CONTROL_TIMETRIAL)
        flags |= kFlagHeadlights;
    if (graphics.mWarningLightOn != 0)
        flags |= kFlagWarning;
    if (car.mPitModel.mGridStart != 0)
        flags |= kFlagGridStart;
    if (car.mHornOn != 0)
        flags |= kFlagHorn;
    loc.SetFlagsB(flags);
    // Bounded here because ApplyLocationEvent stores the level without a clamp of its own.
    loc.SetLevel(std::clamp(car.mTractionControl, 0.0f, 1.0f));
    // The field names a race slot, so -1 is sent as 0 and the auxiliary slot 104 as 103.
    loc.SetViewedSlot(std::clamp(gDynMan.GetCurrentSlotID(), 0, kMaxRaceVehicles - 1));
}

// Cars driven by remote, replay or time-trial events are left out, so a received state is not
// posted again. The terrain event goes out at the same moments as the location event.
void Slot::PostLocationEvent()
{
    const int32_t control = mVehicle.GetControl();
    if (control != CONTROL_PLAYER && control != CONTROL_AI)
        return;
    if (gNetComm.IsActive())
    {
        // The lower bound drops old debt and the upper one keeps a stale timer from silencing the
        // car for more than about 5 s.
        mLocSendTimer = std::clamp(mLocSendTimer, 0.0f, 5.0f) - static_cast<float>(gSimClock.mFrameStep);
        if (mLocSendTimer > 0.0f)
            return;
        const float interval = gNetComm.GetSlotUpdateInterval(mSlotID, -1.0f);
        // Adding the interval carries the overrun forward and holds the average rate: a timer at
        // -0.01 with an interval of 0.1 waits 0.09 next. After a long frame the debt stops at one
        // interval, and a call posts at most one location event.
        mLocSendTimer = std::max(mLocSendTimer + interval, -interval);
    }
    MakeLocationEvent(*gMainQueue.Alloc(), -FLT_MAX);
    mVehicle.PostTerrainEvent();
}

// Pose, wheels, sound and lamps are applied whatever the control is; the switch on the control
// then decides how much of the event reaches the vehicle itself.
void Slot::ApplyLocationEvent(const Event& event, float time)
{
    // The time since the last applied event turns the wheels: 0.02 s at a spin of 50 adds 1 to the
    // angle. An earlier time makes it negative and turns them back.
    const float dt = time - mLastLocTime;
    mLastLocTime = time;
    // ZipLoc works on an event it may write to, so the const event is copied first.
    Event copy = event;
    ZipLoc loc(copy);
    Vehicle& car = mVehicle;
    VehGraphics& graphics = car.mGraphics;
    const Vector3 position = loc.GetExpandedPosition();
    const Vector3 angles = loc.GetExpandedAngles();
    const Matrix3 orientation = EulerToMatrix(angles);
    graphics.SetTransform(position, angles, orientation);
    const float steering = std::clamp(loc.GetSteering(), -1.0f, 1.0f);
    graphics.SetSteering(steering);
    float height[W_MAX];
    float spin[W_MAX];
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        loc.GetWheel(w, height[w], spin[w]);
        // Just the first two wheels steer: half lock with a maximum angle of 0.4 gives 0.2.
        const float steer = w < 2 ? steering * graphics.mMaxSteerAngle : 0.0f;
        graphics.SetWheelPose(w, height[w], graphics.mWheelAngle[w] + dt * spin[w], steer);
    }
    const Vector3 velocity = loc.GetVelocity();
    const Vector3 rotation = loc.GetRotation();
    const Vector3 acceleration = loc.GetPlanarAcceleration();
    const float engineSpeed = loc.GetEngineSpeed();
    const float throttle = loc.GetThrottle();
    car.mSound.SetState(position, orientation, velocity, engineSpeed, throttle);

    const int32_t control = car.GetControl();
    // A remote car's driver is not taken from its location events.
    if (loc.GetCurrentDriver() != mCurrentDriver &&
        (control == CONTROL_PLAYBACK || control == CONTROL_TIMETRIAL))
        mCurrentDriver = loc.GetCurrentDriver();
    const uint32_t flags = loc.GetFlagsB();
    graphics.mPitLimiterLamp = loc.GetFlagA7() ? 1 : 0;
    graphics.mHeadlightsOn = (flags & kFlagHeadlights) != 0 ? 1 : 0;
    const int32_t gear = loc.GetGear();
    switch (control)
    {
    case CONTROL_REMOTE:
    case CONTROL_TIMETRIAL:
        car.mSteering = steering;
        car.SetRemoteState(position, angles, orientation, velocity, rotation, acceleration, gear);
        if (control == CONTROL_REMOTE)
            car.SetRemoteEngine(engineSpeed, 0.5f, throttle);
        else
            car.SetTimeTrialEngine(engineSpeed, throttle);
        for (int32_t w = 0; w < W_MAX; ++w)
            car.SetRemoteWheel(w, height[w], spin[w]);
        car.mPitModel.mGridStart = (flags & kFlagGridStart) != 0 ? 1 : 0;
        if (control == CONTROL_TIMETRIAL)
        {
            for (int32_t w = 0; w < W_MAX; ++w)
                graphics.SetWheelSpinBlur(w, spin[w]);
            ApplyPartFlags(graphics, loc.GetPartFlags());
        }
        else if (std::fabs(time - mLastLocRefreshTime) > kPartRefreshInterval)
        {
            // The initial -FLT_MAX makes the first event refresh the parts at once. After that, a
            // piece lost 1 s after a refresh stays on for about 14 s more. The absolute difference
            // also lets a clock set far back trigger a refresh.
            mLastLocRefreshTime = time;
            ApplyPartFlags(graphics, loc.GetPartFlags());
        }
        break;
    case CONTROL_PLAYBACK:
        // The vehicle gets no position or velocity in a replay; those went to the graphics and the
        // sound above.
        car.SetPlaybackState(orientation, acceleration);
        for (int32_t w = 0; w < W_MAX; ++w)
            graphics.SetWheelSpinBlur(w, spin[w]);
        ApplyPartFlags(graphics, loc.GetPartFlags());
        break;
    default:
        break;
    }
    graphics.SetGear(gear);
    const uint8_t driverPresent = (flags & kFlagDriver) != 0 ? 1 : 0;
    // The view mode is applied again just when the driver appears or leaves, which spares that
    // work on the other events.
    if (graphics.mDriverPresent != driverPresent)
    {
        graphics.mDriverPresent = driverPresent;
        graphics.SetViewMode(graphics.mViewMode, true);
    }
    // The inactive flag takes effect in replays alone; for other controls the event does not
    // change whether the car is active.
    if (control == CONTROL_PLAYBACK)
        SetActive((flags & kFlagInactive) == 0);
    // The reverse light has no flag of its own and follows from gear -1.
    graphics.mReverseLightOn = gear == -1 ? 1 : 0;
    graphics.mBrakeLightOn = (flags & kFlagBraking) != 0 ? 1 : 0;
    graphics.mWarningLightOn = (flags & kFlagWarning) != 0 ? 1 : 0;
    car.mHornOn = (flags & kFlagHorn) != 0 ? 1 : 0;
    car.mTractionControl = loc.GetLevel();
}

} // namespace qorv
