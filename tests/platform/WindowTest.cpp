#include "platform/Window.h"
#include "platform/InterruptSignal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <unistd.h>

using namespace platform;

TEST(HeadlessWindows, ClassesWindowsAndTheirMessages)
{
    HeadlessWindowSystem windows;
    WindowDesc desc;
    desc.className = "Frame";
    EXPECT_EQ(0, windows.CreateWindow(desc));
    ASSERT_TRUE(windows.RegisterWindowClass("Frame"));
    EXPECT_FALSE(windows.RegisterWindowClass("Frame"));
    const WindowId frame = windows.CreateWindow(desc);
    ASSERT_NE(0, frame);
    desc.parent = frame;
    desc.rect = {0, 0, 640, 480};
    const WindowId child = windows.CreateWindow(desc);
    ASSERT_NE(0, child);
    WindowRect rect;
    ASSERT_TRUE(windows.GetWindowRect(child, rect));
    EXPECT_EQ(640, rect.right);

    windows.PostMessage({WINDOW_MSG_MOUSEMOVE, child, 1, 2, 0});
    windows.DestroyWindow(frame);
    EXPECT_EQ(0u, windows.WindowCount());
    WindowMessage message;
    ASSERT_TRUE(windows.TakeMessage(message));
    EXPECT_EQ(WINDOW_MSG_MOUSEMOVE, message.type);
    ASSERT_TRUE(windows.TakeMessage(message));
    EXPECT_EQ(WINDOW_MSG_DESTROY, message.type);
    EXPECT_EQ(child, message.window);
    ASSERT_TRUE(windows.TakeMessage(message));
    EXPECT_EQ(frame, message.window);
    EXPECT_FALSE(windows.TakeMessage(message));
}

TEST(HeadlessWindows, InstallingAndRestoring)
{
    HeadlessWindowSystem mine;
    WindowSystem* previous = SetWindowSystem(&mine);
    EXPECT_EQ(&mine, &Windows());
    SetWindowSystem(nullptr);
    EXPECT_EQ(previous, &Windows());
}

// The test program's own answer to Ctrl+C and termination, after a test installed the game's.
void RestoreDefaultInterrupts()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST(InterruptSignal, ARequestIsTakenOnce)
{
    InstallInterruptHandler();
    EXPECT_FALSE(TakeInterruptRequest());
    std::raise(SIGINT);
    EXPECT_TRUE(TakeInterruptRequest());
    EXPECT_FALSE(TakeInterruptRequest());
    std::raise(SIGTERM);
    EXPECT_TRUE(TakeInterruptRequest());
    RestoreDefaultInterrupts();
}

// Long work looks at a request without taking it: it stays for the main loop to take.
TEST(InterruptSignal, APendingRequestIsSeenUntilItIsTaken)
{
    InstallInterruptHandler();
    EXPECT_FALSE(InterruptPending());
    std::raise(SIGTERM);
    EXPECT_TRUE(InterruptPending());
    EXPECT_TRUE(InterruptPending());
    EXPECT_TRUE(TakeInterruptRequest());
    EXPECT_FALSE(InterruptPending());
    RestoreDefaultInterrupts();
}

// The system may run the handler on any thread that does not block the signal (the sound
// streaming thread, a graphics driver's): the main loop, polling meanwhile, takes it once.
TEST(InterruptSignal, ARequestHandledOnAnotherThreadIsTakenOnTheMainOne)
{
    InstallInterruptHandler();
    std::thread other([] { pthread_kill(pthread_self(), SIGTERM); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() < end)
    {
        taken = TakeInterruptRequest();
        std::this_thread::yield();
    }
    other.join();
    EXPECT_TRUE(taken);
    EXPECT_FALSE(TakeInterruptRequest());
    RestoreDefaultInterrupts();
}

// A time limit signals the program and then its group: requests that come while one waits
// are one request, and once the close has begun they are ignored: the program ends with the
// status it chose.
TEST(InterruptSignalDeathTest, RepeatedRequestsAreAbsorbedAndIgnoredOnceTheCloseHasBegun)
{
    EXPECT_EXIT(
        {
            InstallInterruptHandler();
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::raise(SIGINT);
            if (!TakeInterruptRequest() || TakeInterruptRequest())
                std::_Exit(1);
            IgnoreInterrupts();
            std::raise(SIGTERM);
            std::raise(SIGINT);
            if (TakeInterruptRequest())
                std::_Exit(1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The display's server or a peer going away while the program writes to it: the write fails
// and the program goes on to its close path, where the default would have ended it at once.
TEST(InterruptSignalDeathTest, AWriteToAClosedPipeFailsInPlaceOfEndingTheProgram)
{
    EXPECT_EXIT(
        {
            InstallInterruptHandler();
            int ends[2];
            if (::pipe(ends) != 0)
                std::_Exit(2);
            ::close(ends[0]);
            const char byte = 1;
            const bool failed = ::write(ends[1], &byte, 1) < 0 && errno == EPIPE;
            std::_Exit(failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
