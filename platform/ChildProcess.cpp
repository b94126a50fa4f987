/*
 * Starts other programs with fork and exec, in two ways. A ChildProcess owns one child: mPid is
 * above 0 from a successful Start until Wait collects the child, and the signal methods and the
 * destructor act only in that span. The detached start forks twice, so that the caller has no
 * child to collect, and learns through a pipe whether the program could be run. Both build their
 * argument arrays before the fork, since allocating memory in a forked child can deadlock when the
 * parent has other threads.
 */
#include "platform/ChildProcess.h"

#include "platform/FolderLookBurst.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform
{

namespace
{

// This process's environment with the changes applied: "NAME=value" sets, "NAME" removes.
std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.emplace_back(*entry);
    for (const std::string& change : changes)
    {
        // The changes apply in order, so the last one for a name wins. For "A=1" the name is "A",
        // and the comparison includes the equals sign: "A=0" is removed but "AB=2" stays. A change
        // without an equals sign is all name, so it only removes.
        const std::string name = change.substr(0, change.find('='));
        std::erase_if(variables, [&name](const std::string& variable)
                      { return variable.compare(0, name.size() + 1, name + "=") == 0; });
        if (change.find('=') != std::string::npos)
            variables.push_back(change);
    }
    return variables;
}

// The pointers lead into the strings themselves, so words must outlive the result and must not be
// changed or resized meanwhile. The closing null is how exec finds the end of the list.
std::vector<char*> WordPointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder)
{
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = WordPointers(words);
    // The program's own child tells through the pipe whether its exec failed: the pipe closes
    // without a byte when the exec succeeded.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (pid == 0)
    {
        // The middle process leaves at once, so the program is nobody's child here and is
        // never left a zombie.
        ::close(report[0]);
        // A session of its own frees the program from the caller's terminal and its signals.
        if (::setsid() < 0)
            ::_exit(127);
        const pid_t programPid = ::fork();
        if (programPid != 0)
            ::_exit(programPid < 0 ? 127 : 0);
        const char failed = 1;
        if (::chdir(folder.c_str()) == 0)
            ::execv(program.c_str(), argv.data());
        // Reached only when the folder change or the exec failed, since a successful exec does not
        // return.
        [[maybe_unused]] const ssize_t written = ::write(report[1], &failed, 1);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    pid_t waited;
    do
    {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    char failed = 0;
    ssize_t got;
    do
    {
        // End of file comes only once every copy of the write end is closed, which is why this
        // process closed its own first. Otherwise the read would wait for ever after a successful
        // exec.
        got = ::read(report[0], &failed, 1);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // The exit status covers the session and the second fork, and the pipe covers the rest. For a
    // program that does not exist the middle process still exits with 0, but one byte arrives, so
    // the result is false.
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

std::string ExecutablePath()
{
    std::error_code error;
    // The link is Linux's own; the error code makes a failure an empty string, not an exception.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

ChildProcess::~ChildProcess()
{
    // SIGKILL cannot be caught or ignored, and the Wait after it collects the child so that no
    // zombie remains.
    if (mPid > 0)
    {
        ::kill(mPid, SIGKILL);
        Wait();
    }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, const ChildOptions& options)
{
    // A child that has already ended still counts until Wait has collected it.
    if (mPid > 0)
        return false;
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = WordPointers(words);

    // Everything the child needs is made here: between fork and exec it only makes calls
    // that are safe there.
    std::vector<std::string> variables = ChangedEnvironment(options.environment);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    int error = -1;
    if (!options.errorFile.empty())
    {
        // Opening before the fork lets Start return false on failure, and a relative path is taken
        // from this process's folder, not the child's.
        error = ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        NoteFolderChange();
        if (error < 0)
            return false;
    }
    int output = -1;
    if (!options.outputFile.empty())
    {
        output = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        NoteFolderChange();
        if (output < 0)
        {
            if (error >= 0)
                ::close(error);
            return false;
        }
    }
    const bool dropPrivileges = options.withoutPrivileges && ::geteuid() == 0;

    // The child changes folder between fork and exec, which posix_spawn cannot do portably.
    const pid_t pid = ::fork();
    if (pid < 0)
    {
        if (error >= 0)
            ::close(error);
        if (output >= 0)
            ::close(output);
        return false;
    }
    if (pid == 0)
    {
        // The copies made by dup2 do not carry the close-on-exec flag, so they survive the exec
        // while the originals close.
        if (::chdir(folder.c_str()) != 0 || (error >= 0 && ::dup2(error, STDERR_FILENO) < 0) ||
            (output >= 0 && ::dup2(output, STDOUT_FILENO) < 0))
            ::_exit(127);
        // 65534 is "nobody" and its group "nogroup"; the groups go first, while still root.
        if (dropPrivileges && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (error >= 0)
        ::close(error);
    if (output >= 0)
        ::close(output);
    // Success here means only that the fork worked. A folder or program that cannot be used shows
    // up later, as 127 from Wait.
    mPid = pid;
    return true;
}

bool ChildProcess::Interrupt()
{
    // The check on mPid matters: kill with a pid of 0 would signal this process's whole group. The
    // child still has to be collected with Wait.
    return mPid > 0 && ::kill(mPid, SIGINT) == 0;
}

bool ChildProcess::Terminate()
{
    return mPid > 0 && ::kill(mPid, SIGTERM) == 0;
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
    // Cleared even after a failure, because the system may reuse the number and a later signal
    // could hit a stranger.
    mPid = 0;
    if (result < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Follows the shell's convention: a child ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace platform
