/*
 * Checks engine start-up, shutdown and destruction, and the small services that come with them:
 * timers, system information, last error and name copying. The fixture installs a factory that
 * makes recording devices, so a test sets mParams, calls Start and compares the calls the device
 * received with an expected list. The recorded calls, the factory, the registries and gZELK are
 * shared by all tests, which is why SetUp and TearDown put them back and tests clear the list
 * before the part they measure.
 */
#include "engine/graphics/zelkEngine.h"

#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkLastError.h"
#include "engine/device/zelkSystemInfo.h"
#include "engine/graphics/zelkTimer.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using test::RecordingDevice;

class zelkEngineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RecordingDevice::Calls().clear();
        // The factory must be in place before Start, since the device is made while the engine is
        // created.
        ZelkSetDeviceFactory(&RecordingDevice::Make);
        mParams.Init();
    }
    void TearDown() override
    {
        // Tests that destroy the engine themselves leave mEngine null, so it is not destroyed
        // twice.
        if (mEngine != nullptr)
            ZelkDestroyEngine(&mEngine);
        ZelkSetDeviceFactory(nullptr);
        for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
            ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), nullptr);
    }

    // Parameters have to be set in mParams before this call. It uses EXPECT because the ASSERT
    // macros return without a value and so do not compile in a function that returns a reference.
    zelkGraphicsDevice& Start()
    {
        EXPECT_EQ(ZelkCreateEngine(&mEngine, &mParams), 0);
        return *gZELK->mGDev;
    }

    zelkEngineParams mParams;
    zelkEngine* mEngine = nullptr;
};

TEST_F(zelkEngineTest, StartUpHandsTheDeviceItsParametersInOrder)
{
    mParams.flags = ZELK_STARTUP_SHADER_FILES;
    mParams.SetModeLimits(0, 0, 16000, 12000);
    mParams.SetShaderDirectory(".\\Shaders\\");
    mParams.SetShaderArchive(".\\Shaders\\gfx.mas");
    zelkGraphicsDevice& device = Start();
    EXPECT_EQ(&device, RecordingDevice::Last());
    EXPECT_EQ(device.mFlags & ZELK_DEVICE_NULL, 0u);
    EXPECT_EQ(device.mBuiltInShadersOnly, 0);
    EXPECT_STREQ(device.mShaderArchive, ".\\Shaders\\gfx.mas");
    EXPECT_STREQ(device.mShaderFolder, ".\\Shaders\\");
    // The mode limits come before the adapters are enumerated. With no adapters recorded, the
    // count is asked for once and nothing follows.
    const std::vector<std::string> expected = {"SetModeLimits(0,0,16000,12000)", "CreateDirect3D()",
                                               "EnumerateAdapters(0x10)", "GetAdapterCount()"};
    EXPECT_EQ(RecordingDevice::Calls(), expected);
    ASSERT_NE(gZELK->mMath, nullptr);
    ASSERT_NE(gZELK->mSystemInfo, nullptr);
    EXPECT_EQ(gZELK->mImageLoading, 1);
    EXPECT_NE(device.FindShader("L0NOLIGHTING", 0), nullptr);
}

TEST_F(zelkEngineTest, StartUpFlagCases)
{
    struct Case
    {
        uint32_t flags;
        bool nullDevice;
        int32_t split;
        float fraction;
        const char* limits;
        bool timers;
        bool systemInfo;
        uint8_t images;
        uint8_t builtInOnly;
    };
    // Flag 0x20 splits the screen in 2 at 0.5 and 0x40 in 3 at 0.3334; with both set, 0x60, the
    // split in 2 wins. Either flag also passes -1 for the first two limits. 0x0C turns off timers
    // and system information, and 0x12 turns off image loading and lets shaders other than the
    // built-in ones be used.
    const Case cases[] = {
        {0x01, true, 0, 0.0f, "", true, true, 1, 1},
        {0x20, false, 2, 0.5f, "SetModeLimits(-1,-1,16000,12000)", true, true, 1, 1},
        {0x40, false, 3, 0.3334f, "SetModeLimits(-1,-1,16000,12000)", true, true, 1, 1},
        {0x60, false, 2, 0.5f, "SetModeLimits(-1,-1,16000,12000)", true, true, 1, 1},
        {0x0C, false, 0, 0.0f, "SetModeLimits(0,0,16000,12000)", false, false, 1, 1},
        {0x12, false, 0, 0.0f, "SetModeLimits(0,0,16000,12000)", true, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        RecordingDevice::Calls().clear();
        // Last() survives from one start to the next, so it is cleared; otherwise the null-device
        // row could be compared with a device that is already gone.
        RecordingDevice::Last() = nullptr;
        mParams.flags = c.flags;
        zelkGraphicsDevice& device = Start();
        EXPECT_EQ((device.mFlags & ZELK_DEVICE_NULL) != 0, c.nullDevice);
        EXPECT_EQ(&device == RecordingDevice::Last(), !c.nullDevice);
        EXPECT_EQ(device.mScreenSplitCount, c.split);
        EXPECT_FLOAT_EQ(device.mScreenSplit[0], c.fraction);
        EXPECT_FLOAT_EQ(device.mScreenSplit[1], c.fraction);
        if (!c.nullDevice)
            EXPECT_EQ(RecordingDevice::Calls().at(0), c.limits);
        else
            EXPECT_TRUE(RecordingDevice::Calls().empty());
        EXPECT_EQ(device.mModeLimits[0], c.flags & 0x60 ? 800 : 0); // a negative limit keeps the device's
        // Without its tables the timer reads 0.0, so a time above 0 shows that timer 0 is running.
        EXPECT_EQ(ZelkTimerDelta(0) >= 0.0 && ZelkTimerTime(0) > 0.0, c.timers);
        EXPECT_EQ(gZELK->mSystemInfo != nullptr, c.systemInfo);
        EXPECT_EQ(gZELK->mImageLoading, c.images);
        EXPECT_EQ(device.mBuiltInShadersOnly, c.builtInOnly);
        // Empty shader paths keep the device's own.
        EXPECT_STREQ(device.mShaderArchive, "CORESHADERS.MAS");
        // Each row needs a start from nothing, so the engine goes at the end of every pass and its
        // globals must be null again.
        ASSERT_EQ(ZelkDestroyEngine(&mEngine), 0);
        EXPECT_EQ(mEngine, nullptr);
        EXPECT_EQ(gZELK->mGDev, nullptr);
        EXPECT_EQ(gZELK->mMath, nullptr);
    }
}

// A registry that records when its kind is emptied.
class NamedRegistry : public zelkRegistry
{
public:
    explicit NamedRegistry(std::string name) : mName(std::move(name)) {}
    // Writes to the same list as the device, so one list shows the order of registries and device
    // calls together.
    void ReleaseAll() override { RecordingDevice::Calls().push_back("registry " + mName); }

private:
    std::string mName;
};

TEST_F(zelkEngineTest, ReleaseAndShutdownEmptyTheRegistriesInTheirOrders)
{
    // Indexed by registry kind, so the order of these names must follow the enum.
    const char* const names[ZELK_REGISTRY_MAXIMUM] = {"surfaces", "textures", "polygons", "fonts",
                                                      "views",    "scenes",   "videos",   "actors"};
    std::vector<std::unique_ptr<NamedRegistry>> registries;
    for (int kind = 0; kind < ZELK_REGISTRY_MAXIMUM; ++kind)
    {
        registries.push_back(std::make_unique<NamedRegistry>(names[kind]));
        ZelkSetRegistry(static_cast<zelkRegistryKind>(kind), registries.back().get());
    }
    RecordingDevice* device = new RecordingDevice();
    device->adapters = {{"First", {}}};
    // The factory hands out the device placed here, which lets a test give it adapters before
    // start-up.
    RecordingDevice::Next() = device;
    Start();
    int window = 0;
    // The address of a local int serves as the window handle; shutdown is expected to release the
    // device with it.
    ZelkSetWindows(&window, &window, nullptr);
    RecordingDevice::Calls().clear();

    ZelkShutdown(mEngine);
    // Shutdown leaves out views and actors and keeps the engine object, so ZelkDestroyEngine still
    // has to follow.
    const std::vector<std::string> shutdown = {
        "registry surfaces", "registry textures", "registry polygons",    "registry fonts",
        "registry scenes",   "registry videos",   "ReleaseDevice(window)"};
    EXPECT_EQ(RecordingDevice::Calls(), shutdown);

    RecordingDevice::Calls().clear();
    // Destroyed here and not in TearDown, because the registries are local and would be gone by
    // then.
    ASSERT_EQ(ZelkDestroyEngine(&mEngine), 0);
    // Fonts go with the engine too, so that none outlives the textures it drew with.
    const std::vector<std::string> release = {
        "registry surfaces", "registry textures", "registry polygons", "registry fonts",
        "registry views",    "registry scenes",   "registry videos",   "registry actors",
        "ReleaseVertexDeclarations()", "ReleaseDirect3D()"};
    EXPECT_EQ(RecordingDevice::Calls(), release);
    EXPECT_EQ(gZELK->mGDev, nullptr);
    EXPECT_EQ(gZELK->mSystemInfo, nullptr);
    EXPECT_EQ(ZelkTimerTime(0), 0.0); // the timer tables are gone
}

TEST_F(zelkEngineTest, TwoRecordedAdaptersBecomeEngineAdaptersWithTheirModes)
{
    RecordingDevice* device = new RecordingDevice();
    // Each mode lists width, height and format first: the 6 of the second adapter is read back as
    // mFormat below.
    device->adapters = {{"Primary", {{1024, 768, 8, 60}, {1920, 1080, 8, 60}}},
                        {"Second", {{800, 600, 6, 75}}}};
    RecordingDevice::Next() = device;
    Start();
    ASSERT_EQ(mEngine->mAdapters.Count(), 2);
    const zelkAdapter* first = mEngine->mAdapters.PeekAt(0);
    const zelkAdapter* second = mEngine->mAdapters.PeekAt(1);
    EXPECT_EQ(first->mName, "Primary");
    EXPECT_EQ(first->mIndex, 0);
    ASSERT_EQ(first->mModes.Count(), 2);
    EXPECT_EQ(first->mModes.PeekAt(1)->mWidth, 1920);
    EXPECT_EQ(second->mName, "Second");
    EXPECT_EQ(second->mIndex, 1);
    ASSERT_EQ(second->mModes.Count(), 1);
    EXPECT_EQ(second->mModes.PeekAt(0)->mFormat, 6);
    const std::vector<std::string> names = RecordingDevice::Names();
    // The count is asked for again before each adapter and once more to end the loop: 2 adapters *
    // 3 calls + 1 = 7.
    const std::vector<std::string> tail(names.end() - 7, names.end());
    const std::vector<std::string> expected = {"GetAdapterCount", "GetAdapter", "EnumerateDisplayModes",
                                               "GetAdapterCount", "GetAdapter", "EnumerateDisplayModes",
                                               "GetAdapterCount"};
    EXPECT_EQ(tail, expected);

    mEngine->ReleaseAdapters();
    EXPECT_EQ(mEngine->mAdapters.Count(), 0);
}

TEST_F(zelkEngineTest, TheNullDeviceGivesNoAdaptersAndItsBuiltInShaders)
{
    mParams.flags = ZELK_STARTUP_NULL_DEVICE;
    zelkGraphicsDevice& device = Start();
    EXPECT_EQ(mEngine->mAdapters.Count(), 0);
    EXPECT_EQ(device.GetShaderCount(), 4);
    // With 1 as the second argument the shader is looked up by another name than the one GetName
    // returns; with 0, as in the start-up test, L0NOLIGHTING itself is the key.
    EXPECT_STREQ(device.FindShader("N000", 1)->GetName(), "L0NOLIGHTING");
}

// The start leaves the clock to the first timer that counts cycles (its measure busy-waits).
TEST_F(zelkEngineTest, TheClockIsMeasuredByTheFirstCycleTimer)
{
    mParams.flags = ZELK_STARTUP_NULL_DEVICE;
    Start();
    ASSERT_NE(gZELK->mSystemInfo, nullptr);
    EXPECT_EQ(gZELK->mSystemInfo->mCpuMHz, 0);
    EXPECT_STRNE(gZELK->mSystemInfo->mCpuName, "");
    // A counter timer does not need the clock, so the speed must still be 0 after it.
    zelkTimer* timer = ZelkCreateTimer(ZELK_TIMER_COUNTER);
    ZelkDestroyTimer(timer);
    EXPECT_EQ(gZELK->mSystemInfo->mCpuMHz, 0);
    timer = ZelkCreateTimer(ZELK_TIMER_CYCLES);
    ZelkDestroyTimer(timer);
#if defined(__x86_64__) || defined(__i386__)
    // A measured clock is expected only on x86 processors; elsewhere the test ends without
    // checking the speed.
    EXPECT_GT(gZELK->mSystemInfo->mCpuMHz, 0);
#endif
}

TEST_F(zelkEngineTest, ConstructingAnEngineObjectClearsTheLastErrorASuccessDoesNot)
{
    ZelkSetLastError(nullptr, -1, "earlier failure");
    // Two calls that succeed: the -1 stays, so a last error alone does not show that the latest
    // call failed.
    ZelkSetMipFiltering(0);
    ZelkSetArchiveSecondarySearch(0);
    int32_t code = 0;
    ZelkGetLastError(nullptr, &code, nullptr);
    EXPECT_EQ(code, -1);
    // Constructing the object resets the code to 0, so an error has to be read before an adapter
    // or timer is constructed.
    zelkAdapter adapter;
    ZelkGetLastError(nullptr, &code, nullptr);
    EXPECT_EQ(code, 0);
    // A fresh code is set so that the timer's reset is seen apart from the adapter's.
    ZelkSetLastError(nullptr, -2, "again");
    zelkTimer timer;
    ZelkGetLastError(nullptr, &code, nullptr);
    EXPECT_EQ(code, 0);
}

TEST_F(zelkEngineTest, ParameterPathsAreCutAndTerminated)
{
    const std::string longPath(400, 'p');
    mParams.SetShaderArchive(longPath.c_str());
    // Of 400 characters the first 255 are kept, without an error.
    EXPECT_EQ(std::string(mParams.shaderArchive), longPath.substr(0, 255));
    char name[5];
    // The result is the full source length, 7, not the 4 characters copied, so a caller can detect
    // a cut. The limit leaves out the terminator: a limit of 4 needs a buffer of 5. A null source
    // gives 0 and an empty string.
    EXPECT_EQ(ZelkCopyName(name, "ABCDEFG", 4), 7);
    EXPECT_STREQ(name, "ABCD");
    EXPECT_EQ(ZelkCopyName(name, nullptr, 4), 0);
    EXPECT_STREQ(name, "");
}

} // namespace
