/*
 * Puts a small script named xdg-open on the PATH, has OpenWithDesktop start it and reads back from
 * a file what the script was given. PathFirst holds the changed PATH for a scope, and
 * ReadWhenWritten waits because the script runs in its own process.
 */
#include "platform/DesktopOpener.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

// Sets PATH for the test's length: the folder alone, or the folder before the usual path.
class PathFirst
{
public:
    PathFirst(const std::string& folder, bool alone)
    {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        const char* old = std::getenv("PATH");
        mHad = old != nullptr;
        if (mHad)
            mOld = old;
        const std::string path = alone || !mHad ? folder : folder + ":" + mOld;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathFirst()
    {
        // A PATH that was unset is removed again, as an empty one would be a different
        // environment.
        if (mHad)
            ::setenv("PATH", mOld.c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    bool mHad = false;
    std::string mOld;
};

// Waits up to five seconds for a file the opener writes from its own process (whole, by a
// rename).
std::string ReadWhenWritten(const std::string& path)
{
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(path) ? test::TempDir::Read(path) : std::string();
}

TEST(DesktopOpener, TheAddressReachesTheOpenerAsOneArgumentThatNoShellReads)
{
    test::TempDir dir;
    const std::string seen = dir / "seen.txt";
    const std::string opener = dir.Write("bin/xdg-open",
                                         "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\"\n"
                                         "mv \"$0.tmp\" '" + seen + "'\n");
    ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    // Read by a shell, the blanks would split this address and the semicolon and $( ) would run
    // touch, leaving the two files checked below.
    const std::string address = "https://example.org/a b;touch " + (dir / "pwned") + " $(touch " + (dir / "pwned2") + ")";
    {
        // The usual path stays behind the folder because the script itself needs mv.
        PathFirst path(dir / "bin", false);
        ASSERT_TRUE(platform::OpenWithDesktop(address));
    }
    EXPECT_EQ(ReadWhenWritten(seen), "1|" + address);
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned2"));
}

TEST(DesktopOpener, NoOpenerOnThePathIsReportedAsNotStarted)
{
    test::TempDir dir;
    // The empty folder is the whole PATH, so an xdg-open installed on the machine is not found.
    PathFirst path(dir.Path(), true);
    EXPECT_FALSE(platform::OpenWithDesktop("https://example.org/"));
}

} // namespace
