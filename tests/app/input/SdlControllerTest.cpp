// A controller through SDL's virtual joystick: enumerated, named, read, calibrated and
// published through the input manager, and neutral once it goes.
#include "app/input/HWInput.h"
#include "platform/InputDevices.h"
#include "platform/SdlInputKeys.h"
#include "platform/SdlLibrary.h"
#include "platform/SdlWindowSystem.h"
#include "support/ScopedEnv.h"
#include "support/BoxProbe.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(SdlControllerTest, AVirtualWheelIsControllerOneUnderItsName)
{
    // The input devices take SDL once it is loaded, as the window system loads it.
    InputDevices& sdl = SdlInputDevices();
    if (platform::OpenSdl() == nullptr || !sdl.Create())
        GTEST_SKIP() << "SDL's joystick subsystem is unavailable";
    ASSERT_EQ(0, sdl.CountControllers()) << "a controller is attached to this machine";
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_WHEEL;
    desc.naxes = 6;
    desc.nbuttons = 12;
    desc.nhats = 1;
    desc.name = "Scripted Wheel";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(nullptr, joystick);

    HWInput input;
    input.SetDevices(&sdl);
    input.Setup();
    input.Init();
    EXPECT_EQ(1, input.mJoystickCount);
    EXPECT_STREQ("Scripted Wheel", input.GetJoystickName(0));
    EXPECT_EQ(HWJoystick::kPresentMask | 0x80u, input.mJoysticks[0].mMask);

    SDL_JoystickSetVirtualAxis(joystick, 0, 32767);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHT);
    SDL_JoystickSetVirtualButton(joystick, 2, SDL_PRESSED);
    input.Update(1.0f / 60.0f);
    HWAnalogRecord* xPlus = input.mCatalogue.FindAnalog(1);
    ASSERT_NE(nullptr, xPlus);
    EXPECT_STREQ("JOY1 X+", HWCatalogue::Name(xPlus->mId));
    EXPECT_FLOAT_EQ(1.0f, xPlus->mValue);
    EXPECT_EQ(1, input.mCatalogue.FindDigital(100)->mValue); // "JOY1 P0R"
    EXPECT_EQ(1, input.mCatalogue.Button(0, 2).mValue);

    SDL_JoystickSetVirtualAxis(joystick, 0, -32768);
    input.Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(-1.0f, input.mCatalogue.FindAnalog(2)->mValue);

    // Detached: the wheel reads neutral, and the failed try to get it back is reported once.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    test::BoxProbe probe;
    input.Update(1.0f / 60.0f);
    input.Update(1.0f / 60.0f);
    EXPECT_EQ(1u, probe.Count());
    EXPECT_FLOAT_EQ(0.0f, input.mCatalogue.FindAnalog(2)->mValue);
    EXPECT_EQ(0, input.mCatalogue.FindDigital(100)->mValue);
    EXPECT_FALSE(input.IsJoystickAttached(0));
    input.Post();
}

TEST(SdlKeyboardTest, AWindowsKeyEventsSetTheStateAndTextEventsDoNotPileUp)
{
    InputDevices& sdl = SdlInputDevices();
    if (platform::OpenSdl() == nullptr || !sdl.Create())
        GTEST_SKIP() << "SDL's event subsystem is unavailable";
    // Without a window there is no keyboard; SDL's window system (its dummy driver) gives one.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        EXPECT_FALSE(sdl.HasKeyboard());
    }
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    platform::SdlWindowSystem windows;
    ASSERT_TRUE(windows.Usable());
    EXPECT_TRUE(sdl.HasKeyboard());
    ReleaseSdlKeys();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const auto push = [](Uint32 type, SDL_Scancode key)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = key;
        ASSERT_EQ(1, SDL_PushEvent(&event));
    };
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    for (int i = 0; i < 3; ++i)
        push(SDL_TEXTINPUT, SDL_SCANCODE_UNKNOWN);
    push(SDL_KEYMAPCHANGED, SDL_SCANCODE_UNKNOWN);
    uint8_t state[256] = {};
    ASSERT_EQ(InputResult::Ok, sdl.ReadKeyboard(state));
    EXPECT_EQ(0x80, state[30]);
    // The text the key typed is not kept waiting in SDL's queue, where it would pile up.
    SDL_Event left;
    EXPECT_EQ(0, SDL_PeepEvents(&left, 1, SDL_PEEKEVENT, SDL_TEXTEDITING, SDL_MOUSEMOTION - 1));
    push(SDL_KEYUP, SDL_SCANCODE_A);
    ASSERT_EQ(InputResult::Ok, sdl.ReadKeyboard(state));
    EXPECT_EQ(0, state[30]);

    // A tap between two reads (Escape down and up within a frame) reads down once, then up;
    // a key held down over the tap's release is not let go by it.
    push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    push(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    push(SDL_KEYDOWN, SDL_SCANCODE_UP);
    ASSERT_EQ(InputResult::Ok, sdl.ReadKeyboard(state));
    EXPECT_EQ(0x80, state[1]);
    EXPECT_EQ(0x80, state[200]);
    ASSERT_EQ(InputResult::Ok, sdl.ReadKeyboard(state));
    EXPECT_EQ(0, state[1]);
    EXPECT_EQ(0x80, state[200]);
    // Up, down and up again in one read: the last press is still seen.
    push(SDL_KEYUP, SDL_SCANCODE_UP);
    push(SDL_KEYDOWN, SDL_SCANCODE_UP);
    push(SDL_KEYUP, SDL_SCANCODE_UP);
    ASSERT_EQ(InputResult::Ok, sdl.ReadKeyboard(state));
    EXPECT_EQ(0x80, state[200]);
    ASSERT_EQ(InputResult::Ok, sdl.ReadKeyboard(state));
    EXPECT_EQ(0, state[200]);
    ReleaseSdlKeys();
}

} // namespace
} // namespace qorv
