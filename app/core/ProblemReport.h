// A problem with the player's files or data said where the player and the trace see it:
// "<subject>: <text>" on the error output, and the same line in the trace log while no session
// runs (a running session may not trace).
#pragma once

#include <cstdarg>

namespace qorv
{

void ReportProblemV(const char* subject, const char* format, va_list arguments);
void ReportProblem(const char* subject, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace qorv
