// A thread's own priority: raised one step above the process's, or left as it was when the
// system refuses; the rest of the process keeps its own.
#include "platform/ProcessPriority.h"

#include <gtest/gtest.h>

#include <thread>

TEST(ThreadPriority, ARaisedThreadRunsOneStepAboveTheProcess)
{
    const int process = platform::ProcessNiceness();
    if (process <= -20)
        GTEST_SKIP() << "the process already runs at the highest priority";
    bool raised = false;
    int threadNiceness = process;
    std::thread worker(
        [&]
        {
            raised = platform::RaiseThreadPriority();
            threadNiceness = platform::ProcessNiceness();
        });
    worker.join();
    // An ordinary user may not raise a priority; the thread then stays where it was.
    EXPECT_EQ(threadNiceness, raised ? process - 1 : process);
    EXPECT_EQ(platform::ProcessNiceness(), process);
}
