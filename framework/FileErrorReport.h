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

// Says once per name, on the standard error, that fileName is a pipe, a device, a socket or
// a folder and was not opened: the game opens regular files only.
void ReportNotAFile(const std::string& fileName);

} // namespace qorv
