// Another program run as a child of this process, for tests that drive the built game:
// started in a folder of its choice, interrupted like Ctrl+C, waited for; and a program
// started on its own, for good.
#pragma once

#include <string>
#include <vector>

namespace platform
{

// The path of the running program's executable; "" when the system cannot tell.
std::string ExecutablePath();

// How a child is started beyond its program, arguments and folder.
struct ChildOptions
{
    // The file the child's standard error is written to (created or emptied); "" keeps this
    // process's.
    std::string errorFile;
    // The same for the child's standard output.
    std::string outputFile;
    // Environment changes in the child: "NAME=value" sets, a bare "NAME" removes.
    std::vector<std::string> environment;
    // Started by root, the child runs as the unprivileged user "nobody", so that file
    // permissions hold for it as for a player.
    bool withoutPrivileges = false;
};

// Starts program with arguments in folder as a process of its own session that this one
// neither waits for nor stops: it goes on when this process ends. False when it could not be
// started (a missing or unrunnable program included).
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& folder);

class ChildProcess
{
public:
    ChildProcess() = default;
    // A child still running is killed and waited for.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs program with arguments (after the program name) in folder; false when it could
    // not be started.
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, const ChildOptions& options = {});
    bool IsRunning() const { return mPid > 0; }
    // The child's process id; 0 while none runs.
    int Pid() const { return mPid; }

    // Sends the interrupt that Ctrl+C sends; false when no child runs.
    bool Interrupt();
    // Sends the termination request that a time limit or a shutdown sends.
    bool Terminate();

    // Waits for the child to end. The exit status, or 128 plus the signal number when a
    // signal ended it; -1 when no child runs or the wait failed.
    int Wait();

private:
    int mPid = 0;
};

} // namespace platform
