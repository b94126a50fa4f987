// A slot's location events: the state of a car simulated here written into one, how often a
// car posts one, and a received or replayed one applied to the car, its graphics and sounds.
#include "app/slots/Slot.h"

#include "app/net/NetComm.h"
#include "app/shell/SimClock.h"
#include "app/slots/EventQueue.h"
#include "app/slots/ZipLoc.h"
#include "engine/util/Rotation.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Flags B24..B31 of word B, as bits 0..7 of the flags byte.
constexpr uint32_t kFlagHorn = 1u << 0;       // B24
constexpr uint32_t kFlagHeadlights = 1u << 1; // B25
constexpr uint32_t kFlagBraking = 1u << 2;    // B26
constexpr uint32_t kFlagDriver = 1u << 3;     // B27
constexpr uint32_t kFlagInactive = 1u << 5;   // B29
constexpr uint32_t kFlagWarning = 1u << 6;    // B30
constexpr uint32_t kFlagGridStart = 1u << 7;  // B31

// The 14 part flags of the car's graphics: a set bit for each piece that has come off.
uint32_t PartFlags(const VehGraphics& graphics)
{
    uint32_t flags = 0;
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        if (graphics.mWheelAttached[w] == 0)
            flags |= 1u << w;
    }
    for (int32_t part = 0; part < VehGraphics::kNumBodyPieces; ++part)
    {
        if (graphics.mPieceExists[part] != 0 && graphics.mPieceAttached[part] == 0)
            flags |= 1u << (W_MAX + part);
    }
    return flags;
}

} // namespace

void Slot::MakeLocationEvent(Event& event, float time)
{
    // Bringing the graphics pose to another time comes with the remote and replayed cars;
    // the pose shown now is written.
    if (time == -FLT_MAX)
        time = static_cast<float>(gSimClock.mTime);
    event.Set(ECLASS_LOC, ETYPE_ZIPLOC, Event::kExpandedZipLocSize, mSlotID, time, ESEND_NORMAL);
    const Vehicle& car = mVehicle;
    const VehGraphics& graphics = car.mGraphics;
    ZipLoc loc(event);
    loc.SetExpandedPose(graphics.mPosition, graphics.mAngles);
    loc.SetVelocityAndRotation(car.mVelocity, car.mAngularVelocity);
    loc.SetPlanarAcceleration({car.mAcceleration.x, 0.0f, car.mAcceleration.z});
    for (int32_t w = 0; w < W_MAX; ++w)
        loc.SetWheel(w, graphics.mWheelOffset[w] + graphics.mBodyOffset, car.mWheel[w].mSpin);
    loc.SetEngineSpeed(car.mEngineSpeed);
    loc.SetCurrentDriver(mCurrentDriver);
    loc.SetThrottle(car.mThrottle);
    loc.SetGear(car.mGear);
    loc.SetSteering(car.mSteering);
    loc.SetFlagA7(graphics.mPitLimiterLamp != 0);
    loc.SetPartFlags(PartFlags(graphics));
    uint32_t flags = loc.GetFlagsB() & ~(kFlagHorn | kFlagHeadlights | kFlagBraking | kFlagDriver |
                                         kFlagInactive | kFlagWarning | kFlagGridStart);
    if ((mSlotFlags & SLOTFLAG_ACTIVE) == 0)
        flags |= kFlagInactive;
    if (graphics.mDriverPresent != 0)
        flags |= kFlagDriver;
    if (car.mBrake > 0.01f)
        flags |= kFlagBraking;
    if (graphics.mHeadlights != 0 && car.GetControl() != CONTROL_TIMETRIAL)
        flags |= kFlagHeadlights;
    if (graphics.mWarningLight != 0)
        flags |= kFlagWarning;
    if (car.mPitModel.mGridStart != 0)
        flags |= kFlagGridStart;
    if (car.mHornOn != 0)
        flags |= kFlagHorn;
    loc.SetFlagsB(flags);
    loc.SetLevel(std::clamp(car.mTractionControl, 0.0f, 1.0f));
    loc.SetViewedSlot(std::clamp(gDynMan.GetCurrentSlotID(), 0, kMaxRaceVehicles - 1));
}

void Slot::PostLocationEvent()
{
    const int32_t control = mVehicle.GetControl();
    if (control != CONTROL_PLAYER && control != CONTROL_AI)
        return;
    if (gNetComm.IsActive())
    {
        mLocSendTimer = std::clamp(mLocSendTimer, 0.0f, 5.0f) - static_cast<float>(gSimClock.mFrameStep);
        if (mLocSendTimer > 0.0f)
            return;
        const float interval = gNetComm.GetSendInterval(mSlotID, -1.0f);
        mLocSendTimer = std::max(mLocSendTimer + interval, -interval);
    }
    MakeLocationEvent(*gMainQueue.Alloc(), -FLT_MAX);
    // The car's terrain event is posted here once the surface effects write one.
}

void Slot::ApplyLocationEvent(const Event& event, float time)
{
    mLastLocTime = time;
    Event copy = event;
    ZipLoc loc(copy);
    VehGraphics& graphics = mVehicle.mGraphics;
    const Vector3 position = loc.GetExpandedPosition();
    const Vector3 angles = loc.GetExpandedAngles();
    graphics.SetTransform(position, angles, EulerToMatrix(angles));
    // The wheels' poses, the driver animation, the sounds' source state and the car's remote,
    // replayed or ghost state are taken here once remote and replayed cars are placed.
    const int32_t control = mVehicle.GetControl();
    if (loc.GetCurrentDriver() != mCurrentDriver &&
        (control == CONTROL_PLAYBACK || control == CONTROL_TIMETRIAL))
        mCurrentDriver = loc.GetCurrentDriver();
    const uint32_t flags = loc.GetFlagsB();
    graphics.mPitLimiterLamp = loc.GetFlagA7() ? 1 : 0;
    graphics.mHeadlights = (flags & kFlagHeadlights) != 0 ? 1 : 0;
    const int32_t gear = loc.GetGear();
    if (control == CONTROL_REMOTE)
    {
        mVehicle.mSteering = std::clamp(loc.GetSteering(), -1.0f, 1.0f);
        mVehicle.mPitModel.mGridStart = (flags & kFlagGridStart) != 0 ? 1 : 0;
    }
    const uint8_t driverPresent = (flags & kFlagDriver) != 0 ? 1 : 0;
    if (graphics.mDriverPresent != driverPresent)
    {
        graphics.mDriverPresent = driverPresent;
        graphics.SetViewMode(graphics.mViewMode, true);
    }
    if (control == CONTROL_PLAYBACK)
        SetActive((flags & kFlagInactive) == 0);
    graphics.mReversingLamps = gear == -1 ? 1 : 0;
    graphics.mBrakeLamps = (flags & kFlagBraking) != 0 ? 1 : 0;
    graphics.mWarningLight = (flags & kFlagWarning) != 0 ? 1 : 0;
    mVehicle.mHornOn = (flags & kFlagHorn) != 0 ? 1 : 0;
    mVehicle.mTractionControl = loc.GetLevel();
}

} // namespace qorv
