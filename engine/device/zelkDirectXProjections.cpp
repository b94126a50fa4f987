// The projection pass: the projected textures and shadow maps that fall on an item of bucket 4,
// blended over it after its own passes, up to four projections to a draw.
#include "engine/device/zelkDirectX.h"

#include "engine/device/zelkDrawAccess.h"
#include "engine/device/zelkSectionShader.h"
#include "framework/DialogAssert.h"

using namespace platform;

namespace
{

// The projections share four stages of one draw.
constexpr int32_t kProjectionStages = 4;
// Alpha blending (source alpha, inverse source alpha), Gouraud shading, alpha reference 127.
constexpr uint32_t kProjectionWord = 0x900;
constexpr uint32_t kProjectionBlend = 0x60005;
constexpr uint32_t kProjectionAlphaRef = 127;
// The view's clip distances move out this far so the projection wins the depth test.
constexpr float kProjectionNearShift = 0.0005f;
constexpr float kProjectionFarShift = 0.001f;
// Stage microstates of a projection on the fixed-function path.
constexpr int32_t kProjectionColour = 6;
constexpr int32_t kProjectionAlpha = 1;
constexpr int32_t kProjectionClamp = 3;

// The three sweeps: first-sweep projections, then the plain ones, then the ambient ones.
bool InSweep(uint32_t flags, int32_t sweep)
{
    const bool first = (flags & ZELK_DRAW_PROJECTION_FIRST) != 0;
    const bool ambient = (flags & ZELK_DRAW_PROJECTION_AMBIENT) != 0;
    switch (sweep)
    {
    case 0:
        return first;
    case 1:
        return !first && !ambient;
    default:
        return !first && ambient;
    }
}

} // namespace

void zelkDirectX::SetProjectionStage(int32_t n, zelkTexture* texture)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (mCurrentPixelShader == 0)
    {
        mStages[n].SetColorMicrostate(kProjectionColour);
        mStages[n].SetAlphaMicrostate(kProjectionAlpha);
    }
    zelkSamplerState& sampler = mSamplers[n];
    sampler.SetMipFilter(0);
    sampler.SetAddressU(kProjectionClamp);
    sampler.SetAddressV(kProjectionClamp);
    sampler.SetBorderColor(0);
    sampler.SetTexture(texture != nullptr && UpdateTexture(texture) != 0 ? access->Surface(texture) : nullptr);
}

void zelkDirectX::DrawProjectionStages(zelkMeshSection* item, int32_t n)
{
    mConstants.SetShadowPassCount(n);
    for (int32_t k = n; k < kProjectionStages; ++k)
    {
        mStages[k].Disable();
        mSamplers[k].Unbind();
    }
    DrawItem(item);
}

void zelkDirectX::DrawProjections(zelkScene* scene, zelkView* view, zelkMeshSection* item)
{
    zelkDrawAccess* access = zelkDrawAccess::sInstalled;
    if (access == nullptr || view == nullptr || !access->HasProjections(scene) ||
        (access->ViewFlags(view) & ZELK_DRAW_VIEW_PROJECTIONS) == 0)
        return;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    access->GetClip(view, &nearClip, &farClip);
    access->SetClip(view, nearClip + kProjectionNearShift, farClip + kProjectionFarShift);
    SetStateFlags(kProjectionWord, kProjectionBlend, kProjectionAlphaRef);
    if (mCurrentPixelShader == 0)
    {
        // The shadow luminance L sits in the blend factor's top byte: alpha 256 - L, blue 255.
        mTextureFactor = 255u - GetBlendFactor();
        SetRenderState(GRS_TEXTUREFACTOR, mTextureFactor);
    }
    const zelkSectionData* data = access->Data(item);
    const bool bump = data != nullptr && (data->flags & ZELK_SECTION_BUMP_VERTICES) != 0;
    const int32_t count = access->ProjectionCount(item);
    for (int32_t sweep = 0; sweep < 3; ++sweep)
    {
        int32_t n = 0;
        zelkVertexShader* vs = nullptr;
        for (int32_t i = 0; i < count; ++i)
        {
            zelkDrawProjection projection;
            if (!access->Projection(item, i, &projection) || !InSweep(projection.flags, sweep))
                continue;
            zelkShader* set = bump ? projection.bump : projection.plain;
            if (set == nullptr)
                continue;
            vs = set->VertexShader(ZELKSV_BASE, 0);
            if (vs != nullptr)
                mConstants.ApplyViewProjection(*vs, view, item);
            SetVertexShader(nullptr, set, 0, 0);
            SetGeometry(item, nullptr);
            if ((projection.flags & ZELK_DRAW_PROJECTION_UNTEXTURED) == 0)
            {
                if (projection.texture == nullptr)
                    qorv::ReportFailure("Assert", "Missing projection texture");
                SetProjectionStage(n, projection.texture);
                mConstants.SetShadowProjection(projection.view, n);
                if (++n == kProjectionStages)
                {
                    DrawProjectionStages(item, n);
                    n = 0;
                }
            }
            if ((projection.flags & ZELK_DRAW_PROJECTION_AMBIENT) == 0)
                continue;
            if (projection.ambient == nullptr)
            {
                qorv::ReportFailure("Assert", "Missing ambient texture");
                continue;
            }
            if (UpdateTexture(projection.ambient) == 0)
            {
                qorv::ReportFailure("Assert", "Failed to cache ambient texture");
                continue;
            }
            SetProjectionStage(n, projection.ambient);
            access->AmbientCamera(item, i, false);
            mConstants.SetShadowProjection(projection.view, n);
            access->AmbientCamera(item, i, true);
            if (++n == kProjectionStages)
            {
                DrawProjectionStages(item, n);
                n = 0;
            }
        }
        if (n == 0)
            continue;
        if (vs == nullptr)
        {
            qorv::ReportFailure("Assert", "vs");
            continue;
        }
        DrawProjectionStages(item, n);
    }
    access->SetClip(view, nearClip, farClip);
}
