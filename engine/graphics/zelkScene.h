// A scene of the graphics engine: its instances (owned; moveable ones first, then static
// ones), its particle systems, its views and lights, the material-class and shadow-receiver memberships, fog,
// ambient and reflection settings. Scenes come from ZelkCreateScene, which registers them
// with the engine; releasing the only scene there is empties the engine's material library.
#pragma once

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkInstanceBlocks.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/graphics/zelkProjector.h"
#include "engine/graphics/zelkReflectionMapper.h"
#include "engine/graphics/zelkRenderBucket.h"
#include "engine/graphics/zelkShadowCaster.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/PtrList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class zelkFileBuffer;
class zelkTextParser;

enum zelkSceneFlag : uint32_t
{
    ZELK_SCENE_FOG_CHANGED = 0x4,
    ZELK_SCENE_REFLECT_PLANE = 0x400,
    ZELK_SCENE_CONSTRUCTED = 0x800,
    ZELK_SCENE_VIEW_KIND_A = 0x1000,
    ZELK_SCENE_VIEW_KIND_B = 0x2000,
    ZELK_SCENE_STATIC_SHADOWS = 0x10000,   // shadow list 1: static instances cast shadows
    ZELK_SCENE_MOVEABLE_SHADOWS = 0x20000, // shadow list 2: moveable instances cast shadows
    ZELK_SCENE_STATIC_RECEIVERS = 0x40000,
    ZELK_SCENE_MOVEABLE_RECEIVERS = 0x80000,
    ZELK_SCENE_FILE_LOADED = 0x100000,
    ZELK_SCENE_LOAD_BIT_21 = 0x200000,
    ZELK_SCENE_OMNI_CHANGED = 0x1000000,
    ZELK_SCENE_SPOT_CHANGED = 0x2000000,
    ZELK_SCENE_GHOST = 0x10000000, // every mesh section draws see-through with a private material
};

// Flags of LoadSceneFile.
enum zelkSceneLoadFlag : uint32_t
{
    ZELK_LOAD_KEEP_ARCHIVE_SEARCH = 0x200, // leave the archive secondary-search switch alone
};
// The load flags that pass into the scene's flags.
constexpr uint32_t ZELK_LOAD_SCENE_FLAGS = 0x400 | 0x800 | 0x10000 | 0x20000 | 0x80000 | 0x200000;
// Any shadow list or receiver collection in use.
constexpr uint32_t ZELK_SCENE_SHADOW_BITS = 0xF0000;

enum zelkFogMode : int32_t
{
    ZELK_FOG_NONE = 8,
    ZELK_FOG_LINEAR = 16,
    ZELK_FOG_EXPONENTIAL = 32,
    ZELK_FOG_SQUARED = 64,
};

// The material-class lists an instance may belong to, in the scene's order.
enum zelkMaterialClassList
{
    ZELK_MATERIAL_LIST_C,
    ZELK_MATERIAL_LIST_B,
    ZELK_MATERIAL_LIST_A,
    ZELK_MATERIAL_LIST_COUNT,
};

// Any of the shadow switches.
constexpr uint32_t ZELK_SCENE_SHADOWS = 0xF0000;

// The scene's counters of one render (twelve words; the engine fills the first six).
enum zelkSceneStatistic : int32_t
{
    ZELK_STAT_MESHES,
    ZELK_STAT_BATCHES,
    ZELK_STAT_VERTICES,
    ZELK_STAT_PRIMITIVES,
    ZELK_STAT_PARTICLES_ACTIVE, // active particles of the systems drawn
    ZELK_STAT_PARTICLES_DRAWN,  // of them, those in view
    ZELK_STAT_COUNT = 12,
};

// The scene's two lists of root shadow casters.
enum zelkCasterList : int32_t
{
    ZELK_CASTERS_STATIC,
    ZELK_CASTERS_MOVEABLE,
    ZELK_CASTER_LIST_COUNT,
};

enum zelkParticleList : int32_t
{
    ZELK_PARTICLES_OPAQUE,
    ZELK_PARTICLES_TRANSPARENT,
    ZELK_PARTICLES_SECOND_TRANSPARENT,
    ZELK_PARTICLE_LIST_COUNT,
};

class zelkScene
{
public:
    // The start values and the default light "DefaultDirLight" (directional, active).
    zelkScene();
    ~zelkScene();
    zelkScene(const zelkScene&) = delete;
    zelkScene& operator=(const zelkScene&) = delete;

    // Empties the scene: views, lights, then every instance (ZelkDestroyInstance); when no other
    // scene lives, the material library too.
    void Release();

    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }

    // Rendering. Draws the scene through each view of its first list, the reflection mappers
    // before each; beginFrame lets the device begin the frame first.
    void Render(int32_t beginFrame);
    int32_t GetStatistic(int32_t which) const
    {
        return which >= 0 && which < ZELK_STAT_COUNT ? mStatistics[which] : 0;
    }
    void CountStatistic(int32_t which, int32_t amount) { mStatistics[which] += amount; }
    zelkRenderBucket& GetBucket(int32_t renderClass) { return mBuckets[renderClass]; }
    void ClearBuckets();
    // Classes 0 to 6: 0, 2 and 5 batched per shader, the others a batch per section.
    void SubmitBuckets();
    const zelkInstanceList& GetMoveableList() const { return mMoveable; }
    const zelkInstanceList& GetStaticList() const { return mStatic; }
    // The class-2 sections that receive shadows in the view being drawn.
    std::vector<zelkMeshSection*>& GetFrameReceivers() { return mFrameReceivers; }
    // For a view with shadows: the root passes, then (after the buckets) the maps, of the static
    // casters under 0x10000 and the moveable ones under 0x20000.
    void RunShadowRootPasses(zelkView& view);
    void DrawShadowMaps(zelkView& view);
    // The top-level instances flagged reflective: the mappers' reflectors when they name none.
    std::vector<zelkInstance*> GetReflectors() const;
    int32_t GetShadowMapCount() const { return mShadowMapCount; }
    void SetShadowMapCount(int32_t count) { mShadowMapCount = count; }

    // Instances.
    // Builds an instance of the name and creation flags in the moveable or static list.
    int32_t CreateInstance(zelkInstance** out, const char* name, uint32_t creationFlags);
    // The same with the HVX mesh file loaded into it first: 0, or -1 with the mesh's error, no
    // instance left in the scene and out (when given) set to null.
    int32_t CreateInstanceFromMesh(zelkInstance** out, const char* name, const char* meshFile, uint32_t creationFlags);
    // A detached instance of the name (null: "") and creation flags, made in the scene's blocks.
    std::unique_ptr<zelkInstance> MakeInstance(const char* name, uint32_t creationFlags);
    // One of a name of length characters already upper-cased (a loader's, read upper-cased),
    // without creation flags.
    std::unique_ptr<zelkInstance> MakeLoadedInstance(const char* upper, size_t length)
    {
        return zelkInstance::MakeIn(mInstanceBlocks, upper, length);
    }
    // Appends a detached instance to the moveable or the static list by its moveable flag and
    // sets the list bit; null is ignored.
    // (Inline: a loader adds thousands, each one pointer pushed.)
    zelkInstance* AddInstance(std::unique_ptr<zelkInstance>&& instance)
    {
        if (instance == nullptr)
            return nullptr;
        instance->mScene = this;
        const bool moveable = instance->IsMoveable();
        instance->mFlags |= moveable ? ZELK_INSTANCE_IN_MOVEABLE_LIST : ZELK_INSTANCE_IN_STATIC_LIST;
        auto& list = moveable ? mMoveable : mStatic;
        return list.emplace_back(std::move(instance)).get();
    }
    // Depth first: each instance's children before its own name; exact comparison (names are
    // stored upper-cased). Over the parent's children, else the moveable then the static list.
    zelkInstance* FindInstance(const char* name, zelkInstance* parent) const;
    // found[i] = FindInstance(prefix + i written in two digits or more, as "%02d" writes it,
    // nullptr) for every i below count, found in one walk of the scene instead of count.
    void FindNumberedInstances(const char* prefix, int32_t count, zelkInstance** found) const;
    // Moveable count + static count.
    int32_t GetInstanceCount() const;
    // Moveable instances first, then static ones; null when out of range.
    const zelkInstance* GetInstance(int32_t index) const;
    zelkInstance* GetInstance(int32_t index);
    // Takes a top-level instance out of its list (clearing the list bit) without destroying it.
    std::unique_ptr<zelkInstance> ReleaseInstance(zelkInstance* instance);
    // Membership of a material-class list (sets the instance's bit).
    void JoinMaterialList(zelkMaterialClassList list, zelkInstance* instance);
    void JoinShadowReceivers(zelkInstance* instance, bool moveable);
    // The meshes whose texture frames advance each render (once each; not owned).
    void JoinAnimatedMeshes(zelkMesh* mesh);
    void LeaveAnimatedMeshes(const zelkMesh* mesh);
    const std::vector<zelkMesh*>& GetAnimatedMeshes() const { return mAnimatedMeshes; }

    // Actors and responses (engine/graphics/zelkActor.h) bound to instances.
    // -1 with "Could not find actor %s"; else 0.
    int32_t SetInstanceActor(zelkInstance* instance, const char* actorName);
    // -1 with "Could not find actor %s" or "Could not find response %s"; else appends the
    // scene's link of the pair to the instance's responses and gives 0.
    int32_t AddInstanceResponse(zelkInstance* instance, const char* actorName, const char* responseName);
    // The scene's link of the pair (by identity), made on first use; the scene owns it.
    zelkResponseLink* GetResponseLink(zelkActor* actor, zelkResponse* response);

    // Particle systems, owned by the scene in three lists drawn at fixed stages of a view.
    // Builds one from the description: an opaque material puts it in the opaque list, a
    // blended one in the second transparent list with secondList, else in the transparent
    // list. 0, or -1 with the engine's last error and out set to null.
    int32_t CreateParticleSystem(zelkParticleSystem** out, const zelkParticleParams& params, bool secondList);
    // Frees the system and takes it out of whichever list holds it; 0.
    int32_t DestroyParticleSystem(zelkParticleSystem* system);
    int32_t GetParticleSystemCount(zelkParticleList list) const;
    zelkParticleSystem* GetParticleSystem(zelkParticleList list, int32_t index) const;
    // The systems that follow a render class in a view with particles: the opaque list after
    // class 2, the second transparent list after class 3, the transparent list after class 4.
    void DrawClassParticles(zelkView* view, int32_t renderClass);

    // Views.
    // Creation flag 0x8000 puts the view in the second list, 0x10000 at the head of its list.
    int32_t CreateView(zelkView** out, const char* name, uint32_t creationFlags);
    // Frees a view of either list; a view the scene does not hold is ignored.
    void DestroyView(zelkView* view);
    // Case ignored; children before their parent; the second list only without a parent.
    zelkView* FindView(const char* name, zelkView* parent) const;
    // Takes a top-level view of the first list out without destroying it.
    std::unique_ptr<zelkView> ReleaseView(zelkView* view);
    int32_t GetViewCount(int32_t list) const;
    zelkView* GetView(int32_t list, int32_t index) const;

    // Lights.
    int32_t CreateLight(zelkLight** out, const char* name, int32_t type, uint32_t creationFlags);
    // The list of a light type; null for another type.
    PtrList<zelkLight>* GetLights(int32_t type);
    int32_t GetActiveLightCount(int32_t type) const;
    // Moves the active count of the type (SetActive); omni and spot changes flag the scene.
    void CountActiveLight(int32_t type, int32_t change);
    // Chooses for the instance the nearest active lights of the list to the mesh's world
    // centre, fixed ones before moveable ones, at most the light limit (and at most 12).
    void SelectLights(int32_t unused, zelkInstance* instance, const zelkMesh* mesh,
                      PtrList<zelkLight>& lights);
    int32_t GetLightLimit() const { return mLightLimit; }
    void SetLightLimit(int32_t limit) { mLightLimit = limit; }
    void GetAmbientColor(float* r, float* g, float* b) const;
    const Vector3& GetAmbient() const { return mAmbient; }
    float GetLightScaleA() const { return mLightScaleA; }
    float GetLightScaleB() const { return mLightScaleB; }
    void SetLightScaleB(float scale) { mLightScaleB = scale; }

    // Shadows: the detail is the light limit (6 at the start); the focus is the instance
    // shadows are placed around.
    void SetShadowDetail(int32_t detail) { mLightLimit = detail; }
    void SetShadowFocus(zelkInstance* instance) { mShadowFocus = instance; }
    zelkInstance* GetShadowFocus() const { return mShadowFocus; }

    // Projectors: the scene's two lists own the texture projectors.
    // A texture projector named name (cut to 31 characters, upper-cased), in the second list
    // with ZELK_PROJECTOR_SECOND_LIST. 0, or -1 with "Error creating projector %s" (a file name
    // of 64 characters or more is refused).
    int32_t CreateProjector(const char* name, const Vector3& position, const Vector3& direction, float size,
                            float distance, const char* file, int32_t frames, zelkProjector** out, uint32_t flags);
    // The first projector of the list with the name (any case, up to 63 characters) and parent.
    zelkProjector* FindProjector(const char* name, const zelkInstance* parent, bool secondList) const;
    int32_t GetProjectorCount(int32_t list) const;
    zelkProjector* GetProjector(int32_t list, int32_t index) const;

    // Shadow casters.
    // Replaces the mesh's caster by a new one (no light of its own: it follows the first
    // directional light). A root joins the moveable or, flagged static, the static list; one
    // on an instance with a parent joins none. 0 or -1.
    int32_t CreateShadowCaster(zelkMesh* mesh, zelkInstance* instance, int32_t width, int32_t height, uint32_t options);
    int32_t GetCasterCount(zelkCasterList list) const;
    zelkShadowCaster* GetCaster(zelkCasterList list, int32_t index) const;
    // Takes a root caster out of its list without destroying it.
    std::unique_ptr<zelkShadowCaster> ReleaseCaster(zelkShadowCaster* caster);
    void AddCaster(std::unique_ptr<zelkShadowCaster> caster, zelkCasterList list);
    // Frees the caster from its list or from its parent's children.
    void DestroyCaster(zelkShadowCaster* caster);
    // Under the scene's receiver switch (0x40000 static, 0x80000 moveable): the mesh receives
    // (unless it takes texture shadows) and a top-level instance joins the receiver list once.
    void AddStaticShadowReceiver(zelkInstance* instance, zelkMesh* mesh);
    void AddMoveableShadowReceiver(zelkInstance* instance, zelkMesh* mesh);
    // Copied into every caster; (0, 0, 0) lets each follow its light again.
    void SetShadowDirection(const Vector3& direction);
    const Vector3& GetShadowDirection() const { return mShadowDirection; }
    // Texture casters: on suppresses their maps, off lets them draw.
    void SetShadowsEnabled(int32_t on);
    void ClearShadowFlags() { mFlags &= ~ZELK_SCENE_SHADOWS; }
    // 0x1000 or 0x2000; other values change nothing.
    void SetViewKind(uint32_t kind);
    void ResetCameraWords() { mCameraWords[0] = mCameraWords[1] = 0; }
    const std::vector<zelkInstance*>& GetShadowReceivers(bool moveable) const
    {
        return moveable ? mMoveableReceivers : mStaticReceivers;
    }

    // Reflection mappers, owned by the scene.
    // Type ZELK_MAPPER_SPHERICAL or ZELK_MAPPER_CUBIC; numbered by the mappers before it. 0, or
    // -1 with "Error creating reflection mapper %s".
    int32_t CreateReflectionMapper(const char* name, int32_t type, bool createTargetNow, zelkInstance* tracked,
                                   zelkReflectionMapper** out);
    int32_t GetMapperCount() const { return static_cast<int32_t>(mMappers.size()); }
    zelkReflectionMapper* GetMapper(int32_t index) const;

    // Fog and ambient: colours as 0 .. 255.
    void SetAmbientColor(int32_t r, int32_t g, int32_t b);
    void SetFogColor(int32_t r, int32_t g, int32_t b);
    void SetFogStart(float start);
    // Below the start, the start is stored.
    void SetFogEnd(float end);
    // Only 0 .. 1.
    void SetFogDensity(float density);
    // 16, 32 or 64; anything else is 8.
    void SetFogMode(int32_t mode);
    uint32_t GetFogColorPacked() const;
    float GetFogStart() const { return mFogStart; }
    float GetFogEnd() const { return mFogEnd; }
    float GetFogDensity() const { return mFogDensity; }
    int32_t GetFogMode() const { return mFogMode; }
    void SetReflectPlane(float a, float b, float c, float d);
    const zelkPlane& GetReflectPlane() const { return mReflectPlane; }
    const zelkMatrixRecord& GetReflectMatrix() const { return mReflectMatrix; }

    // Scene files (the loader, zelkSceneFile.cpp).
    // Reads a scene file into the scene: load flags pass into the scene's flags, the file's
    // search folders and archives serve the load and are forgotten after it. 0, or -1 with the
    // engine's last error; what was built before a failing block stays in the scene.
    int32_t LoadSceneFile(const char* fileName, uint32_t loadFlags);
    int32_t ParseSceneFile(zelkFileBuffer* file);
    int32_t ParseView(const char* name, zelkView* parent, zelkTextParser& parser);
    // A top-level instance joins the scene, a nested one its parent's children; out (when
    // given) gets it, or null when the block was skipped (its visibility groups are not
    // loaded) or dropped (its meshes were shadow objects the scene does not use). upperLength
    // is the name's length when the loader read it upper-cased, else -1.
    int32_t ParseInstance(const char* name, zelkInstance* parent, zelkTextParser& parser, zelkInstance** out,
                          int32_t upperLength = -1);
    int32_t ParseLight(const char* name, zelkInstance* instance, zelkTextParser& parser);
    // A texture projector that follows the instance (null: none); 0 or -1.
    int32_t ParseProjector(const char* name, zelkInstance* instance, zelkTextParser& parser);
    // TYPE creates the mapper; the lines after it set its fields. A REFLECTOR naming no
    // instance of the scene fails the block. 0 or -1.
    int32_t ParseReflectionMapper(const char* name, zelkTextParser& parser);
    int32_t GetShadowSizeShift() const { return mShadowSizeShift; }
    void SetShadowSizeShift(int32_t shift) { mShadowSizeShift = shift; }

    // After a device reset: with meshes the static instances' meshes (and the moveable ones'
    // when the device does not keep them) are uploaded; with textures the flagged textures
    // are re-created.
    void RestoreDeviceObjects(int32_t meshes, int32_t textures);
    // Ahead of a device reset: the particle systems' buffers, the projectors' and the shadow
    // casters' targets, and every instance's mesh buffers, children first (zelkSceneReset.cpp).
    void ReleaseDeviceObjects();
    // After one: the first view's change bits, the meshes restored, and the particle systems
    // of the first two lists with their buffers again (the third list's make theirs when next
    // drawn).
    void RestoreAfterReset();
    // Uploads the meshes of the instance and its descendants.
    void UploadInstanceMeshes(zelkInstance* instance);

private:
    friend void ZelkDestroyInstance(zelkInstance* instance);

    std::vector<std::unique_ptr<zelkView>>& ViewList(uint32_t flags);
    // One MESHFILE line of an instance block: loads the mesh and applies the line's mesh
    // keywords; dropped is set when the mesh went again (an unused shadow object).
    int32_t ParseMeshLine(zelkInstance& instance, bool topLevel, zelkTextParser& parser, bool& dropped);
    void ParseInstanceKeywords(zelkInstance& instance, zelkTextParser& parser);
    // The scene-wide lines: included files, search paths, archives, ambient light, fog and the
    // reflection plane. 0, or -1 when an included file or an archive fails.
    int32_t ParseSceneSettings(zelkTextParser& parser);
    void LeaveMemberships(zelkInstance* instance);
    void AddShadowReceiver(zelkInstance* instance, zelkMesh* mesh, bool moveable);
    // Frees the casters of the instance's meshes and the projectors that follow it; the
    // mappers forget it.
    void ForgetInstanceRecords(zelkInstance* instance);

    uint32_t mFlags = ZELK_SCENE_CONSTRUCTED;
    uint32_t mAmbientPacked = 0x808080;
    Vector3 mAmbient{0.525f, 0.525f, 0.525f};
    Vector3 mFogColour;
    float mFogDensity = 0.0f;
    float mFogStart = 0.0f;
    float mFogEnd = 100000.0f;
    int32_t mFogMode = ZELK_FOG_NONE;
    float mLightScaleA = 1.0f;
    float mLightScaleB = 1.0f;
    int32_t mShadowSizeShift = 0;
    zelkPlane mReflectPlane;
    zelkMatrixRecord mReflectMatrix;
    std::vector<std::unique_ptr<zelkView>> mViews;
    std::vector<std::unique_ptr<zelkView>> mSecondViews;
    // The blocks the scene's instances are made in (they may outlive it: see the blocks).
    zelkInstanceBlocks mInstanceBlocks;
    std::vector<std::unique_ptr<zelkInstance>> mMoveable;
    std::vector<std::unique_ptr<zelkInstance>> mStatic;
    std::vector<std::unique_ptr<zelkResponseLink>> mResponseLinks;
    std::vector<std::unique_ptr<zelkParticleSystem>> mParticleLists[ZELK_PARTICLE_LIST_COUNT];
    std::vector<zelkInstance*> mMaterialLists[ZELK_MATERIAL_LIST_COUNT];
    std::vector<zelkInstance*> mStaticReceivers;
    std::vector<zelkMesh*> mAnimatedMeshes;
    std::vector<zelkInstance*> mMoveableReceivers;
    int32_t mLightLimit = 6;
    int32_t mActiveLights[4] = {};
    PtrList<zelkLight> mLightLists[4];
    zelkInstance* mShadowFocus = nullptr;
    std::vector<std::unique_ptr<zelkProjector>> mProjectors[2];
    std::vector<std::unique_ptr<zelkShadowCaster>> mCasters[ZELK_CASTER_LIST_COUNT];
    // Casters made on attached instances whose parent has no caster: kept, never drawn.
    std::vector<std::unique_ptr<zelkShadowCaster>> mLooseCasters;
    std::vector<std::unique_ptr<zelkReflectionMapper>> mMappers;
    Vector3 mShadowDirection;
    uint32_t mCameraWords[2] = {};
    int32_t mStatistics[ZELK_STAT_COUNT] = {};
    zelkRenderBucket mBuckets[ZELK_RENDER_CLASSES];
    std::vector<zelkMeshSection*> mFrameReceivers;
    int32_t mShadowMapCount = 0;
};

// Builds a scene, sets its light limit from the device's capability code and registers it.
int32_t ZelkCreateScene(zelkScene** out);
// Builds a scene with the load flags in its flags and loads the file into it: 0 with the scene
// registered, or -1 (the last error says why) with the scene freed and out set to null.
int32_t ZelkCreateSceneFromFile(zelkScene** out, const char* fileName, uint32_t loadFlags);
// Releases the scene and removes it from the registry with destruction; -1 for null or a
// scene the registry does not hold.
int32_t ZelkDestroyScene(zelkScene* scene);
// Destroys an instance with its children, leaving its parent's children first (an attached
// child is freed once); null is ignored.
void ZelkDestroyInstance(zelkInstance* instance);
// The device's hook after each render class of a view: the scene's particle systems of the class.
void ZelkDrawClassParticles(zelkScene* scene, zelkView* view, int32_t renderClass);
// Renders every registered scene once, in registry order (beginFrame as zelkScene::Render).
void ZelkRenderAllScenes(int32_t beginFrame);
// Every registered scene, in registry order.
void ZelkForEachScene(const std::function<void(zelkScene&)>& visit);
