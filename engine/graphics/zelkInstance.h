// A scene object of the graphics engine: its name, flags, meshes (owned), child instances
// (owned), its local placement (a mode-2 transform) and world matrix, its bounding sphere and
// two user tags; what few instances use (the lights the renderer chose for them, collision
// points, actor and responses, device handles, draw counts) is kept in a side record made when
// first set. A static instance's meshes are in scene coordinates; a moveable one's are in its
// own frame, placed by its local matrix (p x local: for angles (x, y, z) the rotation
// Ry(y) Rx(x) Rz(z)).
#pragma once

#include "engine/graphics/zelkActor.h"
#include "engine/graphics/zelkInstanceBlocks.h"
#include "engine/graphics/zelkCollisionPoint.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkTransform.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

class zelkFileBuffer;
class zelkScene;
class zelkView;
class zelkLight;
class zelkShadowCaster;
class zelkCullLines;

enum zelkInstanceFlag : uint32_t
{
    ZELK_INSTANCE_CONSTRUCTED = 0x1,
    ZELK_INSTANCE_IN_VIEW = 0x1, // rewritten by each view's culling
    ZELK_INSTANCE_HIDDEN = 0x2,
    ZELK_INSTANCE_NO_RENDER = 0x4,
    ZELK_INSTANCE_NO_SHADOWS = 0x8, // receives no shadows
    ZELK_INSTANCE_MOVEABLE = 0x10,
    ZELK_INSTANCE_REFLECTIVE = 0x20,
    ZELK_INSTANCE_TRANSFORM_CHANGED = 0x40,
    ZELK_INSTANCE_BOUNDS_DIRTY = 0x80,
    ZELK_INSTANCE_STAMP = 0x100,
    ZELK_INSTANCE_HAS_TAG_A = 0x800,
    ZELK_INSTANCE_HAS_TAG_B = 0x1000,
    ZELK_INSTANCE_BILLBOARD = 0x2000,
    ZELK_INSTANCE_INSIDE_VIEW = 0x8000, // wholly inside the view: children skip the tests
    ZELK_INSTANCE_HEIGHT_TARGET = 0x10000,
    ZELK_INSTANCE_COLLISION_TARGET = 0x20000,
    ZELK_INSTANCE_SPHERE_TARGET = 0x40000,
    ZELK_INSTANCE_IN_MOVEABLE_LIST = 0x100000,
    ZELK_INSTANCE_IN_STATIC_LIST = 0x200000,
    ZELK_INSTANCE_IN_MATERIAL_LIST_A = 0x800000,
    ZELK_INSTANCE_STATIC_SHADOW_RECEIVER = 0x1000000,
    ZELK_INSTANCE_MOVEABLE_SHADOW_RECEIVER = 0x2000000,
    ZELK_INSTANCE_IN_MATERIAL_LIST_B = 0x4000000,
    ZELK_INSTANCE_IN_MATERIAL_LIST_C = 0x8000000,
    ZELK_INSTANCE_NOT_DRAWN = 0x10000000, // skipped with its children by every view
};

// Both dirty bits: the world matrix and the bounds must be rebuilt.
constexpr uint32_t ZELK_INSTANCE_DIRTY = ZELK_INSTANCE_TRANSFORM_CHANGED | ZELK_INSTANCE_BOUNDS_DIRTY;
// Most lights the renderer applies to one instance.
constexpr int32_t ZELK_INSTANCE_MAX_LIGHTS = 12;

// Replaces an instance's local matrix while its world matrix is built (the game's reflection
// pass mirrors instances with it): returns the transform whose matrix is used, which may be
// buffer, filled from local.
class zelkTransformOverride
{
public:
    virtual ~zelkTransformOverride() = default;
    virtual const zelkTransform* Override(zelkTransform& buffer, const zelkTransform& local) = 0;
};


// An instance's name: up to kInline characters in place (most names), a longer one on the heap.
class zelkInstanceName
{
public:
    static constexpr size_t kInline = 15;
    zelkInstanceName() = default;
    // The text of length characters, already upper-cased, copied once into its place.
    zelkInstanceName(const char* upper, size_t length)
    {
        if (length > kInline)
        {
            AssignLong(upper, length);
            return;
        }
        // Two overlapping words of the largest size that fits instead of a library call.
        const auto copy = [&](auto word)
        {
            std::memcpy(&word, upper, sizeof(word));
            std::memcpy(mText, &word, sizeof(word));
            std::memcpy(&word, upper + length - sizeof(word), sizeof(word));
            std::memcpy(mText + length - sizeof(word), &word, sizeof(word));
        };
        if (length >= 8)
            copy(uint64_t{});
        else if (length >= 4)
            copy(uint32_t{});
        else
        {
            for (size_t i = 0; i < length; ++i)
                mText[i] = upper[i];
        }
        mText[length] = '\0';
    }
    ~zelkInstanceName() { Free(); }
    zelkInstanceName(const zelkInstanceName&) = delete;
    zelkInstanceName& operator=(const zelkInstanceName&) = delete;
    // Replaces the name by text, upper-cased as zelkInstance::SetName says.
    void AssignUpper(const char* text);
    const char* c_str() const { return OnHeap() ? HeapText() : mText; }

private:
    bool OnHeap() const { return mText[kInline] != 0; }
    char* HeapText() const
    {
        char* text = nullptr;
        std::memcpy(&text, mText, sizeof(text));
        return text;
    }
    void Free();
    // The heap form of the constructor above.
    void AssignLong(const char* upper, size_t length);

    // In place: the text and its terminator. On the heap: the text's address in the first
    // bytes, and a non-zero last byte.
    char mText[kInline + 1] = {};
};

// What few instances use, made on first use (zelkInstance keeps what the cull and the loader
// touch for every instance in its own record).
struct zelkInstanceExtra
{
    int32_t lightCount = 0;
    zelkLight* lights[ZELK_INSTANCE_MAX_LIGHTS] = {};
    uint32_t debugFlags = 0;
    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    int32_t textureFrame = 0;
    uintptr_t bufferHandles[3] = {};
    zelkTransformOverride* transformOverride = nullptr;
    std::unique_ptr<zelkCollisionObject> collision;
    zelkActor* actor = nullptr;
    std::vector<zelkResponseLink*> responseLinks;
};

class alignas(64) zelkInstance
{
public:
    // Constructed (flag 0x1), then named with SetName.
    explicit zelkInstance(const std::string& name = "", uint32_t creationFlags = 0);
    // The same from a name's text, without a copy of it first (a loader makes thousands).
    explicit zelkInstance(const char* name, uint32_t creationFlags = 0);
    ~zelkInstance();
    // Records are aligned to their cache line by hand over a plain allocation: the library's
    // aligned allocation splits a larger chunk and frees its ends for every record, several
    // times the cost of the allocation itself when a scene makes thousands.
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* record, std::align_val_t alignment);
    // A record made in a scene's blocks goes back to its block, any other to the heap.
    static void operator delete(zelkInstance* record, std::destroying_delete_t, std::align_val_t alignment);
    // Constructed as by the constructor, in a scene's blocks: a scene's loader makes thousands.
    static std::unique_ptr<zelkInstance> MakeIn(zelkInstanceBlocks& blocks, const char* name,
                                                uint32_t creationFlags);
    // The same without creation flags for a name of length characters already upper-cased (a
    // loader's, upper-cased as it was read): each of the record's lines is written once, the
    // name copied straight into its place.
    static std::unique_ptr<zelkInstance> MakeIn(zelkInstanceBlocks& blocks, const char* upper, size_t length)
    {
        zelkInstanceBlock* block = nullptr;
        void* room = blocks.Take(sizeof(zelkInstance), block);
        return std::unique_ptr<zelkInstance>(::new (room) zelkInstance(block, upper, length));
    }
    zelkInstance(const zelkInstance&) = delete;
    zelkInstance& operator=(const zelkInstance&) = delete;

    // The name is stored upper-cased; creation flag 0x10 makes the instance moveable, 0x100
    // and 0x2000 add themselves and moveable, 0x4 sets noRender; other bits are ignored.
    int32_t SetName(const char* name, uint32_t creationFlags);
    const char* GetName() const { return mName.c_str(); }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    bool IsMoveable() const { return (mFlags & ZELK_INSTANCE_MOVEABLE) != 0; }
    uint32_t GetVisGroups() const { return mVisGroups; }
    void SetVisGroups(uint32_t groups) { mVisGroups = groups; }
    // Sets (on) or clears flag bits the scene file switches: moveable, reflective, stamp,
    // billboard, noRender and the target bits.
    void SetFlagBits(uint32_t bits, bool on) { mFlags = on ? mFlags | bits : mFlags & ~bits; }

    zelkScene* GetScene() const { return mScene; }
    zelkInstance* GetParent() const { return mParent; }
    int32_t GetChildCount() const { return static_cast<int32_t>(mChildren.size()); }
    // Null for an index outside the list.
    zelkInstance* GetChild(int32_t index) const;

    // Loads an HVX mesh file: its geometry, its materials into the library and every
    // section's binding; the instance stands at the file's placement and owns the mesh. 0, or
    // -1 with the engine's last error set and nothing added.
    int32_t LoadMesh(const char* path);
    // The same over a file already in memory (not freed here).
    int32_t LoadMeshFromFile(zelkFileBuffer* file, const char* path);
    // Names the instance (creation flags as SetName) and loads the mesh file into it.
    int32_t SetNameAndLoadMesh(const char* name, const char* path, uint32_t creationFlags);
    // Takes the mesh out of the instance and frees it (its buffers released first); nothing
    // for a mesh the instance does not hold.
    void RemoveMesh(zelkMesh* mesh);
    // The vertices and indices of the bound sections of meshes here and below (counted on the
    // topmost instance).
    void AddDrawCounts(int32_t vertices, int32_t indices);
    int32_t GetVertexTotal() const { return mExtra != nullptr ? mExtra->vertexTotal : 0; }
    int32_t GetIndexTotal() const { return mExtra != nullptr ? mExtra->indexTotal : 0; }

    // Appends the mesh (owned), makes it the mesh's instance when it has none and marks the
    // instance and its parents dirty.
    zelkMesh* AddMesh(std::unique_ptr<zelkMesh> mesh);
    int32_t GetMeshCount() const { return static_cast<int32_t>(mMeshes.size()); }
    // Null for an index outside the list.
    const zelkMesh* GetMesh(int32_t index) const;
    zelkMesh* GetMesh(int32_t index);
    // The world centre of mesh index (zelkMesh::GetWorldCentre) into the outs that are given;
    // nothing for an index outside the list.
    void GetMeshData(int32_t index, float* x, float* y, float* z);
    // Whether the first mesh carries the flag; false without meshes.
    bool GetMeshFlag(uint32_t flag) const;
    // Sets (value != 0) or clears the collision flag of mesh index; nothing beyond the count.
    void SetMeshFlag(int32_t value, int32_t index);
    // The collision flag of mesh index; 0 beyond the count.
    int32_t GetMeshFlag(int32_t index) const;
    // The mesh with the most vertices, the first of equal ones; null without meshes.
    const zelkMesh* GetLargestMesh() const;

    // Placement: each rebuilds the local matrix, sets 0x40 here and 0xC0 up the parent chain.
    // Angles are radians, reduced modulo 2 pi keeping their sign.
    void SetPosition(float x, float y, float z)
    {
        mLocal.SetPosition(x, y, z);
        PlacementChanged();
    }
    void Move(float dx, float dy, float dz);
    void SetOrientation(float a, float b, float c);
    // SetOrientation for a caller holding the rotation matrix (zelkTransform::SetRotation).
    void SetRotation(const Matrix3& rotation);
    // SetOrientation with the angles placed was oriented by, taking its rotation as it stands
    // (zelkTransform::CopyOrientation): a loader placing many instances alike computes it once.
    void SetOrientationAs(const zelkTransform& placed)
    {
        // An instance's placement is an object's: its position row stands as the copy leaves it.
        mLocal.CopyOrientation(placed);
        PlacementChanged();
    }
    void Rotate(float da, float db, float dc);
    // Scales the local axes by the factors (once, on the orientation as it stands).
    // The rotation's rows wait for their first reader (zelkTransform::ReorientLater): a placement
    // set again before anything reads it costs no sines and cosines.
    void SetScale(float sx, float sy, float sz);
    void SetPositionAndOrientation(float x, float y, float z, float a, float b, float c);
    // SetPositionAndOrientation for a caller holding the rotation matrix rather than angles
    // (zelkTransform::SetRotation): no sines and cosines, and the angles only when read.
    void SetPositionAndRotation(const Vector3& position, const Matrix3& rotation);
    void GetPositionAndOrientation(float* x, float* y, float* z, float* a, float* b, float* c) const;
    void GetOrientation(float* a, float* b, float* c) const;
    // A moveable instance's transform position; a static one's first mesh's reference point
    // (the centre of its bounds), or the origin without meshes.
    Vector3 GetPosition() const;
    // The translation row of the world matrix.
    void GetWorldPosition(Vector3& out) const;
    // The placement with its rotation rows built (SetPositionAndOrientation leaves them pending).
    const zelkTransform& GetLocal() const
    {
        mLocal.SettleRotation();
        return mLocal;
    }
    const zelkMatrixRecord& GetWorld() const { return mWorld; }
    // local x (the parent's local placement, up the chain) for a moveable instance; a static
    // instance's own frame is the scene's, so only its parents place it.
    Vector3 ToWorld(const Vector3& local) const;

    // Sets 0xC0 here and on each parent up to the first that already has 0x80.
    void MarkParentsDirty();
    // Sets 0x40 alone: the next cull rebuilds the world matrix (a node of a mesh moved).
    void MarkTransformChanged() { mFlags |= ZELK_INSTANCE_TRANSFORM_CHANGED; }
    // Rebuilds the world matrix and bounds when 0x40 is set; true when it did.
    bool UpdateWorldTransform();
    // Rebuilds the bounding sphere (children first) when 0x80 is set.
    void UpdateBounds();
    Vector3 GetBoundCentre() const { return mBoundCentre; }
    Vector3 GetWorldCentre() const { return mWorldCentre; }
    float GetBoundRadius() const { return mBoundRadius; }
    void SetTransformOverride(zelkTransformOverride* override);

    // The debug overlays the device's DrawDebugObject draws (ZELK_DEBUG_* bits of
    // engine/device/zelkDrawAccess.h); set by whoever is debugging the instance.
    uint32_t GetDebugFlags() const { return mExtra != nullptr ? mExtra->debugFlags : 0; }
    void SetDebugFlags(uint32_t flags);

    void Show();
    void Hide();
    // visible and rendered: 1 clears, 0 sets, anything else leaves the hidden and noRender bits
    // (visible 0 sets both); recurse 1 treats the children first.
    void SetVisible(int32_t visible, int32_t rendered, int32_t recurse);
    void GetVisible(int32_t* visible, int32_t* rendered) const;
    bool IsVisible() const { return (mFlags & ZELK_INSTANCE_HIDDEN) == 0; }
    bool IsRendered() const { return (mFlags & ZELK_INSTANCE_NO_RENDER) == 0; }
    // Whether the instance passes the visibility-group test for the view.
    bool IsInGroups(const zelkView& view) const;
    // Whether the world bounding sphere meets the view's frustum (as of its last Apply).
    bool IsInView(const zelkView& view) const;

    // Visibility, level of detail and billboard facing in the view, here and below; queues the
    // visible sections into the scene's buckets.
    void Cull(zelkView& view);
    void QueueMeshes(zelkView& view);
    // Asks the cache for the lines of the record a cull reads, ahead of the cull.
    void PrefetchRecord() const;
    // After a cull, the lines it read below the record: the mesh list, and for an instance in
    // view its meshes, their section lists and the queued sections' lines.
    void NoteCullLines(zelkCullLines& lines) const;

    // Device lost: the device buffers of every mesh here and below are released.
    void ReleaseMeshBuffers();
    // Zeroes the renderer's counter of every section of every mesh here and below and empties
    // its list of casters.
    void ClearMeshCounters();

    // Selector bit 0x800 sets tag A, else 0x1000 tag B.
    void SetTag(uint32_t value, uint32_t selector)
    {
        if ((selector & ZELK_INSTANCE_HAS_TAG_A) != 0)
        {
            mTagA = value;
            mFlags |= ZELK_INSTANCE_HAS_TAG_A;
        }
        else if ((selector & ZELK_INSTANCE_HAS_TAG_B) != 0)
        {
            mTagB = value;
            mFlags |= ZELK_INSTANCE_HAS_TAG_B;
        }
    }
    // Writes tag A or B when the instance and the selector both carry its bit; else nothing.
    void GetTag(uint32_t* out, uint32_t selector) const;
    // The frame shown by the instance's animated textures (a light's state, say): the cursor
    // of every section of its meshes whose stage at stageIndex of the current level (of
    // material, when given) is animated, where the frame is inside the stage's sequence.
    void SetTextureFrame(int32_t frame, const zelkMaterial* material = nullptr, int32_t stageIndex = 0);
    int32_t GetTextureFrame() const { return mExtra != nullptr ? mExtra->textureFrame : 0; }
    // The frame count of the first such stage over the instance's meshes; 0 without one.
    int32_t GetTextureFrameCount(const zelkMaterial* material, int32_t stageIndex) const;
    // Every section of material (without one: of a material with an animated stage among the
    // current level's count of stages from stageIndex) goes back to its sequence's start,
    // frozen on the first frame, running, or held there.
    void FreezeTextureAnimation(const zelkMaterial* material, int32_t stageIndex);
    void ResumeTextureAnimation(const zelkMaterial* material, int32_t stageIndex);
    void HoldTextureAnimation(const zelkMaterial* material, int32_t stageIndex);
    // The device's handle for 0x1000, 0x8000 or 0x10000, else 0.
    uintptr_t GetBufferHandle(uint32_t selector) const;
    void SetBufferHandle(int32_t index, uintptr_t handle);

    // Moves child (owned) here from its parent or its scene's list; the casters of the
    // child's meshes become children of this instance's caster.
    void AttachChild(zelkInstance* child);
    // Takes a child that belongs to no parent and to no scene list (a loader's new instance).
    void AttachChild(std::unique_ptr<zelkInstance> child);
    // Hands a child of this instance back to the scene's moveable or static list, its casters
    // back to the scene's caster lists.
    void DetachChild(zelkInstance* child);
    // The caster of the first mesh that has one; null when none has.
    zelkShadowCaster* GetShadowCaster() const;
    // The projectors of the meshes' casters on or off, with recurse the children's first.
    void EnableProjectors(int32_t enable, int32_t recurse);

    // The lights the renderer chose (Part of the scene's light choice).
    int32_t GetLightCount() const { return mExtra != nullptr ? mExtra->lightCount : 0; }
    zelkLight* GetLight(int32_t index) const;
    void SetLights(zelkLight* const* lights, int32_t count);

    // Collision points: segments in the instance's frame that TestCollision tests against
    // the collision-target meshes of another instance.
    // Replaces the collision object by one of n points (start x, y, z, end x, y, z each;
    // null: all at the origin), flags and contacts cleared.
    void CreateCollisionPoints(const float (*segments)[6], int32_t n);
    int32_t GetCollisionPointCount() const;
    // Sets point n's segment and its flag ZELK_POINT_SET; -1 with "No collision object in
    // instance %s" or "Invalid collision point index in instance %s" in the last error.
    int32_t SetCollisionPoint(const float segment[6], int32_t n);
    // Sets points 0 .. n - 1 as SetCollisionPoint would, each from start to its end (a car's
    // segments all start at one point), with the centre and the farthest reach found once;
    // -1 with the same messages when a point is missing, and then nothing is set.
    int32_t SetCollisionFan(const Vector3& start, const Vector3* ends, int32_t n);
    // 1 with point n's contact copied out when it has one; else 0 (with the same two
    // messages for a missing object or a bad index).
    int32_t GetCollisionContact(int32_t n, zelkCollisionContact& out) const;
    // Puts a contact read by GetCollisionContact back on point n, its flags as a hit leaves
    // them; -1 with the same two messages.
    int32_t SetCollisionContact(int32_t n, const zelkCollisionContact& contact);
    // Whether any point has a contact (false without collision points).
    bool HasCollisionContact() const;
    // Clears point n's contact, or every point's for kAllPoints.
    static constexpr int32_t kAllPoints = 0x8000000;
    void ClearCollisionContact(int32_t n);
    // Point n's flags (0 for a bad index), and the skip flags ZELK_POINT_DISABLED and
    // ZELK_POINT_SKIPPED set or cleared by the game.
    uint32_t GetCollisionPointFlags(int32_t n) const;
    void SetCollisionPointSkip(int32_t n, uint32_t skipFlags);
    // Null without collision points.
    const zelkCollisionObject* GetCollisionObject() const
    {
        return mExtra != nullptr ? mExtra->collision.get() : nullptr;
    }

    // The points of this instance against other's meshes with ZELK_MESH_COLLTARGET (bit 0x1
    // of mode enables the test): each crossing from a triangle's front to its back leaves its
    // contact on the point, a later one overwriting an earlier, and is dispatched to the
    // instances' responses and actors. Nothing against itself or without points.
    void TestCollision(zelkInstance* other, int32_t mode);
    // Hands a contact of this instance's points to ZelkDispatchContact.
    void DispatchContact(const zelkCollisionContact& contact);

    // The actor bound to the instance and the links of its responses (the scene owns them).
    const zelkActor* GetActor() const { return mExtra != nullptr ? mExtra->actor : nullptr; }
    const std::vector<zelkResponseLink*>& GetResponseLinks() const;

private:
    friend class zelkScene;
    friend void ZelkDestroyInstance(zelkInstance* instance);

    zelkInstance(zelkInstanceBlock* block, const char* upper, size_t length)
        : mBlock(block), mName(upper, length)
    {
    }
    void PlacementChanged()
    {
        if (mParent != nullptr)
            mParent->MarkParentsDirty();
        mFlags |= ZELK_INSTANCE_TRANSFORM_CHANGED;
    }
    // The side record, made when first asked for.
    zelkInstanceExtra& Extra();
    zelkCollisionObject* Collision() const { return mExtra != nullptr ? mExtra->collision.get() : nullptr; }
    // Collision point n; null with "No collision object in instance %s" or "Invalid collision
    // point index in instance %s" in the last error.
    zelkCollisionPoint* CheckedCollisionPoint(int32_t n) const;
    // Takes child out of the children without destroying it; null when it is not one.
    std::unique_ptr<zelkInstance> ReleaseChild(zelkInstance* child);

    // What every view's culling reads, in its first line (the record starts on one): the
    // tests of an instance out of view, its meshes and its place in the tree; then its children
    // and the world matrix its sections are placed through. The record is five lines.
    uint32_t mFlags = ZELK_INSTANCE_CONSTRUCTED;
    uint32_t mVisGroups = 0;
    Vector3 mWorldCentre;
    float mBoundRadius = 0.0f;
    std::vector<std::unique_ptr<zelkMesh>> mMeshes;
    zelkInstance* mParent = nullptr;
    zelkScene* mScene = nullptr;
    std::vector<std::unique_ptr<zelkInstance>> mChildren;
    zelkMatrixRecord mWorld;
    Vector3 mBoundCentre;
    // Mutable for its rotation rows alone, which are built when first read (GetLocal).
    mutable zelkTransform mLocal;
    uint32_t mTagA = 0;
    uint32_t mTagB = 0;
    std::unique_ptr<zelkInstanceExtra> mExtra;
    // The block the record was made in (MakeIn); null for one of its own on the heap.
    zelkInstanceBlock* mBlock = nullptr;
    zelkInstanceName mName;
};
