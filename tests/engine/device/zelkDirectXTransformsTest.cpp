/*
 * Checks which calls a zelkDirectX device sends when transforms, viewports, cull modes, render
 * targets, texture filters and gamma ramps are set. The device runs on a driver that logs calls as
 * text; a test sets state, then compares the log with the exact calls in order. An empty log is
 * often the expected answer, because state the device already holds is not sent twice. Steps
 * within a test build on that cached state, so their order matters.
 */
#include "engine/device/zelkDirectX.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"
#include "support/RecordedAdapters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace platform;
using TransformCalls = std::vector<std::string>;

struct TransformsOnRecordingDriver : ::testing::Test
{
    // Copies the log before clearing it, so a comparison covers just the calls made since the
    // previous Take.
    TransformCalls Take()
    {
        TransformCalls calls = driver.Calls();
        driver.Clear();
        return calls;
    }

    // Declared before the device, which takes its address: members are destroyed in reverse order,
    // so the driver outlives the device.
    RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
};

TEST_F(TransformsOnRecordingDriver, AnEqualMatrixGoesOnceAndASignedZeroGoesAgain)
{
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Type 1 reaches the driver as 256, Direct3D's number for the world matrix, and 1065353216 is
    // the bit pattern of 1.0f, the first element.
    device.SetTransform(1, matrix);
    device.SetTransform(1, matrix);
    EXPECT_EQ(Take(), (TransformCalls{"SetTransform(256,1065353216)"}));
    // -0.0f equals 0.0f as a number but not in its bits, so a second call shows that the cache
    // compares bits.
    matrix[1] = -0.0f;
    device.SetTransform(1, matrix);
    EXPECT_EQ(Take().size(), 1u);
    // The view is cached apart from the world.
    device.SetTransform(2, matrix);
    EXPECT_EQ(Take(), (TransformCalls{"SetTransform(2,1065353216)"}));

    test::BoxProbe boxes;
    device.SetTransform(3, matrix);
    EXPECT_TRUE(Take().empty());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Break");
    EXPECT_NE(boxes.Boxes()[0].text.find("zelkDirectX::SetTransform invalid zelkTransformType3"), std::string::npos);
}

TEST_F(TransformsOnRecordingDriver, AMirroredViewCullsTheOtherWayUntilTheNextView)
{
    // Lets a plain zelkViewRect pass for a view: the test casts it to zelkView and the reader
    // casts it back. The reader is static and would outlast this device, hence the reset at the
    // end.
    zelkDirectX::sViewReader = [](const zelkView* view, zelkViewRect* rect)
    {
        *rect = *reinterpret_cast<const zelkViewRect*>(view);
        return true;
    };
    zelkViewRect mirrored{10, 20, 200, 150, 0x10, 2};
    zelkViewRect normal{0, 0, 200, 150, 0, 2};
    // State 22 is the cull mode. A mirrored view (0x10) needs 3, which the device already has, so
    // only the viewport goes out; the normal view then changes it to 2.
    device.SetViewport(reinterpret_cast<zelkView*>(&mirrored));
    EXPECT_EQ(Take(), (TransformCalls{"SetViewport(10,20,200,150)"}));
    device.SetViewport(reinterpret_cast<zelkView*>(&normal));
    EXPECT_EQ(Take(), (TransformCalls{"SetViewport(0,0,200,150)", "SetRenderState(22,2)"}));
    device.SetViewport(reinterpret_cast<zelkView*>(&mirrored));
    EXPECT_EQ(Take(), (TransformCalls{"SetViewport(10,20,200,150)", "SetRenderState(22,3)"}));
    zelkDirectX::sViewReader = nullptr;
}

// A pass over mirrored geometry culls the other way round, whatever mode its views and draws
// ask for meanwhile, and leaves the mode asked for last when it ends.
TEST_F(TransformsOnRecordingDriver, AReversedWindingTurnsEveryCullModeUntilItEnds)
{
    zelkDirectX::sViewReader = [](const zelkView* view, zelkViewRect* rect)
    {
        *rect = *reinterpret_cast<const zelkViewRect*>(view);
        return true;
    };
    zelkViewRect mirrored{0, 0, 64, 64, 0x10, 2};
    zelkViewRect normal{0, 0, 64, 64, 0, 2};
    enum Kind
    {
        kReverse,
        kCull,
        kView
    };
    // While the winding is reversed, 2 and 3 swap and 1, no culling, stays. The mode asked for is
    // kept apart from the mode sent: the mirrored view at index 5 asks for 3 and sends 2, so
    // ending the reversal at index 6 sends 3.
    struct Step
    {
        Kind kind;
        int32_t value;
        TransformCalls calls;
    };
    // The device starts culling counter-clockwise (3).
    const Step steps[] = {
        {kReverse, 1, {"SetRenderState(22,2)"}},
        {kReverse, 1, {}},
        {kCull, 2, {"SetRenderState(22,3)"}},
        {kCull, 1, {"SetRenderState(22,1)"}},
        {kView, 0, {"SetViewport(0,0,64,64)", "SetRenderState(22,3)"}},
        {kView, 1, {"SetViewport(0,0,64,64)", "SetRenderState(22,2)"}},
        {kReverse, 0, {"SetRenderState(22,3)"}},
        {kView, 0, {"SetViewport(0,0,64,64)", "SetRenderState(22,2)"}},
        {kReverse, 1, {"SetRenderState(22,3)"}},
        {kReverse, 0, {"SetRenderState(22,2)"}},
    };
    Take();
    int32_t index = 0;
    for (const Step& step : steps)
    {
        if (step.kind == kReverse)
            device.ReverseWinding(step.value != 0);
        else if (step.kind == kCull)
            device.SetCullMode(step.value);
        else
            device.SetViewport(reinterpret_cast<zelkView*>(step.value != 0 ? &mirrored : &normal));
        EXPECT_EQ(Take(), step.calls) << "step " << index;
        ++index;
    }
    EXPECT_FALSE(device.IsWindingReversed());
    EXPECT_EQ(zelkGraphicsDevice::TurnedCull(1), 1u);
    zelkDirectX::sViewReader = nullptr;
}

TEST_F(TransformsOnRecordingDriver, TheCurrentRenderTargetMakesNoCall)
{
    zelkSurfaceData backBuffer;
    backBuffer.mFlags = ZELK_SURFACE_BACK_BUFFER | ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_VIDEO_SURFACE;
    device.mScreenSurface = &backBuffer;
    zelkSurfaceData target;
    target.mWidth = target.mHeight = 4;
    target.mFormat = ZELK_FORMAT_A8R8G8B8;
    // A render-target texture without a depth buffer of its own.
    target.mFlags = ZELK_SURFACE_RENDER_TARGET | ZELK_SURFACE_VIDEO_TEXTURE | 0x40000;
    ASSERT_EQ(device.CreateSurfaceObjects(&target, 0), 0);
    const std::string handle = std::to_string(GraphicsObjectHandle(target.mDeviceObjects[3]));
    Take();
    device.SetRenderTarget(&target, nullptr);
    EXPECT_EQ(Take(), (TransformCalls{"SetRenderTarget(" + handle + ")", "SetDepthStencilSurface(0)"}));
    EXPECT_EQ(device.GetCurrentRenderTarget(), &target);
    device.SetRenderTarget(&target, nullptr);
    EXPECT_TRUE(Take().empty());
    // A null target selects the screen surface and is logged as 0. Naming that surface outright is
    // then no change, so the statistic counts 2 changes for 4 requests.
    device.SetRenderTarget(nullptr, nullptr);
    EXPECT_EQ(Take(), (TransformCalls{"SetRenderTarget(0)", "SetDepthStencilSurface(0)"}));
    EXPECT_EQ(device.GetCurrentRenderTarget(), &backBuffer);
    device.SetRenderTarget(&backBuffer, nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(device.mStatistics.renderTargets, 2);
    // Both surfaces are locals that die before the fixture's device, so the target's objects are
    // released and the screen pointer is cleared first.
    EXPECT_EQ(device.ReleaseSurfaceObjects(&target), 0);
    device.mScreenSurface = nullptr;
}

TEST_F(TransformsOnRecordingDriver, TextureFilterLevels)
{
    device.mFlags |= ZELK_DEVICE_MIP_LINEAR | ZELK_DEVICE_ANISOTROPIC_MIN | ZELK_DEVICE_ANISOTROPIC_MAG;
    device.mMaxAnisotropy = 4;
    device.mMaxTextureStages = 2;
    struct Case
    {
        int32_t level;
        uint32_t filter;
        uint32_t anisotropy;
        uint8_t trilinear;
    };
    // Stage -1 addresses both driver stages, 0 and 1. Level 8 asks for anisotropic filtering and
    // is capped at the maximum of 4; levels 0 and 1 both give linear filtering with anisotropy 1
    // and differ only in the trilinear flag.
    for (const Case& c : {Case{8, GTEXF_ANISOTROPIC, 4, 1}, Case{0, GTEXF_LINEAR, 1, 0}, Case{1, GTEXF_LINEAR, 1, 1}})
    {
        EXPECT_EQ(device.SetTextureFilter(c.level, -1), 0);
        const std::string filter = std::to_string(c.filter);
        const std::string anisotropy = std::to_string(c.anisotropy);
        EXPECT_EQ(Take(), (TransformCalls{"SetSamplerState(0,6," + filter + ")", "SetSamplerState(0,5," + filter + ")",
                                          "SetSamplerState(0,10," + anisotropy + ")",
                                          "SetSamplerState(1,6," + filter + ")", "SetSamplerState(1,5," + filter + ")",
                                          "SetSamplerState(1,10," + anisotropy + ")"}))
            << c.level;
        for (int32_t stage = 0; stage < ZELK_TEXTURE_STAGES; ++stage)
            EXPECT_EQ(device.GetSampler(stage)->mTrilinear, c.trilinear) << c.level;
        EXPECT_EQ(device.mFilterLevel, static_cast<int32_t>(c.anisotropy));
    }
}

TEST_F(TransformsOnRecordingDriver, GammaFades)
{
    uint16_t start[ZELK_GAMMA_RAMP_SIZE] = {};
    uint16_t target[ZELK_GAMMA_RAMP_SIZE] = {};
    for (int32_t i = 0; i < ZELK_GAMMA_RAMP_SIZE; ++i)
        target[i] = 1000;
    // Windowed: nothing, even with wait.
    device.mWindowed = true;
    device.FadeGamma(start, target, 5.0f, 1);
    device.SetGammaRamp(target);
    EXPECT_TRUE(Take().empty());

    device.mWindowed = false;
    device.FadeGamma(start, target, 0.0f, 1);
    EXPECT_EQ(Take(), (TransformCalls{"SetGammaRamp(0)", "SetGammaRamp(1000)"}));
    EXPECT_EQ(device.mGammaFadeTime, 0.0f);

    // With a clock that moves a quarter second a reading, a one-second fade steps through a
    // quarter, a half and three quarters before the target.
    double now = 0.0;
    device.mGammaClock = [&now]
    {
        const double reading = now;
        now += 0.25;
        return reading;
    };
    // The first reading, 0, fixes the start; the next three put the fade at 0.25, 0.5 and 0.75 of
    // the way from 0 to 1000. Quarters are exact in binary, so the values come out whole.
    device.FadeGamma(start, target, 1.0f, 1);
    EXPECT_EQ(Take(), (TransformCalls{"SetGammaRamp(0)", "SetGammaRamp(250)", "SetGammaRamp(500)",
                                      "SetGammaRamp(750)", "SetGammaRamp(1000)"}));
}

} // namespace
