#include "platform/SystemError.h"

#include "platform/SharedBlock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

int LastErrorCode()
{
    return errno;
}

void SetLastErrorCode(int code)
{
    errno = code;
}

bool ErrorText(int code, std::string& text)
{
    // strerrordesc_np gives null for codes the system has no text for, unlike strerror.
    const char* description = strerrordesc_np(code);
    if (description == nullptr || code == 0)
        return false;
    text = description;
    return true;
}

void EndProcessNow(int status)
{
    // The telemetry block's name would outlive the process: readers would open a dead game's
    // last frame (the next start removes it too, but only one on the same name).
    SharedBlock::RemoveAllNames();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace platform
