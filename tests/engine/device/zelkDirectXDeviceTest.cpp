/*
 * Checks how a graphics device is created, recreated and torn down, using a driver that records
 * each call as text and gives results that a test can script. The fixture puts one adapter into
 * that driver, and its Create helper enumerates adapters and modes before it asks for a device.
 * The tests then compare the presentation parameters, the call list, the driver's buffers and the
 * device's fields with expected values. Shader-level detection stands apart and builds its own
 * driver and device for each row.
 */
#include "engine/device/zelkDirectX.h"
#include "engine/device/zelkLastError.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"
#include "support/RecordedAdapters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace platform;

// A device on one capable recorded adapter with its back-buffer surface.
struct DeviceOnRecordedAdapter : ::testing::Test
{
    // Creation writes the back buffer's size, format and flags into this surface, so it is
    // attached before a test calls Create.
    DeviceOnRecordedAdapter()
    {
        driver.adapters = {test::CapableAdapter()};
        device.mScreenSurface = &backBuffer;
    }
    // Members are destroyed in reverse order, so backBuffer would go while the device still points
    // at it. Releasing here comes before that, also when a test has already released the device
    // itself.
    ~DeviceOnRecordedAdapter() override { device.ReleaseDevice(nullptr); }

    // Enumerates the adapter and makes the device in a mode; the device's result.
    int32_t Create(int32_t width, int32_t height, int32_t format, uint32_t flags, int32_t multisample = 0)
    {
        // Both enumerations come before creation, and the mode's format and windowed state are set
        // by hand from the arguments. Some tests call this repeatedly on one device, which makes
        // each later call a mode switch.
        device.EnumerateAdapters(0);
        adapter.mOrdinal = 0;
        device.EnumerateDisplayModes(&adapter, 0);
        device.mModeFormat = format;
        device.mWindowed = (flags & ZELK_MODE_WINDOWED) != 0;
        return device.CreateDevice(&adapter, nullptr, width, height, format, flags, multisample, 60);
    }

    // How often each call name was made since the driver was cleared.
    int32_t CountOf(const std::string& prefix) const
    {
        return static_cast<int32_t>(std::count_if(driver.Calls().begin(), driver.Calls().end(),
                                                  [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }

    // The device is given the driver's address, so the driver is declared first and outlives it.
    RecordingGraphicsDriver driver;
    zelkDirectX device{&driver};
    zelkSurfaceData backBuffer;
    zelkAdapterData adapter;
};

TEST(zelkDirectXShaderLevel, VersionsAndLimitsGiveTheLevels)
{
    struct Case
    {
        uint32_t vertexMajor, vertexMinor, pixelMajor, pixelMinor, limit;
        int32_t vertexLevel, pixelLevel, level;
        bool software;
    };
    // The combined level is the vertex level plus the pixel level, as in 2 + 512 = 514. In these
    // rows the vertex level follows the pixel version: vertex 0.0 with pixel 2.0 still gives 4,
    // and vertex 2.0 with pixel 1.0 drops to 1. The limit bits lower both halves, so 3.0 shaders
    // under 0x4 end at 1 and 256. Mixed processing is expected for vertex versions below 1.1.
    const Case cases[] = {
        {1, 1, 1, 4, 0, 2, 512, 514, false},       {3, 0, 3, 0, 0, 8, 1024, 1032, false},
        {0, 0, 2, 0, 0, 4, 1024, 1028, true},      {2, 0, 1, 0, 0, 1, 256, 257, false},
        {2, 0, 2, 0, 0x8, 2, 512, 514, false},     {3, 0, 3, 0, 0x4, 1, 256, 257, false},
        {1, 0, 1, 0, 0, 1, 256, 257, true},
    };
    for (const Case& c : cases)
    {
        RecordingGraphicsDriver driver;
        zelkDirectX device(&driver);
        device.mFlags = c.limit;
        ASSERT_EQ(device.DetectShaderLevel(0, GraphicsVertexShaderVersion(c.vertexMajor, c.vertexMinor),
                                           GraphicsPixelShaderVersion(c.pixelMajor, c.pixelMinor)),
                  0);
        EXPECT_EQ(device.mVertexShaderLevel, c.vertexLevel) << c.vertexMajor << c.pixelMajor << c.limit;
        EXPECT_EQ(device.mPixelShaderLevel, c.pixelLevel) << c.vertexMajor << c.pixelMajor << c.limit;
        EXPECT_EQ(device.mShaderLevel, c.level) << c.vertexMajor << c.pixelMajor << c.limit;
        EXPECT_EQ((device.mFlags & ZELK_DEVICE_MIXED_PROCESSING) != 0, c.software) << c.vertexMajor << c.pixelMajor;
    }
}

TEST_F(DeviceOnRecordedAdapter, MultisampleRequestsAndVerticalSync)
{
    struct Case
    {
        const char* name;
        uint32_t flags;
        int32_t request;
        uint32_t samples;
        uint32_t interval;
    };
    // The request is a bit mask: 0x2 alone gives 4 samples, and 0x1 | 0x2 gives 2, so the lower
    // bit wins. A request that cannot be met still creates a device, with 0 samples. In these rows
    // the interval is set just for the full-screen mode that asks for vertical sync.
    const Case cases[] = {
        {"5 samples: none", ZELK_MODE_FULL_SCREEN, 0x8, 0, 0},
        {"2 and 4 samples: 2", ZELK_MODE_FULL_SCREEN | ZELK_MODE_VSYNC, 0x1 | 0x2, 2, GPRESENT_INTERVAL_ONE},
        {"4 samples", ZELK_MODE_FULL_SCREEN, 0x2, 4, 0},
        {"windowed never syncs", ZELK_MODE_WINDOWED | ZELK_MODE_VSYNC, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Create(1024, 768, ZELK_FORMAT_A8R8G8B8, c.flags, c.request), 0) << c.name;
        EXPECT_EQ(driver.presentParams.multiSampleType, c.samples) << c.name;
        EXPECT_EQ(driver.presentParams.presentationInterval, c.interval) << c.name;
        EXPECT_EQ(driver.presentParams.windowed, (c.flags & ZELK_MODE_WINDOWED) != 0) << c.name;
    }
}

TEST_F(DeviceOnRecordedAdapter, ASixteenBitModeGetsAnA1R5G5B5BackBufferWhenThePairRuns)
{
    for (bool windowed : {false, true})
    {
        // Both 16-bit back-buffer formats are made to run, so the result shows that A1R5G5B5 is
        // preferred and is not just the one left over.
        driver.adapters[0].deviceTypes.insert({GFMT_X1R5G5B5, GFMT_A1R5G5B5, windowed});
        driver.adapters[0].deviceTypes.insert({GFMT_X1R5G5B5, GFMT_X1R5G5B5, windowed});
    }
    ASSERT_EQ(Create(1024, 768, ZELK_FORMAT_R5G6B5, ZELK_MODE_FULL_SCREEN), 0);
    EXPECT_EQ(driver.presentParams.format, uint32_t{GFMT_A1R5G5B5});
    // The display keeps the requested R5G6B5, while the engine's surface records the driver's
    // A1R5G5B5 buffer as X1R5G5B5.
    EXPECT_EQ(device.mDisplayFormat, uint32_t{GFMT_R5G6B5});
    EXPECT_EQ(backBuffer.mFormat, ZELK_FORMAT_X1R5G5B5);
}

TEST_F(DeviceOnRecordedAdapter, CreationMakesTheBackBufferDepthAndDefaultStateOnce)
{
    ASSERT_EQ(Create(640, 480, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED), 0);
    EXPECT_EQ(backBuffer.mWidth, 640);
    EXPECT_EQ(backBuffer.mFlags, 0x2042u);
    EXPECT_EQ(adapter.mTextureMemory, driver.availableTextureMemory);
    // No D32 on this adapter: D24X8 is the first depth format that qualifies.
    EXPECT_NE(std::find(driver.Calls().begin(), driver.Calls().end(), "CreateDepthStencilSurface(640,480,77,0,0)"),
              driver.Calls().end());
    EXPECT_NE((device.mFlags & ZELK_DEVICE_DEFAULT_STATE), 0u);
    EXPECT_EQ(device.GetMaxAnisotropy(), 4);
    EXPECT_EQ(device.GetFeatureBits(), uint32_t{ZELK_DEVICE_DXT1 | (ZELK_DEVICE_DXT1 << 4)});
    EXPECT_EQ(device.SupportsCubeMaps(), 1);

    // Each default render state went once.
    std::map<std::string, int32_t> states;
    // The key is the text up to the first comma, so two values sent for one state count as two.
    for (const std::string& call : driver.Calls())
    {
        if (call.rfind("SetRenderState(", 0) == 0)
            ++states[call.substr(0, call.find(','))];
    }
    for (const auto& [state, count] : states)
        EXPECT_EQ(count, 1) << state;
    // Guards the loop above, which would pass with no states at all.
    EXPECT_GE(states.size(), 20u);

    // The screen-line buffer's 64 vertices have z 1 and reciprocal w 1; the box edges are
    // the box's twelve edges.
    bool screenChecked = false;
    bool boxChecked = false;
    // The buffers are found by size among the low handles: 64 vertices of 28 bytes are the screen
    // lines, and 48 bytes are 24 sixteen-bit indices. The two flags make the test fail if either
    // buffer is missing.
    for (GraphicsHandle handle = 1; handle < 64; ++handle)
    {
        const std::vector<uint8_t>* memory = driver.BufferMemory(handle);
        if (memory == nullptr)
            continue;
        if (memory->size() == 64 * 28)
        {
            for (int32_t i = 0; i < 64; ++i)
            {
                float z = 0.0f;
                float rhw = 0.0f;
                std::memcpy(&z, memory->data() + i * 28 + 8, 4);
                std::memcpy(&rhw, memory->data() + i * 28 + 12, 4);
                ASSERT_EQ(z, 1.0f) << i;
                ASSERT_EQ(rhw, 1.0f) << i;
            }
            screenChecked = true;
        }
        if (memory->size() == 48)
        {
            // Corners 0-3 and 4-7 each form a closed ring, and the last four pairs join corner n
            // to corner n + 4.
            const uint16_t edges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
            EXPECT_EQ(std::memcmp(memory->data(), edges, 48), 0);
            boxChecked = true;
        }
    }
    EXPECT_TRUE(screenChecked);
    EXPECT_TRUE(boxChecked);

    // While the flag stands a second reset sends nothing.
    driver.Clear();
    EXPECT_EQ(device.ResetDeviceState(), 0);
    EXPECT_TRUE(driver.Calls().empty());
}

// A render-target texture's format (the mirror's, the reflection maps') comes from the table
// of the mode's depth: the default for purposes 1 and 4, its own entry for 2 and 3.
TEST_F(DeviceOnRecordedAdapter, TheBestRenderTargetFormatFollowsTheModesDepthAndThePurpose)
{
    for (uint32_t format : {GFMT_R5G6B5, GFMT_A1R5G5B5})
        driver.adapters[0].formats.insert({GFMT_UNKNOWN, GUSAGE_RENDERTARGET, format});
    ASSERT_EQ(Create(640, 480, ZELK_FORMAT_X8R8G8B8, ZELK_MODE_WINDOWED), 0);
    struct Case
    {
        int32_t mode;
        int32_t purpose;
        int32_t format;
    };
    // Purposes 0 and 5 give no format, and neither does an R8G8B8 mode. Purpose 2 shows how the
    // mode matters: R5G6B5 under a 32-bit mode, X1R5G5B5 under a 16-bit one.
    const Case cases[] = {
        {ZELK_FORMAT_X8R8G8B8, 1, ZELK_FORMAT_A8R8G8B8}, {ZELK_FORMAT_X8R8G8B8, 2, ZELK_FORMAT_R5G6B5},
        {ZELK_FORMAT_X8R8G8B8, 3, ZELK_FORMAT_X1R5G5B5}, {ZELK_FORMAT_X8R8G8B8, 4, ZELK_FORMAT_A8R8G8B8},
        {ZELK_FORMAT_X8R8G8B8, 0, ZELK_FORMAT_NONE},     {ZELK_FORMAT_X8R8G8B8, 5, ZELK_FORMAT_NONE},
        {ZELK_FORMAT_R5G6B5, 1, ZELK_FORMAT_A8R8G8B8},   {ZELK_FORMAT_R5G6B5, 2, ZELK_FORMAT_X1R5G5B5},
        {ZELK_FORMAT_R5G6B5, 4, ZELK_FORMAT_A8R8G8B8},   {ZELK_FORMAT_R8G8B8, 1, ZELK_FORMAT_NONE},
    };
    for (const Case& c : cases)
    {
        device.mModeFormat = c.mode;
        EXPECT_EQ(device.GetBestFormat(c.purpose), c.format) << c.mode << " purpose " << c.purpose;
    }
}

TEST_F(DeviceOnRecordedAdapter, RepeatedModeSwitchesKeepTheAdaptersAndResourcesFlat)
{
    ASSERT_EQ(Create(800, 600, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED), 0);
    const int32_t adapters = device.GetAdapterCount();
    const zelkAdapterInfo* first = device.GetAdapter(0);
    const size_t buffers = driver.LiveBuffers();
    const size_t resources = driver.LiveResources();
    // CreateDevice is called directly, without the enumerations in Create, so the adapter checks
    // below see just what the switch itself does.
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(device.CreateDevice(&adapter, nullptr, 800, 600, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED, 0, 0), 0);
    EXPECT_EQ(device.GetAdapterCount(), adapters);
    EXPECT_EQ(device.GetAdapter(0), first);
    EXPECT_EQ(driver.LiveBuffers(), buffers);
    EXPECT_EQ(driver.LiveResources(), resources);
    device.ReleaseDevice(nullptr);
    EXPECT_EQ(driver.LiveBuffers(), 0u);
    EXPECT_EQ(driver.LiveResources(), 0u);
}

TEST_F(DeviceOnRecordedAdapter, CreationFailuresLeaveTheirTexts)
{
    struct Case
    {
        const char* call;
        const char* text;
    };
    const Case cases[] = {{"CreateDevice", "Error creating Direct3D device"},
                          {"CreateDepthStencilSurface", "D3D::CreateDepthStencilSurface::D3DERR_INVALIDCALL"},
                          {"SetDepthStencilSurface", "Error attaching Z buffer to back buffer"}};
    for (const Case& c : cases)
    {
        test::BoxProbe boxes;
        // The scripted result is used up by the next call of that name, so each row fails at one
        // step and the following row starts with that step working again.
        driver.Answer(c.call, {GRAPHICS_INVALID_CALL});
        EXPECT_EQ(Create(800, 600, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED), -1) << c.call;
        char text[ZELK_LAST_ERROR_SIZE] = {};
        ZelkGetLastError(nullptr, nullptr, text);
        EXPECT_STREQ(text, c.text);
    }
    // With no formats on the adapter no depth format qualifies, so creation fails without a
    // scripted answer. The change lasts, hence its place after the rows.
    driver.adapters[0].formats.clear();
    EXPECT_EQ(Create(800, 600, ZELK_FORMAT_A8R8G8B8, ZELK_MODE_WINDOWED), -1);
    char text[ZELK_LAST_ERROR_SIZE] = {};
    ZelkGetLastError(nullptr, nullptr, text);
    EXPECT_STREQ(text, "Error creating zbuffer");
}

} // namespace
