// Taking a car's wheels, wings and body parts off and putting them back: the part leaves the
// body instance (the collisions move it as a loose piece), its lights go out, the headlight
// projectors follow the lamp parts.
#include "app/render/VehGraphics.h"
#include "app/replay/ReplayMan.h"
#include "app/slots/CollisionMan.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"

namespace qorv
{

namespace
{

// A detached part drops out of sight until the collisions place it.
constexpr float kDetachedDrop = -3.4028235e38f;

} // namespace

// Does nothing for the body itself, for a part without an instance, or for one already off, so a
// second detach is harmless to the record.
void VehGraphics::DetachPartRecord(VehPart& part, int32_t hide)
{
    DIALOG_ASSERT((&part != &mBody) && "Cannot detach vehicle body from itself");
    if (&part == &mBody || part.ins == nullptr || part.attached == 0)
        return;
    if (mBody.ins != nullptr)
        mBody.ins->DetachChild(part.ins);
    part.attached = 0;
    part.ins->SetVisible(1, 1, 1);
    part.ins->Move(0.0f, kDetachedDrop, 0.0f);
    // The mode has not changed, so only the forced call gets past SetViewMode's early return. It
    // runs after the flag is cleared, which lets the view treat the part as off.
    SetViewMode(mViewMode, true);
    // Hiding comes last so that the view pass above cannot undo it.
    if (hide != 0)
        part.ins->Hide();
}

void VehGraphics::AttachPartRecord(VehPart& part)
{
    DIALOG_ASSERT((&part != &mBody) && "Cannot attach vehicle body to itself");
    if (&part == &mBody || part.ins == nullptr || part.attached != 0)
        return;
    // A piece that still hangs below the body is not added to it a second time.
    if (mBody.ins != nullptr && part.ins->GetParent() != mBody.ins)
        mBody.ins->AttachChild(part.ins);
    // The recorded pose replaces the drop that detaching applied.
    part.ins->SetPositionAndRotation(part.pos, part.rot);
    part.attached = 1;
    SetViewMode(mViewMode, true);
    // A replay plays its loose pieces back from the recording.
    if (gReplayMan.GetMode() != kReplayPlayback)
        gCollisionMan.ReleasePart(part.ins);
}

// With restore false every light of the part goes out; with restore true each returns to what the
// car's flags say now. UpdateLights switches lights only when a flag changes, so a refitted part
// would otherwise stay dark until the next change.
void VehGraphics::SwitchBodyPartLights(int32_t i, bool restore)
{
    if (i < 0 || i >= kNumLights)
        return;
    const VehLights& lights = mLights[i];
    // Part 4's lamp is the reversing light.
    const bool lamp = i == 4 ? mReverseLightOn != 0 : mHeadlightsOn != 0;
    lights.Switch(restore && lamp, VehLights::kHeadlight);
    if (i == 2 || i == 3)
    {
        lights.Switch(restore && mBrakeLightOn != 0, VehLights::kBrakeLight);
        lights.Switch(restore && mRainLightOn != 0, VehLights::kRainLight);
    }
}

void VehGraphics::DetachWheel(int32_t i, int32_t hide)
{
    DIALOG_ASSERT((i >= 0) && (i < W_MAX));
    if (i < 0 || i >= W_MAX)
        return;
    WheelGraphics& wheel = mWheel[i];
    DetachPartRecord(wheel.tire, hide);
    // A tyre without an instance comes off the simulated car alone.
    wheel.tire.attached = 0;
    // DetachPartRecord has just made the spindle visible, so it must be hidden after that call and
    // not before.
    SetWheelSpinBlur(i, 0.0f);
    DetachPartRecord(wheel.spindle, 0);
    if (wheel.spindle.ins != nullptr)
        wheel.spindle.ins->SetVisible(0, 0, 0);
    // For a tyre without an instance DetachPartRecord returned before its own view pass, so the
    // view is applied again with the flag now cleared.
    SetViewMode(mViewMode, true);
}

void VehGraphics::AttachWheel(int32_t i)
{
    DIALOG_ASSERT((i >= 0) && (i < W_MAX));
    if (i < 0 || i >= W_MAX)
        return;
    WheelGraphics& wheel = mWheel[i];
    AttachPartRecord(wheel.tire);
    // AttachPartRecord leaves the flag alone when there is no instance, so it is set here to match
    // what DetachWheel does.
    wheel.tire.attached = 1;
    AttachPartRecord(wheel.spindle);
    if (wheel.spindle.ins != nullptr)
        wheel.spindle.ins->SetVisible(1, 1, 0);
    SetViewMode(mViewMode, true);
}

void VehGraphics::DetachPart(int32_t wing, int32_t hide)
{
    if (!IsWingAttached(wing))
        return;
    DetachPartRecord(wing == 0 ? mFrontWing : mRearWing, hide);
}

// Wing 0 is the front and 1 the rear; other numbers are ignored.
void VehGraphics::AttachPart(int32_t wing)
{
    if (wing < 0 || wing >= 2)
        return;
    AttachPartRecord(wing == 0 ? mFrontWing : mRearWing);
}

void VehGraphics::DetachBodyPart(int32_t i, int32_t hide)
{
    if (!IsBodyPartAttached(i))
        return;
    SwitchBodyPartLights(i, false);
    DetachPartRecord(mBodyPart[i], hide);
    if (i == 0 || i == 1)
        UpdateHeadlights();
}

// The tests of AttachPartRecord are repeated here so that a call that attaches nothing does not
// switch lights either.
void VehGraphics::AttachBodyPart(int32_t i)
{
    if (i < 0 || i >= 8 || mBodyPart[i].ins == nullptr || mBodyPart[i].attached != 0)
        return;
    AttachPartRecord(mBodyPart[i]);
    SwitchBodyPartLights(i, true);
    if (i == 0 || i == 1)
        UpdateHeadlights();
}

void VehGraphics::AttachAllParts()
{
    AttachPart(0);
    AttachPart(1);
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        AttachPartRecord(mWheel[w].tire);
        AttachPartRecord(mWheel[w].spindle);
        mWheel[w].tire.attached = 1;
    }
    for (int32_t i = 0; i < 8; ++i)
        AttachBodyPart(i);
}

// Parts are numbered wheels first, then the two wings, then the body parts: W_MAX + 1 is the rear
// wing and W_MAX + 2 is body part 0. Asking for the state a part already has does nothing, and
// values of detached other than 0 and 1 are refused.
void VehGraphics::SetPartState(int32_t part, int32_t detached)
{
    DIALOG_ASSERT((part >= 0 && part < kNumParts) || !"Bad part");
    if (part < 0 || part >= kNumParts || (detached != 0 && detached != 1))
        return;
    const bool off = GetPartState(part) != 0;
    if (part < W_MAX)
    {
        // Wheels go by the tyre's own flag, which DetachWheel and AttachWheel also keep for a tyre
        // without an instance.
        if (detached == 1 && mWheel[part].tire.attached != 0)
            DetachWheel(part, 0);
        else if (detached == 0 && mWheel[part].tire.attached == 0)
            AttachWheel(part);
    }
    else if (part < W_MAX + 2)
    {
        if (detached == 1 && !off)
            DetachPart(part - W_MAX, 0);
        else if (detached == 0 && off)
            AttachPart(part - W_MAX);
    }
    else if (detached == 1 && !off)
        DetachBodyPart(part - W_MAX - 2, 0);
    else if (detached == 0 && off)
        AttachBodyPart(part - W_MAX - 2);
}

} // namespace qorv
