// The SDL window system on SDL's dummy video driver: no window opens, but its queue turns
// SDL's events into window messages.
#include "platform/SdlWindowSystem.h"
#include "support/ScopedEnv.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace platform;

TEST(SdlWindowSystem, TheDummyDriverIsNoDisplay)
{
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_FALSE(SdlVideoUsable());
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
