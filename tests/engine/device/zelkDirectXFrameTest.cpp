/*
 * Drives the engine's per-frame call against a recording driver and checks how it presents,
 * survives a lost device and steps a gamma fade. The fixture creates a full-screen device,
 * installs reset hooks that log their names, and clears the driver's list so a test sees only its
 * own calls. Tests queue driver answers, call BeginFrame and compare its result with both logs.
 * Here 0 means the frame went through or the device is still lost, -2 that this call completed a
 * reset, and -1 that resetting or restoring failed.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/RecordedAdapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace platform;

// The engine's part of a reset, as it shows in the driver's call list.
std::vector<std::string>* sFrameHookLog = nullptr;
// The hook lambdas capture nothing, so their log and answer live at file level. The answer is read
// when the hook runs, which lets a test change it between frames.
int32_t sRenderTargetAnswer = 0;

void LogHook(const char* name)
{
    if (sFrameHookLog != nullptr)
        sFrameHookLog->push_back(name);
}

struct FramePresentation : ::testing::Test
{
    FramePresentation()
    {
        driver.adapters = {test::CapableAdapter()};
        device.mScreenSurface = &backBuffer;
        device.EnumerateAdapters(0);
        adapter.mOrdinal = 0;
        device.EnumerateDisplayModes(&adapter, 0);
        device.mModeFormat = ZELK_FORMAT_A8R8G8B8;
        // EXPECT, because an ASSERT macro returns from its function and cannot be used in a
        // constructor. A failed creation is reported, but the test body still runs.
        EXPECT_EQ(device.CreateDevice(&adapter, nullptr, 1024, 768, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_FULL_SCREEN, 0, 60), 0);
        sFrameHookLog = &hooks;
        sRenderTargetAnswer = 0;
        zelkDirectX::sResetHooks.releaseTexturesPolygonsFonts = [](zelkGraphicsDevice*) { LogHook("release textures"); };
        zelkDirectX::sResetHooks.releaseScenes = [](zelkGraphicsDevice*) { LogHook("release scenes"); };
        zelkDirectX::sResetHooks.restoreRenderTargets = [](zelkGraphicsDevice*)
        {
            LogHook("restore render targets");
            return sRenderTargetAnswer;
        };
        zelkDirectX::sResetHooks.restoreScenes = [](zelkGraphicsDevice*) { LogHook("restore scenes"); };
        driver.Clear();
    }
    ~FramePresentation() override
    {
        // The hooks are static and would outlive this fixture. They go before ReleaseDevice, so
        // the release cannot log through them, and the log pointer is cleared before the vector it
        // points to is destroyed.
        zelkDirectX::sResetHooks = zelkDeviceResetHooks{};
        sFrameHookLog = nullptr;
        device.ReleaseDevice(nullptr);
    }

    // The calls of the given names, in order.
    std::vector<std::string> CallsNamed(std::initializer_list<const char*> names) const
    {
        return driver.CallsNamed(names);
    }

    std::string LastError() const
    {
        char text[ZELK_LAST_ERROR_SIZE];
        ZelkGetLastError(nullptr, nullptr, text);
        return text;
    }

    // Declared before the device, which is constructed with its address, and therefore destroyed
    // after it.
    RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    zelkSurfaceData backBuffer;
    zelkAdapterData adapter;
    std::vector<std::string> hooks;
};

TEST_F(FramePresentation, AWorkingDevicePresents)
{
    EXPECT_EQ(device.BeginFrame(), 0);
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"Present()"}));
}

TEST_F(FramePresentation, ALostDeviceThatCannotBeResetReleasesNothing)
{
    for (int frame = 0; frame < 3; ++frame)
    {
        driver.Answer("Present", {GRAPHICS_DEVICE_LOST});
        driver.cooperativeLevel = GRAPHICS_DEVICE_LOST;
        EXPECT_EQ(device.BeginFrame(), 0);
    }
    EXPECT_TRUE(hooks.empty());
    EXPECT_TRUE(CallsNamed({"Reset", "ReleaseResource", "ReleaseBuffer"}).empty());
}

TEST_F(FramePresentation, TheResettingCallReleasesResetsAndRecreatesInOrderOnce)
{
    driver.Answer("Present", {GRAPHICS_DEVICE_LOST});
    driver.cooperativeLevel = GRAPHICS_DEVICE_NOT_RESET;
    EXPECT_EQ(device.BeginFrame(), -2);
    const std::vector<std::string> order =
        CallsNamed({"Present", "TestCooperativeLevel", "ReleaseResource", "Reset", "SetRenderTarget",
                    "CreateDepthStencilSurface", "SetDepthStencilSurface"});
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], "Present()");
    EXPECT_EQ(order[1], "TestCooperativeLevel()");
    // Later checks are relative to the reset, so the number of releases before it does not matter.
    // A search that stops at the reset returns that same iterator when it finds no release.
    const auto reset = std::find(order.begin(), order.end(), "Reset(0)");
    ASSERT_NE(reset, order.end());
    // The back buffer's depth surface goes before the reset.
    EXPECT_NE(std::find_if(order.begin(), reset,
                           [](const std::string& call) { return call.rfind("ReleaseResource(", 0) == 0; }),
              reset);
    EXPECT_EQ(*(reset + 1), "SetRenderTarget(0)");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and ignores the arguments.
    EXPECT_EQ((reset + 2)->rfind("CreateDepthStencilSurface(", 0), 0u);
    EXPECT_EQ((reset + 3)->rfind("SetDepthStencilSurface(", 0), 0u);
    EXPECT_EQ(hooks, (std::vector<std::string>{"release textures", "release scenes", "restore render targets",
                                               "restore scenes"}));
    // Comparing the masked value requires all three bits, 0x2000, 0x40 and 0x2; a nonzero test
    // would pass with just one.
    EXPECT_EQ(backBuffer.mFlags & 0x2042u, 0x2042u);
    EXPECT_NE(backBuffer.mDepthBuffer, nullptr);

    driver.cooperativeLevel = GRAPHICS_OK;
    driver.Clear();
    hooks.clear();
    EXPECT_EQ(device.BeginFrame(), 0);
    EXPECT_EQ(driver.Calls(), (std::vector<std::string>{"Present()"}));
    EXPECT_TRUE(hooks.empty());
}

TEST_F(FramePresentation, ResetFailuresNameTheirCause)
{
    driver.cooperativeLevel = GRAPHICS_DEVICE_NOT_RESET;
    driver.Answer("Present", {GRAPHICS_DEVICE_LOST, GRAPHICS_DEVICE_LOST});
    // One answer per failing frame: the first yields error 0x6, the second 0x7.
    driver.Answer("Reset", {GRAPHICS_DEVICE_LOST, GRAPHICS_DRIVER_INTERNAL_ERROR});
    EXPECT_EQ(device.BeginFrame(), -1);
    EXPECT_EQ(LastError(), "Cannot reset device ;( - error 0x6");
    EXPECT_EQ(device.BeginFrame(), -1);
    EXPECT_EQ(LastError(), "Device lost ;o - error 0x7");
    driver.Answer("Present", {GRAPHICS_DEVICE_LOST});
    EXPECT_EQ(device.BeginFrame(), -2); // the next call tries again and succeeds
}

TEST_F(FramePresentation, AFailedRecreationIsRetriedBeforeTheDeviceRunsOn)
{
    driver.cooperativeLevel = GRAPHICS_DEVICE_NOT_RESET;
    driver.Answer("Present", {GRAPHICS_DEVICE_LOST});
    sRenderTargetAnswer = -1;
    EXPECT_EQ(device.BeginFrame(), -1);
    // With the device reported as working, the next -1 can come only from the unfinished
    // restoration.
    driver.cooperativeLevel = GRAPHICS_OK;
    driver.Clear();
    EXPECT_EQ(device.BeginFrame(), -1); // still pending: nothing presented
    EXPECT_TRUE(CallsNamed({"Present", "Reset"}).empty());
    sRenderTargetAnswer = 0;
    hooks.clear();
    EXPECT_EQ(device.BeginFrame(), -2);
    // The retry resumes at the restoring steps; the release hooks do not run a second time.
    EXPECT_EQ(hooks, (std::vector<std::string>{"restore render targets", "restore scenes"}));
    EXPECT_EQ(device.BeginFrame(), 0);
}

TEST_F(FramePresentation, AnExpiredGammaFadeSetsTheTargetAtOnce)
{
    double now = 10.0;
    device.mGammaClock = [&now] { return now; };
    uint16_t start[ZELK_GAMMA_RAMP_SIZE] = {};
    uint16_t target[ZELK_GAMMA_RAMP_SIZE];
    std::fill(std::begin(target), std::end(target), uint16_t{4000});
    device.FadeGamma(start, target, 1.0f, 0);
    now = 10.5;
    driver.Clear();
    EXPECT_EQ(device.BeginFrame(), 0);
    // Halfway through the one-second fade, 0 + 0.5 * 4000 = 2000. At 20.0 the fade is long over,
    // so the ramp stops at 4000 instead of overshooting, and the frame after that sets nothing.
    EXPECT_EQ(CallsNamed({"SetGammaRamp"}), (std::vector<std::string>{"SetGammaRamp(2000)"}));
    now = 20.0;
    driver.Clear();
    EXPECT_EQ(device.BeginFrame(), 0);
    EXPECT_EQ(CallsNamed({"SetGammaRamp"}), (std::vector<std::string>{"SetGammaRamp(4000)"}));
    driver.Clear();
    EXPECT_EQ(device.BeginFrame(), 0);
    EXPECT_TRUE(CallsNamed({"SetGammaRamp"}).empty());
}

} // namespace
