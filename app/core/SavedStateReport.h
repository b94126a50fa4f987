// The one way the saved games report a problem: a plain line on the error output, and in the
// trace log while the game is not driving (the trace must not be written then).
#pragma once

namespace qorv
{

void ReportSavedStateProblem(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace qorv
