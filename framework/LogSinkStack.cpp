#include "framework/LogSinkStack.h"

namespace qorv
{

LogSinkStack& LogSinkStack::instance()
{
    static LogSinkStack stack;
    return stack;
}

void LogSinkStack::write(const std::string& text)
{
    if (!m_sinks.empty())
        m_sinks.back()->write(text);
}

} // namespace qorv
