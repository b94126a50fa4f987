/*
 * Renders the shadow maps of meshes and finds the mesh sections that receive them. A root caster
 * draws itself and its children into its own projector's target. RunRootPass must run before
 * DrawShadowMap: it places the projector, gathers receivers inside its frustum and sets the flag
 * that decides whether a map is drawn. A static caster keeps its map while that stays valid and
 * the light does not change. Scene and parent hand casters over by unique_ptr, while mesh and
 * caster refer to each other by plain pointers.
 */
#include "engine/graphics/zelkShadowCaster.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"

namespace
{

// Each pair is a caster option and the projector flag it turns on, and Init ORs the matches
// together. Options 0x2000 and 0x10000000 together give 0x10000040, and option bits that are not
// listed add nothing.
constexpr uint32_t kCasterOptionToProjector[][2] = {
    {ZELK_CASTER_OPTION_DYNAMIC, 0x80},
    {0x2000, 0x40},
    {0x10000000, 0x10000000},
};

// The level-1 shadow shaders need the device's capability codes 0x202, 0x404 or 0x408.
const zelkShader* CasterShader(uint32_t options)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (device == nullptr)
        return nullptr;
    int32_t code = 0;
    device->GetShaderCaps(nullptr, nullptr, &code);
    const bool level1 = code == 0x202 || code == 0x404 || code == 0x408;
    const bool textured = (options & ZELK_CASTER_OPTION_TEXTURED) != 0;
    // The name depends on two choices, level and texture: code 0x404 with the textured option
    // gives L1SHADOWDRAWTEX, and a code outside the three gives L0SHADOWDRAWTEX.
    const char* name = level1 ? (textured ? "L1SHADOWDRAWTEX" : "L1SHADOWDRAW")
                              : (textured ? "L0SHADOWDRAWTEX" : "L0SHADOWDRAW");
    return device->FindShader(name, 0);
}

Vector3 CasterLightDirection(const zelkLight* light)
{
    // Straight down is the fallback when the caster has no light at all.
    Vector3 direction{0.0f, -1.0f, 0.0f};
    if (light != nullptr)
        light->GetDirection(&direction.x, &direction.y, &direction.z);
    return direction;
}

} // namespace

zelkShadowCaster::zelkShadowCaster() = default;

zelkShadowCaster::~zelkShadowCaster()
{
    Release();
    // Another caster may have claimed the mesh in its own Init since then, so the link is cleared
    // only if it still points here.
    if (mMesh != nullptr && mMesh->mShadowCaster == this)
        mMesh->mShadowCaster = nullptr;
}

// A light given to Init wins; otherwise the scene's first directional light is used. The fallback
// is looked up on every call and not stored, so it follows changes in the scene's list.
zelkLight* zelkShadowCaster::GetLight() const
{
    if (mLight != nullptr || mScene == nullptr)
        return mLight;
    PtrList<zelkLight>* lights = mScene->GetLights(ZELK_LIGHT_DIRECTIONAL);
    return lights != nullptr ? lights->PeekAt(0) : nullptr;
}

zelkShadowCaster* zelkShadowCaster::GetChild(int32_t index) const
{
    return index >= 0 && index < GetChildCount() ? mChildren[static_cast<size_t>(index)].get() : nullptr;
}

// Builds the projector in a local and stores it only once its render target has been set up, so a
// failure leaves mProjector as it was. It reads mScene, mMapWidth and mMapHeight, which must be
// set beforehand.
int32_t zelkShadowCaster::MakeProjector(const Vector3& direction, const Vector3& position, float size,
                                        uint32_t projectorFlags)
{
    auto projector = std::make_unique<zelkProjector>();
    if (projector->InitRenderTarget(mScene, position, direction, size, ZELK_CASTER_RANGE, mMapWidth, mMapHeight,
                                    projectorFlags) != 0)
    {
        ZelkSetLastError(this, -1, "Error creating projector for shadow caster %d.", mId);
        return -1;
    }
    projector->mOffset = ZELK_CASTER_OFFSET;
    mProjector = std::move(projector);
    return 0;
}

int32_t zelkShadowCaster::Init(zelkScene* scene, zelkLight* light, zelkMesh* mesh, int32_t width, int32_t height,
                               uint32_t options)
{
    // The setup runs once. A later call skips it and only goes down to the children, which lets a
    // child added in the meantime be initialised.
    if ((mFlags & ZELK_CASTER_INITIALISED) == 0)
    {
        if (scene == nullptr)
        {
            ZelkSetLastError(this, -1, "Invalid scene parameter.");
            return -1;
        }
        mScene = scene;
        mLight = light;
        // A null mesh keeps the present one. The loop over the children below relies on this,
        // since it passes null for each.
        if (mesh != nullptr)
            mMesh = mesh;
        mMapWidth = width;
        mMapHeight = height;
        mShader = CasterShader(options);
        const Vector3 direction = CasterLightDirection(GetLight());
        zelkInstance* instance = mMesh != nullptr ? mMesh->GetInstance() : nullptr;
        const Vector3 position = instance != nullptr ? instance->GetPosition() : Vector3{};
        const bool moveable = instance != nullptr && instance->IsMoveable();
        // A mesh whose instance hangs under another gets no projector here. Its id comes from the
        // parent caster: a parent with id 200 and 3 children gives 203.
        if (instance != nullptr && instance->GetParent() != nullptr)
        {
            if (mParent != nullptr)
                mId = mParent->GetChildCount() + mParent->mId;
        }
        else
        {
            // Root ids go up in hundreds by the size of the list the caster belongs to: with 2
            // casters already there the id is 200, which leaves numbers for children.
            mId = 100 * scene->GetCasterCount(moveable ? ZELK_CASTERS_MOVEABLE : ZELK_CASTERS_STATIC);
            uint32_t projectorFlags = 0;
            for (const auto& [option, flag] : kCasterOptionToProjector)
                projectorFlags |= (options & option) != 0 ? flag : 0;
            // A failure returns before ZELK_CASTER_INITIALISED is set, so the next Init goes
            // through the whole setup again.
            if (MakeProjector(direction, position, mMesh != nullptr ? mMesh->GetBoundRadius() : 0.0f,
                              projectorFlags) != 0)
                return -1;
            mProjector->mCullRadius = ZELK_CASTER_CULL_RADIUS;
        }
        mFlags = (mFlags & ~uint32_t{ZELK_CASTER_MAP_VALID}) | ZELK_CASTER_INITIALISED | ZELK_CASTER_PLACED;
        if (mMesh != nullptr)
            mMesh->mShadowCaster = this;
        if (instance != nullptr && !moveable)
            mFlags |= ZELK_CASTER_STATIC;
        if ((options & ZELK_CASTER_OPTION_TEXTURED) != 0)
            mFlags |= ZELK_CASTER_TEXTURED;
        if ((options & ZELK_CASTER_OPTION_DYNAMIC) != 0)
            mFlags |= ZELK_CASTER_DYNAMIC;
    }
    for (const auto& child : mChildren)
    {
        if (child->Init(scene, light, nullptr, width, height, options) != 0)
            return -1;
    }
    return 0;
}

int32_t zelkShadowCaster::SetTexture(const char* name)
{
    // The old stage goes before the new one is loaded, so a failed load leaves the caster with no
    // texture rather than the previous one. ZELK_CASTER_TEXTURE is set only while a loaded stage
    // is held.
    if (mTextureStage != nullptr)
    {
        mTextureStage->ReleaseTexture(false);
        delete mTextureStage;
    }
    mTextureStage = new zelkTextureStage();
    mTextureStage->SetNameAndFlags(name != nullptr ? name : "", ZELK_STAGE_ONE_BIT_ALPHA);
    mTextureStage->mFrameCount = 1;
    if (mTextureStage->LoadTexture("", "", 1.0f, true) != 0)
    {
        mTextureStage->ReleaseTexture(false);
        delete mTextureStage;
        mTextureStage = nullptr;
        mFlags &= ~uint32_t{ZELK_CASTER_TEXTURE};
        return -1;
    }
    mFlags |= ZELK_CASTER_TEXTURE;
    return 0;
}

std::unique_ptr<zelkShadowCaster> zelkShadowCaster::ReleaseChild(zelkShadowCaster* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->get() != child)
            continue;
        // Ownership is moved out before the erase, which would otherwise destroy the caster.
        // ZELK_CASTER_CHILD is left for the receiving side to change, and null means that the
        // caster is not a direct child.
        std::unique_ptr<zelkShadowCaster> owned = std::move(*it);
        mChildren.erase(it);
        owned->mParent = nullptr;
        return owned;
    }
    return nullptr;
}

void zelkShadowCaster::AttachChild(zelkShadowCaster* child)
{
    if (child == nullptr || child == this || child->mParent == this)
        return;
    // The child is taken from whoever owns it, its old parent or this caster's scene. If neither
    // gives it up, nothing is changed.
    std::unique_ptr<zelkShadowCaster> owned;
    if (child->mParent != nullptr)
        owned = child->mParent->ReleaseChild(child);
    else if (mScene != nullptr)
        owned = mScene->ReleaseCaster(child);
    if (owned == nullptr)
        return;
    owned->mParent = this;
    owned->mFlags = (owned->mFlags & ~uint32_t{ZELK_CASTER_MAP_VALID}) | ZELK_CASTER_CHILD;
    if (owned->mProjector != nullptr)
    {
        // A child draws into the root's target and needs none of its own. The projector object is
        // kept, and DetachChild uses it again.
        owned->mProjector->ReleaseTarget();
        mFlags |= ZELK_CASTER_PLACED;
    }
    mChildren.push_back(std::move(owned));
    // The plain pointer still holds after the move, because only ownership changed hands. The
    // count already includes the new child: the third child of a caster with id 100 gets 103.
    child->mId = mId + GetChildCount();
}

void zelkShadowCaster::DetachChild(zelkShadowCaster* child)
{
    std::unique_ptr<zelkShadowCaster> owned = ReleaseChild(child);
    if (owned == nullptr || mScene == nullptr)
        return;
    owned->mFlags &= ~uint32_t{ZELK_CASTER_CHILD};
    zelkInstance* instance = owned->mMesh != nullptr ? owned->mMesh->GetInstance() : nullptr;
    const bool moveable = instance != nullptr && instance->IsMoveable();
    // The static flag and the scene list chosen at the end follow the same test, so they agree. A
    // caster without an instance counts as static.
    if (!moveable)
        owned->mFlags |= ZELK_CASTER_STATIC;
    // A child that never had a projector gets one now, with its former parent's map size.
    if (owned->mProjector == nullptr)
    {
        owned->mMapWidth = mMapWidth;
        owned->mMapHeight = mMapHeight;
        const Vector3 position = instance != nullptr ? instance->GetPosition() : Vector3{};
        const float size = owned->mMesh != nullptr ? owned->mMesh->GetBoundRadius() : 0.0f;
        // If the projector cannot be made, the caster still goes to the scene, where RunRootPass
        // returns early for it.
        if (owned->MakeProjector(CasterLightDirection(owned->GetLight()), position, size, 0) == 0 &&
            owned->mMesh != nullptr)
            owned->mProjector->mCullRadius = owned->mMesh->mLodOut;
    }
    mScene->AddCaster(std::move(owned), moveable ? ZELK_CASTERS_MOVEABLE : ZELK_CASTERS_STATIC);
}

void zelkShadowCaster::Release()
{
    while (!mChildren.empty())
    {
        // Each child is unhooked and then destroyed at the end of its turn. Its destructor runs
        // Release in turn, so the whole tree below goes and the meshes lose their links to it.
        std::unique_ptr<zelkShadowCaster> child = std::move(mChildren.back());
        mChildren.pop_back();
        child->mParent = nullptr;
    }
    if (mProjector != nullptr)
    {
        mProjector->Release();
        mProjector.reset();
    }
    if (mTextureStage != nullptr)
    {
        mTextureStage->ReleaseTexture(false);
        delete mTextureStage;
        mTextureStage = nullptr;
    }
    mFlags &= ~uint32_t{ZELK_CASTER_TEXTURE};
}

void zelkShadowCaster::Suspend()
{
    if (mProjector != nullptr)
        mProjector->ReleaseTargetAndHide();
    // The picture goes with the target, so the map has to be drawn again even for a static caster.
    mFlags &= ~uint32_t{ZELK_CASTER_MAP_VALID};
}

void zelkShadowCaster::SetFixedDirection(const Vector3& direction)
{
    mDirection = direction;
    // A zero vector switches the fixed direction off, and PlaceProjector goes back to the light's
    // direction.
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
        mFlags &= ~uint32_t{ZELK_CASTER_FIXED_DIRECTION};
    else
        mFlags |= ZELK_CASTER_FIXED_DIRECTION;
}

void zelkShadowCaster::SetSuppressed(bool on)
{
    // Without a loaded texture the call changes nothing, whether on is true or false.
    if ((mFlags & ZELK_CASTER_TEXTURE) == 0)
        return;
    mFlags = on ? mFlags | ZELK_CASTER_SUPPRESSED : mFlags & ~uint32_t{ZELK_CASTER_SUPPRESSED};
}

// Centres the projector on the mesh and turns it along the fixed direction or the light's. False
// tells RunRootPass to gather no receivers, which happens without a projector or mesh, or when
// there is no fixed direction and the light is missing or not directional.
bool zelkShadowCaster::PlaceProjector()
{
    mFlags |= ZELK_CASTER_PLACED;
    Vector3 direction = mDirection;
    if ((mFlags & ZELK_CASTER_FIXED_DIRECTION) == 0)
    {
        const zelkLight* light = GetLight();
        if (light == nullptr || light->GetType() != ZELK_LIGHT_DIRECTIONAL)
            return false;
        direction = CasterLightDirection(light);
    }
    if (mProjector == nullptr || mMesh == nullptr)
        return false;
    Vector3 centre;
    mMesh->GetWorldCentre(&centre.x, &centre.y, &centre.z);
    mProjector->SetDirection(direction, 0.0f);
    mProjector->SetPosition(centre.x, centre.y, centre.z);
    mProjector->SetSize(mMesh->mRadius);
    // The view is applied after direction, position and size are set, so that the visibility and
    // frustum tests that follow work with the new placement.
    mProjector->GetView()->Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION | ZELK_APPLY_VIEWPORT |
                                 ZELK_APPLY_ORTHOGRAPHIC);
    return true;
}

void zelkShadowCaster::RunRootPass(zelkView& view, const std::vector<zelkInstance*>& statics,
                                   const std::vector<zelkInstance*>& moveables)
{
    // Receivers are counted afresh in each pass, so last pass's result must not carry over.
    mFlags &= ~uint32_t{ZELK_CASTER_HAS_RECEIVERS};
    if ((mFlags & ZELK_CASTER_CHILD) != 0)
    {
        qorv::ReportFailure("Assert", "Must be a root caster");
        return;
    }
    if (mProjector == nullptr)
        return;
    if ((mFlags & ZELK_CASTER_ACTIVE) != 0)
    {
        mProjector->SetFlags(mProjector->GetFlags() | ZELK_PROJECTOR_STALE);
        if (PlaceProjector() && mProjector->IsVisible(&view))
        {
            // The caster's own instance is left out of the walk, so its mesh does not receive its
            // own shadow from here.
            const zelkInstance* own = mMesh != nullptr ? mMesh->GetInstance() : nullptr;
            for (const std::vector<zelkInstance*>* list : {&statics, &moveables})
            {
                for (zelkInstance* instance : *list)
                {
                    if ((instance->GetFlags() & ZELK_INSTANCE_IN_VIEW) != 0 &&
                        (instance->GetFlags() & ZELK_INSTANCE_NO_SHADOWS) == 0 && instance != own)
                        GatherReceivers(*instance, false);
                }
            }
        }
    }
    // An inactive caster also ends up here, as its receiver flag was cleared above. Releasing the
    // target now is what keeps the assert in DrawShadowMap from firing.
    if ((mFlags & ZELK_CASTER_HAS_RECEIVERS) == 0 || (mFlags & ZELK_CASTER_SUPPRESSED) != 0)
        mProjector->ReleaseTarget();
}

// Walks an instance tree and tests ever smaller bounds: instance, mesh, then section. Once a
// sphere lies entirely inside the frustum, wholly is true and everything below is accepted without
// further frustum tests. An instance entirely outside drops its whole subtree, so its bound has to
// cover its children.
void zelkShadowCaster::GatherReceivers(zelkInstance& instance, bool wholly)
{
    if ((instance.GetFlags() & ZELK_INSTANCE_IN_VIEW) == 0 || (instance.GetFlags() & ZELK_INSTANCE_HIDDEN) != 0)
        return;
    const zelkView& frustum = *mProjector->GetView();
    if (!wholly)
    {
        bool partial = false;
        if (!frustum.SphereInFrustum(instance.GetWorldCentre(), instance.GetBoundRadius(), &partial))
            return;
        wholly = !partial;
    }
    for (int32_t m = 0; m < instance.GetMeshCount(); ++m)
    {
        zelkMesh& mesh = *instance.GetMesh(m);
        const uint32_t flags = mesh.GetFlags();
        if ((flags & mProjector->mReceiverMask) == 0 || (flags & ZELK_MESH_IN_VIEW) == 0 ||
            (flags & ZELK_MESH_SHADOW_RECEIVER) == 0)
            continue;
        if (wholly)
        {
            Receive(mesh);
            continue;
        }
        Vector3 centre;
        mesh.GetWorldCentre(&centre.x, &centre.y, &centre.z);
        bool partial = false;
        if (!frustum.SphereInFrustum(centre, mesh.mRadius, &partial))
            continue;
        if (!partial)
        {
            Receive(mesh);
            continue;
        }
        // With a single section the mesh's box is as good as the section's, so one box test
        // settles it. The corners are refreshed first, because the test reads them.
        if (mesh.GetSectionCount() == 1)
        {
            mesh.UpdateWorldBox(nullptr);
            if (frustum.BoxInFrustum(mesh.mWorldCorners, nullptr))
                Receive(mesh);
            continue;
        }
        // With several sections each is tested by itself, so a large mesh receives only where the
        // shadow can fall. The box test is made only for a sphere that crosses the frustum's edge.
        for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
        {
            zelkMeshSection& section = *mesh.GetSection(s);
            Vector3 sectionCentre;
            zelkMath::TransformPoint(section.localCentre, sectionCentre, instance.GetWorld().matrix);
            bool crossing = false;
            if (!frustum.SphereInFrustum(sectionCentre, section.radius, &crossing))
                continue;
            if (crossing)
            {
                section.UpdateWorldBox(instance.GetWorld().matrix);
                if (!frustum.BoxInFrustum(section.worldCorners, nullptr))
                    continue;
            }
            Receive(section);
        }
    }
    for (int32_t c = 0; c < instance.GetChildCount(); ++c)
        GatherReceivers(*instance.GetChild(c), wholly);
}

void zelkShadowCaster::Receive(zelkMesh& mesh)
{
    for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
        Receive(*mesh.GetSection(s));
}

void zelkShadowCaster::Receive(zelkMeshSection& section)
{
    if (section.renderClass < 2 || section.renderClass > 4)
        return;
    mFlags |= ZELK_CASTER_HAS_RECEIVERS;
    // The first caster to reach a class 2 section puts it on the scene's list, and later ones find
    // casters filled and only add themselves. This test must stay ahead of the push_back below, or
    // the section would never be listed.
    if (section.renderClass == 2 && section.casters.empty() && mScene != nullptr)
        mScene->GetFrameReceivers().push_back(&section);
    section.casters.push_back(this);
}

void zelkShadowCaster::DrawShadowMap(zelkView&)
{
    const bool root = (mFlags & ZELK_CASTER_CHILD) == 0;
    if ((mFlags & ZELK_CASTER_HAS_RECEIVERS) == 0 || (mFlags & ZELK_CASTER_SUPPRESSED) != 0)
    {
        if (root && mProjector != nullptr && (mProjector->GetFlags() & ZELK_PROJECTOR_TARGET_ATTACHED) != 0)
            qorv::ReportFailure("Assert", "RenderTarget still allocated");
        return;
    }
    // Children do not draw on their own; the root reaches them through DrawInto.
    if (!root || mProjector == nullptr)
        return;
    if ((mProjector->GetFlags() & ZELK_PROJECTOR_TARGET_ATTACHED) == 0)
    {
        if (mProjector->CreateRenderTarget() != 0)
            return;
        // A newly created target holds no shadow yet, so even a static caster must draw.
        mFlags &= ~uint32_t{ZELK_CASTER_MAP_VALID};
    }
    const zelkLight* light = GetLight();
    const bool lightChanged = light != nullptr && (light->GetFlags() & ZELK_LIGHT_DIRECTION_SET) != 0;
    // Drawing is skipped only if the map is valid, the caster is static and the light's direction
    // has not been set. A moveable caster therefore redraws on each call that gets this far.
    if ((mFlags & ZELK_CASTER_MAP_VALID) != 0 && (mFlags & ZELK_CASTER_STATIC) != 0 && !lightChanged)
        return;
    mProjector->SetFlags(mProjector->GetFlags() & ~uint32_t{ZELK_PROJECTOR_CLEAR_PENDING});
    zelkView* target = mProjector->GetView();
    // The target has to be applied before the clear and the draws, which go into it.
    target->Apply(ZELK_APPLY_TARGET);
    if (gZELK->mGDev != nullptr)
        gZELK->mGDev->ClearRenderTarget(target, ZELK_CLEAR_COLOUR);
    if (mScene != nullptr)
        mScene->SetShadowMapCount(mScene->GetShadowMapCount() + 1);
    DrawInto(*mProjector);
}

void zelkShadowCaster::DrawInto(zelkProjector& projector)
{
    if (gZELK->mGDev != nullptr && mMesh != nullptr)
        gZELK->mGDev->DrawMeshImmediate(&projector, mMesh, mShader, (mFlags & ZELK_CASTER_TEXTURED) != 0 ? 1 : 0);
    mFlags |= ZELK_CASTER_MAP_VALID;
    const zelkInstance* instance = mMesh != nullptr ? mMesh->GetInstance() : nullptr;
    // The caster's own mesh is already drawn at this point; an instance that is not visible only
    // keeps the children out of the map. A caster without an instance still goes on to its
    // children.
    if (instance != nullptr && !instance->IsVisible())
        return;
    for (const auto& child : mChildren)
        child->DrawInto(projector);
}
