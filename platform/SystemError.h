// The operating system's error codes and texts, and ending the process at once.
#pragma once

#include <string>

namespace platform
{

// The calling thread's last error code.
int LastErrorCode();
void SetLastErrorCode(int code);

// The system's text for an error code; false when the system has none.
bool ErrorText(int code, std::string& text);

// Ends the process at once with the given status: no destructors, no exit handlers; the
// shared blocks' names are removed.
[[noreturn]] void EndProcessNow(int status);

} // namespace platform
