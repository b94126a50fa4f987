#include "platform/SystemError.h"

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
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace platform
