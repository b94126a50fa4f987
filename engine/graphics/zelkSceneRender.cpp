// Rendering a scene: per view, the instance trees are culled against the view's frustum, the
// level-of-detail distances and the visibility groups; the visible sections go into the
// scene's seven render-class buckets, which are sorted and handed to the device's batches,
// and the device draws the classes in their fixed order.
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTimer.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"

namespace
{

constexpr float kRenderPi = 3.1415927f;
// Render tests these light flag bits to decide whether materials need the sun applied again, and
// clears them once the views are done.
constexpr uint32_t kLightChangeBits = 0xF00;
// Both bits are cleared together when a cull starts. "Inside" is set only along with "in view", so
// testing the in-view bit alone is enough to know an instance passed.
constexpr uint32_t kInstanceCullFlags = ZELK_INSTANCE_IN_VIEW | ZELK_INSTANCE_INSIDE_VIEW;
// The low four mesh flag bits belong to the view being culled; the other bits survive from view to
// view.
constexpr uint32_t kMeshViewBits = 0xF;
constexpr uint32_t kViewChildrenApply = 0x11E;
constexpr uint32_t kViewDrawApply = 0x118;
// How many instances ahead the culling walk asks the cache for an instance's record, and
// half as far for the lines its last cull read below the record: waiting for each of those in
// turn was most of a cull.
constexpr size_t kCullPrefetchAhead = 16;

// plan[i] must describe list[i], so the plan is sized to the list first. Its entries are used as
// hints before this cull rewrites them.
void CullInstances(const zelkInstanceList& list, zelkView& view, zelkCullPlan& plan)
{
    const size_t count = list.size();
    plan.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // With 20 instances, records 16 to 19 are requested at i = 0 to 3 and plan entries 8 to 19
        // at i = 0 to 11; both bounds keep the look-ahead within the list.
        if (i + kCullPrefetchAhead < count)
            list[i + kCullPrefetchAhead]->PrefetchRecord();
        if (i + kCullPrefetchAhead / 2 < count)
            plan[i + kCullPrefetchAhead / 2].Prefetch();
        list[i]->Cull(view);
        // This must follow Cull, because the lines to note depend on the flags it has just set.
        list[i]->NoteCullLines(plan[i]);
    }
}

} // namespace

void zelkScene::ClearBuckets()
{
    for (zelkRenderBucket& bucket : mBuckets)
        bucket.Clear();
}

void zelkScene::SubmitBuckets()
{
    for (int32_t renderClass = 0; renderClass < ZELK_RENDER_CLASSES; ++renderClass)
    {
        // Classes 0, 2 and 5 pass false as the last argument, the other classes true.
        const bool perShader = renderClass == 0 || renderClass == 2 || renderClass == 5;
        mBuckets[renderClass].Submit(*this, renderClass, !perShader);
    }
}

namespace
{
// Indexed by caster list, so the order has to match the list numbering: static casters first, then
// moveable ones.
constexpr uint32_t kCasterListSwitch[ZELK_CASTER_LIST_COUNT] = {ZELK_SCENE_STATIC_SHADOWS,
                                                                 ZELK_SCENE_MOVEABLE_SHADOWS};
} // namespace

void zelkScene::RunShadowRootPasses(zelkView& view)
{
    for (int32_t list = 0; list < ZELK_CASTER_LIST_COUNT; ++list)
    {
        if ((mFlags & kCasterListSwitch[list]) == 0)
            continue;
        for (const auto& caster : mCasters[list])
            caster->RunRootPass(view, mStaticReceivers, mMoveableReceivers);
    }
}

// Restarts the shadow map count, then lets the casters of each enabled list draw. zelkView::Render
// calls it after the buckets are submitted and before the device draws the view.
void zelkScene::DrawShadowMaps(zelkView& view)
{
    mShadowMapCount = 0;
    for (int32_t list = 0; list < ZELK_CASTER_LIST_COUNT; ++list)
    {
        if ((mFlags & kCasterListSwitch[list]) == 0)
            continue;
        for (const auto& caster : mCasters[list])
            caster->DrawShadowMap(view);
    }
}

void zelkScene::DrawClassParticles(zelkView* view, int32_t renderClass)
{
    if (view == nullptr || (view->GetFlags() & ZELK_VIEW_PARTICLES) == 0)
        return;
    // The list count stands for "no list": classes other than 2, 3 and 4 leave it unchanged and
    // draw no particles.
    zelkParticleList list = ZELK_PARTICLE_LIST_COUNT;
    if (renderClass == 2)
        list = ZELK_PARTICLES_OPAQUE;
    else if (renderClass == 3)
        list = ZELK_PARTICLES_SECOND_TRANSPARENT;
    else if (renderClass == 4)
        list = ZELK_PARTICLES_TRANSPARENT;
    if (list == ZELK_PARTICLE_LIST_COUNT)
        return;
    for (const auto& system : mParticleLists[list])
        system->Draw(this, view);
}

void ZelkDrawClassParticles(zelkScene* scene, zelkView* view, int32_t renderClass)
{
    if (scene != nullptr)
        scene->DrawClassParticles(view, renderClass);
}

// Looks only at the instances held directly in the two lists, moveable ones first, without
// descending to their children. The returned pointers are borrowed and must not be deleted.
std::vector<zelkInstance*> zelkScene::GetReflectors() const
{
    std::vector<zelkInstance*> reflectors;
    for (const zelkInstanceList* list : {&mMoveable, &mStatic})
    {
        for (const auto& instance : *list)
        {
            if ((instance->GetFlags() & ZELK_INSTANCE_REFLECTIVE) != 0)
                reflectors.push_back(instance.get());
        }
    }
    return reflectors;
}

void zelkScene::Render(int32_t beginFrame)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device != nullptr)
        device->ResetStatistics();
    for (int32_t& counter : mStatistics)
        counter = 0;
    PtrList<zelkLight>& directional = *GetLights(ZELK_LIGHT_DIRECTIONAL);
    zelkLight* sun = directional.PeekAt(0);
    // Only the first directional light counts as the sun. Its changes go to the whole material
    // library before any view is drawn.
    if (sun != nullptr && (sun->GetFlags() & kLightChangeBits) != 0)
    {
        for (int32_t i = 0; i < gMaterialLibrary.GetMaterialCount(); ++i)
            gMaterialLibrary.GetMaterialAt(i)->ApplyLight(this, sun);
    }
    // World positions of active omni lights that are attached to an instance are refreshed before
    // culling, because QueueMeshes hands that list to SelectLights.
    if (GetActiveLightCount(ZELK_LIGHT_OMNI) > 0)
    {
        GetLights(ZELK_LIGHT_OMNI)
            ->Find(
                [](zelkLight& light)
                {
                    if ((light.GetFlags() & ZELK_LIGHT_ACTIVE) != 0 && light.GetInstance() != nullptr)
                        light.UpdateWorld(nullptr, 1);
                    return false;
                });
    }
    for (zelkMesh* mesh : mAnimatedMeshes)
        mesh->UpdateTextureAnimation(mesh->GetInstance());
    // A zero beginFrame skips only this call; the views are rendered either way.
    if (beginFrame != 0 && device != nullptr)
        device->BeginFrame();
    for (const auto& view : mViews)
    {
        for (const auto& mapper : mMappers)
            mapper->Update(this, view.get());
        view->Render(mMoveable, mStatic);
    }
    if ((mFlags & ZELK_SCENE_CONSTRUCTED) != 0)
        gMaterialLibrary.AdvanceTextureTimers(static_cast<float>(ZelkEngineTimerDelta(0)));
    // The change bits are cleared after the views, so a change reaches the materials once instead
    // of on every later frame.
    directional.Find(
        [](zelkLight& light)
        {
            light.SetFlags(light.GetFlags() & ~kLightChangeBits);
            return false;
        });
    mFlags &= ~uint32_t{ZELK_SCENE_OMNI_CHANGED};
}

void zelkView::Render(const zelkInstanceList& moveable, const zelkInstanceList& statics)
{
    if ((mFlags & ZELK_VIEW_CHILDREN_FIRST) != 0)
    {
        for (const auto& child : mChildren)
            child->Render(moveable, statics);
    }
    // An inactive view stops here, after any children-first pass, so those children still render
    // while children set to come after do not.
    if ((mFlags & ZELK_VIEW_ACTIVE) == 0 || mScene == nullptr)
        return;
    zelkScene& scene = *mScene;
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (mPreRender != nullptr)
        mPreRender(mPreRenderData);
    Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION);
    if (device != nullptr)
        device->ClearRenderBuckets(false);
    // The buckets belong to the scene and are shared by its views; without this, sections queued
    // for the previous view would be submitted again.
    scene.ClearBuckets();
    for (bool moveableReceivers : {true, false})
    {
        for (zelkInstance* receiver : scene.GetShadowReceivers(moveableReceivers))
            receiver->ClearMeshCounters();
    }
    scene.GetFrameReceivers().clear();
    // Each list keeps its own plan, since plan entries are matched to instances by index.
    CullInstances(moveable, *this, mCullPlans[0]);
    if ((mFlags & ZELK_VIEW_NO_STATIC) == 0)
        CullInstances(statics, *this, mCullPlans[1]);
    const bool shadows = (mFlags & ZELK_VIEW_SHADOWS) != 0 && (scene.GetFlags() & ZELK_SCENE_SHADOWS) != 0;
    if (shadows)
        scene.RunShadowRootPasses(*this);
    scene.SubmitBuckets();
    if (shadows)
        scene.DrawShadowMaps(*this);
    Apply(kViewDrawApply);
    if (device != nullptr)
        device->RenderView(&scene, this, true);
    if (mPostRender != nullptr)
        mPostRender(mPostRenderData);
    if ((mFlags & ZELK_VIEW_CHILDREN_AFTER) != 0)
    {
        for (const auto& child : mChildren)
            child->Render(moveable, statics);
        // The children may have applied their own camera and projection, so this view's state is
        // applied again.
        Apply(kViewChildrenApply);
    }
}

void zelkInstance::Cull(zelkView& view)
{
    mFlags &= ~kInstanceCullFlags;
    if ((mFlags & (ZELK_INSTANCE_HIDDEN | ZELK_INSTANCE_NOT_DRAWN)) != 0 || !IsInGroups(view))
        return;
    // The turn towards the viewer comes before the world transform update so that it takes effect
    // in this cull. A stamp follows all three view angles, a billboard only the second; a view
    // angle b of 0 gives pi, half a turn.
    if ((mFlags & (ZELK_INSTANCE_STAMP | ZELK_INSTANCE_BILLBOARD)) != 0)
    {
        float a = 0.0f, b = 0.0f, c = 0.0f;
        view.GetOrientation(&a, &b, &c);
        if ((mFlags & ZELK_INSTANCE_STAMP) != 0)
            SetOrientation(a, kRenderPi - b, -c);
        else
            SetOrientation(0.0f, kRenderPi - b, 0.0f);
    }
    // A move reaches the children even when this instance is culled out of this view: the next
    // view, or a turned camera, may see them without it moving again.
    if (UpdateWorldTransform())
    {
        for (const auto& child : mChildren)
            child->mFlags |= ZELK_INSTANCE_TRANSFORM_CHANGED;
    }
    if (mParent != nullptr && (mParent->mFlags & ZELK_INSTANCE_IN_VIEW) == 0)
        qorv::ReportFailure("Assert", "Parent not visible");
    // A child of a wholly visible parent is accepted without a test, which relies on the parent's
    // bounding sphere enclosing its children.
    if (mParent != nullptr && (mParent->mFlags & ZELK_INSTANCE_INSIDE_VIEW) != 0)
        mFlags |= kInstanceCullFlags;
    else
    {
        bool partial = false;
        if (!view.SphereInFrustum(mWorldCentre, mBoundRadius, &partial))
            return;
        mFlags |= partial ? ZELK_INSTANCE_IN_VIEW : kInstanceCullFlags;
    }
    const bool inside = (mFlags & ZELK_INSTANCE_INSIDE_VIEW) != 0;
    const Vector3 eye = view.GetEye();
    // Detail distance is measured from the instance's centre, not each mesh's, and kept squared to
    // avoid a square root.
    const float d2 = zelkMath::DistanceSquared(eye, mWorldCentre);
    const float s2 = view.GetLodScale() * view.GetLodScale();
    for (const auto& mesh : mMeshes)
    {
        // Cleared before any of the skips below, so a rejected mesh does not keep the previous
        // view's result.
        uint32_t meshFlags = mesh->GetFlags() & ~kMeshViewBits;
        mesh->SetFlags(meshFlags);
        if ((mFlags & ZELK_INSTANCE_NO_RENDER) != 0 || (meshFlags & ZELK_MESH_HIDDEN) != 0)
            continue;
        // With mLodIn 10, mLodOut 50 and a scale of 2, s2 is 4 and d2 must lie from 400 up to but
        // not including 10000, that is distances 20 to 100. The open upper end keeps two levels
        // that share a limit from showing together.
        if (!(mesh->mLodIn * mesh->mLodIn * s2 <= d2 && d2 < mesh->mLodOut * mesh->mLodOut * s2))
            continue;
        if (inside)
        {
            mesh->SetFlags(meshFlags | ZELK_MESH_IN_VIEW);
            continue;
        }
        Vector3 centre;
        mesh->GetWorldCentre(&centre.x, &centre.y, &centre.z);
        bool partial = false;
        if (!view.SphereInFrustum(centre, mesh->mRadius, &partial))
            continue;
        if (!partial)
        {
            mesh->SetFlags(meshFlags | ZELK_MESH_IN_VIEW);
            continue;
        }
        // Only a mesh whose sphere crosses the frustum pays for the box update and the tighter
        // test; a box found outside leaves the mesh unseen.
        mesh->UpdateWorldBox(nullptr);
        bool crossing = false;
        if (view.BoxInFrustum(mesh->mWorldCorners, &crossing))
            mesh->SetFlags(meshFlags | (crossing ? ZELK_MESH_IN_VIEW | ZELK_MESH_CROSSES_VIEW : ZELK_MESH_IN_VIEW));
    }
    // Queuing reads the mesh bits set above. Children come last because they inherit this
    // instance's view bits.
    QueueMeshes(view);
    for (const auto& child : mChildren)
        child->Cull(view);
}

void zelkInstance::PrefetchRecord() const
{
    __builtin_prefetch(&mFlags);
    __builtin_prefetch(&mChildren);
    __builtin_prefetch(&mWorld.matrix.m[3][3]);
}

// Mirrors what Cull and QueueMeshes read for this instance, so a change to their reads should be
// matched here. An instance out of view notes only its mesh array.
void zelkInstance::NoteCullLines(zelkCullLines& lines) const
{
    lines.Clear();
    lines.Add(mMeshes.data());
    if ((mFlags & ZELK_INSTANCE_IN_VIEW) == 0)
        return;
    const bool inside = (mFlags & ZELK_INSTANCE_INSIDE_VIEW) != 0;
    for (const auto& mesh : mMeshes)
    {
        lines.Add(mesh.get());
        // Cull reads a mesh's own centre only when the instance is not wholly inside.
        if (!inside)
            lines.Add(&mesh->mWorldCentre);
    }
    for (const auto& mesh : mMeshes)
    {
        if (!mesh->HasFlag(ZELK_MESH_IN_VIEW))
            continue;
        lines.Add(mesh->GetSections().data());
        for (const auto& section : mesh->GetSections())
            lines.Add(&section->renderClass);
    }
}

// Expects an instance that Cull has just marked in view, and pushes each section of its visible
// meshes into the bucket of its render class.
void zelkInstance::QueueMeshes(zelkView& view)
{
    if ((mFlags & ZELK_INSTANCE_IN_VIEW) == 0 || (mFlags & ZELK_INSTANCE_NOT_DRAWN) != 0)
    {
        qorv::ReportFailure("Assert", "Invalid call");
        return;
    }
    if ((mFlags & ZELK_INSTANCE_NO_RENDER) != 0 || mScene == nullptr)
        return;
    zelkScene& scene = *mScene;
    const bool omniLit = scene.GetActiveLightCount(ZELK_LIGHT_OMNI) > 0;
    const Vector3 eye = view.GetEye();
    for (const auto& mesh : mMeshes)
    {
        // Counted before the visibility test, so the statistic includes meshes that are not drawn.
        scene.CountStatistic(ZELK_STAT_MESHES, 1);
        if (!mesh->HasFlag(ZELK_MESH_IN_VIEW) || mesh->HasFlag(ZELK_MESH_SHADOW_ONLY))
            continue;
        if (omniLit && mesh->HasFlag(ZELK_MESH_MATERIAL_CLASS))
            scene.SelectLights(0, this, mesh.get(), *scene.GetLights(ZELK_LIGHT_OMNI));
        const zelkMatrix& world = mWorld.matrix;
        for (const auto& owned : mesh->GetSections())
        {
            zelkMeshSection* section = owned.get();
            Vector3 centre;
            zelkMath::TransformPoint(section->localCentre, centre, world);
            // A class outside the valid range, such as -1, falls back to bucket 0, keeping the
            // index valid.
            const int32_t renderClass =
                section->renderClass >= 0 && section->renderClass < ZELK_RENDER_CLASSES ? section->renderClass : 0;
            // The squared distance from the eye to the section's world centre orders sections just
            // as the true distance would. The bucket gets a raw pointer, while the mesh keeps
            // ownership.
            scene.GetBucket(renderClass).Push(section, zelkMath::DistanceSquared(centre, eye));
        }
    }
}
