// The storages' report of a failed file operation, with the system's text for the
// calling thread's last error.
#pragma once

#include <string>

namespace qorv
{

// Shows the "File error" box for fileName (as the caller named it). Returns when the user
// chose Yes or when the system has no text for the error (then no box is shown); No ends
// the program.
void ReportFileError(const std::string& fileName);

} // namespace qorv
