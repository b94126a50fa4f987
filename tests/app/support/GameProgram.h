// The game's program that the program-run tests start: the tests sit in the "tests" folder of
// the build, the program at its top.
#pragma once

#include "platform/ChildProcess.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace test
{

inline std::string GameProgramPath()
{
    return (std::filesystem::path(platform::ExecutablePath()).parent_path().parent_path() / "chicane").string();
}

// Whether a user who is neither the owner nor of the group can run the file at path: every
// folder above it searchable by others, the file readable and executable by them.
inline bool OthersCanRun(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms file = fs::status(path, error).permissions();
    if (error || (file & fs::perms::others_read) == fs::perms::none || (file & fs::perms::others_exec) == fs::perms::none)
        return false;
    for (fs::path folder = fs::absolute(path, error).parent_path(); !folder.empty(); folder = folder.parent_path())
    {
        if ((fs::status(folder, error).permissions() & fs::perms::others_exec) == fs::perms::none || error)
            return false;
        if (folder == folder.root_path())
            break;
    }
    return true;
}

// The game's program where an unprivileged user (the tests' "nobody") can start it: the built
// one when it can, else a link to it (a copy across file systems) in dir, which a checkout
// inside a private folder (a clone in a mktemp -d folder, mode 0700) needs. Empty, with why,
// when neither can be run by that user.
inline std::string GameProgramForAnyUser(const TempDir& dir, std::string* why)
{
    namespace fs = std::filesystem;
    const std::string built = GameProgramPath();
    if (OthersCanRun(built))
        return built;
    const fs::path reachable = fs::path(dir.Path()) / "chicane-for-any-user";
    std::error_code error;
    fs::create_hard_link(built, reachable, error);
    if (error)
        fs::copy_file(built, reachable, error);
    if (!error && OthersCanRun(reachable))
        return reachable.string();
    *why = "the program " + built + " cannot be run by another user (a folder above it is closed to others), and "
           "neither can a link or copy of it in " + dir.Path() + (error ? ": " + error.message() : std::string());
    return std::string();
}

} // namespace test
