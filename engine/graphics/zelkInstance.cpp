/*
 * Keeps one node of the scene tree: its placement, bounds, visibility, meshes, children and rarely
 * used extras. Placement setters change only the local transform and set dirty bits, here and up
 * the parent chain; UpdateWorldTransform later turns them into a world matrix, a bounding sphere
 * and a world centre, which the view tests read. A parent must be brought up to date before its
 * children, because a child's world matrix is built from the parent's. Meshes and children are
 * owned through unique pointers, so moving a child between parents or back to the scene is a
 * transfer of ownership. Rare data sits in a side record that setters create only for a value
 * differing from what its absence already reads as.
 */
#include "engine/graphics/zelkInstance.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstanceBlocks.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

// What the loader writes for each instance: five cache lines.
static_assert(sizeof(zelkInstance) <= 5 * 64, "the instance record stays five cache lines");

zelkInstance::zelkInstance(const std::string& name, uint32_t creationFlags) : zelkInstance(name.c_str(), creationFlags)
{
}

zelkInstance::zelkInstance(const char* name, uint32_t creationFlags)
{
    SetName(name, creationFlags);
}

zelkInstance::~zelkInstance() = default;

void* zelkInstance::operator new(size_t size, std::align_val_t alignment)
{
    // The block's own address is kept in the word before the record. An allocation is aligned
    // to at least twice a pointer, so the record starts within alignment bytes of it.
    const size_t align = static_cast<size_t>(alignment);
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 2 * sizeof(void*), "room for the block's address");
    void* block = ::operator new(size + align);
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
    // With 8-byte pointers and alignment 64, a block at 0x1030 gives start 0x1038 and record
    // 0x1040. A block at 0x1040 gives record 0x1080, the farthest case: one whole alignment on,
    // which the size + align bytes still cover.
    void* record = reinterpret_cast<void*>((start + align - 1) & ~(uintptr_t{align} - 1));
    std::memcpy(static_cast<char*>(record) - sizeof(void*), &block, sizeof(block));
    return record;
}

// Takes only addresses made by the operator new above, since it reads the block's address from the
// word before the record.
void zelkInstance::operator delete(void* record, std::align_val_t)
{
    if (record == nullptr)
        return;
    void* block = nullptr;
    std::memcpy(&block, static_cast<char*>(record) - sizeof(void*), sizeof(block));
    ::operator delete(block);
}

// A destroying delete gets the record still alive and has to run the destructor itself, which lets
// it look at the record first to learn where the memory came from.
void zelkInstance::operator delete(zelkInstance* record, std::destroying_delete_t, std::align_val_t alignment)
{
    // Read before the destructor runs, because the field may not be read afterwards.
    zelkInstanceBlock* block = record->mBlock;
    record->~zelkInstance();
    if (block != nullptr)
        zelkInstanceBlocks::Give(block, record, sizeof(zelkInstance));
    else
        operator delete(static_cast<void*>(record), alignment);
}

std::unique_ptr<zelkInstance> zelkInstance::MakeIn(zelkInstanceBlocks& blocks, const char* name,
                                                   uint32_t creationFlags)
{
    zelkInstanceBlock* block = nullptr;
    void* room = blocks.Take(sizeof(zelkInstance), block);
    // The global placement form has to be named with ::, since the class's own operator new hides
    // it.
    std::unique_ptr<zelkInstance> instance(::new (room) zelkInstance(name, creationFlags));
    // Set straight after construction: a record deleted while this is still null would go to the
    // heap's delete instead of back to its block.
    instance->mBlock = block;
    return instance;
}

// Does not free an earlier heap text, so it is only for a name that holds none, as in the
// constructor. The characters need no terminator; one is added here.
void zelkInstanceName::AssignLong(const char* upper, size_t length)
{
    char* heap = new char[length + 1];
    std::memcpy(heap, upper, length);
    heap[length] = '\0';
    std::memcpy(mText, &heap, sizeof(heap));
    // The last byte doubles as the heap mark. In place it is either unused or the terminator of a
    // 15-character name, so it is zero in both cases.
    mText[kInline] = 1;
}

void zelkInstanceName::Free()
{
    if (OnHeap())
        delete[] HeapText();
    mText[kInline] = 0;
}

namespace
{

// Upper-case letters and digits stay in every locale (a loader's names come upper-cased); the
// rest go by the locale's upper case.
char InstanceNameUpper(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return c;
    // toupper takes an unsigned char's value; a plain negative char would be outside its range.
    return static_cast<char>(std::toupper(u));
}

} // namespace

// Upper-cases straight into the 16 bytes of mText and turns to the heap only when they fill up
// without a terminator. A 15-character name ends at i = 15 and stays in place; one of 16
// characters leaves the loop and gets a 17-byte heap text.
void zelkInstanceName::AssignUpper(const char* text)
{
    // The text may be this name's own (a name set again): an old heap text goes last, and one
    // in place is read at each byte before that byte is written.
    char* old = OnHeap() ? HeapText() : nullptr;
    for (size_t i = 0; i <= kInline; ++i)
    {
        const char c = text[i];
        if (c == '\0')
        {
            mText[i] = '\0';
            // Clears the heap mark that a longer name before this one may have left; without it
            // c_str would read the new text as an address.
            mText[kInline] = 0;
            delete[] old;
            return;
        }
        mText[i] = InstanceNameUpper(c);
    }
    // Longer than the room: the text so far is upper-cased in mText, the rest still in text.
    const size_t length = kInline + 1 + std::strlen(text + kInline + 1);
    char* heap = new char[length + 1];
    std::memcpy(heap, mText, kInline + 1);
    // Runs up to and including length, so the terminator is copied as well.
    for (size_t i = kInline + 1; i <= length; ++i)
        heap[i] = InstanceNameUpper(text[i]);
    std::memcpy(mText, &heap, sizeof(heap));
    mText[kInline] = 1;
    delete[] old;
}

// Creation flags only add bits: naming a moveable instance again with flags 0 leaves it moveable.
// A null name becomes the empty one, and the result is 0 in every case.
int32_t zelkInstance::SetName(const char* name, uint32_t creationFlags)
{
    mName.AssignUpper(name != nullptr ? name : "");
    if ((creationFlags & ZELK_INSTANCE_MOVEABLE) != 0)
        mFlags |= ZELK_INSTANCE_MOVEABLE;
    if ((creationFlags & ZELK_INSTANCE_STAMP) != 0)
        mFlags |= ZELK_INSTANCE_STAMP | ZELK_INSTANCE_MOVEABLE;
    if ((creationFlags & ZELK_INSTANCE_BILLBOARD) != 0)
        mFlags |= ZELK_INSTANCE_BILLBOARD | ZELK_INSTANCE_MOVEABLE;
    if ((creationFlags & ZELK_INSTANCE_NO_RENDER) != 0)
        mFlags |= ZELK_INSTANCE_NO_RENDER;
    return 0;
}

zelkInstance* zelkInstance::GetChild(int32_t index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return mChildren[static_cast<size_t>(index)].get();
}

// The returned pointer is borrowed and good until the mesh is removed or the instance destroyed. A
// mesh that already names another instance keeps that one, though it is owned here.
zelkMesh* zelkInstance::AddMesh(std::unique_ptr<zelkMesh> mesh)
{
    if (mesh == nullptr)
        return nullptr;
    MarkParentsDirty();
    if (mesh->GetInstance() == nullptr)
        mesh->SetInstance(this);
    mMeshes.push_back(std::move(mesh));
    return mMeshes.back().get();
}

void zelkInstance::RemoveMesh(zelkMesh* mesh)
{
    for (auto it = mMeshes.begin(); it != mMeshes.end(); ++it)
    {
        if (it->get() != mesh)
            continue;
        // The buffers go first, since the erase below destroys the mesh; the caller's pointer is
        // dead from then on.
        mesh->ReleaseBuffers();
        mMeshes.erase(it);
        MarkParentsDirty();
        return;
    }
}

const zelkMesh* zelkInstance::GetMesh(int32_t index) const
{
    if (index < 0 || index >= GetMeshCount())
        return nullptr;
    return mMeshes[static_cast<size_t>(index)].get();
}

zelkMesh* zelkInstance::GetMesh(int32_t index)
{
    if (index < 0 || index >= GetMeshCount())
        return nullptr;
    return mMeshes[static_cast<size_t>(index)].get();
}

// All three coordinates are fetched into locals, so that a null out is merely skipped.
void zelkInstance::GetMeshData(int32_t index, float* x, float* y, float* z)
{
    zelkMesh* mesh = GetMesh(index);
    if (mesh == nullptr)
        return;
    Vector3 centre;
    mesh->GetWorldCentre(&centre.x, &centre.y, &centre.z);
    const float values[3] = {centre.x, centre.y, centre.z};
    float* outs[3] = {x, y, z};
    for (int32_t i = 0; i < 3; ++i)
    {
        if (outs[i] != nullptr)
            *outs[i] = values[i];
    }
}

// The argument's signedness picks the overload: GetMeshFlag(1u) asks whether the first mesh has
// flag 0x1, while GetMeshFlag(1) asks for the collision flag of the mesh at index 1.
bool zelkInstance::GetMeshFlag(uint32_t flag) const
{
    return !mMeshes.empty() && mMeshes.front()->HasFlag(flag);
}

void zelkInstance::SetMeshFlag(int32_t value, int32_t index)
{
    zelkMesh* mesh = GetMesh(index);
    if (mesh == nullptr)
        return;
    const uint32_t flags = mesh->GetFlags();
    mesh->SetFlags(value != 0 ? flags | ZELK_MESH_COLLTARGET : flags & ~uint32_t{ZELK_MESH_COLLTARGET});
}

int32_t zelkInstance::GetMeshFlag(int32_t index) const
{
    const zelkMesh* mesh = GetMesh(index);
    return mesh != nullptr && mesh->HasFlag(ZELK_MESH_COLLTARGET) ? 1 : 0;
}

const zelkMesh* zelkInstance::GetLargestMesh() const
{
    const zelkMesh* best = nullptr;
    // The strict comparison keeps the earlier of equal meshes: counts 40, 90, 90 give the second.
    for (const auto& mesh : mMeshes)
        if (best == nullptr || mesh->GetVertexCount() > best->GetVertexCount())
            best = mesh.get();
    return best;
}

void zelkInstance::MarkParentsDirty()
{
    mFlags |= ZELK_INSTANCE_DIRTY;
    // A parent with 0x80 set has had its own parents marked by an earlier walk, so the climb can
    // end there. Bit 0x40 would not do as the test, because MarkTransformChanged sets it without
    // touching the parents.
    for (zelkInstance* up = mParent; up != nullptr && (up->mFlags & ZELK_INSTANCE_BOUNDS_DIRTY) == 0;
         up = up->mParent)
        up->mFlags |= ZELK_INSTANCE_DIRTY;
}

void zelkInstance::SetScale(float sx, float sy, float sz)
{
    mLocal.SetScale(sx, sy, sz);
    mLocal.Rebuild();
    PlacementChanged();
}

// The deltas are added to the stored position, so the instance's own rotation does not turn them.
void zelkInstance::Move(float dx, float dy, float dz)
{
    SetPosition(mLocal.mPosition[0] + dx, mLocal.mPosition[1] + dy, mLocal.mPosition[2] + dz);
}

void zelkInstance::SetOrientation(float a, float b, float c)
{
    mLocal.Reorient(a, b, c);
    mLocal.SetPosition(mLocal.mPosition[0], mLocal.mPosition[1], mLocal.mPosition[2]);
    PlacementChanged();
}

void zelkInstance::SetRotation(const Matrix3& rotation)
{
    mLocal.SetRotation(rotation);
    mLocal.SetPosition(mLocal.mPosition[0], mLocal.mPosition[1], mLocal.mPosition[2]);
    PlacementChanged();
}

void zelkInstance::Rotate(float da, float db, float dc)
{
    // SetRotation leaves the angles to be worked out when read, so they must be settled before the
    // deltas are added; otherwise stale angles would be turned.
    mLocal.SettleAngles();
    SetOrientation(mLocal.mAngles[0] + da, mLocal.mAngles[1] + db, mLocal.mAngles[2] + dc);
}

// The rotation rows are left pending, so code that reads the local matrix must go through GetLocal
// or settle the rotation first, as UpdateWorldTransform does.
void zelkInstance::SetPositionAndOrientation(float x, float y, float z, float a, float b, float c)
{
    mLocal.ReorientLater(a, b, c);
    mLocal.SetPosition(x, y, z);
    PlacementChanged();
}

void zelkInstance::SetPositionAndRotation(const Vector3& position, const Matrix3& rotation)
{
    mLocal.SetRotation(rotation);
    mLocal.SetPosition(position.x, position.y, position.z);
    PlacementChanged();
}

void zelkInstance::GetPositionAndOrientation(float* x, float* y, float* z, float* a, float* b, float* c) const
{
    mLocal.GetPosition(x, y, z);
    mLocal.GetAngles(a, b, c);
}

void zelkInstance::GetOrientation(float* a, float* b, float* c) const
{
    mLocal.GetAngles(a, b, c);
}

// The two cases are in different frames: a moveable instance answers in its parent's frame, a
// static one with a centre in scene coordinates.
Vector3 zelkInstance::GetPosition() const
{
    if (IsMoveable())
        return {mLocal.mPosition[0], mLocal.mPosition[1], mLocal.mPosition[2]};
    // A static instance without meshes has no reference point: the origin stands in.
    if (mMeshes.empty())
        return {};
    return mMeshes.front()->GetBoundCentre();
}

void zelkInstance::GetWorldPosition(Vector3& out) const
{
    out = {mWorld.matrix.m[3][0], mWorld.matrix.m[3][1], mWorld.matrix.m[3][2]};
}

// Climbs the local matrices rather than reading the stored world matrix, so it is right even while
// a rebuild is pending. A transform override plays no part in it.
Vector3 zelkInstance::ToWorld(const Vector3& local) const
{
    Vector3 out = local;
    if (IsMoveable())
        zelkMath::TransformPoint(local, out, GetLocal().mMatrix);
    return mParent != nullptr ? mParent->ToWorld(out) : out;
}

// Uses the parent's world matrix as it stands, so parents have to be updated first. Both the
// matrix and the world centre stay as they were when 0x40 is clear.
bool zelkInstance::UpdateWorldTransform()
{
    if ((mFlags & ZELK_INSTANCE_TRANSFORM_CHANGED) == 0)
        return false;
    mFlags &= ~uint32_t{ZELK_INSTANCE_TRANSFORM_CHANGED};
    zelkTransform buffer;
    // The matrix is read directly below and handed to the override, so its pending rows must be
    // built by now.
    mLocal.SettleRotation();
    const zelkTransform* source = &mLocal;
    zelkTransformOverride* override = mExtra != nullptr ? mExtra->transformOverride : nullptr;
    if (override != nullptr)
    {
        // A null answer from the override keeps the local transform. The buffer is a local of this
        // method because source may point into it until the matrix is built.
        if (const zelkTransform* replaced = override->Override(buffer, mLocal))
            source = replaced;
    }
    if (mParent == nullptr)
        mWorld.matrix = source->mMatrix;
    else
        zelkMath::Multiply(source->mMatrix, mParent->mWorld.matrix, mWorld.matrix);
    // Has to precede the next line, which carries the bound centre into the world.
    UpdateBounds();
    zelkMath::TransformPoint(mBoundCentre, mWorldCentre, mWorld.matrix);
    for (const auto& mesh : mMeshes)
        mesh->ClearFrameMarks();
    return true;
}

// The sphere stays centred on the first mesh and only its radius grows to take in the others. A
// first mesh at the origin with radius 2 and a second at (3, 0, 0) with radius 1.5 give a reach of
// 3 + 1.5, so the radius becomes 4.5.
void zelkInstance::UpdateBounds()
{
    if ((mFlags & ZELK_INSTANCE_BOUNDS_DIRTY) == 0)
        return;
    if (!mMeshes.empty())
    {
        mBoundCentre = mMeshes.front()->GetBoundCentre();
        mBoundRadius = mMeshes.front()->GetBoundRadius();
    }
    for (size_t i = 1; i < mMeshes.size(); ++i)
    {
        const float reach =
            (mMeshes[i]->GetBoundCentre() - mBoundCentre).Length() + mMeshes[i]->GetBoundRadius();
        mBoundRadius = std::max(mBoundRadius, reach);
    }
    for (const auto& child : mChildren)
    {
        // The child's sphere must be current before it is measured; a child without 0x80 returns
        // at once.
        child->UpdateBounds();
        // The child's centre is in the child's frame: its own local matrix brings it into
        // this one. (This instance's matrix would grow the sphere with its distance from the
        // origin.)
        Vector3 centre;
        zelkMath::TransformPoint(child->mBoundCentre, centre, child->GetLocal().mMatrix);
        mBoundRadius = std::max(mBoundRadius, (centre - mBoundCentre).Length() + child->mBoundRadius);
    }
    mFlags &= ~uint32_t{ZELK_INSTANCE_BOUNDS_DIRTY};
}

// Clears the no-render bit wherever it came from, including one set by the creation flags.
void zelkInstance::Show()
{
    mFlags &= ~uint32_t{ZELK_INSTANCE_HIDDEN | ZELK_INSTANCE_NO_RENDER};
}

void zelkInstance::Hide()
{
    mFlags |= ZELK_INSTANCE_HIDDEN | ZELK_INSTANCE_NO_RENDER;
}

// The visible step runs before the rendered one, so (0, 1) ends hidden but with no-render clear.
// After Hide, (1, -1) clears only the hidden bit and the instance remains unrendered. Only a
// recurse of exactly 1 reaches the children.
void zelkInstance::SetVisible(int32_t visible, int32_t rendered, int32_t recurse)
{
    if (recurse == 1)
    {
        for (const auto& child : mChildren)
            child->SetVisible(visible, rendered, recurse);
    }
    if (visible == 1)
        mFlags &= ~uint32_t{ZELK_INSTANCE_HIDDEN};
    else if (visible == 0)
        mFlags |= ZELK_INSTANCE_HIDDEN | ZELK_INSTANCE_NO_RENDER;
    if (rendered == 1)
        mFlags &= ~uint32_t{ZELK_INSTANCE_NO_RENDER};
    else if (rendered == 0)
        mFlags |= ZELK_INSTANCE_NO_RENDER;
}

void zelkInstance::GetVisible(int32_t* visible, int32_t* rendered) const
{
    if (visible != nullptr)
        *visible = IsVisible() ? 1 : 0;
    if (rendered != nullptr)
        *rendered = IsRendered() ? 1 : 0;
}

// Each of the instance's groups must be present in both the view's mask and the engine's. Groups
// 0x6 against a view with 0x2 leave 0x2, which differs from 0x6, so the test fails.
bool zelkInstance::IsInGroups(const zelkView& view) const
{
    if (mVisGroups == 0)
        return gZELK->mHideUngrouped == 0;
    return (mVisGroups & view.GetGroups()) == mVisGroups &&
           (mVisGroups & gZELK->mRenderVisibilityMask) == mVisGroups;
}

// Tests the centre left by the last UpdateWorldTransform, so a move since then does not count yet.
bool zelkInstance::IsInView(const zelkView& view) const
{
    return view.SphereInFrustum(mWorldCentre, mBoundRadius, nullptr);
}

// The meshes themselves stay in place. Without a device the walk goes through the tree and
// releases nothing.
void zelkInstance::ReleaseMeshBuffers()
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    for (const auto& mesh : mMeshes)
    {
        if (device != nullptr)
            device->ReleaseMeshBuffers(mesh.get());
    }
    for (const auto& child : mChildren)
        child->ReleaseMeshBuffers();
}

void zelkInstance::ClearMeshCounters()
{
    for (const auto& mesh : mMeshes)
    {
        for (int32_t s = 0; s < mesh->GetSectionCount(); ++s)
        {
            mesh->GetSection(s)->counter = 0;
            mesh->GetSection(s)->casters.clear();
        }
    }
    for (const auto& child : mChildren)
        child->ClearMeshCounters();
}

// With both bits in the selector, tag A wins if the instance has it, otherwise B is written.
// SetTag differs: the same selector 0x1800 sets A whatever the instance carries. When nothing
// matches, out keeps the caller's value.
void zelkInstance::GetTag(uint32_t* out, uint32_t selector) const
{
    if (out == nullptr)
        return;
    if ((mFlags & selector & ZELK_INSTANCE_HAS_TAG_A) != 0)
        *out = mTagA;
    else if ((mFlags & selector & ZELK_INSTANCE_HAS_TAG_B) != 0)
        *out = mTagB;
}

namespace
{
// The order matters: a selector's place here is its index in bufferHandles. A handle stored with
// SetBufferHandle at index 1 is the one read back with 0x8000.
constexpr uint32_t kInstanceBufferSelectors[3] = {0x1000, 0x8000, 0x10000};
}

uintptr_t zelkInstance::GetBufferHandle(uint32_t selector) const
{
    if (mExtra == nullptr)
        return 0;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (selector == kInstanceBufferSelectors[i])
            return mExtra->bufferHandles[i];
    }
    return 0;
}

void zelkInstance::SetBufferHandle(int32_t index, uintptr_t handle)
{
    // Storing 0 without a side record would change nothing a reader sees, so none is made for it.
    if (index >= 0 && index < 3 && (handle != 0 || mExtra != nullptr))
        Extra().bufferHandles[index] = handle;
}

// The caller becomes the owner, and dropping the result destroys the child. The scene pointer is
// left alone.
std::unique_ptr<zelkInstance> zelkInstance::ReleaseChild(zelkInstance* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->get() != child)
            continue;
        // Moved out before the erase, which would otherwise destroy the child along with its slot.
        std::unique_ptr<zelkInstance> owned = std::move(*it);
        mChildren.erase(it);
        owned->mParent = nullptr;
        return owned;
    }
    return nullptr;
}

zelkShadowCaster* zelkInstance::GetShadowCaster() const
{
    for (const auto& mesh : mMeshes)
    {
        if (mesh->mShadowCaster != nullptr)
            return mesh->mShadowCaster;
    }
    return nullptr;
}

void zelkInstance::EnableProjectors(int32_t enable, int32_t recurse)
{
    if (recurse != 0)
    {
        for (const auto& child : mChildren)
            child->EnableProjectors(enable, recurse);
    }
    for (const auto& mesh : mMeshes)
    {
        zelkProjector* projector = mesh->mShadowCaster != nullptr ? mesh->mShadowCaster->GetProjector() : nullptr;
        if (projector == nullptr)
            continue;
        if (enable != 0)
            projector->Enable();
        else
            projector->Disable();
    }
}

// Gets hold of the child's ownership from whoever has it. A child with neither parent nor scene
// yields an empty pointer, and the overload below then does nothing; such a child must be passed
// as a unique pointer instead.
void zelkInstance::AttachChild(zelkInstance* child)
{
    if (child == nullptr || child == this)
        return;
    std::unique_ptr<zelkInstance> owned;
    if (child->mParent != nullptr)
        owned = child->mParent->ReleaseChild(child);
    else if (child->mScene != nullptr)
        owned = child->mScene->ReleaseInstance(child);
    AttachChild(std::move(owned));
}

void zelkInstance::AttachChild(std::unique_ptr<zelkInstance> child)
{
    if (child == nullptr || child.get() == this)
        return;
    // Kept because child is empty after the move into the list, while its meshes are still needed
    // below.
    zelkInstance* attached = child.get();
    child->mParent = this;
    mChildren.push_back(std::move(child));
    // Without a caster among this instance's own meshes, the child's casters keep the parents they
    // have.
    if (zelkShadowCaster* cover = GetShadowCaster())
    {
        for (const auto& mesh : attached->mMeshes)
        {
            if (mesh->mShadowCaster != nullptr)
                cover->AttachChild(mesh->mShadowCaster);
        }
    }
    MarkParentsDirty();
}

void zelkInstance::DetachChild(zelkInstance* child)
{
    // A detached instance lives in its scene's lists; without a scene it stays attached.
    if (mScene == nullptr)
        return;
    std::unique_ptr<zelkInstance> owned = ReleaseChild(child);
    if (owned == nullptr)
        return;
    // The scene owns the child from here on; the loop below goes on using the raw pointer and
    // relies on the scene keeping it alive.
    mScene->AddInstance(std::move(owned));
    for (const auto& mesh : child->mMeshes)
    {
        zelkShadowCaster* caster = mesh->mShadowCaster;
        // A caster with no parent is already at the top, so there is nothing to undo for it.
        if (caster != nullptr && caster->GetParent() != nullptr)
            caster->GetParent()->DetachChild(caster);
    }
}

zelkLight* zelkInstance::GetLight(int32_t index) const
{
    // Without a side record the light count is 0, so the range test also keeps mExtra from being
    // read while null.
    return index >= 0 && index < GetLightCount() ? mExtra->lights[index] : nullptr;
}

// The light pointers are copied but not owned. A count of 14 is cut to 12 and a negative one
// becomes 0, in which case lights is not read.
void zelkInstance::SetLights(zelkLight* const* lights, int32_t count)
{
    const int32_t kept = std::clamp(count, 0, ZELK_INSTANCE_MAX_LIGHTS);
    if (kept == 0 && mExtra == nullptr)
        return;
    zelkInstanceExtra& extra = Extra();
    // Entries beyond the new count keep their old pointers, but GetLight never reaches them.
    extra.lightCount = kept;
    for (int32_t i = 0; i < kept; ++i)
        extra.lights[i] = lights[i];
}

// For writers only: the getters test mExtra and answer with defaults, so that reading does not
// allocate a record.
zelkInstanceExtra& zelkInstance::Extra()
{
    if (mExtra == nullptr)
        mExtra = std::make_unique<zelkInstanceExtra>();
    return *mExtra;
}

// Adds to running totals, so counts from several meshes pile up on the instance. Adding nothing
// makes no side record, as the totals already read as 0.
void zelkInstance::AddDrawCounts(int32_t vertices, int32_t indices)
{
    if (vertices == 0 && indices == 0 && mExtra == nullptr)
        return;
    zelkInstanceExtra& extra = Extra();
    extra.vertexTotal += vertices;
    extra.indexTotal += indices;
}

void zelkInstance::SetDebugFlags(uint32_t flags)
{
    if (flags != 0 || mExtra != nullptr)
        Extra().debugFlags = flags;
}

// The override is not owned and must stay alive while it is set. It does not mark the instance, so
// it takes effect at the next rebuild that finds 0x40 set; MarkTransformChanged asks for one.
void zelkInstance::SetTransformOverride(zelkTransformOverride* override)
{
    if (override != nullptr || mExtra != nullptr)
        Extra().transformOverride = override;
}

const std::vector<zelkResponseLink*>& zelkInstance::GetResponseLinks() const
{
    // One shared empty list lets the method return a reference when there is no side record. A
    // caller that holds on to this reference will not see links added later, so it should be
    // fetched again.
    static const std::vector<zelkResponseLink*> kNone;
    return mExtra != nullptr ? mExtra->responseLinks : kNone;
}
