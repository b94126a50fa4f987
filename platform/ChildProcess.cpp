#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace platform
{

std::string ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

ChildProcess::~ChildProcess()
{
    if (mPid > 0)
    {
        ::kill(mPid, SIGKILL);
        Wait();
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder)
{
    if (mPid > 0)
        return false;
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child changes folder between fork and exec, which posix_spawn cannot do portably.
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        if (::chdir(folder.c_str()) == 0)
            ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    mPid = pid;
    return true;
}

bool ChildProcess::Interrupt()
{
    return mPid > 0 && ::kill(mPid, SIGINT) == 0;
}

int ChildProcess::Wait()
{
    if (mPid <= 0)
        return -1;
    int status = 0;
    pid_t result;
    do
    {
        result = ::waitpid(mPid, &status, 0);
    } while (result < 0 && errno == EINTR);
    mPid = 0;
    if (result < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace platform
