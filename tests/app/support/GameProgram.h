// The game's program that the program-run tests start: the tests sit in the "tests" folder of
// the build, the program at its top.
#pragma once

#include "platform/ChildProcess.h"

#include <filesystem>
#include <string>

namespace test
{

inline std::string GameProgramPath()
{
    return (std::filesystem::path(platform::ExecutablePath()).parent_path().parent_path() / "chicane").string();
}

} // namespace test
