/*
 * Starts the desktop's opener as a child process and leaves a detached thread to collect its exit
 * status.
 */
#include "platform/DesktopOpener.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace platform
{

bool OpenWithDesktop(const std::string& address)
{
    // Local copies, because argv needs writable character arrays.
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // Captures pid by value, since this function returns while the thread still waits.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    return true;
}

} // namespace platform
