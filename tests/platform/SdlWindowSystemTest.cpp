// The SDL window system on SDL's headless video drivers: no window opens, but its queue turns
// SDL's events into window messages.
#include "platform/SdlWindowSystem.h"
#include "support/ScopedEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace platform;

TEST(SdlWindowSystem, HeadlessDriversAreTold)
{
    for (const char* driver : {"dummy", "evdev", "offscreen", "OFFSCREEN"})
        EXPECT_TRUE(SdlVideoDriverIsHeadless(driver)) << driver;
    EXPECT_TRUE(SdlVideoDriverIsHeadless(nullptr));
    for (const char* driver : {"x11", "wayland", "KMSDRM"})
        EXPECT_FALSE(SdlVideoDriverIsHeadless(driver)) << driver;
}

// No display is ever reached here: DISPLAY names one that nobody serves and Wayland's socket
// path is absent. Nor is a session bus looked for: with a DISPLAY and no bus address, libdbus
// (which SDL asks) tries to start one through that display and leaks what it allocated.
struct UnreachableDisplay
{
    test::ScopedEnv wayland{"WAYLAND_DISPLAY", "/nonexistent/wayland-0"};
    test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "disabled:"};
};

struct SdlProbeCase
{
    const char* display;
    const char* videoDriver;
    // Part of the failure told; null for none.
    const char* failure;
};

TEST(SdlWindowSystem, TheProbeTellsADisplayItCannotOpenButNotAHeadlessDriverAskedFor)
{
    const SdlProbeCase cases[] = {
        {nullptr, "dummy", nullptr},
        {nullptr, "x11,offscreen", nullptr},
        {":4094", nullptr, "could not be opened"},
        {":4094", "x11", "could not be opened"},
    };
    const UnreachableDisplay unreachable;
    for (const SdlProbeCase& each : cases)
    {
        const test::ScopedEnv display("DISPLAY", each.display);
        const test::ScopedEnv driver("SDL_VIDEODRIVER", each.videoDriver);
        const SdlVideoProbe probe;
        const std::string label = std::string(each.display != nullptr ? each.display : "-") + " " +
                                  (each.videoDriver != nullptr ? each.videoDriver : "-");
        EXPECT_EQ(probe.Driver(), "") << label;
        if (each.failure == nullptr)
            EXPECT_EQ(probe.Failure(), "") << label;
        else
            EXPECT_NE(probe.Failure().find(each.failure), std::string::npos) << label << ": " << probe.Failure();
        // A probe that found no display holds nothing open.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << label;
    }
}

// The display the probe opened is gone when the window system starts (another client took
// the server's last place): SDL must not fall back to its "offscreen" driver, whose one
// display has a mode of 0 x 0, and the window system stays closed with the reason.
TEST(SdlWindowSystem, ADisplayLostAfterTheProbeLeavesTheWindowSystemClosed)
{
    const UnreachableDisplay unreachable;
    const test::ScopedEnv display("DISPLAY", ":4094");
    {
        const test::ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        SdlWindowSystem windows("x11");
        EXPECT_FALSE(windows.Usable());
        EXPECT_NE(windows.Failure().find("\"x11\""), std::string::npos) << windows.Failure();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    {
        // SDL_VIDEODRIVER rules over the driver asked for, and here starts the headless one.
        const test::ScopedEnv driver("SDL_VIDEODRIVER", "x11,offscreen");
        SdlWindowSystem windows("x11");
        EXPECT_FALSE(windows.Usable());
        EXPECT_NE(windows.Failure().find("\"offscreen\""), std::string::npos) << windows.Failure();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
}

// The dummy driver has no OpenGL, so the game's window cannot be made there: the window system
// says why, for the start to tell it and go on headless.
TEST(SdlWindowSystem, AWindowThatCannotBeMadeGivesItsReason)
{
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    SdlWindowSystem windows;
    ASSERT_TRUE(windows.Usable());
    ASSERT_TRUE(windows.RegisterWindowClass("Main"));
    WindowDesc desc;
    desc.className = "Main";
    desc.rect = {0, 0, 640, 480};
    EXPECT_EQ(windows.CreateWindow(desc), 0u);
    EXPECT_NE(windows.Failure().find("the window could not be made ("), std::string::npos) << windows.Failure();
}

TEST(SdlWindowSystem, WindowMouseAndQuitEventsBecomeMessagesAndKeysStayForTheInput)
{
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    SdlWindowSystem windows;
    ASSERT_TRUE(windows.Usable());
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 12;
    event.button.y = 34;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    windows.PostMessage({WINDOW_MSG_SIZE, SDL_MAIN_WINDOW, 0, 0, 0});

    std::vector<WindowMessage> messages;
    WindowMessage message;
    while (windows.TakeMessage(message))
        messages.push_back(message);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].type, WINDOW_MSG_SIZE);
    // Closing the window and SDL's quit are both the desktop's close.
    EXPECT_EQ(messages[1].type, WINDOW_MSG_CLOSE);
    EXPECT_EQ(messages[2].type, WINDOW_MSG_CLOSE);
    EXPECT_EQ(messages[3].type, WINDOW_MSG_RBUTTONDOWN);
    EXPECT_EQ(messages[3].x, 12);
    EXPECT_EQ(messages[3].y, 34);
    SDL_Event key;
    EXPECT_EQ(SDL_PeepEvents(&key, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP), 1);
}

} // namespace
