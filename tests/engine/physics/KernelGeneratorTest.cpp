// The kernel generator as the build runs it: a run that cannot put its output in place fails
// and leaves nothing beside the output.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace
{

int RunGenerator(const std::string& output)
{
    const std::string command = std::string("'") + CHICANE_KERNEL_GENERATOR + "' '" + CHICANE_SOURCE_DIR +
                                "/engine/physics/generator/Kernel34.blocks' GeneratorProbe '" + output +
                                "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KernelGenerator, WritesItsKernelAndAFailedRunLeavesNoTemporaryFile)
{
    const test::TempDir folder;
    const std::string written = folder / "Kernel.cpp";
    ASSERT_EQ(0, RunGenerator(written));
    EXPECT_NE(std::string::npos, test::TempDir::Read(written).find("GeneratorProbe"));
    EXPECT_FALSE(std::filesystem::exists(written + ".tmp"));

    // A folder stands where the output goes: the rename fails.
    const std::string blocked = folder / "Blocked.cpp";
    std::filesystem::create_directory(blocked);
    EXPECT_EQ(1, RunGenerator(blocked));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));
}

} // namespace
