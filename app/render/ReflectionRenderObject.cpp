#include "app/render/ReflectionRenderObject.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkGameSide.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkView.h"

#include "app/render/ReflectionStrips.h"
#include "app/render/Reflections.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkMath.h"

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

// A wheel's point on the road plane further than this from the origin is no point at all.
constexpr float kFarthestPlanePoint = 1.0e9f;
// What a reflection texture holds where its pass draws nothing.
constexpr uint32_t kNothingMirrored = 0xFF000000u;
// The car reflection is sampled smoothly.
constexpr uint8_t kLinearSampling = 1;
// A reflective surface's fourth texture keeps its detail where the road stretches away.
constexpr int32_t kSharpenedStage = 3;
constexpr float kSharpenedLodBias = -1.5f;

// The reflected car pass draws only the cars and tunnels, each car mirrored in the road under
// its wheels: instances without groups are left out. A mirrored car's triangles turn the other
// way round on screen, so the pass culls the other way.
void CarViewBefore(void* data)
{
    auto* object = static_cast<ReflectionRenderObject*>(data);
    object->mSavedGroups = gZELK->mRenderVisibilityMask;
    object->mSavedStrict = gZELK->mHideUngrouped;
    gZELK->mRenderVisibilityMask = kReflectedGroup;
    gZELK->mHideUngrouped = 1;
    object->HangCarMirrors();
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->ReverseWinding(true);
}

void CarViewAfter(void* data)
{
    auto* object = static_cast<ReflectionRenderObject*>(data);
    gZELK->mRenderVisibilityMask = object->mSavedGroups;
    gZELK->mHideUngrouped = object->mSavedStrict;
    object->RemoveCarMirrors();
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->ReverseWinding(false);
}

void MarkTree(zelkInstance* instance)
{
    instance->SetVisGroups(instance->GetVisGroups() | kReflectedGroup);
    for (int32_t c = 0; c < instance->GetChildCount(); ++c)
        MarkTree(instance->GetChild(c));
}

int32_t CarCount()
{
    return std::clamp(gNumVehicles, 0, static_cast<int32_t>(kSlotCount));
}

// The road point under a wheel: its world x and z at the road's height there; false off the
// road or absurdly far out.
bool RoadPointUnder(const zelkInstance* wheel, Vector3& point)
{
    if (wheel == nullptr)
        return false;
    const zelkMatrix& world = wheel->GetWorld().matrix;
    point = {world.m[3][0], world.m[3][1], world.m[3][2]};
    const float height = Reflections::RoadHeight(point);
    point.y = height;
    const float length = std::sqrt(point.LengthSquared());
    if (!(height > Reflections::kNoRoad) || !(length < kFarthestPlanePoint))
        return false;
    return true;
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

const zelkTransform* CarMirror::Override(zelkTransform& buffer, const zelkTransform& local)
{
    buffer = local;
    zelkMath::Multiply(local.mMatrix, mReflection, buffer.mMatrix);
    return &buffer;
}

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
    // Each pass starts from a cleared texture: the car view's black adds nothing to the road.
    for (zelkView* view : {mCarView, mTrackView})
    {
        view->SetFlags((view->GetFlags() & ~kReflectionViewsCleared) | ZELK_VIEW_CLEAR);
        view->SetClearColor(kNothingMirrored);
    }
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
        {
            zelkTextureStage* cars = material->GetTextureStage(first + 1);
            ZelkSetStageSurface(cars, mCarTexture);
            if (cars != nullptr)
                cars->mSamplerSwitch[0] = kLinearSampling;
        }
        if (stages > kSharpenedStage)
        {
            if (zelkTextureStage* sharpened = material->GetTextureStage(first + kSharpenedStage))
                sharpened->mLodBias = kSharpenedLodBias;
        }
        // The section draws with the reflection set of its stage count (its mesh hides without
        // one): the scene's load chose its shader before the instance was in the scene.
        ZelkAssignReflectionShader(section);
        const zelkReflectionShader* row = ZelkFindReflectionShader(stages);
        // A surface kept out of sight until the reflections draw into it shows now.
        if (row != nullptr && section->mesh != nullptr)
            section->mesh->SetFlags(section->mesh->GetFlags() & ~uint32_t{ZELK_MESH_HIDDEN});
        if (row != nullptr && row->stages == 2)
        {
            WriteStripCoordinates(*section);
            // A mesh already on the device gives up its buffers: its next draw uploads the
            // new coordinates.
            if (section->vertexBuffer != nullptr && gZELK->mGDev != nullptr)
                gZELK->mGDev->ReleaseMeshBuffers(section->mesh);
        }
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

void ReflectionRenderObject::MarkCars()
{
    for (int32_t i = 0; i < CarCount(); ++i)
    {
        const VehGraphics* graphics = gDynMan.GetVehGraphics(i);
        if (graphics != nullptr && graphics->mBody.ins != nullptr)
            MarkTree(graphics->mBody.ins);
    }
}

void ReflectionRenderObject::HangCarMirrors()
{
    const int32_t count = CarCount();
    if (static_cast<int32_t>(mCarMirrors.size()) < count)
        mCarMirrors.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const VehGraphics* graphics = gDynMan.GetVehGraphics(i);
        zelkInstance* root = graphics != nullptr ? graphics->mBody.ins : nullptr;
        if (root == nullptr)
            continue;
        Vector3 points[3];
        bool onRoad = true;
        for (int32_t w = 0; w < 3 && onRoad; ++w)
            onRoad = RoadPointUnder(graphics->GetWheelInstance(w), points[w]);
        Vector3 normal;
        float d = 0.0f;
        if (!onRoad || !Reflections::PlaneThrough(points[0], points[1], points[2], normal, d))
            continue;
        CarMirror& mirror = mCarMirrors[static_cast<size_t>(i)];
        gZELK->mMath->Reflect(nullptr, zelkPlane{normal.x, normal.y, normal.z, d}, mirror.mReflection);
        mirror.mRoot = root;
        root->SetTransformOverride(&mirror);
        root->MarkTransformChanged();
    }
}

void ReflectionRenderObject::RemoveCarMirrors()
{
    for (CarMirror& mirror : mCarMirrors)
    {
        if (mirror.mRoot == nullptr)
            continue;
        mirror.mRoot->SetTransformOverride(nullptr);
        mirror.mRoot->MarkTransformChanged();
        mirror.mRoot = nullptr;
    }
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
    // The track view mirrors the camera in the horizontal plane at height h (the eye's height e
    // goes to 2h - e, and a view holds its eye negated); where it sees nothing it shows the main
    // view's sky.
    if (mTrackView != nullptr)
    {
        mTrackView->SetPositionAndOrientation(x, -2.0f * h - y, z, -a, b, -c);
        mTrackView->SetClearColor(main.GetClearColor());
    }
    if (mCarView != nullptr)
        mCarView->SetPositionAndOrientation(x, y, z, a, b, c);
}

} // namespace qorv
