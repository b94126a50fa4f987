/*
 * Sets up, places and culls projectors, and manages the view and image stage behind them. Both
 * Init routes pass through SetUp, which finds the shaders and makes and aims the view; one then
 * loads a file into a stage, the other registers a texture whose surface waits for
 * CreateRenderTarget. The placement setters mark the frustum dirty, and UpdateFrustum recomputes
 * it when IsVisible next asks. With a parent the given placement stays local until IsVisible turns
 * it into world axes. Release destroys the view through the scene, so the scene must still exist
 * then.
 */
#include "engine/graphics/zelkProjector.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/graphics/zelkTextureStage.h"
#include "engine/graphics/zelkTimer.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// A quarter turn in radians, by which SetDirection swings the direction to obtain an up vector.
constexpr float kProjectorHalfPi = 1.5707964f;
constexpr int32_t kProjectorDefaultTargetSide = 64;
constexpr uint32_t kProjectorTargetSurfaceFlags = 0x40048;
constexpr uint32_t kProjectorTextureFlag = 0x80000;
constexpr int32_t kProjectorAnimSequence = 6;
constexpr uint32_t kProjectorViewFlags = ZELK_VIEW_SECOND_LIST;

// Numbers the rendered textures, one per projector made.
int32_t sProjectorTextureNumber = 0;

// The first index is the level SetUp takes from the device's shader caps, the second the slot in
// mShaders, so a further shader needs a name in both rows.
const char* const kProjectorShaderNames[2][ZELK_PROJECTOR_SHADERS] = {
    {"L0SHADOWPROJECT", "L0SHADOWPROJECTSTRIP", "L0SHADOWPROJECTBUMPSTRIP"},
    {"L1SHADOWPROJECT", "L2SHADOWPROJECTSTRIP", "L2SHADOWPROJECTBUMPSTRIP"},
};

// The zero-filled buffer is one longer than the longest accepted name, so the copy stays
// terminated. The search finds .BIK anywhere, not just at the end: "lamp.bik" counts, and so does
// "lamp.bik.tga".
bool ProjectorNameHasVideo(const char* file)
{
    char upper[ZELK_PROJECTOR_FILE_SIZE + 1] = {};
    for (int32_t i = 0; i < ZELK_PROJECTOR_FILE_SIZE && file[i] != '\0'; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[i])));
    return std::strstr(upper, ".BIK") != nullptr;
}

} // namespace

zelkProjector::zelkProjector() = default;

// Release nulls the pointers it has dealt with, so destroying a projector that was already
// released frees nothing twice.
zelkProjector::~zelkProjector()
{
    Release();
}

void zelkProjector::SetName(const char* name)
{
    // A null name leaves i at 0 and gives an empty string; the loop's bound keeps the last byte
    // for the terminator.
    int32_t i = 0;
    for (; name != nullptr && name[i] != '\0' && i < ZELK_PROJECTOR_NAME_SIZE - 1; ++i)
        mName[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    mName[i] = '\0';
}

// Leaves ZELK_PROJECTOR_INITIALISED to the caller, which sets it once the image exists. After a
// failure an Init can therefore be tried again, and a view made by the earlier attempt is reused.
int32_t zelkProjector::SetUp(zelkScene* scene, const Vector3& position, const Vector3& direction, float size,
                             float distance, uint32_t flags)
{
    if (scene == nullptr)
    {
        ZelkSetLastError(this, -1, "Invalid scene parameter.");
        return -1;
    }
    mScene = scene;
    // Flags are added to those already set: a caller can switch bits on here, but not off.
    mFlags |= flags;
    int32_t code = 0;
    if (gZELK->mGDev != nullptr)
    {
        gZELK->mGDev->GetShaderCaps(nullptr, nullptr, &code);
        // The three listed codes pick the second row of shader names, any other code the first.
        // Without a device the shader slots keep what they held.
        const int32_t level = code == 514 || code == 1028 || code == 1032 ? 1 : 0;
        for (int32_t i = 0; i < ZELK_PROJECTOR_SHADERS; ++i)
            mShaders[i] = gZELK->mGDev->FindShader(kProjectorShaderNames[level][i], 0);
    }
    // The id is the present length of the list the flags choose: with 3 projectors there, the id
    // is 3 and the view is named PROJ003VIEW.
    mId = scene->GetProjectorCount((flags & ZELK_PROJECTOR_SECOND_LIST) != 0 ? 1 : 0);
    if (mView == nullptr)
    {
        char viewName[ZELK_VIEW_NAME_SIZE];
        std::snprintf(viewName, sizeof(viewName), "PROJ%.3dVIEW", mId);
        if (scene->CreateView(&mView, viewName, kProjectorViewFlags) != 0 || mView == nullptr)
        {
            ZelkSetLastError(this, -1, "Error creating view for projector %d", mId);
            return -1;
        }
        mView->SetClearColor(0);
        mView->SetViewport(0.0f, 0.0f, static_cast<float>(mTargetWidth), static_cast<float>(mTargetHeight), 0);
    }
    // The distance has to be stored before the setters run: SetSize derives the field of view and
    // clip planes from it, and PlaceView the eye point.
    mDistance = distance;
    SetSize(size);
    SetDirection(direction, 0.0f);
    SetPosition(position.x, position.y, position.z);
    mFlags |= ZELK_PROJECTOR_FRUSTUM_DIRTY;
    mView->Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION);
    ZelkDestroyTimer(mTimer);
    mTimer = ZelkCreateTimer(ZELK_TIMER_COUNTER);
    if (mTimer != nullptr)
        mTimer->Start();
    return 0;
}

// On an initialised projector this returns 0 and changes nothing, so loading another file needs
// Release first.
int32_t zelkProjector::InitFromFile(zelkScene* scene, const Vector3& position, const Vector3& direction, float size,
                                    float distance, const char* file, int32_t frames, uint32_t flags)
{
    if ((mFlags & ZELK_PROJECTOR_INITIALISED) != 0)
        return 0;
    const char* name = file != nullptr ? file : "";
    // The stage's name field holds 63 characters: a longer name is refused, not cut, so no
    // other file is loaded in its place.
    if (std::strlen(name) > static_cast<size_t>(ZELK_PROJECTOR_FILE_SIZE))
    {
        ZelkSetLastError(this, -1, "Error creating projector %s", mName);
        return -1;
    }
    if (SetUp(scene, position, direction, size, distance, flags) != 0)
        return -1;
    FreeStage();
    mStage = new zelkTextureStage();
    mStage->SetName(name);
    mStage->mFrameCount = frames > 1 ? frames : 1;
    // A video name wins over the frame count, so it gets no sequence even with several frames.
    // Otherwise 4 frames give the sequence 0, 1, 2, 3, and 1 or fewer a still image.
    if (ProjectorNameHasVideo(name))
        mStage->mAnimType = ZELK_ANIM_VIDEO;
    else if (frames > 1)
    {
        mStage->mAnimType = kProjectorAnimSequence;
        mStage->mFramePeriod = 1.0f;
        mStage->mSequence.resize(static_cast<size_t>(frames));
        for (int32_t i = 0; i < frames; ++i)
            mStage->mSequence[static_cast<size_t>(i)] = i;
    }
    // A failed load drops the stage, but the view and timer from SetUp stay for the next attempt
    // or for Release.
    if (mStage->LoadTexture(mName, "", 1.0f, true) != 0)
    {
        FreeStage();
        return -1;
    }
    mFlags |= ZELK_PROJECTOR_INITIALISED | ZELK_PROJECTOR_STALE;
    return 0;
}

// Registers a named texture without giving it a surface; CreateRenderTarget makes that later, at
// the sides left in mTargetWidth and mTargetHeight.
int32_t zelkProjector::InitRenderTarget(zelkScene* scene, const Vector3& position, const Vector3& direction,
                                        float size, float distance, int32_t width, int32_t height, uint32_t flags)
{
    if ((mFlags & ZELK_PROJECTOR_INITIALISED) != 0)
        return 0;
    mTargetWidth = width != 0 ? width : kProjectorDefaultTargetSide;
    mTargetHeight = height != 0 ? height : kProjectorDefaultTargetSide;
    if (SetUp(scene, position, direction, size, distance, flags) != 0)
        return -1;
    // The floor of 0 keeps a setting of 0 from turning negative: settings 0 and 1 both pass 0
    // steps, and 3 passes 2.
    ZelkReduceTextureSize(mTargetWidth, mTargetHeight, std::max(0, gZELK->mTextureDetailReduction - 1));
    FreeStage();
    mStage = new zelkTextureStage();
    zelkTexture* texture = ZelkAllocateTextureFrames(1);
    char textureName[ZELK_TEXTURE_NAME_SIZE];
    // The running number is shared by both projector lists, whereas mId counts per list and could
    // give two textures the same name.
    std::snprintf(textureName, sizeof(textureName), "PROJ%.3dTEX", sProjectorTextureNumber++);
    ZelkTextureName(textureName, texture->mName);
    texture->mFlags = kProjectorTextureFlag;
    ZelkRegisterTexture(texture);
    mStage->SetName(texture->mName);
    mStage->mTex = texture;
    mFlags |= ZELK_PROJECTOR_INITIALISED | ZELK_PROJECTOR_STALE;
    return 0;
}

zelkTexture* zelkProjector::GetTexture() const
{
    return mStage != nullptr ? mStage->mTex : nullptr;
}

// Builds the world axes by cross products, whose operand order fixes the handedness. Direction (0,
// -1, 0) with up (0, 0, -1) gives right (1, 0, 0), then forward (0, -1, 0) and up (0, 0, -1), the
// same axes the members start with.
void zelkProjector::Orthogonalise(const Vector3& direction, const Vector3& up)
{
    Vector3 right;
    zelkMath::Cross(direction, up, right);
    // A direction along the turning axis leaves no up of its own: the default up stands in.
    if (zelkMath::Dot(right, right) == 0.0f)
        zelkMath::Cross(direction, Vector3{0.0f, 0.0f, -1.0f}, right);
    if (zelkMath::Dot(right, right) == 0.0f)
        zelkMath::Cross(direction, Vector3{0.0f, 1.0f, 0.0f}, right);
    zelkMath::Normalize(right);
    Vector3 forward;
    zelkMath::Cross(up, right, forward);
    if (zelkMath::Dot(forward, forward) == 0.0f)
        forward = direction;
    zelkMath::Normalize(forward);
    Vector3 trueUp;
    zelkMath::Cross(right, forward, trueUp);
    mWorldRight = right;
    mWorldDirection = forward;
    mWorldUp = trueUp;
}

// Without a parent the world axes are built at once and the rebuilt forward axis replaces
// mDirection, so GetDirection returns that axis rather than the vector passed in. With a parent,
// direction and up are kept as local values and the world axes wait for IsVisible.
void zelkProjector::SetDirection(const Vector3& direction, float roll)
{
    mDirection = direction;
    zelkMath::Normalize(mDirection);
    zelkTransform turn;
    turn.SetOrientation(kProjectorHalfPi, 0.0f, roll);
    zelkMath::RotateVector(mDirection, mUp, turn.mMatrix);
    if (mParent == nullptr)
    {
        Orthogonalise(mDirection, mUp);
        mDirection = mWorldDirection;
    }
    PlaceView();
}

void zelkProjector::SetPosition(float x, float y, float z)
{
    mPosition = Vector3{x, y, z};
    // With a parent the world position is left alone here, since IsVisible computes it from the
    // parent's matrix.
    if (mParent == nullptr)
        mWorldPosition = mPosition;
    PlaceView();
}

void zelkProjector::PlaceView()
{
    mFlags |= ZELK_PROJECTOR_FRUSTUM_DIRTY;
    if (mView == nullptr)
        return;
    // Position (0, 50, 0), direction (0, -1, 0) and distance 100000 put the eye at (0, 100050, 0).
    const Vector3 eye = mWorldPosition - mWorldDirection * mDistance;
    mView->SetAxes(mWorldRight, mWorldUp, mWorldDirection, eye);
}

void zelkProjector::SetSize(float size)
{
    mSize = size;
    // The half angle has the tangent size / mDistance, so at the projector's own position the
    // frustum reaches size to either side. Size 10 at distance 100000 gives clip planes at 99990
    // and 100020: 10 before the position and 20 past it.
    mFieldOfView = 2.0f * std::fabs(std::atan2(size, mDistance));
    mFlags |= ZELK_PROJECTOR_FRUSTUM_DIRTY;
    if (mView == nullptr)
        return;
    mView->SetClipPlanes(mDistance - size, mDistance + 2.0f * size);
    mView->SetFieldOfView(mFieldOfView, mFieldOfView, ZELK_VIEW_FORCE_FOV);
}

void zelkProjector::UpdateFrustum()
{
    if ((mFlags & ZELK_PROJECTOR_FRUSTUM_DIRTY) == 0 || mView == nullptr)
        return;
    mFlags &= ~uint32_t{ZELK_PROJECTOR_FRUSTUM_DIRTY};
    // The view is applied before its transform is read, so that the inverse below belongs to the
    // current axes and lens.
    mView->Apply(ZELK_APPLY_CAMERA | ZELK_APPLY_PROJECTION);
    float fa = 0.0f, fb = 0.0f, n = 0.0f, f = 0.0f;
    mView->GetFieldOfView(&fa, &fb);
    mView->GetClipPlanes(&n, &f);
    zelkTransform inverse;
    inverse.SetInverseOf(mView->GetTransform());
    const float ta = std::tan(fa * 0.5f), tb = std::tan(fb * 0.5f);
    zelkMath::TransformPoint(Vector3{0.0f, 0.0f, (n + f) * 0.5f}, mFrustumCentre, inverse.mMatrix);
    int32_t corner = 0;
    // Corners 0 to 3 land on the near plane and 4 to 7 on the far one; the radius below relies on
    // this order.
    for (const float depth : {n, f})
    {
        for (const float sy : {1.0f, -1.0f})
        {
            for (const float sx : {1.0f, -1.0f})
                zelkMath::TransformPoint(Vector3{sx * ta * depth, sy * tb * depth, depth},
                                         mFrustumCorners[corner++], inverse.mMatrix);
        }
    }
    // The centre lies on the view axis, so the four corners of one plane are equally far from it
    // and one per plane is enough. Size 10 at distance 100000 gives a radius of about 20.6.
    mRadius = std::max(std::sqrt(zelkMath::DistanceSquared(mFrustumCentre, mFrustumCorners[0])),
                       std::sqrt(zelkMath::DistanceSquared(mFrustumCentre, mFrustumCorners[4])));
}

// More than a query: for a projector with a parent, this is where the world placement is brought
// up to date and the view moved, so both are as fresh as the last call.
bool zelkProjector::IsVisible(zelkView* view)
{
    if ((mFlags & ZELK_PROJECTOR_ENABLED) == 0 || view == nullptr)
        return false;
    if (mParent != nullptr)
    {
        const zelkMatrix& world = mParent->GetWorld().matrix;
        Vector3 direction, up;
        zelkMath::RotateVector(mDirection, direction, world);
        zelkMath::RotateVector(mUp, up, world);
        zelkMath::TransformPoint(mPosition, mWorldPosition, world);
        Orthogonalise(direction, up);
        PlaceView();
    }
    UpdateFrustum();
    // The sphere test spares distant projectors the box test. A radius of 20.6 under an
    // mCullRadius of 200 and a detail scale of 1 is cut off beyond 200 from the eye.
    const float r = std::max(mRadius, mCullRadius) * view->GetLodScale();
    if (zelkMath::DistanceSquared(mFrustumCentre, view->GetEye()) > r * r)
        return false;
    return view->BoxInFrustum(mFrustumCorners, nullptr);
}

// Returns 0 at once while a target is attached, so repeated calls cost little. It needs the
// texture from InitRenderTarget and a view, and gives -1 without them.
int32_t zelkProjector::CreateRenderTarget()
{
    if ((mFlags & ZELK_PROJECTOR_TARGET_ATTACHED) != 0)
        return 0;
    zelkTexture* texture = GetTexture();
    zelkGraphicsDevice* device = gZELK->mGDev;
    if (texture == nullptr || mView == nullptr)
        return -1;
    const int32_t format = device != nullptr ? device->GetBestFormat(2) : ZELK_FORMAT_NONE;
    if (texture->Create(mTargetWidth, mTargetHeight, format, 1, kProjectorTargetSurfaceFlags) != 0)
    {
        DIALOG_BREAK("Failed to create projector rendertarget");
        return -1;
    }
    texture->FillRect(0, 0, mTargetWidth, mTargetHeight, 0);
    mView->SetRenderTarget(texture);
    mFlags |= ZELK_PROJECTOR_TARGET_ATTACHED;
    return 0;
}

// The texture object and its stage survive; clearing the flag is what lets CreateRenderTarget
// build the surface again.
void zelkProjector::ReleaseTarget()
{
    if ((mFlags & ZELK_PROJECTOR_TARGET_ATTACHED) == 0)
        return;
    if (gZELK->mGDev != nullptr && GetTexture() != nullptr)
        gZELK->mGDev->ReleaseCachedTexture(GetTexture(), 1);
    if (mView != nullptr)
        mView->DetachRenderTarget();
    mFlags &= ~uint32_t{ZELK_PROJECTOR_TARGET_ATTACHED};
}

// The stale mark is set even when no target was attached.
void zelkProjector::ReleaseTargetAndHide()
{
    ReleaseTarget();
    mFlags |= ZELK_PROJECTOR_STALE;
}

void zelkProjector::FreeStage()
{
    if (mStage == nullptr)
        return;
    // The library drops the stage while it still exists, so that it is not left pointing at
    // deleted memory.
    gMaterialLibrary.RemoveAnimatedStage(mStage);
    mStage->ReleaseTexture(false);
    delete mStage;
    mStage = nullptr;
}

// The view goes first because it may still have the stage's texture as its render target. Clearing
// ZELK_PROJECTOR_INITIALISED lets either Init run again.
void zelkProjector::Release()
{
    if (mView != nullptr && mScene != nullptr)
        mScene->DestroyView(mView);
    mView = nullptr;
    FreeStage();
    ZelkDestroyTimer(mTimer);
    mTimer = nullptr;
    mFlags &= ~uint32_t{ZELK_PROJECTOR_INITIALISED | ZELK_PROJECTOR_TARGET_ATTACHED};
}
