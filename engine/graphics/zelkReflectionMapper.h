// A reflection mapper keeps an environment texture up to date for reflective materials: a
// spherical map drawn through one very wide view, or a cube map drawn through six 90-degree
// views, all at the mapper's position, which may follow an instance. Before each view of its
// scene renders, the mapper decides whether it is due and near enough, and redraws its map from
// its reflector instances.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class zelkInstance;
class zelkScene;
class zelkTimer;
class zelkView;
struct zelkTexture;

enum zelkMapperFlag : uint32_t
{
    ZELK_MAPPER_RENDERED = 0x2,
    ZELK_MAPPER_SPHERICAL = 0x4,
    ZELK_MAPPER_CUBIC = 0x8,
    ZELK_MAPPER_TRACKING = 0x10,
    ZELK_MAPPER_KEEP_UPDATING = 0x20,
    ZELK_MAPPER_TARGET_MADE = 0x40,
    ZELK_MAPPER_OUT_OF_RANGE = 0x80,
};

constexpr int32_t ZELK_MAPPER_NAME_SIZE = 32;
constexpr int32_t ZELK_MAPPER_CUBE_FACES = 6;

class zelkReflectionMapper
{
public:
    // Its rate timer runs on the performance counter from here.
    zelkReflectionMapper();
    // The target leaves the texture registry and goes; the views and the timer go.
    ~zelkReflectionMapper();
    zelkReflectionMapper(const zelkReflectionMapper&) = delete;
    zelkReflectionMapper& operator=(const zelkReflectionMapper&) = delete;

    // Type ZELK_MAPPER_SPHERICAL or ZELK_MAPPER_CUBIC makes the views (any other type none);
    // with createTargetNow the target too. The name is cut to 31 characters. 0 or -1.
    int32_t Init(const char* name, int32_t type, zelkScene* scene, bool createTargetNow, int32_t id);
    // The instance whose position the mapper takes; a moveable one keeps it updating.
    void SetTrackedInstance(zelkInstance* instance);
    // The instance of that name in the scene joins the reflectors; -1 with "Could not locate
    // reflector instance %s".
    int32_t AddReflector(const char* name, zelkScene* scene);
    // Forgets the instance (and its descendants) as tracked instance and as reflector.
    void ForgetInstance(const zelkInstance* instance);
    // "RMAP%.3dTEX" of textureSize square, black, registered; each view draws into it (a cube
    // face each). 0, or -1 with the engine's last error.
    int32_t CreateTarget();
    // Once per view of each scene render: when due, in range and with reflectors (its own, else
    // the scene's), draws them into the map through each of its views.
    void Update(zelkScene* scene, zelkView* view);
    void ReleaseViews();

    const char* GetName() const { return mName; }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    int32_t GetId() const { return mId; }
    zelkTexture* GetTexture() const { return mTarget; }
    int32_t GetViewCount() const { return static_cast<int32_t>(mViews.size()); }
    zelkView* GetView(int32_t index) const;
    zelkInstance* GetTrackedInstance() const { return mTrackedInstance; }
    const std::vector<zelkInstance*>& GetReflectors() const { return mReflectors; }
    zelkTimer* GetTimer() const { return mTimer; }

    int32_t mTextureSize = 128;
    float mUpdateRate = 1.0f;
    float mSwitchDistance = 100.0f;
    Vector3 mPosition{0.0f, 0.0f, 0.0f};

private:
    // The reflectors culled and queued through the face's view, then drawn into the target.
    void DrawFace(zelkScene& scene, zelkView& face, const std::vector<zelkInstance*>& reflectors, bool spherical);

    uint32_t mFlags = 0;
    char mName[ZELK_MAPPER_NAME_SIZE] = {};
    int32_t mId = 0;
    zelkTimer* mTimer = nullptr;
    std::vector<std::unique_ptr<zelkView>> mViews;
    zelkTexture* mTarget = nullptr;
    zelkInstance* mTrackedInstance = nullptr;
    std::vector<zelkInstance*> mReflectors;
};
