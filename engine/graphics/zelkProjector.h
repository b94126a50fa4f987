// A projector throws an image onto the scene along a direction: a texture, a frame sequence or
// a video (the cars' headlights), or a texture rendered every frame (the shadow casters' maps).
// It owns a view of the scene that looks along the direction from far behind the projector, so
// that a narrow perspective frustum stands for a parallel projection of the chosen size; the
// frustum's eight corners are its culling volume. The scene's two projector lists own texture
// projectors; the shadow casters own their render-target projectors.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

class zelkInstance;
class zelkScene;
class zelkShader;
class zelkTextureStage;
class zelkTimer;
class zelkView;
struct zelkTexture;

enum zelkProjectorFlag : uint32_t
{
    ZELK_PROJECTOR_INITIALISED = 0x1,
    ZELK_PROJECTOR_ENABLED = 0x2,
    ZELK_PROJECTOR_STALE = 0x4, // set at creation, by a hidden target and when its instance goes
    ZELK_PROJECTOR_FRUSTUM_DIRTY = 0x8,
    ZELK_PROJECTOR_CLEAR_PENDING = 0x10,
    ZELK_PROJECTOR_SECOND_LIST = 0x200,
    ZELK_PROJECTOR_MOVEABLE = 0x400,
    ZELK_PROJECTOR_TARGET_ATTACHED = 0x40000,
};

constexpr int32_t ZELK_PROJECTOR_NAME_SIZE = 32;
// Longest texture file name a projector takes (the stage's name field less its terminator).
constexpr int32_t ZELK_PROJECTOR_FILE_SIZE = 63;
// The projection shaders: plain, strip and bump strip.
constexpr int32_t ZELK_PROJECTOR_SHADERS = 3;

class zelkProjector
{
public:
    zelkProjector();
    // Releases what Release would.
    ~zelkProjector();
    zelkProjector(const zelkProjector&) = delete;
    zelkProjector& operator=(const zelkProjector&) = delete;

    // A texture projector: its stage loads the file (a ".BIK" name plays the video, several
    // frames animate 0 .. frames - 1 at one a second). 0, or -1 with the engine's last error.
    int32_t InitFromFile(zelkScene* scene, const Vector3& position, const Vector3& direction, float size,
                         float distance, const char* file, int32_t frames, uint32_t flags);
    // A projector whose texture is rendered ("PROJ%.3dTEX"): a 0 side is 64, then the detail
    // reduction less one halves both. 0 or -1.
    int32_t InitRenderTarget(zelkScene* scene, const Vector3& position, const Vector3& direction, float size,
                             float distance, int32_t width, int32_t height, uint32_t flags);

    // Upper-cased, cut to 31 characters.
    void SetName(const char* name);
    const char* GetName() const { return mName; }
    // Placement; each marks the frustum out of date. The view sits distance behind the
    // position along the direction.
    void SetPosition(float x, float y, float z);
    void SetDirection(const Vector3& direction, float roll);
    void SetSize(float size);
    // The instance the projector follows (its placement is then local to it), or none.
    void SetParent(zelkInstance* parent) { mParent = parent; }
    zelkInstance* GetParent() const { return mParent; }
    void Enable() { mFlags |= ZELK_PROJECTOR_ENABLED; }
    void Disable() { mFlags &= ~uint32_t{ZELK_PROJECTOR_ENABLED}; }

    // Whether the projection can be seen in view: enabled, its frustum's sphere (at least
    // cullRadius, times the view's detail scale) near enough, and a corner inside the view.
    bool IsVisible(zelkView* view);
    // Rebuilds the frustum when a placement changed it.
    void UpdateFrustum();

    // The rendered texture's surface at the target size, filled black, as the view's target.
    int32_t CreateRenderTarget();
    // The device's copy of the rendered texture goes and the view keeps no target.
    void ReleaseTarget();
    void ReleaseTargetAndHide();
    // The view leaves the scene; the texture, the stage and the timer go.
    void Release();

    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    int32_t GetId() const { return mId; }
    zelkView* GetView() const { return mView; }
    zelkTextureStage* GetStage() const { return mStage; }
    zelkTexture* GetTexture() const;
    const Vector3& GetPosition() const { return mPosition; }
    const Vector3& GetDirection() const { return mDirection; }
    const Vector3& GetUp() const { return mUp; }
    float GetDistance() const { return mDistance; }
    float GetSize() const { return mSize; }
    float GetFieldOfView() const { return mFieldOfView; }
    float GetRadius() const { return mRadius; }
    const Vector3& GetFrustumCentre() const { return mFrustumCentre; }
    const Vector3* GetFrustumCorners() const { return mFrustumCorners; }
    int32_t GetTargetWidth() const { return mTargetWidth; }
    int32_t GetTargetHeight() const { return mTargetHeight; }
    const zelkShader* GetShader(int32_t index) const { return mShaders[index]; }

    float mCullRadius = 200.0f;
    // A mesh must share one of these flag bits to receive the projection.
    uint32_t mReceiverMask = 0x400;
    float mOffset = 0.1033f;
    int32_t mSettings[3] = {2, 1, 15};

private:
    int32_t SetUp(zelkScene* scene, const Vector3& position, const Vector3& direction, float size, float distance,
                  uint32_t flags);
    // The view looks along the world direction from distance behind the world position.
    void PlaceView();
    void Orthogonalise(const Vector3& direction, const Vector3& up);
    void FreeStage();

    uint32_t mFlags = 0x22;
    char mName[ZELK_PROJECTOR_NAME_SIZE] = {};
    int32_t mId = -1;
    Vector3 mFrustumCentre;
    float mRadius = 0.0f;
    Vector3 mFrustumCorners[8];
    // The placement as given (local to the parent when there is one) and in the world.
    Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Vector3 mDirection{0.0f, -1.0f, 0.0f};
    Vector3 mUp{0.0f, 0.0f, -1.0f};
    Vector3 mWorldPosition{0.0f, 0.0f, 0.0f};
    Vector3 mWorldDirection{0.0f, -1.0f, 0.0f};
    Vector3 mWorldUp{0.0f, 0.0f, -1.0f};
    Vector3 mWorldRight{1.0f, 0.0f, 0.0f};
    float mDistance = 100000.0f;
    float mFieldOfView = 1.0f;
    float mSize = 1.0f;
    int32_t mTargetWidth = 128;
    int32_t mTargetHeight = 128;
    zelkTextureStage* mStage = nullptr;
    zelkView* mView = nullptr;
    zelkInstance* mParent = nullptr;
    const zelkShader* mShaders[ZELK_PROJECTOR_SHADERS] = {};
    zelkScene* mScene = nullptr;
    zelkTimer* mTimer = nullptr;
};
