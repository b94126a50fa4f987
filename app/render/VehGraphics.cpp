#include "app/render/VehGraphics.h"

#include "app/core/SimClock.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/slots/CollisionMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TerrainState.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

void VehGraphics::Restart(bool resetDeformation, bool reattach)
{
    mRainLightOn = 0;
    mLights[2].Switch(false, VehLights::kRainLight);
    mLights[3].Switch(false, VehLights::kRainLight);
    mRainLightThreshold = gRandomTable.NextUniform() * 0.14f + 0.01f;
    mHeadlightsOn = mHeadlightsLast = 0;
    if (mWindscreen != nullptr)
        mWindscreen->Reset();
    if (mDriver != nullptr)
        mDriver->Reset();
    if (reattach)
        AttachAllParts();
    // Without a reset the car's dents are reset through the event queue, so that replays and
    // the other machines reset them at the same time.
    const int32_t control = mSlot != nullptr ? mSlot->mVehicle.GetControl() : CONTROL_NONE;
    if (resetDeformation)
        ResetDeformation();
    else if (control == CONTROL_PLAYER || control == CONTROL_AI)
    {
        const float now = static_cast<float>(gSimClock.mTime);
        Event* event = gMainQueue.Alloc();
        event->Set(ECLASS_EFFECT, ETYPE_GFX_COMMAND, 4, mSlot->mSlotID, now, ESEND_NORMAL);
        std::memcpy(event->mPayload, &now, sizeof now);
    }
    mLastTerrainTime = 0.0f;
    // The wheels' smoke, dust and marks start afresh: an emitter that remembered the last
    // race's times and points would puff, or not, where the last race did not, and its
    // draws from the shared random table would change the race that follows.
    for (WheelEffectState& wheel : mWheelEffect)
        wheel = WheelEffectState{};
    mWheelsShown = 1;
    mArmsEnabled = 1;
    SetViewMode(mViewMode, true);
    mRainLightFlash = 0;
    SetLODMultiplier(1.0f);
    mWarningFrame = mBackfireFrame = -1;
    mBackfireStart = -3.4028235e38f;
    // 32 frames of the backfire's animation.
    mBackfireDuration = 32.0f / std::max(1.0f, gPlrFile.GRAPHIC_backfire_anim_speed.Get());
    for (int32_t a = 0; a < mNumArmParts; ++a)
        if (mArmPart[a] != nullptr && mSteerAnim[a] != nullptr)
            mArmPart[a]->ApplyAnimation(mSteerAnim[a], 1.0f);
}

void VehGraphics::SetBodyPose(const Vector3& position, const Vector3& angles)
{
    mBodyPosition = position;
    mBodyAngles = angles;
}

const uint8_t* VehGraphics::PackEffectsState()
{
    PackTerrainState(*this, mOwnTerrain);
    return mOwnTerrain;
}

void VehGraphics::SetTerrainState(const uint8_t* state)
{
    std::memcpy(mTerrainState, state, sizeof mTerrainState);
}

namespace
{

bool ValidEffectIndex(int32_t i)
{
    DIALOG_ASSERT((i >= 0) && (i < ((((((0) + (W_MAX)) + (4)) + (4)) + (1)) + (12))));
    return i >= 0 && i < VehGraphics::kNumEffectPoints;
}

} // namespace

void VehGraphics::SetEffectPointPosition(int32_t index, const Vector3& position)
{
    if (ValidEffectIndex(index))
        mEffect[index].position = position;
}

Vector3 VehGraphics::GetEffectPoint(int32_t i) const
{
    return ValidEffectIndex(i) ? mEffect[i].position : Vector3{};
}

void VehGraphics::EmitSparks(const Matrix3& orientation, const Vector3& position,
                                   const HTreePoly* hint) const
{
    if (!gSpecialFX.mHasSparkReaction)
        return;
    for (const EffectPoint& point : mEffect)
        if (point.count != 0)
            gSpecialFX.EmitSparksOrRain(Matrix3Transform(orientation, point.position) + position, point.count,
                                        point.vector, point.spread, hint);
}

zelkInstance* VehGraphics::GetWheelInstance(int32_t i) const
{
    DIALOG_ASSERT((i >= 0) && (i < W_MAX));
    return i >= 0 && i < W_MAX ? mWheel[i].tire.ins : nullptr;
}

zelkInstance* VehGraphics::GetWingInstance(int32_t k) const
{
    DIALOG_ASSERT((k >= 0) && (k < 2));
    return k == 0 ? mFrontWing.ins : (k == 1 ? mRearWing.ins : nullptr);
}

zelkInstance* VehGraphics::GetPartInstance(int32_t i) const
{
    DIALOG_ASSERT((i >= 0) && (i < (8)));
    return i >= 0 && i < 8 ? mBodyPart[i].ins : nullptr;
}

bool VehGraphics::IsWingAttached(int32_t k) const
{
    return k >= 0 && k < 2 && Piece(k).IsAttached();
}

bool VehGraphics::IsBodyPartAttached(int32_t i) const
{
    return i >= 0 && i < 8 && mBodyPart[i].IsAttached();
}

void VehGraphics::SetEffectPoint(int32_t index, uint8_t count, uint8_t spread, const Vector3& vector)
{
    if (!ValidEffectIndex(index))
        return;
    EffectPoint& point = mEffect[index];
    point.count = count;
    point.spread = spread;
    point.vector = vector;
    mEffectsChanged = true;
}

void VehGraphics::SetTransform(const Vector3& position, const Vector3& angles, const Matrix3& orientation)
{
    mPosition = position;
    mAngles = angles;
    mOrientation = orientation;
    mBody.ori = angles;
    mBody.rot = orientation;
    mBody.pos = Matrix3Transform(orientation, mModelOffset) + position;
    // The body instance is what other cars, walls and loose objects meet: it follows every
    // new pose at once.
    PlaceBody();
}

} // namespace qorv
