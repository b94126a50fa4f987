// A shadow caster belongs to one mesh: it renders the mesh's silhouette, seen from its light,
// into the render target of a projector, which then projects it onto the receiving sections
// inside its view. Casters form trees: a child draws into its root's projector. Root casters
// live in the scene's static or moveable caster list; parents own their children.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class zelkInstance;
class zelkLight;
class zelkMesh;
class zelkProjector;
class zelkScene;
class zelkShader;
class zelkTextureStage;
struct zelkMeshSection;
class zelkView;

enum zelkCasterFlag : uint32_t
{
    ZELK_CASTER_INITIALISED = 0x1,
    ZELK_CASTER_ACTIVE = 0x2,
    ZELK_CASTER_CHILD = 0x4,
    ZELK_CASTER_MAP_VALID = 0x8,
    ZELK_CASTER_PLACED = 0x40,
    ZELK_CASTER_HAS_RECEIVERS = 0x80,
    ZELK_CASTER_STATIC = 0x100,
    ZELK_CASTER_TEXTURED = 0x400,
    ZELK_CASTER_DYNAMIC = 0x4000,
    ZELK_CASTER_FIXED_DIRECTION = 0x8000,
    ZELK_CASTER_TEXTURE = 0x20000,
    ZELK_CASTER_SUPPRESSED = 0x40000,
};

// Creation options (the scene file's projector flags).
enum zelkCasterOption : uint32_t
{
    ZELK_CASTER_OPTION_TEXTURED = 0x400,
    ZELK_CASTER_OPTION_DYNAMIC = 0x4000,
};

constexpr float ZELK_CASTER_RANGE = 5000.0f;
constexpr float ZELK_CASTER_OFFSET = 0.03f;
constexpr float ZELK_CASTER_CULL_RADIUS = 100.0f;

class zelkShadowCaster
{
public:
    zelkShadowCaster();
    // Release: children, projector, texture stage; the mesh forgets the caster.
    ~zelkShadowCaster();
    zelkShadowCaster(const zelkShadowCaster&) = delete;
    zelkShadowCaster& operator=(const zelkShadowCaster&) = delete;

    // Numbers the caster and makes the projector of a root (on an instance without parent).
    // Without a light the caster follows the scene's first directional light, whichever that
    // is when it is asked. Already initialised: only the children are. 0, or -1 with the
    // engine's last error.
    int32_t Init(zelkScene* scene, zelkLight* light, zelkMesh* mesh, int32_t width, int32_t height,
                 uint32_t options);
    // Its own stage with the texture file; a texture caster then. 0 or -1.
    int32_t SetTexture(const char* name);
    // Takes child (a root of the scene's lists, or a caster outside them) as a child; it is
    // numbered after this caster's id and its target released.
    void AttachChild(zelkShadowCaster* child);
    // Hands child back to the scene's lists as a root with a projector of its own.
    void DetachChild(zelkShadowCaster* child);
    // Takes child out of the children without destroying it; null when it is not one.
    std::unique_ptr<zelkShadowCaster> ReleaseChild(zelkShadowCaster* child);
    // The children (depth first), the projector and the texture stage go.
    void Release();
    // The target goes and the projector hides; the map must be drawn again.
    void Suspend();

    // Once per view before the sections are drawn (a root only): places the projector and,
    // when it is seen by view, gathers the receiving sections of the receiver lists' instances;
    // without receivers the target goes.
    void RunRootPass(zelkView& view, const std::vector<zelkInstance*>& statics,
                     const std::vector<zelkInstance*>& moveables);
    // After the sections are queued: draws the map when receivers need it and it is stale.
    void DrawShadowMap(zelkView& view);

    // Copies the scene's shadow direction: a zero one lets the light lead again.
    void SetFixedDirection(const Vector3& direction);
    // Sets or clears ZELK_CASTER_SUPPRESSED for a texture caster.
    void SetSuppressed(bool on);

    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    int32_t GetId() const { return mId; }
    zelkMesh* GetMesh() const { return mMesh; }
    // The given light, else the scene's first directional light now.
    zelkLight* GetLight() const;
    zelkProjector* GetProjector() const { return mProjector.get(); }
    zelkShadowCaster* GetParent() const { return mParent; }
    int32_t GetChildCount() const { return static_cast<int32_t>(mChildren.size()); }
    zelkShadowCaster* GetChild(int32_t index) const;
    const zelkShader* GetShader() const { return mShader; }
    zelkTextureStage* GetTextureStage() const { return mTextureStage; }
    const Vector3& GetDirection() const { return mDirection; }
    int32_t GetMapWidth() const { return mMapWidth; }
    int32_t GetMapHeight() const { return mMapHeight; }

private:
    friend class zelkScene;
    // Along the fixed direction or a directional light's; false (unplaced) for another light.
    bool PlaceProjector();
    void GatherReceivers(zelkInstance& instance, bool wholly);
    void Receive(zelkMesh& mesh);
    void Receive(zelkMeshSection& section);
    // The mesh and the children's meshes into the root's projector.
    void DrawInto(zelkProjector& projector);
    int32_t MakeProjector(const Vector3& direction, const Vector3& position, float size, uint32_t projectorFlags);

    uint32_t mFlags = ZELK_CASTER_ACTIVE;
    int32_t mId = -1;
    int32_t mMapWidth = 128;
    int32_t mMapHeight = 128;
    Vector3 mDirection{0.0f, 0.0f, 0.0f};
    zelkTextureStage* mTextureStage = nullptr;
    std::unique_ptr<zelkProjector> mProjector;
    zelkMesh* mMesh = nullptr;
    zelkLight* mLight = nullptr;
    const zelkShader* mShader = nullptr;
    zelkScene* mScene = nullptr;
    zelkShadowCaster* mParent = nullptr;
    std::vector<std::unique_ptr<zelkShadowCaster>> mChildren;
};
