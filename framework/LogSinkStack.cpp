/*
 * Routes text to the most recently pushed sink, with one recursive lock held throughout each
 * operation, including the sink's own write.
 */
#include "framework/LogSinkStack.h"

#include <algorithm>

namespace qorv
{

LogSinkStack& LogSinkStack::instance()
{
    static LogSinkStack stack;
    return stack;
}

void LogSinkStack::write(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_sinks.empty())
        m_sinks.back()->write(text);
}

void LogSinkStack::push(LogSink* sink)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sinks.push_back(sink);
}

void LogSinkStack::remove(LogSink* sink)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Erases every entry equal to sink, so one pushed twice is gone entirely.
    std::erase(m_sinks, sink);
}

} // namespace qorv
