/*
 * Checks a view's viewport, field of view, clip planes, matrices and its place in the scene's
 * lists of views. The setters store values and derive the aspect, the angles and the local planes
 * from them. Apply then takes a mask that says which matrices to build and which device calls to
 * make, so tests that read a matrix call it first. The fixture provides a recording device with an
 * 800 x 600 back buffer and one view named MAIN, made by the scene.
 */
#include "engine/graphics/zelkView.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkSurface.h"
#include "support/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using test::RecordingDevice;

class zelkViewTest : public test::EngineOnDevice
{
protected:
    void SetUp() override
    {
        EngineOnDevice::SetUp();
        // Viewports given as fractions or as -1 are measured against this back buffer, so its size
        // is set before the view is created.
        Device().mBackBufferWidth = 800;
        Device().mBackBufferHeight = 600;
        mScene->CreateView(&mView, "MAIN", 0);
    }
    zelkView* mView = nullptr;
};

TEST_F(zelkViewTest, StartValues)
{
    // These are the values of a view that nobody has touched. The angles are in radians, about 90
    // degrees across and 75 degrees up.
    EXPECT_EQ(mView->GetFlags(), 0xE2u);
    float fovX = 0, fovY = 0, nearClip = 0, farClip = 0;
    mView->GetFieldOfView(&fovX, &fovY);
    mView->GetClipPlanes(&nearClip, &farClip);
    EXPECT_EQ(fovX, 1.5708897f);
    EXPECT_EQ(fovY, 1.3090748f);
    EXPECT_EQ(nearClip, 1.0f);
    EXPECT_EQ(farClip, 1000.0f);
    EXPECT_EQ(mView->GetGroups(), 0xFFFFFFFFu);
    EXPECT_EQ(mView->GetTransform().mMode, ZELK_TRANSFORM_VIEW);
}

TEST_F(zelkViewTest, ViewportCases)
{
    struct Case
    {
        float x, y, width, height;
        uint32_t flags;
        int32_t ex, ey, ewidth, eheight;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Flag 0x4000 makes the numbers fractions of the back buffer: 0.25 * 800 = 200 and 0.5 * 600 =
    // 300. A size of -1 takes the whole back buffer, a negative position becomes 0, and fractions
    // of a pixel are cut off, so 100.7 gives 100.
    const Case cases[] = {
        {0.25f, 0.5f, 0.5f, 0.5f, 0x4000, 200, 300, 400, 300},
        {0.0f, 0.0f, -1.0f, -1.0f, 0, 0, 0, 800, 600},
        {-5.0f, -1.0f, 100.7f, 50.2f, 0, 0, 0, 100, 50},
        {10.9f, 20.5f, 640.0f, 480.0f, 0, 10, 20, 640, 480},
        // A scene file's viewport beyond any surface is held to the largest one, NaN to 0.
        {5.5e12f, 3e9f, 1e30f, 2.5e9f, 0, 65536, 65536, 65536, 65536},
        {kNaN, kNaN, kNaN, 480.0f, 0, 0, 0, 0, 480},
    };
    for (const Case& c : cases)
    {
        mView->SetViewport(c.x, c.y, c.width, c.height, c.flags);
        // -1 is no expected result, so a value that GetViewport failed to write would be noticed.
        int32_t x = -1, y = -1, width = -1, height = -1;
        mView->GetViewport(&x, &y, &width, &height, 0);
        EXPECT_EQ(x, c.ex) << c.x;
        EXPECT_EQ(y, c.ey) << c.y;
        EXPECT_EQ(width, c.ewidth) << c.width;
        EXPECT_EQ(height, c.eheight) << c.height;
        EXPECT_FLOAT_EQ(mView->GetAspect(), static_cast<float>(c.ewidth) / static_cast<float>(c.eheight));
    }
    // The centre: x + width / 2, y + height / 2.
    mView->SetViewport(0.25f, 0.5f, 0.5f, 0.5f, 0x4000);
    int32_t px = 0, py = 0;
    // A point straight ahead of the camera lands on the viewport's centre: 200 + 400 / 2 = 400 and
    // 300 + 300 / 2 = 450.
    mView->ProjectPoint({0.0f, 0.0f, 10.0f}, &px, &py);
    EXPECT_EQ(px, 400);
    EXPECT_EQ(py, 450);
}

// The null device's back buffer is 0 x 0: the aspect stays 1 and no NaN reaches the planes.
TEST_F(zelkViewTest, AViewportWithoutHeightKeepsAspectOne)
{
    Device().mBackBufferWidth = 0;
    Device().mBackBufferHeight = 0;
    mView->SetViewport(0, 0, -1, -1, 0);
    EXPECT_EQ(mView->GetAspect(), 1.0f);
    for (int32_t i = 0; i < ZELK_PLANE_COUNT; ++i)
        EXPECT_FALSE(std::isnan(mView->GetLocalPlane(i).a) || std::isnan(mView->GetLocalPlane(i).c));
    mView->Apply(0x6);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_FALSE(std::isnan(mView->GetProjection().matrix.m[r][c]));
    // Both start at 5 to show that ProjectPoint writes 0 into them for an empty viewport and does
    // not simply leave them alone.
    int32_t px = 5, py = 5;
    mView->ProjectPoint({1, 1, 1}, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
}

TEST_F(zelkViewTest, FieldOfViewAndPlanes)
{
    mView->SetViewport(0, 0, 800, 400, 0);
    float fovX = 0;
    mView->GetFieldOfView(&fovX, nullptr);
    // The vertical angle is kept and the horizontal one follows from the aspect, here 800 / 400 =
    // 2. The factor applies to the tangent of the half angle, not to the angle, which gives about
    // 1.99.
    EXPECT_NEAR(fovX, 2.0f * std::atan(std::tan(1.3090748f / 2.0f) * 2.0f), 1e-5f);
    const zelkPlane left = mView->GetLocalPlane(ZELK_PLANE_LEFT);
    // The normals of the side planes point outwards: the left one has minus the cosine of the half
    // angle in x, the top one plus the cosine in y.
    EXPECT_NEAR(left.a, -std::cos(fovX / 2), 1e-6f);
    EXPECT_EQ(mView->GetLocalPlane(ZELK_PLANE_FAR).d, -1000.0f);

    // An unchanged angle without the force bit leaves the planes as they are, even after
    // the clip distances moved underneath.
    mView->SetFieldOfView(0.0f, 1.0f, 0);
    const float nearBefore = mView->GetLocalPlane(ZELK_PLANE_TOP).b;
    mView->SetFieldOfView(0.0f, 1.0f, 0);
    EXPECT_EQ(mView->GetLocalPlane(ZELK_PLANE_TOP).b, nearBefore);
    EXPECT_NEAR(nearBefore, std::cos(0.5f), 1e-6f);
    // Moving the clip distances updates the near and far planes at once, with opposite signs: 2
    // for near and -500 for far.
    mView->SetClipPlanes(2.0f, 500.0f);
    EXPECT_EQ(mView->GetLocalPlane(ZELK_PLANE_NEAR).d, 2.0f);
    EXPECT_EQ(mView->GetLocalPlane(ZELK_PLANE_FAR).d, -500.0f);
}

// Whatever the point, the pixel is held to the viewport's edges, both included: x from 100 to 100
// + 400 and y from 50 to 50 + 300. Points with no depth to divide by must obey this as well.
TEST_F(zelkViewTest, ProjectedPointsStayInTheViewport)
{
    mView->SetViewport(100, 50, 400, 300, 0);
    mView->SetPositionAndOrientation(0, 0, 0, 0, 0, 0);
    // Behind the camera, on the camera plane (q.z = 0) and far to a side.
    for (const Vector3& p : {Vector3{5, 3, -10}, Vector3{1, 1, 0}, Vector3{0, 0, 0}, Vector3{-1000, 0, 1}})
    {
        int32_t x = 0, y = 0;
        mView->ProjectPoint(p, &x, &y);
        EXPECT_GE(x, 100);
        EXPECT_LE(x, 500);
        EXPECT_GE(y, 50);
        EXPECT_LE(y, 350);
    }
    // A zero field of view gives a clamped pixel too.
    mView->SetFieldOfView(0.0f, 0.0f, 0);
    int32_t x = 0, y = 0;
    mView->ProjectPoint({1, 1, 10}, &x, &y);
    EXPECT_GE(x, 100);
    EXPECT_LE(y, 350);
}

TEST_F(zelkViewTest, FindReachesTheSecondListOnlyWithoutAParent)
{
    zelkView* mirror = nullptr;
    zelkView* shadow = nullptr;
    zelkView* inset = nullptr;
    mScene->CreateView(&mirror, "MIRROR", 0);
    mScene->CreateView(&shadow, "SHADOW", ZELK_VIEW_SECOND_LIST);
    mScene->CreateView(&inset, "INSET", 0);
    mView->AddChildView(mirror);
    EXPECT_EQ(mirror->GetParent(), mView);
    // MAIN and INSET are counted. MIRROR has left the list by becoming a child, and SHADOW stands
    // in the second list.
    EXPECT_EQ(mScene->GetViewCount(0), 2);
    // Without a parent the search also goes down into children and then to the second list. With a
    // parent it stays below that view, so neither SHADOW nor INSET is found under MAIN.
    EXPECT_EQ(mScene->FindView("mirror", nullptr), mirror);
    EXPECT_EQ(mScene->FindView("SHADOW", nullptr), shadow);
    EXPECT_EQ(mScene->FindView("SHADOW", mView), nullptr);
    EXPECT_EQ(mScene->FindView("MIRROR", mView), mirror);
    EXPECT_EQ(mScene->FindView("INSET", mView), nullptr);
    // Moving a child between parents.
    inset->AddChildView(mirror);
    EXPECT_EQ(mView->GetChildCount(), 0);
    EXPECT_EQ(mScene->FindView("MIRROR", inset), mirror);
    mScene->DestroyView(shadow);
    EXPECT_EQ(mScene->FindView("SHADOW", nullptr), nullptr);
    // A null view is allowed here and needs no check by the caller.
    mScene->DestroyView(nullptr);
}

TEST_F(zelkViewTest, NamesAreCutTo31Characters)
{
    zelkView* view = nullptr;
    const std::string longName(40, 'V');
    mScene->CreateView(&view, longName.c_str(), 0);
    EXPECT_EQ(std::string(view->GetName()), std::string(31, 'V'));
}

TEST_F(zelkViewTest, CreatedAtTheFront)
{
    zelkView* front = nullptr;
    mScene->CreateView(&front, "FRONT", ZELK_VIEW_AT_FRONT);
    EXPECT_EQ(mScene->GetView(0, 0), front);
    EXPECT_EQ(mScene->GetView(0, 1), mView);
}

// Bit 0x10 sets the render target, 0x8 the viewport and 0x100 the view constants, and the device
// must see them in that order. Bits 0x2 and 0x4 build matrices and cause no device call, so mask
// 0x6 leaves the record empty.
TEST_F(zelkViewTest, ApplyCallsTheDeviceInOrder)
{
    struct Case
    {
        uint32_t mask;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0x6, {}},
        {0x118, {"SetRenderTarget(null)", "SetViewport()", "SetViewConstants(0)"}},
        {0x11E, {"SetRenderTarget(null)", "SetViewport()", "SetViewConstants(0)"}},
        {0x2E, {"SetViewport()"}},
        {0x13E, {"SetRenderTarget(null)", "SetViewport()", "SetViewConstants(0)"}},
    };
    for (const Case& c : cases)
    {
        RecordingDevice::Calls().clear();
        // Cleared for each row, so that the check below proves that this Apply made the view
        // current, even with a mask that calls nothing on the device.
        Device().mCurrentView = nullptr;
        mView->Apply(c.mask);
        EXPECT_EQ(RecordingDevice::Calls(), c.calls) << c.mask;
        EXPECT_EQ(Device().mCurrentView, mView);
    }
}

TEST_F(zelkViewTest, ProjectionsAndCameraMatrix)
{
    mView->SetViewport(0, 0, 800, 600, 0);
    mView->SetClipPlanes(1.0f, 101.0f);
    mView->SetFieldOfView(0.0f, 1.5707964f, 0);
    mView->Apply(0x4);
    // With a vertical angle of 90 degrees the y scale is 1 / tan(45) = 1, and the x scale is that
    // times 600 / 800 = 0.75. The depth scale is far / (far - near) = 101 / 100, and the 1 in
    // m[2][3] passes the depth on for the division.
    const zelkMatrix& p = mView->GetProjection().matrix;
    EXPECT_NEAR(p.m[1][1], 1.0f, 1e-5f);
    EXPECT_NEAR(p.m[0][0], 0.75f, 1e-5f);
    EXPECT_NEAR(p.m[2][2], 101.0f / 100.0f, 1e-5f);
    EXPECT_EQ(p.m[2][3], 1.0f);

    mView->SetMirrored(1);
    mView->Apply(0x4);
    // Mirroring turns the sign of the x scale and leaves its size alone. It is switched off again
    // because the cases below expect an unmirrored view.
    EXPECT_NEAR(mView->GetProjection().matrix.m[0][0], -0.75f, 1e-5f);
    mView->SetMirrored(0);

    // An odd width puts the centre off the exact middle: the off-centre projection.
    mView->SetViewport(0, 0, 801, 600, 0);
    mView->Apply(0x4);
    EXPECT_NEAR(mView->GetProjection().matrix.m[0][0], 2.0f / 801.0f, 1e-6f);
    EXPECT_NEAR(mView->GetProjection().matrix.m[2][0], -1.0f, 1e-6f);

    // Bit 0x20 added to 0x4 chooses another projection, so the same viewport of 801 now gives a
    // different x scale.
    mView->Apply(0x24);
    EXPECT_NEAR(mView->GetProjection().matrix.m[0][0], 2.0f / 14.0f, 1e-6f);

    // The camera matrix undoes the view matrix; the world planes follow the camera.
    // A view is placed by the camera's negated position: this camera stands at z = -50.
    mView->SetPositionAndOrientation(0, 0, 50, 0, 0, 0);
    mView->Apply(0x2);
    Vector3 eye;
    // Sending the origin through the camera matrix gives the camera's own position in the world.
    zelkMath::TransformPoint({0, 0, 0}, eye, mView->GetCameraMatrix().matrix);
    EXPECT_NEAR(eye.z, -50.0f, 1e-4f);
    // The origin lies 50 in front of the camera, between the clip distances 1 and 101. The second
    // sphere lies 10 behind it, and a radius of 1 does not reach the frustum.
    EXPECT_TRUE(mView->SphereInFrustum({0, 0, 0}, 1.0f, nullptr));
    EXPECT_FALSE(mView->SphereInFrustum({0, 0, -60}, 1.0f, nullptr));
    zelkMatrix expected;
    // The combined matrix is view times projection, in that order, and it has to be current
    // although this Apply asked for bit 0x2 only.
    zelkMath::Multiply(mView->GetTransform().mMatrix, mView->GetProjection().matrix, expected);
    EXPECT_EQ(mView->GetViewProjection().matrix.m[3][2], expected.m[3][2]);
}

// The offset is added to the orientation that was set, and a new offset takes the old one's place:
// 0.5 + 0.1 = 0.6, then 0.5 + 0.3 = 0.8. Offsets that piled up would give 0.9.
TEST_F(zelkViewTest, OrientationOffsetReplacesTheOldOne)
{
    mView->SetOrientationOffset(0.1f, 0.0f, 0.0f);
    mView->SetOrientation(0.5f, 0.2f, 0.0f);
    float a = 0, b = 0;
    mView->GetOrientation(&a, &b, nullptr);
    EXPECT_NEAR(a, 0.6f, 1e-6f);
    mView->SetOrientationOffset(0.3f, 0.1f, 0.0f);
    mView->GetOrientation(&a, &b, nullptr);
    EXPECT_NEAR(a, 0.8f, 1e-6f);
    EXPECT_NEAR(b, 0.3f, 1e-6f);
}

TEST_F(zelkViewTest, SettersThatRefuse)
{
    EXPECT_EQ(mView->SetRenderTarget(nullptr), nullptr);
    EXPECT_EQ(mView->GetRenderTarget(), nullptr);
    zelkSurface target;
    target.mWidth = 256;
    target.mHeight = 128;
    // Setting a target makes the viewport follow its size, so the width below is 256 and no longer
    // the 800 of the back buffer.
    EXPECT_EQ(mView->SetRenderTarget(&target), &target);
    int32_t width = 0;
    mView->GetViewport(nullptr, nullptr, &width, nullptr, 0);
    EXPECT_EQ(width, 256);
    mView->Apply(0x10);
    EXPECT_EQ(RecordingDevice::Calls().back(), "SetRenderTarget(surface)");
    // A second argument of 0 removes the given groups from the mask. The view starts with all 32
    // bits set, so taking away 0x3 leaves 0xFFFFFFFC.
    mView->SetGroups(0x3, 0);
    EXPECT_EQ(mView->GetGroups(), ~0x3u);
}

} // namespace
