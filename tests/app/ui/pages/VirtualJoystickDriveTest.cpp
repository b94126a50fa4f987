// A wheel through SDL's virtual joystick, from the controls page to the circuit: the controls
// list captures its axis halves for steering left and right and its pedal for the throttle, and
// the next session's profile drives the sample car with them (the car turns the way the wheel
// turns). A short session of one car, a few seconds of green flag.
#include "app/support/SampleRace.h"

#include "app/dynamics/HDVehicle.h"
#include "app/input/HWCatalogue.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/pages/ControlConfigList.h"
#include "platform/InputDevices.h"
#include "platform/SdlLibrary.h"
#include "support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qorv
{
namespace
{

constexpr float kPoll = 1.0f / 40.0f;

// The virtual wheel: axis 0 the wheel (resting at its middle), axis 2 the pedal (resting at its
// low end); detached when it goes.
class VirtualWheel
{
public:
    bool Attach()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_WHEEL;
        desc.naxes = 3;
        desc.nbuttons = 4;
        desc.name = "Virtual Wheel";
        mDevice = SDL_JoystickAttachVirtualEx(&desc);
        mJoystick = mDevice >= 0 ? SDL_JoystickOpen(mDevice) : nullptr;
        Set(0, 0);
        Set(2, -32768);
        return mJoystick != nullptr;
    }
    ~VirtualWheel()
    {
        if (mJoystick != nullptr)
            SDL_JoystickClose(mJoystick);
        if (mDevice >= 0)
            SDL_JoystickDetachVirtual(mDevice);
    }
    void Set(int32_t axis, int16_t value)
    {
        if (mJoystick != nullptr)
            SDL_JoystickSetVirtualAxis(mJoystick, axis, value);
    }

private:
    int mDevice = -1;
    SDL_Joystick* mJoystick = nullptr;
};

// The list's capture of one function, as the popup runs it: the press on its row, a poll of the
// resting controls, the move, and the binding stored.
void CaptureOnTheList(Options_ControlConfigList& list, VirtualWheel& wheel, ControlFunction function,
                      int32_t axis, int16_t moved, int16_t rest)
{
    list.SetSelectedIndex(function);
    list.CaptureStep(true);
    gHWInput.Update(kPoll);
    list.CaptureStep(false);
    wheel.Set(axis, moved);
    for (int32_t frame = 0; frame < 3 && list.GetCaptureState() != Options_ControlConfigList::CAPTURE_IDLE; ++frame)
    {
        gHWInput.Update(kPoll);
        list.CaptureStep(false);
    }
    wheel.Set(axis, rest);
    gHWInput.Update(kPoll);
}

TEST(VirtualJoystickDrive, AWheelBoundOnTheControlsPageDrivesTheSampleCarInTheNextSession)
{
    InputDevices& sdl = SdlInputDevices();
    if (platform::OpenSdl() == nullptr || !sdl.Create())
        GTEST_SKIP() << "SDL's joystick subsystem is unavailable";
    ASSERT_EQ(0, sdl.CountControllers()) << "a controller is attached to this machine";
    VirtualWheel wheel;
    ASSERT_TRUE(wheel.Attach()) << SDL_GetError();

    // The controls page: the list of all 68 functions over the SDL devices.
    gHWInput.Enter();
    gHWInput.SetDevices(&sdl);
    gHWInput.Setup();
    gHWInput.Init();
    ASSERT_STREQ(gHWInput.GetJoystickName(0), "Virtual Wheel");
    {
        Options_ControlConfigList list;
        list.SetControlPage(0);
        list.Fill();
        CaptureOnTheList(list, wheel, CF_STEER_LEFT, 0, -32768, 0);
        CaptureOnTheList(list, wheel, CF_STEER_RIGHT, 0, 32767, 0);
        CaptureOnTheList(list, wheel, CF_ACCELERATE, 2, 32767, -32768);
        list.RemoveAllItems();
    }
    const PFDataControl* bindings = gPlrFile.CONTROL_binding;
    EXPECT_EQ(bindings[CF_STEER_LEFT].mDevice, 1);
    EXPECT_EQ(bindings[CF_STEER_LEFT].mKey, HWCatalogue::AxisHalfId(0, 0, true));
    EXPECT_EQ(bindings[CF_STEER_RIGHT].mKey, HWCatalogue::AxisHalfId(0, 0, false));
    EXPECT_EQ(bindings[CF_ACCELERATE].mKey, HWCatalogue::AxisHalfId(0, 2, false));
    struct Kept
    {
        int32_t function;
        int32_t device;
        int32_t key;
    };
    std::vector<Kept> kept;
    for (int32_t function : {CF_STEER_LEFT, CF_STEER_RIGHT, CF_ACCELERATE})
        kept.push_back({function, bindings[function].mDevice, bindings[function].mKey});
    std::vector<float> centres;
    for (int32_t axis = 0; axis < HWCatalogue::kAxes; ++axis)
        centres.push_back(gPlrFile.CONTROL_axis_center[axis].Get());
    gHWInput.Post();
    gHWInput.SetDevices(nullptr);

    // The next session, its profile holding what the page bound; the devices are SDL's.
    test::TempDir dir;
    test::SampleRace race;
    race.mPilotPlayerCar = false;
    race.mProfileOptions = [&] {
        for (const Kept& k : kept)
        {
            gPlrFile.CONTROL_binding[k.function].mDevice = k.device;
            gPlrFile.CONTROL_binding[k.function].mKey = k.key;
        }
        for (int32_t axis = 0; axis < HWCatalogue::kAxes; ++axis)
            gPlrFile.CONTROL_axis_center[axis].Set(centres[static_cast<size_t>(axis)]);
    };
    ASSERT_TRUE(race.Start(dir.Path() + "/content", 1)) << race.Error();
    race.RestartAndGoGreen(1);
    ASSERT_TRUE(gHWInput.IsJoystickAttached(0));
    const Vehicle& car = gDynMan.PSlot(0)->mVehicle;
    auto heading = [&] { return std::atan2(-car.mOrientation(0, 2), -car.mOrientation(2, 2)); };
    auto drive = [&](int16_t steer, double seconds) {
        wheel.Set(0, steer);
        wheel.Set(2, 32767);
        for (double t = 0.0; t < seconds; t += kPoll)
        {
            gHWInput.Update(kPoll);
            race.Run(kPoll);
        }
    };
    drive(0, 2.0);
    EXPECT_GT(car.GetSpeed(), 5.0f) << "the pedal drives the car";
    EXPECT_NEAR(gHDVehicle.mSteer, 0.0, 0.05);
    const double straight = heading();
    drive(32767, 0.5);
    EXPECT_GT(gHDVehicle.mSteer, 0.5) << "the wheel turned right";
    const double right = heading();
    drive(-32768, 1.0);
    EXPECT_LT(gHDVehicle.mSteer, -0.5) << "the wheel turned left";
    const double left = heading();
    // The car turns one way and then the other.
    EXPECT_GT(std::fabs(std::remainder(right - straight, 2.0 * M_PI)), 0.01);
    EXPECT_LT(std::remainder(right - straight, 2.0 * M_PI) * std::remainder(left - right, 2.0 * M_PI), 0.0);
    race.Stop();
    for (const Kept& k : kept)
        gPlrFile.CONTROL_binding[k.function].Reset();
}

} // namespace
} // namespace qorv
