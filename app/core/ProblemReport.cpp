/*
 * Formats the message once into a fixed buffer, so both outputs carry the same text, cut after
 * 1023 characters.
 */
#include "app/core/ProblemReport.h"

#include "app/core/Trace.h"

#include <cstdio>

namespace qorv
{

void ReportProblemV(const char* subject, const char* format, va_list arguments)
{
    char text[1024];
    std::vsnprintf(text, sizeof(text), format, arguments);
    std::fprintf(stderr, "%s: %s\n", subject, text);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "%s: %s", subject, text);
}

void ReportProblem(const char* subject, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The callee only reads the list; starting and ending it stays with this function.
    ReportProblemV(subject, format, arguments);
    va_end(arguments);
}

} // namespace qorv
