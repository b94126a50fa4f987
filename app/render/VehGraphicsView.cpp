// Which of a car's instances show in each view (outside, cockpit, TV cockpit, not drawn), the
// car's sounds inside or outside with the view, and the detached state of its parts.
#include "app/camera/CamMan.h"
#include "app/camera/OnboardCameraManager.h"
#include "app/core/GameState.h"
#include "app/hud/CockpitGauges.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"

namespace qorv
{

namespace
{

// The camera types that look from inside the car.
bool InsideCameraType(int32_t type)
{
    return type == 2 || type == 4 || type == 7 || type == 8;
}

// Takes null, so callers can pass pieces that a car may not have.
void ShowInstance(zelkInstance* instance, bool shown)
{
    if (instance != nullptr)
        instance->SetVisible(shown ? 1 : 0, shown ? 1 : 0, 0);
}

// The caller passes the attached state because a spindle is judged by its tyre's flag and not by
// its own.
void ShowPartIfAttached(const VehPart& part, bool attached, bool shown)
{
    if (part.ins != nullptr && attached)
        ShowInstance(part.ins, shown);
}

} // namespace

void VehGraphics::SetSoundInside(bool inside)
{
    if (mSlot == nullptr)
        return;
    if (inside)
        mSlot->mVehicle.mSound.SetInside();
    else
        mSlot->mVehicle.mSound.SetOutside();
}

// Works by subtraction: the whole body is shown first, then whatever does not belong in the
// outside view is hidden, so the first call has to stay first. The body instance must exist, which
// SetViewMode checks.
void VehGraphics::ShowOutside()
{
    zelkInstance* body = mBody.ins;
    body->SetVisible(1, 1, 1);
    body->EnableProjectors(gPlrFile.GRAPHIC_shadows.Get() > 0 ? 1 : 0, 0);
    ShowInstance(mCockpit, false);
    ShowInstance(mSteeringWheel, false);
    ShowInstance(mDirtScreen, false);
    // Pieces off the car that still hang below the body (a scene without loose pieces) are
    // not shown with it; pieces that left it fly on their own.
    const auto below = [this](const VehPart& part) { return part.ins != nullptr && part.ins->GetParent() == mBody.ins; };
    for (int32_t w = 0; w < W_MAX; ++w)
    {
        // With mWheelsShown at 0 all tyres are hidden, attached or not; otherwise only a detached
        // tyre still below the body is.
        if (mWheelsShown == 0 || (mWheel[w].tire.attached == 0 && below(mWheel[w].tire)))
            ShowInstance(mWheel[w].tire.ins, false);
        if (mWheel[w].tire.attached == 0 && below(mWheel[w].spindle))
            ShowInstance(mWheel[w].spindle.ins, false);
    }
    for (int32_t k = 0; k < kNumBodyPieces; ++k)
    {
        const VehPart& part = Piece(k);
        if (below(part) && !part.IsAttached())
            ShowInstance(part.ins, false);
    }
    // An attached part can still be marked as not visible, and showing the body has just turned it
    // on.
    for (const VehPart& part : mBodyPart)
        if (part.ins != nullptr && part.attached != 0 && part.visible == 0)
            ShowInstance(part.ins, false);
    if (mArmsEnabled == 0)
    {
        ShowInstance(mDriverHead, false);
        ShowInstance(mDriverBody, false);
        ShowInstance(mArms, false);
    }
    // These two instances replace each other: one is left showing while the car is whole, the
    // other once a wheel, wing or body part is off. Detaching and attaching force a view pass,
    // which is what makes the swap happen.
    if (IsAnyPartDetached())
        ShowInstance(mDeactivateInstance, false);
    else
        ShowInstance(mActivateInstance, false);
}

// The reverse of ShowOutside: everything is hidden first, then the pieces visible from inside are
// shown one by one. A new instance below the body therefore stays hidden here until a line shows
// it.
void VehGraphics::ShowInside(int32_t mode)
{
    zelkInstance* body = mBody.ins;
    // The first call clears the body and the instances below it; the second gives the body alone
    // its first flag back, with the second still 0.
    body->SetVisible(0, 0, 1);
    body->SetVisible(1, 0, 0);
    body->EnableProjectors(0, 0);
    if (mode == kViewHidden)
        return;
    const bool cockpit = mode == 1;
    ShowInstance(mCockpit, true);
    if (cockpit)
    {
        ShowInstance(mSteeringWheel, true);
        if (mDirtScreen != nullptr)
            mDirtScreen->SetVisible(1, 1, 1);
        if (mArmsEnabled != 0)
            ShowInstance(mArms, true);
    }
    else
        ShowInstance(mDirtScreen, false);
    const int32_t selfInRearview =
        cockpit ? gPlrFile.GRAPHIC_self_in_cockpit_rearview.Get() : gPlrFile.GRAPHIC_self_in_tv_rearview.Get();
    // Only the lowest bit counts here: a setting of 3 shows the rear tyres and rear wing, a
    // setting of 2 does not.
    const bool rearSelf = (selfInRearview & 1) != 0;
    if (rearSelf && mWheelsShown != 0)
        for (int32_t w : {W_RL, W_RR})
            ShowPartIfAttached(mWheel[w].tire, mWheel[w].tire.IsAttached(), true);
    if (mWheelsInCockpit != 0)
    {
        for (int32_t w : {W_FL, W_FR})
        {
            if (mWheelsShown != 0)
                ShowPartIfAttached(mWheel[w].tire, mWheel[w].tire.IsAttached(), true);
            // The spindle follows its tyre's flag and, unlike the tyre, is shown even when
            // mWheelsShown is 0.
            ShowPartIfAttached(mWheel[w].spindle, mWheel[w].tire.attached != 0, true);
        }
        ShowInstance(mSuspension, true);
    }
    ShowPartIfAttached(mFrontWing, mFrontWing.IsAttached(), true);
    if (rearSelf)
        ShowPartIfAttached(mRearWing, mRearWing.IsAttached(), true);
    if (mBodyPart[5].IsShown())
        ShowInstance(mBodyPart[5].ins, true);
}

// Applies a view to the instances, the gauges, the windscreen, the sound and the driver. An
// unchanged mode returns early unless forced; the attach and detach methods force it because the
// parts changed while the mode did not.
void VehGraphics::SetViewMode(int32_t mode, bool force)
{
    // A car whose slot is not active is hidden whatever was asked. The hidden mode is also what
    // gets stored, so later forced passes with mViewMode keep it hidden until a caller asks for
    // another view.
    if (mSlot != nullptr && (mSlot->mSlotFlags & SLOTFLAG_ACTIVE) == 0)
        mode = kViewHidden;
    if (mode == mViewMode && !force)
        return;
    mViewMode = mode;
    if (mSlot != nullptr && mSlot->IsPlayer())
        gCockpitGauges.ShowDisplays(mode == kCockpitViewMode);
    if (mWindscreen != nullptr)
        mWindscreen->SetViewMode(mode);
    // The driver takes the mode after the body's instances are shown or hidden for it: the
    // body's own show and hide reach every instance below it, the drivers' among them, so the
    // driver of the view the mode leaves would show in the other.
    if (mDrawEnabled == 0)
    {
        // With drawing disabled the mode is still stored and passed to the driver, but the body's
        // instances and the sound are left as they are.
        if (mDriver != nullptr)
            mDriver->SetMode(mode);
        return;
    }
    // In the menus the sound is left alone, except during replay playback.
    const bool soundSwitch =
        !gGameState.IsMenuMode() || gPlrFile.GAMEOPT_settings_type.Get() == SETTING_REPLAY_PLAYBACK;
    if (mBody.ins != nullptr && mode == 0)
        ShowOutside();
    else if (mBody.ins != nullptr && mode >= 1 && mode <= kViewHidden)
        ShowInside(mode);

    if (mode == 0)
    {
        // Mode 0 does not settle the sound by itself. A car that is not the current one sounds
        // from outside, while the current one goes by the camera type, so it can be drawn as from
        // outside and still sound from inside.
        if (mSlot == nullptr || gDynMan.PCurrentOrNull() != mSlot)
        {
            if (soundSwitch)
                SetSoundInside(false);
        }
        else if (InsideCameraType(gCamMan.UpdateActiveCamType()))
        {
            if (soundSwitch)
                SetSoundInside(true);
            const OnboardCameraManager* onboard = gCamMan.GetOnboard();
            const bool onboardMode2 = onboard != nullptr && gCamMan.GetActiveManager() == onboard &&
                                      gCamMan.GetOnboardMode() == ONBOARD_TVCOCKPIT;
            // This has to follow ShowOutside, which has just shown the rear wing and rear tyres
            // along with the body.
            if (onboardMode2 && (gPlrFile.GRAPHIC_self_in_tv_rearview.Get() & 1) == 0)
            {
                ShowPartIfAttached(mRearWing, mRearWing.IsAttached(), false);
                ShowInstance(mWheel[W_RL].tire.ins, false);
                ShowInstance(mWheel[W_RR].tire.ins, false);
            }
        }
        else if (soundSwitch)
            SetSoundInside(false);
    }
    else if (mode >= 1 && mode <= kViewHidden && soundSwitch)
        SetSoundInside(true);
    if (mDriver != nullptr)
        mDriver->SetMode(mode);
}

// Returns 1 for a part that is off and 0 for one that is on, in the numbering SetPartState takes.
// A wheel is judged by its tyre alone, and a bad number asserts and reads as attached.
int32_t VehGraphics::GetPartState(int32_t part) const
{
    if (part >= 0 && part < W_MAX)
        return mWheel[part].tire.IsAttached() ? 0 : 1;
    if (part >= W_MAX && part < kNumParts)
    {
        return Piece(part - W_MAX).IsOff() ? 1 : 0;
    }
    DIALOG_ASSERT(!"Bad part");
    return 0;
}

// Takes a snapshot of the states; later changes do not reach mPartState until this is called
// again.
void VehGraphics::StoreDetachedFlags()
{
    for (int32_t part = 0; part < kNumParts; ++part)
        mPartState[part] = GetPartState(part);
}

bool VehGraphics::IsAnyPartDetached() const
{
    for (int32_t w = 0; w < W_MAX; ++w)
        if (!mWheel[w].tire.IsAttached())
            return true;
    for (int32_t k = 0; k < kNumBodyPieces; ++k)
        if (Piece(k).IsOff())
            return true;
    return false;
}

// Looks only at the body's direct children and ignores case. Both pointers are cleared first, so a
// name that is not found leaves null, and if several children share a name the last one wins.
void VehGraphics::FindDamageInstances(const char* deactivateName, const char* activateName)
{
    mDeactivateInstance = nullptr;
    mActivateInstance = nullptr;
    if (mBody.ins == nullptr)
        return;
    const std::string deactivate = platform::FoldedCase(deactivateName != nullptr ? deactivateName : "");
    const std::string activate = platform::FoldedCase(activateName != nullptr ? activateName : "");
    for (int32_t c = 0; c < mBody.ins->GetChildCount(); ++c)
    {
        zelkInstance* child = mBody.ins->GetChild(c);
        if (child == nullptr)
            continue;
        const std::string name = platform::FoldedCase(child->GetName());
        // An empty wanted name matches nothing, so a child without a name is not picked by
        // accident.
        if (!deactivate.empty() && name == deactivate)
            mDeactivateInstance = child;
        if (!activate.empty() && name == activate)
            mActivateInstance = child;
    }
}

// Keeps the address of the part's attached flag and not its value, so a reader sees later
// detaching and attaching without a new search. It stays null when no body part has the name.
void VehGraphics::FindRadiatorCover(const char* name)
{
    mRadiatorCoverAttached = nullptr;
    const std::string wanted = platform::FoldedCase(name != nullptr ? name : "");
    for (int32_t i = 0; i < 8; ++i)
        if (mBodyPart[i].ins != nullptr && !wanted.empty() &&
            platform::FoldedCase(mBodyPart[i].ins->GetName()) == wanted)
            mRadiatorCoverAttached = &mBodyPart[i].attached;
}

} // namespace qorv
