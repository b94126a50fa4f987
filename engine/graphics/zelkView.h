// A view: a camera of a scene with its placement (a mode-1 transform, the view matrix), a
// perspective or fixed orthographic projection, a viewport on the back buffer or a render
// target, clip distances, frustum planes, a visibility-group mask and child views (owned).
#pragma once

#include "engine/graphics/zelkCullPlan.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

class zelkInstance;
class zelkScene;
struct zelkSurface;

// A list of top-level instances as a scene keeps them.
using zelkInstanceList = std::vector<std::unique_ptr<zelkInstance>>;

enum zelkViewFlag : uint32_t
{
    ZELK_VIEW_CLEAR = 0x2,
    ZELK_VIEW_ACTIVE = 0x8,
    ZELK_VIEW_PARTICLES = 0x20,
    ZELK_VIEW_SHADOWS = 0x40,
    ZELK_VIEW_MIRRORED = 0x10,
    ZELK_VIEW_USER = 0x20,
    ZELK_VIEW_CHILDREN_FIRST = 0x80,
    ZELK_VIEW_CHILDREN_AFTER = 0x100,
    ZELK_VIEW_FORCE_FOV = 0x200,    // SetFieldOfView: derive even when fovY is unchanged
    ZELK_VIEW_FRACTIONS = 0x4000,   // viewport values are fractions of the back buffer
    ZELK_VIEW_SECOND_LIST = 0x8000, // lives in the scene's second view list
    ZELK_VIEW_AT_FRONT = 0x10000,   // creation: head of the list
    ZELK_VIEW_KEEP_VIEW_PROJECTION = 0x20000,
    ZELK_VIEW_NO_STATIC = 0x80000, // draws no static instances
};

// Masks of Apply.
enum zelkViewApply : uint32_t
{
    ZELK_APPLY_CAMERA = 0x2,
    ZELK_APPLY_PROJECTION = 0x4,
    ZELK_APPLY_VIEWPORT = 0x8,
    ZELK_APPLY_TARGET = 0x10,
    ZELK_APPLY_ORTHOGRAPHIC = 0x20,
    ZELK_APPLY_CONSTANTS = 0x100,
};

constexpr int32_t ZELK_VIEW_NAME_SIZE = 32;

enum zelkViewPlane
{
    ZELK_PLANE_LEFT,
    ZELK_PLANE_RIGHT,
    ZELK_PLANE_TOP,
    ZELK_PLANE_BOTTOM,
    ZELK_PLANE_NEAR,
    ZELK_PLANE_FAR,
    ZELK_PLANE_COUNT,
};

using zelkViewCallback = void (*)(void* data);

class zelkView
{
public:
    zelkView();
    ~zelkView();
    zelkView(const zelkView&) = delete;
    zelkView& operator=(const zelkView&) = delete;

    // Start values; the name is cut to 31 characters.
    void Reset(const char* name, zelkScene* scene);
    // The first argument has no effect. Without ZELK_VIEW_FORCE_FOV an unchanged fovY does nothing.
    void SetFieldOfView(float unused, float fovY, uint32_t flags);
    void SetViewport(float x, float y, float width, float height, uint32_t flags);
    void SetClipPlanes(float nearClip, float farClip);
    // The surface and a viewport over all of it; null is refused (returns null).
    zelkSurface* SetRenderTarget(zelkSurface* surface);
    // The view draws to the back buffer again; its viewport stays.
    void DetachRenderTarget() { mRenderTarget = nullptr; }
    void SetClearColor(uint32_t colour) { mClearColour = colour; }
    uint32_t GetClearColor() const { return mClearColour; }
    void SetGroups(uint32_t bits, int32_t on);
    // Only values above 0.
    void SetLodScale(float scale);
    float GetLodScale() const { return mLodScale; }
    void SetActive(int32_t on) { SetFlag(ZELK_VIEW_ACTIVE, on); }
    void SetMirrored(int32_t on) { SetFlag(ZELK_VIEW_MIRRORED, on); }
    void SetUserFlag(int32_t on) { SetFlag(ZELK_VIEW_USER, on); }
    void SetPreRenderCallback(zelkViewCallback callback, void* data);
    void SetPostRenderCallback(zelkViewCallback callback, void* data);
    // The callbacks with their data (null none).
    zelkViewCallback GetPreRenderCallback(void** data) const
    {
        *data = mPreRenderData;
        return mPreRender;
    }
    zelkViewCallback GetPostRenderCallback(void** data) const
    {
        *data = mPostRenderData;
        return mPostRender;
    }
    // Each value plus its offset goes to the transform (orientation first).
    void SetPosition(float x, float y, float z);
    void SetOrientation(float a, float b, float c);
    void SetPositionAndOrientation(float x, float y, float z, float a, float b, float c);
    // Looks from eye along forward: the view matrix's columns are the three unit axes and the
    // view holds eye negated, as SetPosition's callers give it.
    void SetAxes(const Vector3& right, const Vector3& up, const Vector3& forward, const Vector3& eye);
    // The angles become the current ones less the old offsets plus the new ones.
    void SetOrientationOffset(float a, float b, float c);
    // The position as set: a view is placed at its camera's position negated (the view matrix
    // moves the world by it, then turns it).
    void GetPosition(float* x, float* y, float* z) const;
    // Where the camera is, the point distances from it are measured from.
    Vector3 GetEye() const;
    void GetOrientation(float* a, float* b, float* c) const;
    void GetPositionAndOrientation(float* x, float* y, float* z, float* a, float* b, float* c) const;
    void GetFieldOfView(float* fovX, float* fovY) const;
    void GetClipPlanes(float* nearClip, float* farClip) const;
    void GetViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height, uint32_t flags) const;
    void Apply(uint32_t mask);
    // The pixel the world point falls on, clamped to the viewport.
    void ProjectPoint(const Vector3& point, int32_t* outX, int32_t* outY) const;
    bool SphereInFrustum(const Vector3& centre, float radius, bool* partial) const;
    bool BoxInFrustum(const Vector3 corners[8], bool* partial) const;
    // Renders the view (children first with 0x80, after with 0x100) when it is active: culls
    // the moveable and, unless 0x80000, the static instances, runs the shadow casters under
    // 0x40, submits the scene's buckets and has the device draw them.
    void Render(const zelkInstanceList& moveable, const zelkInstanceList& statics);
    // Moves child (owned) here from its parent's children or the scene's first view list.
    void AddChildView(zelkView* child);

    const char* GetName() const { return mName; }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    uint32_t GetGroups() const { return mGroupMask; }
    float GetAspect() const { return mAspect; }
    zelkScene* GetScene() const { return mScene; }
    zelkView* GetParent() const { return mParent; }
    zelkSurface* GetRenderTarget() const { return mRenderTarget; }
    int32_t GetChildCount() const { return static_cast<int32_t>(mChildren.size()); }
    zelkView* GetChild(int32_t index) const;
    const zelkPlane& GetLocalPlane(int32_t index) const { return mLocalPlanes[index]; }
    const zelkPlane& GetWorldPlane(int32_t index) const { return mWorldPlanes[index]; }
    const zelkTransform& GetTransform() const { return mTransform; }
    const zelkMatrixRecord& GetProjection() const { return mProjection; }
    const zelkMatrixRecord& GetViewProjection() const { return mViewProjection; }
    const zelkMatrixRecord& GetCameraMatrix() const { return mCameraMatrix; }

private:
    friend class zelkScene;

    void SetFlag(uint32_t flag, int32_t on);
    void DeriveFieldOfView();
    std::unique_ptr<zelkView> ReleaseChild(zelkView* child);

    uint32_t mFlags = 0;
    char mName[ZELK_VIEW_NAME_SIZE] = {};
    float mNearClip = 1.0f;
    float mFarClip = 1000.0f;
    float mFovXDegrees = 0.0f;
    float mFovYDegrees = 0.0f;
    float mPositionOffset[3] = {};
    float mOrientationOffset[3] = {};
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mCentreX = 0;
    int32_t mCentreY = 0;
    int32_t mY = 0;
    int32_t mX = 0;
    float mFovX = 1.5708897f;
    float mFovY = 1.3090748f;
    float mAspect = 1.0f;
    float mFarHalfDiagonal = 0.0f;
    uint32_t mClearColour = 0;
    uint32_t mGroupMask = 0xFFFFFFFF;
    float mLodScale = 1.0f;
    zelkPlane mLocalPlanes[ZELK_PLANE_COUNT];
    zelkPlane mWorldPlanes[ZELK_PLANE_COUNT];
    zelkTransform mTransform;
    zelkTransform mAuxTransform;
    zelkMatrixRecord mCameraMatrix;
    zelkMatrixRecord mProjection;
    zelkMatrixRecord mViewProjection;
    zelkScene* mScene = nullptr;
    zelkSurface* mRenderTarget = nullptr;
    int32_t mReservedWord = 2;
    zelkViewCallback mPreRender = nullptr;
    void* mPreRenderData = nullptr;
    zelkViewCallback mPostRender = nullptr;
    void* mPostRenderData = nullptr;
    zelkView* mParent = nullptr;
    std::vector<std::unique_ptr<zelkView>> mChildren;
    // What the last render's culling read below each moveable and each static instance.
    zelkCullPlan mCullPlans[2];
};
