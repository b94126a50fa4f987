/*
 * Formats the message once, cut after 1023 characters, then prints it with a closing full stop
 * and, outside a running session, traces it without one.
 */
#include "app/core/SavedStateReport.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"

#include <cstdarg>
#include <cstdio>

namespace qorv
{

void ReportSavedStateProblem(const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "Saved game: %s.\n", text);
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Saved game: %s", text);
}

} // namespace qorv
