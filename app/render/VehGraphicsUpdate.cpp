// A car's graphics once a frame: the state the vehicle model copied in becomes instance poses,
// texture frames, light materials and vertex moves; with the wheel pivots and the suspension
// binding that loading prepares, and the detail multiplier.
#include "app/camera/CamMan.h"
#include "app/camera/CameraDef.h"
#include "app/camera/OnboardCameraManager.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/InstanceBounds.h"
#include "app/render/Render.h"
#include "app/render/VehGraphics.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/DrivingSchool.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/Rotation.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstring>

namespace qorv
{

namespace
{

// The steering wheel turns 120 degrees at full lock.
constexpr float kSteeringWheelTurn = 2.0943952f;
// The rain light's flash is on for this long in each period.
constexpr float kRainFlashOn = 0.335f;
// Suspension vertices move only near the camera (m, squared).
constexpr float kSuspensionRangeSq = 2500.0f;
// A suspension vertex this close to the car's centre line stays; one this far inside the tyre
// follows the hub fully.
constexpr float kSuspInner = 0.1f;
constexpr float kSuspOuter = 0.09f;
// The arms' steering animation is sampled at steering + this.
constexpr float kArmAnimOffset = 1.0f - 0.025f;
// The driving school's state while the player drives the lesson.
constexpr uint8_t kLessonDriven = 2;

Vector3 VertexAt(const uint8_t* v)
{
    float p[3];
    std::memcpy(p, v, sizeof p);
    return {p[0], p[1], p[2]};
}

void PutVertex(uint8_t* v, const Vector3& p)
{
    const float out[3] = {p.x, p.y, p.z};
    std::memcpy(v, out, sizeof out);
}

void SetShown(zelkInstance* instance, bool shown)
{
    if (instance != nullptr)
        instance->SetVisible(shown ? 1 : 0, shown ? 1 : 0, 1);
}

} // namespace

float VehGraphics::EffectFrameClock()
{
    return gReplayMan.GetMode() == kReplayPlayback ? gReplayMan.mFile.GetET() : static_cast<float>(gSimClock.mTime);
}

// Alpha of a ghost at distance d from the player: the minimum up to its distance, the maximum
// from its own on, linear between; equal distances make a step at them.
float GhostAlpha(float d)
{
    const float nearD = gPlrFile.GRAPHIC_ghost_min_alpha_distance.Get();
    const float farD = gPlrFile.GRAPHIC_ghost_max_alpha_distance.Get();
    const float nearA = gPlrFile.GRAPHIC_ghost_min_alpha_value.Get();
    const float farA = gPlrFile.GRAPHIC_ghost_max_alpha_value.Get();
    if (d <= nearD)
        return nearA;
    if (d >= farD)
        return farA;
    return nearA + (farA - nearA) * (d - nearD) / (farD - nearD);
}

void VehGraphics::Update()
{
    ++mFrameUpdates;
    PlaceBody();
    // Nobody sees the wheels on the null device (no window): their instances' poses and the
    // discs' glow wait for the first frame drawn. The glow is written into the discs' vertices
    // only when its alpha changes from the one last written.
    const bool drawn = Render::DrawsPictures();
    for (WheelGraphics& wheel : mWheel)
    {
        if (!drawn)
            continue;
        for (const VehPart* part : {&wheel.tire, &wheel.spindle})
            if (part->IsAttached())
                part->ins->SetPositionAndRotation(part->pos, part->rot);
        if (wheel.glowMesh[0] == nullptr)
            continue;
        const int32_t glowAlpha = DiscGlowAlpha(wheel.brakeGlowIntensity);
        if (glowAlpha != wheel.glowAlpha)
        {
            wheel.glowAlpha = glowAlpha;
            SetDiscGlow(wheel.glowMesh[0], wheel.brakeGlowIntensity);
            if (wheel.glowMesh[1] != nullptr)
                SetDiscGlow(wheel.glowMesh[1], wheel.brakeGlowIntensity);
        }
    }
    UpdateAuxWheels();
    UpdateSuspension();
    UpdateSteering();
    UpdateLights();
    UpdateEffectFrames();
    UpdateGhostFade();
}

void VehGraphics::UpdateAuxWheels()
{
    for (int32_t a = 0; a < mNumAuxWheels; ++a)
    {
        const AuxWheel& aux = mAuxWheel[a];
        if (aux.ins == nullptr)
            continue;
        const VehPart& tire = mWheel[aux.wheel].tire;
        aux.ins->SetPositionAndRotation(tire.pos + aux.offset, tire.rot);
        int32_t shown = 0;
        int32_t rendered = 0;
        if (mViewMode == 0 && mBody.ins != nullptr)
            mBody.ins->GetVisible(&shown, &rendered);
        aux.ins->SetVisible(shown, rendered, 1);
        aux.ins->SetTextureFrame(mWheel[aux.wheel].rimState);
        ApplyTreadFrame(aux.ins);
    }
}

void VehGraphics::UpdateSuspension()
{
    const OnboardCameraManager* onboard = gCamMan.GetOnboard();
    if (mWheelsInCockpit == 0 && onboard != nullptr && gCamMan.GetActiveManager() == onboard &&
        gCamMan.GetOnboardMode() == ONBOARD_COCKPIT)
        return;
    const CameraDef* camera = gCamMan.GetActiveCamera();
    if (camera == nullptr || (mBody.pos + camera->mPosition).LengthSquared() >= kSuspensionRangeSq)
        return;
    const bool followed = mSlot != nullptr && mSlot->mSlotID == gDynMan.GetCurrentSlotID() &&
                          gPlrFile.GRAPHIC_player_detail.Get() > 0;
    if (!followed && gReplayMan.GetMode() != kReplayPlayback)
        return;
    if (mViewMode == 0)
    {
        for (int32_t w = 0; w < W_MAX; ++w)
            UpdateSuspensionVertices(w);
    }
    else
        DIALOG_ASSERT((mViewMode >= 1 && mViewMode <= 3) || !"Invalid view visibility");
}

void VehGraphics::UpdateSteering()
{
    // The steering wheels are turned where pictures are drawn: each frame sets the whole turn.
    if ((mSteeringWheel != nullptr || mSteeringWheelExt != nullptr) && Render::DrawsPictures())
    {
        // The wheel inside and the one seen from outside turn alike, by one rotation.
        Matrix3 m;
        AxisAngleToMatrix(m, mSteeringWheelAxis * (mSteering * kSteeringWheelTurn));
        for (zelkInstance* wheel : {mSteeringWheel, mSteeringWheelExt})
            if (wheel != nullptr)
                wheel->SetRotation(m);
    }
    // The driver's animation takes the steering, throttle and brake with the driver model.
    if (mArms == nullptr || mArmsEnabled == 0)
        return;
    const bool followed = mSlot != nullptr && mSlot->mSlotID == gDynMan.GetCurrentSlotID();
    SetShown(mArms, followed);
    if (!followed)
        return;
    for (int32_t a = 0; a < mNumArmParts; ++a)
        if (mArmPart[a] != nullptr && mSteerAnim[a] != nullptr)
            mArmPart[a]->ApplyAnimation(mSteerAnim[a], mSteering + kArmAnimOffset);
}

void VehGraphics::UpdateLights()
{
    bool rain = false;
    if (mRainLightFlash != 0)
        rain = mRainLightPeriod > 0.0f && std::fmod(EffectFrameClock(), mRainLightPeriod) < kRainFlashOn;
    else
        rain = (gWeather.GetOnPathWetness() + gWeather.GetOffPathWetness()) * 0.5f > mRainLightThreshold;
    if ((rain ? 1 : 0) != mRainLightOn)
    {
        mRainLightOn = rain ? 1 : 0;
        mLights[2].Switch(rain, VehLights::kRainLight);
        mLights[3].Switch(rain, VehLights::kRainLight);
    }
    if (mHeadlightsOn != mHeadlightsLast)
    {
        UpdateHeadlights();
        mHeadlightsLast = mHeadlightsOn;
        for (int32_t i : {0, 1, 3, 2})
            mLights[i].Switch(mHeadlightsOn != 0, VehLights::kHeadlight);
    }
    if (mBrakeLightOn != mBrakeLightLast)
    {
        mLights[3].Switch(mBrakeLightOn != 0, VehLights::kBrakeLight);
        mLights[2].Switch(mBrakeLightOn != 0, VehLights::kBrakeLight);
        mBrakeLightLast = mBrakeLightOn;
    }
    if (mReverseLightOn != mReverseLightLast)
    {
        mLights[4].Switch(mReverseLightOn != 0, VehLights::kHeadlight);
        mReverseLightLast = mReverseLightOn;
    }
}

void VehGraphics::UpdateEffectFrames()
{
    const float now = EffectFrameClock();
    if (mWarningLightInstance != nullptr)
    {
        int32_t frame = mWarningLightOn != 0 ? 1 : 0;
        if (mWarningLightOn != 0 && mWarningFrameCount > 2)
        {
            const auto step = static_cast<int64_t>(std::lround(now * gPlrFile.GRAPHIC_warning_light_anim_speed.Get()));
            frame = static_cast<int32_t>(((step % (mWarningFrameCount - 1)) + (mWarningFrameCount - 1)) %
                                         (mWarningFrameCount - 1)) +
                    1;
        }
        if (frame != mWarningFrame)
        {
            mWarningFrame = frame;
            mWarningLightInstance->SetTextureFrame(frame);
        }
    }
    if (mBackfire != nullptr)
    {
        const float dt = now - mBackfireStart;
        int32_t frame = 0;
        if (dt > 0.0f && dt < mBackfireDuration)
            frame = static_cast<int32_t>(std::lround(gPlrFile.GRAPHIC_backfire_anim_speed.Get() * dt + 0.5f));
        if (frame != mBackfireFrame)
        {
            mBackfireFrame = frame;
            mBackfire->SetTextureFrame(0);
            mBackfire->SetTextureFrame(frame);
        }
    }
    if (mDriver != nullptr)
        mDriver->Update(static_cast<float>(gSimClock.mFrameStep));
    // The car in its garage is out of the rain.
    if (mWindscreen != nullptr && mSlot != nullptr)
        mWindscreen->Update(mSlot->mVehicle.IsInGarage() ? 0.0f : gWeather.GetRain());
}

void VehGraphics::UpdateGhostFade()
{
    if (mGhost == 0 || mSlot == nullptr || (mSlot->mSlotFlags & SLOTFLAG_ACTIVE) == 0 || mBody.ins == nullptr)
        return;
    float alpha = 1.0f;
    const Slot* player = gDynMan.PPlayerOrNull();
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool menus = gGameState.IsMenuMode() && mode != SETTING_REPLAY_PLAYBACK;
    // The driving school shows its ghost whole until the lesson is driven.
    const bool lessonWaits =
        mode == SETTING_DRIVINGSCHOOL && (gDrivingSchool.mState != kLessonDriven || gDrivingSchool.mTimer > 0.0f);
    if (!menus && !lessonWaits && player != nullptr)
        alpha = GhostAlpha((mBody.pos - player->mVehicle.mGraphics.mBody.pos).Length());
    mGhostFaded = alpha < 1.0f ? 1 : 0;
    SetInstanceAlpha(mBody.ins, alpha, alpha == 0.0f);
    constexpr uint32_t kFadedFlag = 0x8;
    const uint32_t flags = mBody.ins->GetFlags();
    mBody.ins->SetFlags(alpha < 1.0f ? flags | kFadedFlag : flags & ~kFadedFlag);
}

void VehGraphics::CentreWheelMeshes(zelkInstance* tire, zelkInstance* spindle)
{
    if (tire == nullptr)
        return;
    float low[3];
    float high[3];
    if (!ComputeInstanceBounds(*tire, low, high))
        return;
    const Vector3 centre{(low[0] + high[0]) * 0.5f, (low[1] + high[1]) * 0.5f, (low[2] + high[2]) * 0.5f};
    for (zelkInstance* instance : {tire, spindle})
    {
        if (instance != nullptr)
            MoveInstanceOrigin(*instance, centre);
    }
}

void VehGraphics::BindSuspensionVertices()
{
    for (WheelGraphics& wheel : mWheel)
    {
        wheel.suspVert.clear();
        wheel.suspRestZ = wheel.tire.pos.z;
    }
    mSuspensionMesh = nullptr;
    if (mSuspension == nullptr)
        return;
    for (int32_t m = 0; m < mSuspension->GetMeshCount(); ++m)
    {
        zelkMesh* mesh = mSuspension->GetMesh(m);
        if (mesh != nullptr && mesh->mLodIn == 0.0f)
            mSuspensionMesh = mesh;
    }
    if (mSuspensionMesh == nullptr)
        return;
    for (int32_t j = 0; j < mSuspensionMesh->GetVertexCount(); ++j)
    {
        uint8_t* vert = mSuspensionMesh->GetVertexBytes(j);
        DIALOG_ASSERT(vert != 0);
        if (vert == nullptr)
            continue;
        const Vector3 p = VertexAt(vert);
        int32_t nearest = 0;
        float best = (p - mWheel[0].tire.pos).LengthSquared();
        for (int32_t w = 1; w < W_MAX; ++w)
        {
            const float d2 = (p - mWheel[w].tire.pos).LengthSquared();
            if (d2 < best)
            {
                best = d2;
                nearest = w;
            }
        }
        WheelGraphics& wheel = mWheel[nearest];
        SuspVert bound;
        bound.rest = p;
        bound.local = WorldToLocal(wheel.tire.rot, wheel.tire.pos, p);
        const float span = std::fabs(wheel.tire.pos.x) - kSuspInner - kSuspOuter;
        bound.weight = span > 0.0f ? (std::fabs(p.x) - kSuspInner) / span : 0.0f;
        bound.vertex = vert;
        wheel.suspVert.push_back(bound);
    }
}

void VehGraphics::UpdateSuspensionVertices(int32_t w)
{
    WheelGraphics& wheel = mWheel[w];
    if (!wheel.tire.IsAttached() || mSuspensionMesh == nullptr)
        return;
    const Vector3 origin{wheel.tire.pos.x, wheel.tire.pos.y, wheel.suspRestZ};
    Vector3 u{wheel.spindle.rot(0, 1), wheel.spindle.rot(1, 1), 0.0f};
    if (u.IsZero())
        u = {0.0f, 1.0f, 0.0f};
    else
        u.Normalize();
    Vector3 v = Vector3::Cross(u, {0.0f, 0.0f, 1.0f});
    if (v.IsZero())
        v = {1.0f, 0.0f, 0.0f};
    else
        v.Normalize();
    const Vector3 wAxis = Vector3::Cross(v, u);
    for (const SuspVert& bound : wheel.suspVert)
    {
        const Vector3 p = v * bound.local.x + u * bound.local.y + wAxis * bound.local.z + origin;
        PutVertex(bound.vertex, bound.rest + (p - bound.rest) * bound.weight);
    }
    mSuspensionMesh->SetFlags(mSuspensionMesh->GetFlags() & ~uint32_t{ZELK_MESH_COLOURS_CLEAN});
}

void VehGraphics::SetLODMultiplier(float mult)
{
    if (mult == mLODMultiplier)
        return;
    DIALOG_ASSERT(mult != 0.0F);
    DIALOG_ASSERT(mLODMultiplier != 0.0F);
    if (mult == 0.0f || mLODMultiplier == 0.0f)
        return;
    const float ratio = mult / mLODMultiplier;
    mLODMultiplier = mult;
    // A car without its model (a dedicated server, a car not loaded) keeps the multiplier for
    // when it has one.
    if (mBody.ins != nullptr)
        ScaleInstanceLOD(*mBody.ins, ratio, true);
}

} // namespace qorv
