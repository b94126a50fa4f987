// The process-wide stack of log sinks that every report writes to: the game's trace log
// pushes one while it is open. Writes with no sink have no effect; the stack does not own its
// sinks. Any thread may write: a sink is called under the stack's lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace qorv
{

class LogSink
{
public:
    virtual ~LogSink() = default;
    virtual void write(const std::string& text) = 0;
};

class LogSinkStack
{
public:
    static LogSinkStack& instance();

    // Writes to the top sink only; nothing when the stack is empty.
    void write(const std::string& text);
    void push(LogSink* sink);
    // Takes sink off the stack wherever it is.
    void remove(LogSink* sink);

private:
    LogSinkStack() = default;
    std::recursive_mutex m_mutex;
    std::vector<LogSink*> m_sinks;
};

} // namespace qorv
