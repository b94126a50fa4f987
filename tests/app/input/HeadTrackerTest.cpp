// Head tracking over a client library that the tests build and script (tests/modules).
#include "app/camera/OnboardCameraManager.h"
#include "app/input/HWInput.h"
#include "app/input/HeadTracker.h"
#include "app/input/NPClient.h"
#include "app/player/PlayerFile.h"
#include "platform/SharedLibrary.h"
#include "app/support/CameraFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>

namespace qorv
{
namespace
{

constexpr float kTrackerPi = std::numbers::pi_v<float>;
constexpr platform::WindowId kTrackerWindow = 1;

// The fake client library as a test scripts it: its script calls, a settings file naming it,
// and the poses it hands out.
class FakeTracker
{
public:
    // Opens the library, clears its script and names it in the settings.
    void SetUp()
    {
        ASSERT_TRUE(mLibrary.Open(CHICANE_FAKE_HEAD_TRACKER));
        mReset = reinterpret_cast<void (*)()>(mLibrary.Symbol("FakeHeadTracker_Reset"));
        mSign = reinterpret_cast<void (*)(const char*, const char*)>(mLibrary.Symbol("FakeHeadTracker_SetSignature"));
        mResult = reinterpret_cast<void (*)(const char*, int)>(mLibrary.Symbol("FakeHeadTracker_SetResult"));
        mCalls = reinterpret_cast<int (*)(const char*)>(mLibrary.Symbol("FakeHeadTracker_Calls"));
        mData = reinterpret_cast<void (*)(uint16_t, uint16_t, const float*)>(mLibrary.Symbol("FakeHeadTracker_SetData"));
        ASSERT_TRUE(mReset && mSign && mResult && mCalls && mData);
        Reset();
        UseLibrary(CHICANE_FAKE_HEAD_TRACKER);
    }
    void TearDown()
    {
        gHeadTracker.Stop();
        NPClient_Unload();
    }
    // A fresh script with the expected signature.
    void Reset()
    {
        mReset();
        mSign(kNPClientLibrarySignature, kNPClientApplicationSignature);
    }
    void UseLibrary(const std::string& path) { mDir.Write("chicane/settings", "HeadTrackerLibrary = " + path + "\n"); }
    // The next record: a new frame signature unless frame is given.
    void Pose(float roll, float pitch, float yaw, float x, float y, float z, int frame = -1)
    {
        const float pose[6] = {roll, pitch, yaw, x, y, z};
        mData(0, static_cast<uint16_t>(frame >= 0 ? frame : ++mFrame), pose);
    }

    test::TempDir mDir;
    test::ScopedEnv mConfig{"XDG_CONFIG_HOME", mDir.Path().c_str()};
    platform::SharedLibrary mLibrary;
    void (*mReset)() = nullptr;
    void (*mSign)(const char*, const char*) = nullptr;
    void (*mResult)(const char*, int) = nullptr;
    int (*mCalls)(const char*) = nullptr;
    void (*mData)(uint16_t, uint16_t, const float*) = nullptr;
    int mFrame = 0;
};

class HeadTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override { mFake.SetUp(); }
    void TearDown() override { mFake.TearDown(); }

    void UseLibrary(const std::string& path) { mFake.UseLibrary(path); }
    void Pose(float roll, float pitch, float yaw, float x, float y, float z, int frame = -1)
    {
        mFake.Pose(roll, pitch, yaw, x, y, z, frame);
    }
    int Calls(const char* entry) { return mFake.mCalls(entry); }
    bool Poll()
    {
        return gHeadTracker.Poll(&mOut[0], &mOut[1], &mOut[2], &mOut[3], &mOut[4], &mOut[5]);
    }
    // The player's limits: their defaults, or the widest each option takes.
    static void Limits(bool wide)
    {
        PlayerFile& p = gPlrFile;
        for (auto* low : {&p.CONTROL_trackir_pitch_down_limit, &p.CONTROL_trackir_yaw_left_limit,
                          &p.CONTROL_trackir_roll_left_limit, &p.CONTROL_trackir_move_left_limit,
                          &p.CONTROL_trackir_move_down_limit, &p.CONTROL_trackir_move_forward_limit})
            wide ? static_cast<void>(low->Set(-1.0f)) : low->Reset();
        for (auto* high : {&p.CONTROL_trackir_pitch_up_limit, &p.CONTROL_trackir_yaw_right_limit,
                           &p.CONTROL_trackir_roll_right_limit, &p.CONTROL_trackir_move_right_limit,
                           &p.CONTROL_trackir_move_up_limit, &p.CONTROL_trackir_move_back_limit})
            wide ? static_cast<void>(high->Set(1.0f)) : high->Reset();
    }

    FakeTracker mFake;
    // pitch, yaw, roll, x, y, z
    float mOut[6] = {};
};

TEST_F(HeadTrackerTest, RawUnitsBecomeAPoseWithinThePlayersLimits)
{
    gHeadTracker.Start(kTrackerWindow);
    EXPECT_EQ(1, Calls("NP_StartDataTransmission"));
    struct Case
    {
        float raw[6]; // roll, pitch, yaw, x, y, z
        bool wide;
        int output; // index into pitch, yaw, roll, x, y, z
        float expected;
    };
    const Case cases[] = {
        {{0, 0, 16383, 0, 0, 0}, true, 1, -kTrackerPi},
        {{0, 0, 16383, 0, 0, 0}, false, 1, -0.4f * kTrackerPi},
        {{0, -8192, 0, 0, 0, 0}, true, 0, kTrackerPi / 2.0f},
        {{0, -8192, 0, 0, 0, 0}, false, 0, 0.05f * kTrackerPi},
        {{4096, 0, 0, 0, 0, 0}, true, 2, kTrackerPi / 4.0f},
        {{0, 0, 0, 16383, 0, 0}, true, 3, 1.0f},
        {{0, 0, 0, 16383, 0, 0}, false, 3, 0.05f},
        {{0, 0, 0, 0, -16383, 0}, false, 4, -0.05f},
        {{0, 0, 0, 0, 0, -16383}, false, 5, -0.25f},
    };
    for (const Case& c : cases)
    {
        Limits(c.wide);
        Pose(c.raw[0], c.raw[1], c.raw[2], c.raw[3], c.raw[4], c.raw[5]);
        ASSERT_TRUE(Poll());
        EXPECT_NEAR(c.expected, mOut[c.output], 2e-4f) << "output " << c.output << " wide " << c.wide;
    }

    // All six zero come back as they are; a record whose status is not 0, or a failing read,
    // writes nothing.
    std::fill(std::begin(mOut), std::end(mOut), 7.0f);
    Pose(0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(Poll());
    for (float value : mOut)
        EXPECT_EQ(0.0f, value);
    std::fill(std::begin(mOut), std::end(mOut), 7.0f);
    const float pose[6] = {100, 100, 100, 100, 100, 100};
    mFake.mData(1, static_cast<uint16_t>(++mFake.mFrame), pose);
    EXPECT_FALSE(Poll());
    mFake.mResult("NP_GetData", 3);
    Pose(100, 100, 100, 100, 100, 100);
    EXPECT_FALSE(Poll());
    EXPECT_EQ(7.0f, mOut[0]);
}

TEST_F(HeadTrackerTest, AStoppedTrackerReturnsToTheCentreAfterThirtyPolls)
{
    gHeadTracker.Start(kTrackerWindow);
    Pose(0, 0, 0, 300, 0, 0, 5);
    ASSERT_TRUE(Poll());
    const float pose = mOut[3];
    EXPECT_GT(pose, 0.0f);
    for (int poll = 0; poll < HeadTracker::kStalePolls; ++poll)
    {
        ASSERT_TRUE(Poll());
        EXPECT_EQ(pose, mOut[3]) << poll;
    }
    ASSERT_TRUE(Poll());
    EXPECT_EQ(0.0f, mOut[3]);
    Pose(0, 0, 0, 300, 0, 0, 6);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(pose, mOut[3]);

    gHeadTracker.Recentre();
    EXPECT_EQ(1, Calls("NP_ReCenter"));
}

TEST_F(HeadTrackerTest, AFailingStepLeavesTrackingOff)
{
    const char* const steps[] = {"NP_GetSignature",     "NP_RegisterWindowHandle", "NP_RegisterProgramProfileID",
                                 "NP_QueryVersion",     "NP_RequestData",          "NP_StartDataTransmission"};
    for (const char* failing : steps)
    {
        mFake.Reset();
        mFake.mResult(failing, 1);
        gHeadTracker.Start(kTrackerWindow);
        // The steps after the failing one never ran.
        bool after = false;
        for (const char* step : steps)
        {
            if (after)
            {
                EXPECT_EQ(0, Calls(step)) << failing << " then " << step;
            }
            after = after || step == failing;
        }
        Pose(0, 0, 1000, 0, 0, 0);
        EXPECT_FALSE(Poll()) << failing;
        EXPECT_EQ(0, Calls("NP_GetData")) << failing;
        EXPECT_EQ(NPCLIENT_MISSING, NPClient_ReCenter());
    }

    // A library that signs with other texts is not used.
    mFake.mReset();
    mFake.mSign(kNPClientLibrarySignature, "Another program");
    gHeadTracker.Start(kTrackerWindow);
    EXPECT_EQ(0, Calls("NP_RegisterWindowHandle"));
    EXPECT_FALSE(Poll());
}

TEST_F(HeadTrackerTest, OnlyATrustedLibraryPathIsLoaded)
{
    namespace fs = std::filesystem;
    const test::TempDir& dir = mFake.mDir;
    const std::string writable = dir / "writable.so";
    fs::copy_file(CHICANE_FAKE_HEAD_TRACKER, writable);
    fs::permissions(writable, fs::perms::others_write, fs::perm_options::add);
    fs::create_directories(dir / "folder.so");
    const std::string paths[] = {
        "",                                      // no setting
        "libchicane_fake_head_tracker.so",       // not absolute: never searched for
        writable,                                // others may change it
        dir / "folder.so",                      // not a file
        dir / "missing.so",                     // not there
        "/" + std::string(5000, 'a'),            // too long
    };
    for (const std::string& path : paths)
    {
        if (path.empty())
            dir.Write("chicane/settings", "# no tracker\n");
        else
            UseLibrary(path);
        gHeadTracker.Start(kTrackerWindow);
        EXPECT_EQ(0, Calls("NP_RegisterWindowHandle")) << path.substr(0, 80);
        EXPECT_FALSE(Poll()) << path.substr(0, 80);
    }
    std::string why;
    EXPECT_TRUE(platform::IsTrustedLibraryPath(CHICANE_FAKE_HEAD_TRACKER, why)) << why;
}

// The cockpit camera asks the tracker each frame; "Center TrackIR" recentres it instead.
class HeadTrackerCockpitTest : public test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        mFake.SetUp();
        qorv::gCamMan.SelectCamera(VCAM_COCKPIT, 0);
    }
    void TearDown() override
    {
        gHWInput.SetControl(CF_CENTER_TRACKIR, 0);
        mFake.TearDown();
        CameraFixture::TearDown();
    }

    FakeTracker mFake;
};

TEST_F(HeadTrackerCockpitTest, TheCockpitPollsOrRecentresEachFrame)
{
    gHeadTracker.Start(kTrackerWindow);
    mFake.Pose(0, 0, 2000, 0, 0, 0);
    gCamMan.Update();
    gCamMan.Update();
    EXPECT_EQ(2, mFake.mCalls("NP_GetData"));
    gHWInput.SetControl(CF_CENTER_TRACKIR, 1);
    gCamMan.Update();
    EXPECT_EQ(1, mFake.mCalls("NP_ReCenter"));
    EXPECT_EQ(2, mFake.mCalls("NP_GetData"));

    // Without the setting there is no tracker: nothing is asked and the view is the camera's.
    gHWInput.SetControl(CF_CENTER_TRACKIR, 0);
    mFake.TearDown();
    mFake.Reset();
    mFake.mDir.Write("chicane/settings", "");
    gHeadTracker.Start(kTrackerWindow);
    for (int frame = 0; frame < 3; ++frame)
        gCamMan.Update();
    EXPECT_EQ(0, mFake.mCalls("NP_GetData"));
    EXPECT_EQ(0, mFake.mCalls("NP_RegisterWindowHandle"));
}

} // namespace
} // namespace qorv
