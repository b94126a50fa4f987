// The process-wide stack of log sinks that every report writes to. Nothing pushes a
// sink today, so writes have no effect; the stack does not own its sinks.
#pragma once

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

private:
    LogSinkStack() = default;
    std::vector<LogSink*> m_sinks;
};

} // namespace qorv
