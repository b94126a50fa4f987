/*
 * Holds a view's camera state and turns it into matrices, frustum planes and device settings.
 * Changes to the viewport, the clip distances or the field of view all end in DeriveFieldOfView,
 * which rebuilds the six planes in camera space; placement goes straight into the view's
 * transform. Apply then carries the chosen parts over to the world-space planes, the projection,
 * the combined matrix and the device. The sphere and box tests read the world-space planes, so
 * they see a moved or reshaped view only after an Apply with the camera bit. Child views are owned
 * by their parent and change hands through AddChildView.
 */
#include "engine/graphics/zelkView.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kViewDegreesPerRadian = 57.29578f;

// The device's back-buffer size; 0 x 0 without a device.
void ViewBackBuffer(int32_t& width, int32_t& height)
{
    const zelkGraphicsDevice* device = gZELK->mGDev;
    width = device != nullptr ? device->mBackBufferWidth : 0;
    height = device != nullptr ? device->mBackBufferHeight : 0;
}

// The largest viewport position or extent in pixels: far beyond any surface, and small enough
// that a position plus an extent stays within an int.
constexpr int32_t kViewMaxPixels = 1 << 16;

// value clamped to [low, high] before it becomes a pixel; NaN gives low.
int32_t ViewClampedPixel(float value, int32_t low, int32_t high)
{
    // The negated comparison is what catches NaN, since every comparison with NaN is false. Both
    // limits are tested before the cast because converting a float outside the int range is
    // undefined. Values in range lose their fraction: 599.9 becomes 599.
    if (!(value >= static_cast<float>(low)))
        return low;
    if (value > static_cast<float>(high))
        return high;
    return static_cast<int32_t>(value);
}

} // namespace

zelkView::zelkView()
{
    mCameraMatrix.flags = mProjection.flags = mViewProjection.flags = 1;
}

zelkView::~zelkView() = default;

// Puts back the start values without deriving anything: the planes are zeroed and the angles in
// degrees are 0 until SetViewport, SetClipPlanes or a forced SetFieldOfView runs. Parent, children
// and the transform's placement are not touched here.
void zelkView::Reset(const char* name, zelkScene* scene)
{
    ZelkCopyName(mName, name != nullptr ? name : "", ZELK_VIEW_NAME_SIZE - 1);
    mScene = scene;
    mNearClip = 1.0f;
    mAspect = 1.0f;
    mLodScale = 1.0f;
    mFarClip = 1000.0f;
    mFovX = 1.5708897f;
    mFovY = 1.3090748f;
    for (int32_t i = 0; i < 3; ++i)
        mPositionOffset[i] = mOrientationOffset[i] = 0.0f;
    mX = mY = mWidth = mHeight = mCentreX = mCentreY = 0;
    mFovXDegrees = mFovYDegrees = mFarHalfDiagonal = 0.0f;
    mClearColour = 0;
    mRenderTarget = nullptr;
    mPreRender = mPostRender = nullptr;
    mPreRenderData = mPostRenderData = nullptr;
    mGroupMask = 0xFFFFFFFF;
    mReservedWord = 2;
    for (int32_t i = 0; i < ZELK_PLANE_COUNT; ++i)
        mLocalPlanes[i] = mWorldPlanes[i] = zelkPlane{};
    mTransform.mMode = ZELK_TRANSFORM_VIEW;
    // Adds the bits 0x2, 0x20, 0x40 and 0x80 to whatever is set already; other flags survive a
    // reset.
    mFlags |= 0xE2;
}

void zelkView::SetFlag(uint32_t flag, int32_t on)
{
    mFlags = on != 0 ? mFlags | flag : mFlags & ~flag;
}

void zelkView::SetFieldOfView(float, float fovY, uint32_t flags)
{
    // The horizontal angle and the planes also depend on the aspect and the clip distances, so
    // callers that change those pass the force flag to get past this test with the same fovY.
    if ((flags & ZELK_VIEW_FORCE_FOV) == 0 && fovY == mFovY)
        return;
    mFovY = fovY;
    DeriveFieldOfView();
}

// Rebuilds what follows from mFovY, mAspect and the clip distances. The aspect scales the tangent
// of the half angle, not the angle itself: a vertical 90 degrees with aspect 2 gives 2 * atan(1 *
// 2), about 126.9 degrees across.
void zelkView::DeriveFieldOfView()
{
    mFovYDegrees = mFovY * kViewDegreesPerRadian;
    // The aspect stands for width / height; it stays 1 while the viewport has no height, so
    // no NaN reaches the planes.
    mFovX = 2.0f * std::atan(std::tan(mFovY * 0.5f) * mAspect);
    mFovXDegrees = mFovX * kViewDegreesPerRadian;
    const float cx = std::cos(mFovX * 0.5f), sx = std::sin(mFovX * 0.5f);
    const float cy = std::cos(mFovY * 0.5f), sy = std::sin(mFovY * 0.5f);
    // The camera looks along +z and the normals point out of the frustum, so a point inside gives
    // negative values. The four side planes pass through the eye and have distance 0. With a near
    // distance of 1, a point at depth 3 gives -3 + 1 = -2 on the near plane.
    mLocalPlanes[ZELK_PLANE_LEFT] = {-cx, 0.0f, -sx, 0.0f};
    mLocalPlanes[ZELK_PLANE_RIGHT] = {cx, 0.0f, -sx, 0.0f};
    mLocalPlanes[ZELK_PLANE_TOP] = {0.0f, cy, -sy, 0.0f};
    mLocalPlanes[ZELK_PLANE_BOTTOM] = {0.0f, -cy, -sy, 0.0f};
    mLocalPlanes[ZELK_PLANE_NEAR] = {0.0f, 0.0f, -1.0f, mNearClip};
    mLocalPlanes[ZELK_PLANE_FAR] = {0.0f, 0.0f, 1.0f, -mFarClip};
    // Half the height and half the width of the far rectangle; their diagonal is the distance from
    // its centre to a corner. With 90 degrees both ways and a far distance of 1000, both are 1000
    // and the diagonal is about 1414.2.
    const float y = std::tan(mFovY * 0.5f) * mFarClip;
    const float x = std::tan(mFovX * 0.5f) * mFarClip;
    mFarHalfDiagonal = std::sqrt(y * y + x * x);
}

// A negative width or height means the whole back buffer, and a negative x or y means 0. With
// ZELK_VIEW_FRACTIONS the values scale by the back buffer, so a width of 0.5 on 1920 pixels gives
// 960. Without a device the back buffer counts as 0 x 0.
void zelkView::SetViewport(float x, float y, float width, float height, uint32_t flags)
{
    int32_t backWidth = 0, backHeight = 0;
    ViewBackBuffer(backWidth, backHeight);
    const bool fractions = (flags & ZELK_VIEW_FRACTIONS) != 0;
    const float sx = fractions ? static_cast<float>(backWidth) : 1.0f;
    const float sy = fractions ? static_cast<float>(backHeight) : 1.0f;
    // A file's viewport may be huge or NaN: each part is held to the pixels a surface may have.
    mWidth = width < 0.0f ? backWidth : ViewClampedPixel(sx * width, 0, kViewMaxPixels);
    mHeight = height < 0.0f ? backHeight : ViewClampedPixel(sy * height, 0, kViewMaxPixels);
    mX = x < 0.0f ? 0 : ViewClampedPixel(sx * x, 0, kViewMaxPixels);
    mY = y < 0.0f ? 0 : ViewClampedPixel(sy * y, 0, kViewMaxPixels);
    // The shift rounds an odd size down: x 0 and width 101 give centre 50, not 50.5. Apply
    // compares against the exact half when it picks the projection.
    mCentreX = mX + (mWidth >> 1);
    mCentreY = mY + (mHeight >> 1);
    mAspect = mHeight > 0 ? static_cast<float>(mWidth) / static_cast<float>(mHeight) : 1.0f;
    // The new aspect changes the horizontal angle while fovY stays the same, hence the force flag.
    SetFieldOfView(0.0f, mFovY, ZELK_VIEW_FORCE_FOV);
}

void zelkView::SetClipPlanes(float nearClip, float farClip)
{
    mNearClip = nearClip;
    mFarClip = farClip;
    SetFieldOfView(0.0f, mFovY, mFlags | ZELK_VIEW_FORCE_FOV);
}

zelkSurface* zelkView::SetRenderTarget(zelkSurface* surface)
{
    if (surface == nullptr)
        return nullptr;
    mRenderTarget = surface;
    // The surface's size is already in pixels, so no fraction flag is passed. The view keeps a
    // plain pointer and does not own the surface.
    SetViewport(0.0f, 0.0f, static_cast<float>(surface->mWidth), static_cast<float>(surface->mHeight), 0);
    return surface;
}

void zelkView::SetGroups(uint32_t bits, int32_t on)
{
    mGroupMask = on != 0 ? mGroupMask | bits : mGroupMask & ~bits;
}

void zelkView::SetLodScale(float scale)
{
    if (scale > 0.0f)
        mLodScale = scale;
}

void zelkView::SetPreRenderCallback(zelkViewCallback callback, void* data)
{
    mPreRender = callback;
    mPreRenderData = data;
}

void zelkView::SetPostRenderCallback(zelkViewCallback callback, void* data)
{
    mPostRender = callback;
    mPostRenderData = data;
}

void zelkView::SetPosition(float x, float y, float z)
{
    mTransform.SetPosition(x + mPositionOffset[0], y + mPositionOffset[1], z + mPositionOffset[2]);
}

void zelkView::SetOrientation(float a, float b, float c)
{
    mTransform.SetOrientation(a + mOrientationOffset[0], b + mOrientationOffset[1],
                              c + mOrientationOffset[2]);
}

void zelkView::SetPositionAndOrientation(float x, float y, float z, float a, float b, float c)
{
    SetOrientation(a, b, c);
    SetPosition(x, y, z);
}

// Writes the view matrix directly, for points multiplied as row vectors: each output coordinate is
// the point's distance from the eye along one axis. With the eye at (0, 0, 5) and forward (0, 0,
// 1), m[3][2] is -5, so a point at z 8 gets depth 3. The position and orientation offsets are not
// added, and mAngles keeps its earlier values.
void zelkView::SetAxes(const Vector3& right, const Vector3& up, const Vector3& forward, const Vector3& eye)
{
    auto& m = mTransform.mMatrix.m;
    const Vector3* axes[3] = {&right, &up, &forward};
    for (int32_t c = 0; c < 3; ++c)
    {
        m[0][c] = axes[c]->x;
        m[1][c] = axes[c]->y;
        m[2][c] = axes[c]->z;
        m[3][c] = -zelkMath::Dot(eye, *axes[c]);
    }
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][3] = 1.0f;
    // Stored negated to match the other placement calls, so that GetEye gets the eye back by
    // negating once more.
    mTransform.mPosition[0] = -eye.x;
    mTransform.mPosition[1] = -eye.y;
    mTransform.mPosition[2] = -eye.z;
}

void zelkView::SetOrientationOffset(float a, float b, float c)
{
    const float* angles = mTransform.mAngles;
    // The stored angles already contain the old offset, so it is taken out before the new one goes
    // in: a stored 0.3 with old offset 0.1 and new offset 0.15 becomes 0.35. The members must be
    // overwritten only afterwards.
    mTransform.SetOrientation(angles[0] - mOrientationOffset[0] + a, angles[1] - mOrientationOffset[1] + b,
                              angles[2] - mOrientationOffset[2] + c);
    mOrientationOffset[0] = a;
    mOrientationOffset[1] = b;
    mOrientationOffset[2] = c;
}

void zelkView::GetPosition(float* x, float* y, float* z) const
{
    mTransform.GetPosition(x, y, z);
}

Vector3 zelkView::GetEye() const
{
    Vector3 position;
    mTransform.GetPosition(&position.x, &position.y, &position.z);
    return position * -1.0f;
}

void zelkView::GetOrientation(float* a, float* b, float* c) const
{
    mTransform.GetAngles(a, b, c);
}

void zelkView::GetPositionAndOrientation(float* x, float* y, float* z, float* a, float* b, float* c) const
{
    mTransform.GetPosition(x, y, z);
    mTransform.GetAngles(a, b, c);
}

// Either pointer may be null when the caller wants just one of the angles, which are in radians.
void zelkView::GetFieldOfView(float* fovX, float* fovY) const
{
    if (fovX != nullptr)
        *fovX = mFovX;
    if (fovY != nullptr)
        *fovY = mFovY;
}

void zelkView::GetClipPlanes(float* nearClip, float* farClip) const
{
    if (nearClip != nullptr)
        *nearClip = mNearClip;
    if (farClip != nullptr)
        *farClip = mFarClip;
}

void zelkView::GetViewport(int32_t* x, int32_t* y, int32_t* width, int32_t* height, uint32_t) const
{
    if (x != nullptr)
        *x = mX;
    if (y != nullptr)
        *y = mY;
    if (width != nullptr)
        *width = mWidth;
    if (height != nullptr)
        *height = mHeight;
}

// Carries out the parts named in mask. The matrices come first because the combined matrix and the
// view constants are set from them further down; without a device they are still computed and only
// the device calls drop out.
void zelkView::Apply(uint32_t mask)
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    if ((mask & ZELK_APPLY_CAMERA) != 0)
    {
        zelkTransform inverse;
        inverse.SetInverseOf(mTransform);
        mCameraMatrix.matrix = inverse.mMatrix;
        // The local planes are in camera space, so the transpose of the view matrix takes them to
        // world space, where the culling tests need them.
        zelkMatrix transposed;
        zelkMath::TransposeRecord(zelkMatrixRecord{0, mTransform.mMatrix}, transposed);
        for (int32_t i = 0; i < ZELK_PLANE_COUNT; ++i)
            zelkMath::TransformPlane(mWorldPlanes[i], mLocalPlanes[i], transposed);
    }
    if ((mask & ZELK_APPLY_PROJECTION) != 0)
    {
        // The orthographic bit counts only together with the projection bit. Otherwise an exactly
        // centred viewport gets the symmetric projection, and any other the off-centre one; an odd
        // width such as 101 at x 0 has centre 50 against 50.5 and so takes the off-centre branch.
        if ((mask & ZELK_APPLY_ORTHOGRAPHIC) != 0)
            zelkMath::ShadowProjection(mProjection.matrix);
        else if (static_cast<float>(mCentreX) == static_cast<float>(mX) + static_cast<float>(mWidth) * 0.5f &&
                 static_cast<float>(mCentreY) == static_cast<float>(mY) + static_cast<float>(mHeight) * 0.5f)
            zelkMath::PerspectiveFov(mProjection.matrix, mFovY, mAspect, mNearClip, mFarClip);
        else
            zelkMath::PerspectiveOffCentre(mProjection.matrix, static_cast<float>(mX),
                                           static_cast<float>(mX + mWidth), static_cast<float>(mY),
                                           static_cast<float>(mY + mHeight), mNearClip, mFarClip);
        // Negating the x scale flips the picture left to right. It has to come before the
        // multiplication below, or the combined matrix would miss the flip.
        if ((mFlags & ZELK_VIEW_MIRRORED) != 0)
            mProjection.matrix.m[0][0] = -mProjection.matrix.m[0][0];
    }
    if ((mask & ZELK_APPLY_TARGET) != 0 && device != nullptr)
        device->SetRenderTarget(mRenderTarget, this);
    if ((mask & ZELK_APPLY_VIEWPORT) != 0 && device != nullptr)
        device->SetViewport(this);
    // Either factor changing makes the product stale, so either bit renews it.
    // ZELK_VIEW_KEEP_VIEW_PROJECTION leaves the combined matrix as it was.
    if ((mask & (ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION)) != 0 &&
        (mFlags & ZELK_VIEW_KEEP_VIEW_PROJECTION) == 0)
        zelkMath::Multiply(mTransform.mMatrix, mProjection.matrix, mViewProjection.matrix);
    if (device != nullptr)
    {
        // Happens whatever the mask holds, so even Apply(0) makes this the device's current view.
        device->mCurrentView = this;
        if ((mask & ZELK_APPLY_CONSTANTS) != 0)
            device->SetViewConstants(0, this);
    }
}

void zelkView::ProjectPoint(const Vector3& point, int32_t* outX, int32_t* outY) const
{
    // Pixels per unit of x / z: an 800 pixel wide viewport with 90 degrees across gives 400. A
    // point at camera-space x 1 and depth 2 then lands 200 pixels right of the centre, at 600 when
    // the centre is 400. This reads the transform itself, so it needs no Apply beforehand.
    const float fx = static_cast<float>(mWidth) * 0.5f / std::tan(mFovX * 0.5f);
    const float fy = static_cast<float>(mHeight) * 0.5f / std::tan(mFovY * 0.5f);
    Vector3 q;
    zelkMath::TransformPoint(point, q, mTransform.mMatrix);
    const float px = q.x / q.z * fx + static_cast<float>(mCentreX);
    // Subtracted because camera y points up while pixel rows count downwards. A depth of 0 makes
    // the quotient infinite or NaN, which the clamping below turns into an edge of the viewport.
    const float py = static_cast<float>(mCentreY) - q.y / q.z * fy;
    if (outX != nullptr)
        *outX = ViewClampedPixel(px, mX, mX + mWidth);
    if (outY != nullptr)
        *outY = ViewClampedPixel(py, mY, mY + mHeight);
}

// Tests against the world planes of the last Apply with ZELK_APPLY_CAMERA, not against placement
// or viewport changes made since.
bool zelkView::SphereInFrustum(const Vector3& centre, float radius, bool* partial) const
{
    return zelkMath::SphereInPlanes(centre, radius, mWorldPlanes, partial);
}

bool zelkView::BoxInFrustum(const Vector3 corners[8], bool* partial) const
{
    return zelkMath::BoxInPlanes(corners, mWorldPlanes, partial);
}

// Null for an index out of range; the view returned stays owned by this one.
zelkView* zelkView::GetChild(int32_t index) const
{
    return index >= 0 && index < GetChildCount() ? mChildren[static_cast<size_t>(index)].get() : nullptr;
}

std::unique_ptr<zelkView> zelkView::ReleaseChild(zelkView* child)
{
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it)
    {
        if (it->get() != child)
            continue;
        // Ownership is taken out before the erase, which would otherwise destroy the child. The
        // erase also invalidates the iterator, so the loop must end here.
        std::unique_ptr<zelkView> owned = std::move(*it);
        mChildren.erase(it);
        owned->mParent = nullptr;
        return owned;
    }
    return nullptr;
}

// Moves ownership in one step from the present holder, either the child's parent or this view's
// scene. When neither hands the child over, nothing changes. A child that is already here is
// released and appended again, so it moves to the end of the list.
void zelkView::AddChildView(zelkView* child)
{
    if (child == nullptr || child == this)
        return;
    std::unique_ptr<zelkView> owned;
    if (child->mParent != nullptr)
        owned = child->mParent->ReleaseChild(child);
    else if (mScene != nullptr)
        owned = mScene->ReleaseView(child);
    if (owned == nullptr)
        return;
    owned->mParent = this;
    mChildren.push_back(std::move(owned));
}
