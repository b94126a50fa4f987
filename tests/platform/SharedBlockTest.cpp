/*
 * Checks that a shared memory block's name exists just as long as the block is open. The name is
 * looked up in the system from outside the block, both after an ordinary Close and after a child
 * process ends without running destructors.
 */
#include "platform/SharedBlock.h"

#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string OwnName(const char* what)
{
    // The process id keeps test runs that overlap from sharing a name.
    return "/chicane-block-test-" + std::to_string(getpid()) + "-" + what;
}

bool NameExists(const std::string& name)
{
    // Opened without O_CREAT, so looking for a name cannot make it.
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// A process that ends at once (a fatal report, a menu file no page can show) runs no
// destructor: its blocks' names still go with it.
TEST(SharedBlock, AProcessEndedAtOnceLeavesNoNameBehind)
{
    // Both names are built before the fork, so parent and child agree on them although their
    // process ids differ.
    const std::string kept = OwnName("kept");
    const std::string closed = OwnName("closed");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        static platform::SharedBlock first;
        static platform::SharedBlock second;
        // Exit code 2 tells a failed creation apart from the 3 expected below.
        if (!first.Create(kept, 180) || !second.Create(closed, 180))
            _exit(2);
        // The ending process must cope with one block still open and one already closed.
        second.Close();
        platform::EndProcessNow(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_FALSE(NameExists(kept));
    EXPECT_FALSE(NameExists(closed));
}

TEST(SharedBlock, ABlockLivesUntilItIsClosed)
{
    const std::string name = OwnName("live");
    platform::SharedBlock block;
    ASSERT_TRUE(block.Create(name, 64));
    EXPECT_TRUE(NameExists(name));
    block.Close();
    EXPECT_FALSE(NameExists(name));
}

} // namespace
