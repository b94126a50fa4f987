// The player's detailed car driven from the keyboard through the whole input path: SDL key
// events pumped by the main window's message pump (over SDL's window system), the SDL input
// layer's keyboard, the keyboard poll, the default bindings (arrows) and the driving ramps,
// read by the car's controls step.
#include "app/dynamics/AidNumbers.h"
#include "app/dynamics/HDVehicle.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehMan.h"
#include "app/shell/OSMan.h"
#include "app/slots/Slot.h"
#include "app/support/DetailedCarData.h"
#include "app/support/ReleasedInput.h"
#include "app/support/SampleCarFixture.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "platform/InputDevices.h"
#include "platform/SdlInputKeys.h"
#include "platform/SdlWindowSystem.h"
#include "support/ScopedEnv.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using qorv::gHDVehicle;
using qorv::gHWInput;

class KeyboardDriving : public test::SampleCarFixture
{
protected:
    void SetUp() override
    {
        SampleCarFixture::SetUp();
        if (!qorv::SdlInputDevices().Create())
            GTEST_SKIP() << "SDL's event subsystem is unavailable";
        Write("shared/Standard.HED",
              test::TempDir::Read(std::string(CHICANE_SOURCE_DIR) + "/content/GameData/shared/Standard.HED"));
        const std::string car = CarFile("AW_34.car");
        const char* paths[] = {car.c_str()};
        ASSERT_EQ(1, qorv::gVehMan.LoadVehicles(paths, 1));
        mSlot.mVehicleIndex = 0;
        mSlot.mSetupFile[0] = '\0';
        test::PlaceWheels(mSlot.mVehicle, test::kWheelX, test::kWheelX, test::kWheelZ);
        test::TrackSurface surface;
        surface.AddGrid(-200.0f, -400.0f, 200.0f, 200.0f, 20, 30, [](float, float) { return 0.0f; });
        surface.Build();

        qorv::HDVehicle& hd = gHDVehicle;
        ASSERT_EQ(0, hd.Setup(mSlot));
        const qorv::HDWheel& fl = hd.mWheel[qorv::W_FL];
        const double lift[3] = {0.0, -(fl.mWheel->mPos.y - fl.mRadius), 0.0};
        hd.Translate(lift);
        hd.mSimTime = 0.0;
        hd.mControlsEnabled = true;
        std::fill(hd.mAidLevel, hd.mAidLevel + qorv::HDVehicle::kNumAids, 0);
        hd.mAidLevel[qorv::AID_SHIFT_MODE] = 3;
        hd.mAidLevel[qorv::AID_AUTO_CLUTCH] = 1;
        hd.mAidLevel[qorv::AID_ANTILOCK] = 2;
        hd.mIgnition = true;
        hd.mGear = 1;

        // The game's input set-up over SDL, as the life cycle runs it, and SDL's window
        // system (on its dummy driver) under the message pump.
        ASSERT_TRUE(mWindows.Usable());
        mPreviousWindows = platform::SetWindowSystem(&mWindows);
        qorv::gPlrFile.GAMEOPT_inactive_sleep_time.Set(0);
        qorv::ReleaseSdlKeys();
        gHWInput.SetDevices(&qorv::SdlInputDevices());
        gHWInput.Setup();
        gHWInput.Init();
        gHWInput.Restart();
    }
    void TearDown() override
    {
        qorv::ReleaseSdlKeys();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
        gHWInput.Post();
        platform::SetWindowSystem(mPreviousWindows);
        test::ReleaseInput();
        gHDVehicle.Clear();
        qorv::gHTree.Clear();
        mSlot.mVehicle.mSound.StopAllSounds();
        mSlot.mVehicleIndex = -1;
        qorv::gVehMan.LoadVehicles(nullptr, 0);
        SampleCarFixture::TearDown();
    }

    static void Key(SDL_Scancode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = key;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    }

    // Frames of 1/60 s: the message pump (the end of the frame before), the input update, then
    // the car's steps of the frame.
    static void Run(double seconds)
    {
        qorv::HDVehicle& hd = gHDVehicle;
        const auto frames = static_cast<int32_t>(std::lround(seconds * 60.0));
        for (int32_t f = 0; f < frames; ++f)
        {
            ASSERT_EQ(0, qorv::gOSMan.PumpMessages());
            gHWInput.Update(1.0f / 60.0f);
            const double end = hd.mSimTime + 1.0 / 60.0;
            while (hd.mSimTime + hd.mStepTime * 0.5 < end)
                hd.Step(hd.mSimTime + hd.mStepTime);
        }
    }

    static double Speed() { return gHDVehicle.mBody->mVel.Length(); }
    static double Heading()
    {
        const auto& v = gHDVehicle.mBody->mVel;
        return std::atan2(v.x, -v.z);
    }

    qorv::Slot& mSlot = qorv::gSlots[0];
    test::ScopedEnv mDriver{"SDL_VIDEODRIVER", "dummy"};
    platform::SdlWindowSystem mWindows;
    platform::WindowSystem* mPreviousWindows = nullptr;
};

TEST_F(KeyboardDriving, ArrowKeysStartTurnAndStopThePlayersCar)
{
    Run(0.5);
    EXPECT_LT(Speed(), 0.1);

    // Up arrow: the throttle ramps in and the car pulls away and accelerates.
    Key(SDL_SCANCODE_UP, true);
    Run(1.0);
    const double early = Speed();
    EXPECT_GT(early, 1.0);
    EXPECT_NEAR(1.0, gHDVehicle.mThrottlePedal, 1e-6);
    Run(2.0);
    EXPECT_GT(Speed(), early + 3.0);

    // Right arrow held: the steering ramps to the right and the heading swings.
    const double heading = Heading();
    Key(SDL_SCANCODE_RIGHT, true);
    Run(1.0);
    EXPECT_GT(gHDVehicle.mSteer, 0.5);
    const double turned = std::remainder(Heading() - heading, 2.0 * M_PI);
    EXPECT_GT(std::fabs(turned), 0.1);
    Key(SDL_SCANCODE_RIGHT, false);

    // Off the throttle and on the brakes (down arrow): the car stops.
    Key(SDL_SCANCODE_UP, false);
    Key(SDL_SCANCODE_DOWN, true);
    Run(6.0);
    EXPECT_LT(Speed(), 0.2);
    EXPECT_FLOAT_EQ(0.0f, static_cast<float>(gHDVehicle.mThrottlePedal));
}

} // namespace
