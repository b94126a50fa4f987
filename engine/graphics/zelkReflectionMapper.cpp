/*
 * Redraws an environment texture from one point in the scene, through a single wide view or six
 * turned ones that share one target. Init builds the views, and CreateTarget makes the texture
 * either then or during the first Update that needs it. Update runs its cheap checks first, then
 * passes the views to DrawFace. Instances are held as plain pointers, so ForgetInstance has to be
 * called before one is destroyed. The flags carry the state between calls: map type, target made,
 * map drawn.
 */
#include "engine/graphics/zelkReflectionMapper.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTimer.h"
#include "engine/graphics/zelkView.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr uint32_t kMapperClearColour = 0x808080;
// In radians: about 170 degrees for the spherical map's one view, and about 90 for a cube view.
constexpr float kMapperSphereFov = 2.967236f;
constexpr float kMapperCubeFov = 1.5708897f;
constexpr float kMapperCubeTurn = 1.5708897f;
constexpr float kMapperCubeHalfTurn = 3.1417794f;
constexpr uint32_t kMapperTargetFlags = 0x58;
constexpr uint32_t kMapperViewFlagsOff = 0x20 | 0x40;

// Row i is the orientation offset Init gives to view i, so the row order fixes which way the views
// look: four quarter turns, no turn, then a half turn.
constexpr float kMapperFaceOffsets[ZELK_MAPPER_CUBE_FACES][3] = {
    {0.0f, -kMapperCubeTurn, 0.0f}, {0.0f, kMapperCubeTurn, 0.0f},     {kMapperCubeTurn, 0.0f, 0.0f},
    {-kMapperCubeTurn, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},                {0.0f, kMapperCubeHalfTurn, 0.0f},
};

// Climbs the parent links from the instance, so an instance counts as part of its own tree and a
// null one gives false.
bool MapperTreeHolds(const zelkInstance* root, const zelkInstance* instance)
{
    for (const zelkInstance* at = instance; at != nullptr; at = at->GetParent())
    {
        if (at == root)
            return true;
    }
    return false;
}

} // namespace

zelkReflectionMapper::zelkReflectionMapper() : mTimer(ZelkCreateTimer(ZELK_TIMER_COUNTER)) {}

zelkReflectionMapper::~zelkReflectionMapper()
{
    // The views go before the texture, since they have it as their render target.
    ReleaseViews();
    if (mTarget != nullptr)
        ZelkReleaseTexture(this, mTarget);
    mTarget = nullptr;
    ZelkDestroyTimer(mTimer);
}

// Views are appended, so a second Init needs ReleaseViews first. An unknown type makes no views
// and still returns 0, unless createTargetNow is set: CreateTarget then refuses and the result is
// -1.
int32_t zelkReflectionMapper::Init(const char* name, int32_t type, zelkScene* scene, bool createTargetNow, int32_t id)
{
    ZelkCopyName(mName, name != nullptr ? name : "", ZELK_MAPPER_NAME_SIZE - 1);
    mId = id;
    const bool spherical = type == ZELK_MAPPER_SPHERICAL;
    const bool cubic = type == ZELK_MAPPER_CUBIC;
    // The two type values are themselves flag bits, which is how Update later tells a spherical
    // map from a cubic one.
    if (spherical || cubic)
        mFlags |= static_cast<uint32_t>(type);
    const int32_t count = spherical ? 1 : (cubic ? ZELK_MAPPER_CUBE_FACES : 0);
    for (int32_t i = 0; i < count; ++i)
    {
        auto view = std::make_unique<zelkView>();
        char viewName[ZELK_VIEW_NAME_SIZE];
        if (spherical)
            std::snprintf(viewName, sizeof(viewName), "REFVIEW");
        else
            std::snprintf(viewName, sizeof(viewName), "REFVIEW%.2d", i);
        view->Reset(viewName, scene);
        view->SetFlags((view->GetFlags() & ~kMapperViewFlagsOff) | ZELK_VIEW_ACTIVE);
        view->SetClearColor(kMapperClearColour);
        if (spherical)
            view->SetClipPlanes(1.0f, 1000.0f);
        else
        {
            view->SetClipPlanes(0.3f, 2000.0f);
            view->SetOrientation(0.0f, 0.0f, 0.0f);
            view->SetOrientationOffset(kMapperFaceOffsets[i][0], kMapperFaceOffsets[i][1], kMapperFaceOffsets[i][2]);
        }
        mViews.push_back(std::move(view));
    }
    if (createTargetNow && CreateTarget() != 0)
        return -1;
    const float fov = spherical ? kMapperSphereFov : kMapperCubeFov;
    for (const auto& view : mViews)
        view->SetFieldOfView(fov, fov, ZELK_VIEW_FORCE_FOV);
    return 0;
}

zelkView* zelkReflectionMapper::GetView(int32_t index) const
{
    return index >= 0 && index < GetViewCount() ? mViews[static_cast<size_t>(index)].get() : nullptr;
}

// Null drops the tracking flag, after which a map already drawn is left as it is unless
// ZELK_MAPPER_KEEP_UPDATING is set.
void zelkReflectionMapper::SetTrackedInstance(zelkInstance* instance)
{
    mTrackedInstance = instance;
    if (instance != nullptr && instance->IsMoveable())
        mFlags |= ZELK_MAPPER_TRACKING;
    else if (instance == nullptr)
        mFlags &= ~uint32_t{ZELK_MAPPER_TRACKING};
}

int32_t zelkReflectionMapper::AddReflector(const char* name, zelkScene* scene)
{
    zelkInstance* instance = scene != nullptr ? scene->FindInstance(name, nullptr) : nullptr;
    if (instance == nullptr)
    {
        ZelkSetLastError(this, -1, "Could not locate reflector instance %s", name != nullptr ? name : "");
        return -1;
    }
    // Duplicates are not filtered out: adding a name twice stores its instance twice.
    mReflectors.push_back(instance);
    return 0;
}

// Relies on the parent links, so call it while the instance's tree is still joined; descendants
// already detached would not be found.
void zelkReflectionMapper::ForgetInstance(const zelkInstance* instance)
{
    if (instance == nullptr)
        return;
    if (MapperTreeHolds(instance, mTrackedInstance))
        SetTrackedInstance(nullptr);
    mReflectors.erase(std::remove_if(mReflectors.begin(), mReflectors.end(),
                                     [instance](const zelkInstance* r) { return MapperTreeHolds(instance, r); }),
                      mReflectors.end());
}

int32_t zelkReflectionMapper::CreateTarget()
{
    if (mViews.empty())
    {
        ZelkSetLastError(this, -1, "No zelkView allocated - no use for a texture.");
        return -1;
    }
    // Update comes through here on its way to each redraw, and this flag turns the later calls
    // into a plain success.
    if ((mFlags & ZELK_MAPPER_TARGET_MADE) != 0)
        return 0;
    const int32_t format = gZELK->mGDev != nullptr ? gZELK->mGDev->GetBestFormat(1) : ZELK_FORMAT_NONE;
    char textureName[ZELK_TEXTURE_NAME_SIZE];
    std::snprintf(textureName, sizeof(textureName), "RMAP%.3dTEX", mId);
    zelkTexture* texture = ZelkAllocateTextureFrames(1);
    // Until it is registered the texture belongs to this function alone, so a failure frees it
    // directly. Once registered, it is let go by ZelkReleaseTexture in the destructor.
    if (texture->Init(textureName, mTextureSize, mTextureSize, format, 1, kMapperTargetFlags, 0) != 0)
    {
        ZelkFreeTextureFrames(texture);
        ZelkSetLastError(this, -1, "Error allocating reflection mapper target surface");
        return -1;
    }
    texture->FillRect(0, 0, mTextureSize, mTextureSize, 0);
    ZelkRegisterTexture(texture);
    mTarget = texture;
    for (const auto& view : mViews)
        view->SetRenderTarget(texture);
    mFlags |= ZELK_MAPPER_TARGET_MADE;
    return 0;
}

void zelkReflectionMapper::ReleaseViews()
{
    mViews.clear();
}

void zelkReflectionMapper::Update(zelkScene* scene, zelkView* view)
{
    if (scene == nullptr || view == nullptr || mTimer == nullptr || mTimer->GetTime() < mUpdateRate)
        return;
    // Restarted ahead of the remaining checks, so a pass that one of them stops also waits a full
    // mUpdateRate before the next try.
    mTimer->Restart();
    // A mapper that neither tracks nor keeps updating is drawn once and then left alone.
    if ((mFlags & (ZELK_MAPPER_TRACKING | ZELK_MAPPER_KEEP_UPDATING)) == 0 && (mFlags & ZELK_MAPPER_RENDERED) != 0)
        return;
    if (mTrackedInstance != nullptr)
        mPosition = mTrackedInstance->GetPosition();
    // Both sides are squared to avoid a root: a switch distance of 100 compares against 10000, and
    // exactly 100 is still in range.
    if (zelkMath::DistanceSquared(mPosition, view->GetEye()) > mSwitchDistance * mSwitchDistance)
    {
        mFlags |= ZELK_MAPPER_OUT_OF_RANGE;
        return;
    }
    if (CreateTarget() != 0)
        return;
    // The mapper's own list replaces the scene's rather than adding to it. The chosen list is
    // copied, so the loops below do not depend on the original staying unchanged.
    const std::vector<zelkInstance*> reflectors = mReflectors.empty() ? scene->GetReflectors() : mReflectors;
    if (reflectors.empty())
        return;
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device != nullptr)
        device->ClearRenderBuckets(false);
    const bool spherical = (mFlags & ZELK_MAPPER_SPHERICAL) != 0;
    for (const auto& face : mViews)
        DrawFace(*scene, *face, reflectors, spherical);
    // Set after a draw; a pass that ended early for range, target or lack of reflectors leaves it
    // alone, so an undrawn map is tried again.
    mFlags |= ZELK_MAPPER_RENDERED;
}

void zelkReflectionMapper::DrawFace(zelkScene& scene, zelkView& face, const std::vector<zelkInstance*>& reflectors,
                                    bool spherical)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    // The position is set before Apply so that culling and drawing use the mapper's present place.
    face.SetPosition(mPosition.x, mPosition.y, mPosition.z);
    face.Apply(0x11E);
    scene.ClearBuckets();
    // A reflector inside another instance is drawn with the tree it belongs to.
    const zelkInstance* last = nullptr;
    // Culling starts at the topmost parent, and a root equal to the previous one is skipped:
    // neighbouring reflectors with roots A, A, B cull A once and B once.
    for (zelkInstance* reflector : reflectors)
    {
        zelkInstance* root = reflector;
        while (root->GetParent() != nullptr)
            root = root->GetParent();
        if (root == last)
            continue;
        last = root;
        root->Cull(face);
    }
    // What the culling queued is submitted before RenderView draws it; without a device the face
    // ends here.
    scene.SubmitBuckets();
    if (device == nullptr)
        return;
    device->RenderView(&scene, &face, spherical);
    // Every face starts from empty batches, whatever the draw left queued.
    device->ClearRenderBuckets(true);
}
