#include "app/render/ReflectionRenderObject.h"

#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkGameSide.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkView.h"

#include "app/render/Reflections.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// View flags of the reflected car view, and the flags neither view keeps.
constexpr uint32_t kCarViewFlags = 0xE0000;
constexpr uint32_t kReflectionViewsCleared = 0x60;

// The reflected track pass draws neither the reflective surfaces nor the cars and tunnels.
void TrackViewBefore(void*)
{
    ZelkSetRenderFlags(kReflectiveSurfaceGroup | kReflectedGroup, 0);
}

void TrackViewAfter(void*)
{
    ZelkSetRenderFlags(kReflectiveSurfaceGroup | kReflectedGroup, 1);
}

// The reflected car pass draws only the cars and tunnels: instances without groups are left
// out. Each car's mirror transform in the plane under its wheels is not hung on it yet: the
// cars are drawn as they stand.
void CarViewBefore(void* data)
{
    auto* object = static_cast<ReflectionRenderObject*>(data);
    object->mSavedGroups = gZELK->mRenderVisibilityMask;
    object->mSavedStrict = gZELK->mHideUngrouped;
    gZELK->mRenderVisibilityMask = kReflectedGroup;
    gZELK->mHideUngrouped = 1;
}

void CarViewAfter(void* data)
{
    const auto* object = static_cast<const ReflectionRenderObject*>(data);
    gZELK->mRenderVisibilityMask = object->mSavedGroups;
    gZELK->mHideUngrouped = object->mSavedStrict;
}

// The view renders into the texture over its whole viewport.
bool Attach(zelkView* view, zelkTexture* texture, int32_t side)
{
    if (view == nullptr || texture == nullptr)
        return false;
    view->SetActive(1);
    view->SetViewport(0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side), 0);
    view->SetRenderTarget(texture);
    texture->mFlags |= ZELK_SURFACE_RENDER_TARGET;
    return true;
}

} // namespace

ReflectionRenderObject::~ReflectionRenderObject()
{
    if (mScene != nullptr)
    {
        for (zelkView* view : {mTrackView, mCarView})
        {
            if (view != nullptr)
                mScene->DestroyView(view);
        }
    }
    for (zelkTexture* texture : {mTrackTexture, mCarTexture})
    {
        if (texture != nullptr)
            ZelkReleaseTexture(this, texture);
    }
}

bool ReflectionRenderObject::Create(zelkScene* scene, int32_t reflectionEffects)
{
    mScene = scene;
    if (scene == nullptr)
        return false;
    mCarView = ZelkCreateViewAtFront(scene, "ReflectedCarView", kCarViewFlags);
    mTrackView = ZelkCreateViewAtFront(scene, "ReflectedTrackView", 0);
    if (mCarView == nullptr || mTrackView == nullptr)
        return false;
    for (zelkView* view : {mCarView, mTrackView})
        view->SetFlags(view->GetFlags() & ~kReflectionViewsCleared);
    mTrackView->SetPreRenderCallback(&TrackViewBefore, this);
    mTrackView->SetPostRenderCallback(&TrackViewAfter, this);
    const uint32_t categories = Reflections::TrackCategories(reflectionEffects, mTrackView->GetGroups());
    mTrackView->SetGroups(kReflectionCategories, 0);
    mTrackView->SetGroups(categories & kReflectionCategories, 1);
    mCarView->SetPreRenderCallback(&CarViewBefore, this);
    mCarView->SetPostRenderCallback(&CarViewAfter, this);
    mCarView->SetGroups(kReflectionCategories, 0);
    ZelkCreateRenderTexture(&mTrackTexture, kTrackSide, kTrackSide, "ReflectionRenderToTextureTrack");
    ZelkCreateRenderTexture(&mCarTexture, kCarSide, kCarSide, "ReflectionRenderToTextureCars");
    Attach(mTrackView, mTrackTexture, kTrackSide);
    Attach(mCarView, mCarTexture, kCarSide);
    return true;
}

void ReflectionRenderObject::CollectSurfaces(zelkInstance* instance, float onPathWetness)
{
    if (instance == nullptr)
        return;
    instance->SetVisGroups(instance->GetVisGroups() | kReflectiveSurfaceGroup);
    zelkMeshSection* sections[kMostSections + 1] = {};
    // A null entry ends the sections found, unless all 256 places were taken.
    ZelkFindSections(nullptr, instance, sections, kMostSections);
    for (int32_t s = 0; s < kMostSections && sections[s] != nullptr; ++s)
    {
        zelkMeshSection* section = sections[s];
        // The reflection's opacity is the surface's own: the material is the surface's to change.
        auto* material = const_cast<zelkMaterial*>(section->material);
        if (material == nullptr)
            continue;
        const int32_t first = material->GetFirstStage(ZELK_CURRENT_LEVEL);
        const int32_t stages = material->GetStageCount(ZELK_CURRENT_LEVEL);
        if (stages > 0)
            ZelkSetStageSurface(material->GetTextureStage(first), mTrackTexture);
        if (stages > 1)
            ZelkSetStageSurface(material->GetTextureStage(first + 1), mCarTexture);
        mSurfaces.push_back({section, material});
    }
    SetOpacity(onPathWetness);
}

void ReflectionRenderObject::SetOpacity(float alpha)
{
    const auto byte = static_cast<uint8_t>(std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    for (const ReflectionSurface& surface : mSurfaces)
        surface.material->SetColorComponent(ZELK_COLOR_DIFFUSE, byte);
}

void ReflectionRenderObject::PlaceViews(const zelkView& main, float h)
{
    float fovY = 0.0f;
    main.GetFieldOfView(nullptr, &fovY);
    float nearClip = 0.0f;
    float farClip = 0.0f;
    main.GetClipPlanes(&nearClip, &farClip);
    float x = 0.0f, y = 0.0f, z = 0.0f, a = 0.0f, b = 0.0f, c = 0.0f;
    main.GetPositionAndOrientation(&x, &y, &z, &a, &b, &c);
    for (zelkView* view : {mTrackView, mCarView})
    {
        if (view == nullptr)
            continue;
        view->SetFieldOfView(fovY, fovY, 0);
        view->SetClipPlanes(nearClip, farClip * 0.5f);
    }
    // The track view mirrors the camera in the horizontal plane at height h.
    if (mTrackView != nullptr)
        mTrackView->SetPositionAndOrientation(x, 2.0f * h - y, z, -a, b, -c);
    if (mCarView != nullptr)
        mCarView->SetPositionAndOrientation(x, y, z, a, b, c);
}

} // namespace qorv
