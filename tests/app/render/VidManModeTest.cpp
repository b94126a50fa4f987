// The video manager's display settings: FSAA's multisampling, the shader level limits, the
// adapter identity kept in Config.ini, and a failed video-mode switch.
#include "app/core/Config.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkPixelFormat.h"
#include "engine/graphics/zelkEngine.h"
#include "platform/RecordingGraphicsDriver.h"
#include "support/BoxProbe.h"
#include "support/CurrentFolder.h"
#include "support/RecordedAdapters.h"
#include "support/RecordingDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

TEST(VidManMode, FsaaMultisampleBitsAsATable)
{
    struct Case
    {
        int32_t fsaa;
        uint32_t bits;
    };
    // The bits are not one plain shift of the setting. 2, 5, 6 and 16 give 1 << (fsaa - 2), so 6
    // gives 0x10, but 3 and 4 are swapped: 3 gives 0x4 and 4 gives 0x2. From 32 to 39 the shift is
    // fsaa - 16, so 39 gives bit 23, 0x800000. The values at the edges of these ranges (1, 7, 31,
    // 40, -1) give 0.
    const Case cases[] = {{0, 0},         {1, 0},         {2, 0x1},       {3, 0x4},      {4, 0x2},
                          {5, 0x8},       {6, 0x10},      {7, 0},         {8, 0},        {16, 0x4000},
                          {31, 0},        {32, 0x10000},  {33, 0x20000},  {39, 0x800000}, {40, 0},
                          {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FsaaMultisampleBits(c.fsaa), c.bits) << c.fsaa;
}

TEST(VidManMode, ShaderLevelsLimitTheDevice)
{
    struct Case
    {
        int32_t level;
        const char* call;
    };
    // Levels 1 to 3 pass 2 << level, so level 3 passes 16. Levels 0 and 4 lie just outside and
    // must leave the device alone, which a null call stands for.
    const Case cases[] = {{0, nullptr}, {1, "SetShaderLevelLimit(4)"}, {2, "SetShaderLevelLimit(8)"},
                          {3, "SetShaderLevelLimit(16)"}, {4, nullptr}};
    test::RecordingDevice device;
    for (const Case& c : cases)
    {
        // The call list belongs to the class, not to this device, so calls of the case before
        // would otherwise be compared too.
        test::RecordingDevice::Calls().clear();
        ApplyShaderLevelLimit(&device, c.level);
        const std::vector<std::string> expected = c.call != nullptr ? std::vector<std::string>{c.call}
                                                                    : std::vector<std::string>{};
        EXPECT_EQ(test::RecordingDevice::Calls(), expected) << c.level;
    }
    test::RecordingDevice::Calls().clear();
}

// Keeps the gConfig values these tests change and puts them back, since gConfig outlives each
// test. The settings file is moved into the test's own folder because the identity check saves the
// configuration.
class VidManAdapterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mOldFile = gConfig.GetFileName();
        mOldGuid = gConfig.mVideoGuid;
        mOldDriver = gConfig.mVideoDriver;
        mOldMode = gConfig.mVideoMode;
        mOldWindowed = gConfig.mWindowedMode;
        gConfig.SetFileName((mDir / "Config.ini").c_str());
        // Two adapters make 0 and 1 valid VIDEODRIVER values and 2 the first one past the end.
        mDevice.adapters.resize(2);
        mDevice.adapters[0].name = "first";
        mDevice.adapters[1].name = "second";
    }
    void TearDown() override
    {
        gConfig.SetFileName(mOldFile.c_str());
        gConfig.mVideoGuid = mOldGuid;
        gConfig.mVideoDriver = mOldDriver;
        gConfig.mVideoMode = mOldMode;
        gConfig.mWindowedMode = mOldWindowed;
        test::RecordingDevice::Calls().clear();
    }

    test::TempDir mDir;
    test::RecordingDevice mDevice;
    std::string mOldFile;
    std::string mOldGuid;
    int32_t mOldDriver = 0;
    int32_t mOldMode = 0;
    bool mOldWindowed = false;
};

TEST_F(VidManAdapterTest, AChangedAdapterIsRecordedAndTheGameGoesOn)
{
    struct Case
    {
        const char* name;
        int32_t driver;
        const char* guid;
        int32_t result;
        const char* stored;
    };
    // Adapter n identifies itself as ADAPTER-n. Driver 0 with ADAPTER-1 recorded therefore answers
    // 0 and stores ADAPTER-0, while driver 2 answers 1 and leaves the stored identity as it was.
    const Case cases[] = {
        {"first start: nothing recorded", 1, "", 0, "ADAPTER-1"},
        {"another adapter than recorded", 0, "ADAPTER-1", 0, "ADAPTER-0"},
        {"the recorded adapter", 1, "ADAPTER-1", 0, "ADAPTER-1"},
        {"VIDEODRIVER names no adapter", 2, "ADAPTER-1", 1, "ADAPTER-1"},
        {"a negative VIDEODRIVER", -1, "ADAPTER-1", 1, "ADAPTER-1"},
    };
    for (const Case& c : cases)
    {
        gConfig.mVideoDriver = c.driver;
        // Set anew for each case, as the check may have overwritten it in the one before.
        gConfig.mVideoGuid = c.guid;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(gVidMan.CheckAdapterIdentity(&mDevice), c.result) << c.name;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(gConfig.mVideoGuid, c.stored) << c.name;
        // The start that ends says why on the error output, not only in a trace asked for.
        const std::string said = "VIDEODRIVER=" + std::to_string(c.driver) + " in \"" + gConfig.GetFileName() +
                                 "\" names no display adapter (there are 2, from 0): the game cannot start.\n";
        EXPECT_EQ(printed, c.result != 0 ? said : std::string()) << c.name;
    }
    // The new identity is in the saved configuration.
    gConfig.mVideoDriver = 0;
    gConfig.mVideoGuid = "";
    ASSERT_EQ(gVidMan.CheckAdapterIdentity(&mDevice), 0);
    EXPECT_NE(test::TempDir::Read(mDir / "Config.ini").find("ADAPTER-0"), std::string::npos);

    // A device without adapters (the null device) has nothing to compare.
    test::RecordingDevice none;
    // With adapters present 3 would be out of range and end the start; with none, or with no
    // device at all, the answer is 0.
    gConfig.mVideoDriver = 3;
    EXPECT_EQ(gVidMan.CheckAdapterIdentity(&none), 0);
    EXPECT_EQ(gVidMan.CheckAdapterIdentity(nullptr), 0);
}

// The engine starts in mode VIDEOMODE of adapter VIDEODRIVER; a window only where the desktop
// shows the mode's format.
TEST_F(VidManAdapterTest, EnterTakesTheConfiguredModeOfTheConfiguredAdapter)
{
    test::CurrentFolder current(mDir.Path());
    platform::RecordingGraphicsDriver driver;
    driver.adapters = {test::CapableAdapter("first"), test::CapableAdapter("second")};
    driver.adapters[1].modes = {{800, 600, 60, platform::GFMT_X8R8G8B8}, {1280, 1024, 75, platform::GFMT_X8R8G8B8}};
    struct Case
    {
        const char* name;
        int32_t driver;
        int32_t mode;
        bool windowed;
        uint32_t desktop;
        int32_t result;
        int32_t width;
        int32_t height;
        bool windowedAfter;
    };
    // On adapter 1, mode 9 is past its two modes and falls back to 800x600, its mode 0. The sizes
    // in the failing row are not compared.
    const Case cases[] = {
        {"mode 1 of adapter 1", 1, 1, false, platform::GFMT_X8R8G8B8, 0, 1280, 1024, false},
        {"a mode the adapter does not list: its first", 1, 9, false, platform::GFMT_X8R8G8B8, 0, 800, 600, false},
        {"windowed where the desktop shows the format", 1, 0, true, platform::GFMT_X8R8G8B8, 0, 800, 600, true},
        {"windowed on a desktop of another format: full screen", 1, 0, true, platform::GFMT_R5G6B5, 0, 800, 600,
         false},
        {"adapter 0's mode 1", 0, 1, false, platform::GFMT_X8R8G8B8, 0, 1280, 1024, false},
        {"VIDEODRIVER names no adapter", 2, 0, false, platform::GFMT_X8R8G8B8, 1, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        gConfig.mVideoDriver = c.driver;
        gConfig.mVideoMode = c.mode;
        gConfig.mWindowedMode = c.windowed;
        gConfig.mVideoGuid = "";
        // The desktop format is set on adapter 0 even for cases that start adapter 1: the two
        // windowed rows differ only here, and this decides whether the window is kept.
        driver.adapters[0].desktop.format = c.desktop;
        EXPECT_EQ(gVidMan.StartEngine(&driver), c.result) << c.name;
        if (c.result == 0)
        {
            EXPECT_EQ(gVidMan.GetScreenWidth(), c.width) << c.name;
            EXPECT_EQ(gVidMan.GetScreenHeight(), c.height) << c.name;
            // The start writes its decision back to the configuration, so a refused window reads
            // as false here.
            EXPECT_EQ(gConfig.mWindowedMode, c.windowedAfter) << c.name;
        }
        // Also runs after a start that failed, so that the next case starts from nothing.
        gVidMan.Exit();
    }
}

// The start ends with a black first frame presented; under weather 1 render bucket 1 draws
// without fog, and the other buckets keep theirs.
TEST_F(VidManAdapterTest, TheStartPresentsABlackFirstFrame)
{
    test::CurrentFolder current(mDir.Path());
    platform::RecordingGraphicsDriver driver;
    driver.adapters = {test::CapableAdapter("first")};
    driver.adapters[0].modes = {{800, 600, 60, platform::GFMT_X8R8G8B8}};
    gConfig.mVideoDriver = 0;
    gConfig.mVideoMode = 0;
    gConfig.mWindowedMode = false;
    auto& weather = gPlrFile.RACECOND_weather[SETTING_CURRENT];
    const auto kept = weather.Get();
    for (int32_t w : {0, 1, 2})
    {
        weather.Set(w);
        gConfig.mVideoGuid = "";
        // Drops the calls of the previous weather, so the last two below belong to this start.
        driver.Clear();
        ASSERT_EQ(gVidMan.StartEngine(&driver), 0) << w;
        const std::vector<std::string> calls = driver.CallsNamed({"Clear", "Present"});
        // The size is unsigned: with fewer than two calls, size() - 2 would wrap around and index
        // outside the list.
        ASSERT_GE(calls.size(), 2u) << w;
        EXPECT_EQ(calls[calls.size() - 2], "Clear(0,0,800,600,1,0,0,0)") << w;
        EXPECT_EQ(calls.back(), "Present()") << w;
        EXPECT_EQ(gZELK->mGDev->GetBucketFog(1), w == 1 ? 0 : 1) << w;
        EXPECT_EQ(gZELK->mGDev->GetBucketFog(0), 1) << w;
        gVidMan.Exit();
    }
    // The fixture restores only gConfig, so the player's weather is put back here.
    weather.Set(kept);
}

// The configured mode's bits on the adapter the engine switched into; 16 before a switch.
TEST_F(VidManAdapterTest, TheModeBitsAreThoseOfTheConfiguredModeOfTheCurrentAdapter)
{
    test::CurrentFolder current(mDir.Path());
    platform::RecordingGraphicsDriver driver;
    driver.adapters = {test::CapableAdapter("first")};
    driver.adapters[0].deviceTypes.insert({platform::GFMT_R5G6B5, platform::GFMT_R5G6B5, false});
    // One 16-bit and one 32-bit mode, so that the answer tells which mode was read.
    driver.adapters[0].modes = {{640, 480, 60, platform::GFMT_R5G6B5}, {800, 600, 60, platform::GFMT_X8R8G8B8}};
    gConfig.mVideoDriver = 0;
    gConfig.mVideoMode = 1;
    gConfig.mWindowedMode = false;
    gConfig.mVideoGuid = "";
    // Mode 1 has 32 bits, so 16 here can only be the answer given before a switch.
    EXPECT_EQ(gVidMan.GetModeBits(), 16);
    ASSERT_EQ(gVidMan.StartEngine(&driver), 0);
    struct Case
    {
        int32_t mode;
        int32_t bits;
    };
    // A mode the adapter does not list is its first, as the start takes it.
    const Case cases[] = {{1, 32}, {0, 16}, {9, 16}};
    for (const Case& c : cases)
    {
        // Only the setting changes, without a new start: the bits follow the configured mode at
        // the time of the call.
        gConfig.mVideoMode = c.mode;
        EXPECT_EQ(gVidMan.GetModeBits(), c.bits) << c.mode;
    }
    gVidMan.Exit();
    // Mode 1 gave 32 while the engine ran; 16 now shows that Exit brings back the answer from
    // before the switch.
    gConfig.mVideoMode = 1;
    EXPECT_EQ(gVidMan.GetModeBits(), 16);
}

TEST(VidManMode, AFailedVideoModeSwitchAnswersOne)
{
    // Without the engine, and on an adapter the engine does not have.
    EXPECT_EQ(gVidMan.SetVideoMode(0, 640, 480, 8, 0), 1);
    test::TempDir dir;
    test::CurrentFolder current(dir.Path());
    ASSERT_EQ(gVidMan.Enter(), 0);
    {
        // The switch that fails says so, and the caller hears it failed.
        test::BoxProbe boxes;
        EXPECT_EQ(gVidMan.SetVideoMode(7, 640, 480, 8, 0), 1);
        EXPECT_EQ(boxes.LastText(), test::AssertBoxText("!\"Set video mode failed.  Check log file.\""));
    }
    EXPECT_EQ(gVidMan.SetVideoMode(-1, 640, 480, 8, 0), 1);
    gVidMan.Exit();
}

} // namespace
} // namespace qorv
