// How a car's instances look without moving: headlight projectors, brake-disc glow, a car
// faded out, the windscreen dirt's animation, the tyres' tread and spin-blur frames.
#include "app/render/Render.h"
#include "app/render/VehGraphics.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkProjector.h"
#include "framework/DialogAssert.h"

#include <cmath>

namespace qorv
{

namespace
{

// The dirt screen's animation rate and its modes running and held.
constexpr float kDirtScreenRate = 300.0f;
constexpr int32_t kDirtAnimRunning = 2;
constexpr int32_t kDirtAnimPaused = 6;
// Wheel spin rates from which the tyres show the blurred frames 1 and 2.
constexpr float kSpinBlurLow = 16.0f;
constexpr float kSpinBlurHigh = 64.0f;

// A null projector is normal: the model may lack the beam, or Init dropped it because of the
// headlight option.
void SetActive(zelkProjector* projector, bool active)
{
    if (projector == nullptr)
        return;
    if (active)
        projector->Enable();
    else
        projector->Disable();
}

} // namespace

// Two intact lamps share beam 0 and a lone lamp uses beam 1, so the two beams are never lit
// together. With both lamps gone or the lights off, both beams go dark.
void VehGraphics::UpdateHeadlights()
{
    const bool lamp0 = mBodyPart[0].IsAttached() && mHeadlightsOn != 0;
    const bool lamp1 = mBodyPart[1].IsAttached() && mHeadlightsOn != 0;
    SetActive(mHeadlightBeam[0], lamp0 && lamp1);
    zelkProjector* single = mHeadlightBeam[1];
    if (single == nullptr)
        return;
    if (lamp0 != lamp1)
    {
        const Vector3 at = single->GetPosition();
        // The absolute value makes the side depend on the lamp and not on the last call, so
        // repeated calls do not flip it. With x at 0.6, losing lamp 0 moves the beam to -0.6 and
        // losing lamp 1 puts it at 0.6.
        single->SetPosition(lamp0 ? std::fabs(at.x) : -std::fabs(at.x), at.y, at.z);
    }
    SetActive(single, lamp0 != lamp1);
}

void VehGraphics::SetDiscGlow(zelkMesh* mesh, float glow)
{
    DIALOG_ASSERT((mesh != 0) && (glow >= 0.0F) && (glow <= 1.0F));
    if (mesh == nullptr)
        return;
    // Alpha sits in the top byte above a white colour: a glow of 0.5 becomes alpha 127 and the
    // vertex colour 0x7FFFFFFF.
    mesh->SetVertexColor((static_cast<uint32_t>(DiscGlowAlpha(glow)) << 24) | 0xFFFFFFu);
}

int32_t VehGraphics::DiscGlowAlpha(float glow)
{
    // The clamp holds the result within 0 to 254, so it fits the byte SetDiscGlow shifts it into.
    // A NaN becomes 0, because fmax returns its other argument.
    return static_cast<int32_t>(std::lround(std::fmin(std::fmax(glow, 0.0f), 1.0f) * 254.0f));
}

// Walks the instance and everything below it. The scale is set on the materials and not on the
// meshes, so any other mesh using the same material object fades too.
void SetInstanceAlpha(zelkInstance* instance, float alpha, bool projectorsOff)
{
    DIALOG_ASSERT(instance);
    if (instance == nullptr)
        return;
    instance->EnableProjectors(projectorsOff ? 0 : 1, 0);
    for (int32_t m = 0; m < instance->GetMeshCount(); ++m)
    {
        zelkMesh* mesh = instance->GetMesh(m);
        if (mesh == nullptr)
            continue;
        for (int32_t s = 0; s < mesh->GetSectionCount(); ++s)
        {
            const zelkMeshSection* section = mesh->GetSection(s);
            if (section != nullptr && section->material != nullptr)
                const_cast<zelkMaterial*>(section->material)->SetAlphaScale(2, alpha);
        }
    }
    for (int32_t c = 0; c < instance->GetChildCount(); ++c)
        if (zelkInstance* child = instance->GetChild(c))
            SetInstanceAlpha(child, alpha, projectorsOff);
}

namespace
{

// The first texture stage of the dirt material when it animates (more than one frame).
zelkTextureStage* AnimatedDirtStage(const zelkMaterial* material)
{
    // A stage with a single frame counts as not animated and gives null, which makes both callers
    // leave the material alone.
    zelkTextureStage* stage = material != nullptr ? material->GetTextureStage(0) : nullptr;
    return stage != nullptr && stage->mFrameCount > 1 ? stage : nullptr;
}

} // namespace

void VehGraphics::SetDirtScreenAnimMode(bool paused)
{
    if (mDirtScreen == nullptr)
        return;
    if (zelkTextureStage* stage = AnimatedDirtStage(mScreenDirtMaterial))
    {
        stage->mFramePeriod = 1.0f / kDirtScreenRate;
        // Pausing changes the animation type alone; the frame period is the same 1/300 in both
        // modes.
        stage->mAnimType = paused ? kDirtAnimPaused : kDirtAnimRunning;
    }
}

void VehGraphics::RestartDirtScreenAnimation()
{
    if (mDirtScreen == nullptr || mScreenDirtMaterial == nullptr)
        return;
    zelkTextureStage* stage = AnimatedDirtStage(mScreenDirtMaterial);
    if (stage == nullptr)
        return;
    stage->mFramePeriod = 1.0f / kDirtScreenRate;
    // Freeze must come before resume, or the animation would be left standing still.
    mDirtScreen->FreezeTextureAnimation(mScreenDirtMaterial, 0);
    mDirtScreen->ResumeTextureAnimation(mScreenDirtMaterial, 0);
}

void VehGraphics::SetTreadType(int32_t type)
{
    // Types 5, 6 and 7 select frames 1, 2 and 3, and everything else selects frame 0.
    mTreadFrame = type == 5 ? 1 : (type == 6 ? 2 : (type == 7 ? 3 : 0));
    // No blur level equals -1, so the next SetWheelSpinBlur call on each wheel writes its frames
    // again and brings the new tread with it.
    for (WheelGraphics& wheel : mWheel)
        wheel.rimState = -1;
}

void VehGraphics::ApplyTreadFrame(zelkInstance* instance) const
{
    if (instance == nullptr)
        return;
    for (const zelkMaterial* material : mTreadMaterial)
        if (material != nullptr)
            instance->SetTextureFrame(mTreadFrame, material);
}

void VehGraphics::SetWheelSpinBlur(int32_t wl, float spinRate)
{
    DIALOG_ASSERT((wl >= 0) && (wl < W_MAX));
    if (wl < 0 || wl >= W_MAX)
        return;
    WheelGraphics& wheel = mWheel[wl];
    // The frame last written stays until a frame is drawn (nobody sees the null device's).
    if (wheel.tire.ins == nullptr || !Render::DrawsPictures())
        return;
    // The sign is dropped so that a wheel turning backwards blurs alike: 10 gives level 0, 20
    // gives 1 and -70 gives 2.
    const float rate = std::fabs(spinRate);
    const int32_t level = rate >= kSpinBlurHigh ? 2 : (rate >= kSpinBlurLow ? 1 : 0);
    if (level == wheel.rimState)
        return;
    wheel.rimState = level;
    // The blur level is set without naming a material, so the tread materials get their own frame
    // afterwards; in the other order the level could overwrite it.
    wheel.tire.ins->SetTextureFrame(level);
    ApplyTreadFrame(wheel.tire.ins);
}

} // namespace qorv
