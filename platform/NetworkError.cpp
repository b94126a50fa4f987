/*
 * Two constant tables pair the system's errno values and getaddrinfo results with WinSock numbers.
 * The translators search them by system code, and the text lookup searches the same tables by
 * WinSock number, so where several rows share a number the first one supplies the text.
 * Translating stores nothing: a caller keeps the result for its thread by passing it to
 * SetLastNetworkError.
 */
#include "platform/NetworkError.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace platform
{

namespace
{

// One value per thread, so a failure on one thread cannot overwrite the code another is about to
// read.
thread_local int sLastNetworkError = NET_OK;

struct ErrnoCode
{
    int errnoValue;
    int code;
};

// EWOULDBLOCK is EAGAIN on Linux; EPIPE is a send after the connection went down.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOMEM, NET_NOT_ENOUGH_MEMORY},
    {EINTR, NET_INTERRUPTED},
    {EBADF, NET_BAD_HANDLE},
    {EACCES, NET_ACCESS_DENIED},
    {EPERM, NET_ACCESS_DENIED},
    {EFAULT, NET_BAD_ADDRESS},
    {EINVAL, NET_INVALID_ARGUMENT},
    {EMFILE, NET_TOO_MANY_SOCKETS},
    {ENFILE, NET_TOO_MANY_SOCKETS},
    {EAGAIN, NET_WOULD_BLOCK},
    {EINPROGRESS, NET_IN_PROGRESS},
    {EALREADY, NET_ALREADY},
    {ENOTSOCK, NET_NOT_A_SOCKET},
    {EDESTADDRREQ, NET_DESTINATION_REQUIRED},
    {EMSGSIZE, NET_MESSAGE_SIZE},
    {EPROTOTYPE, NET_WRONG_PROTOCOL},
    {ENOPROTOOPT, NET_BAD_OPTION},
    {EPROTONOSUPPORT, NET_PROTOCOL_NOT_SUPPORTED},
    {ESOCKTNOSUPPORT, NET_SOCKET_TYPE_NOT_SUPPORTED},
    {EOPNOTSUPP, NET_OPERATION_NOT_SUPPORTED},
    {EPFNOSUPPORT, NET_PROTOCOL_FAMILY_NOT_SUPPORTED},
    {EAFNOSUPPORT, NET_ADDRESS_FAMILY_NOT_SUPPORTED},
    {EADDRINUSE, NET_ADDRESS_IN_USE},
    {EADDRNOTAVAIL, NET_ADDRESS_NOT_AVAILABLE},
    {ENETDOWN, NET_NETWORK_DOWN},
    {ENETUNREACH, NET_NETWORK_UNREACHABLE},
    {ENETRESET, NET_NETWORK_RESET},
    {ECONNABORTED, NET_CONNECTION_ABORTED},
    {ECONNRESET, NET_CONNECTION_RESET},
    {ENOBUFS, NET_NO_BUFFERS},
    {EISCONN, NET_ALREADY_CONNECTED},
    {ENOTCONN, NET_NOT_CONNECTED},
    {EPIPE, NET_SHUT_DOWN},
    {ESHUTDOWN, NET_SHUT_DOWN},
    {ETIMEDOUT, NET_TIMED_OUT},
    {ECONNREFUSED, NET_CONNECTION_REFUSED},
    {ENAMETOOLONG, NET_NAME_TOO_LONG},
    {EHOSTDOWN, NET_HOST_DOWN},
    {EHOSTUNREACH, NET_HOST_UNREACHABLE},
};

// Kept apart from the errno rows because EAI_ values are a separate numbering that getaddrinfo
// returns directly.
struct ResolverCode
{
    int resolverCode;
    int code;
};

constexpr ResolverCode kResolverCodes[] = {
    {EAI_NONAME, NET_HOST_NOT_FOUND},
    {EAI_AGAIN, NET_TRY_AGAIN},
    {EAI_FAIL, NET_NO_RECOVERY},
    {EAI_NODATA, NET_NO_DATA},
    {EAI_ADDRFAMILY, NET_NO_DATA},
    {EAI_FAMILY, NET_ADDRESS_FAMILY_NOT_SUPPORTED},
    {EAI_SOCKTYPE, NET_SOCKET_TYPE_NOT_SUPPORTED},
    {EAI_SERVICE, NET_TYPE_NOT_FOUND},
    {EAI_BADFLAGS, NET_INVALID_ARGUMENT},
    {EAI_MEMORY, NET_NOT_ENOUGH_MEMORY},
};

} // namespace

// Reading does not reset the code; it stays until the thread stores another.
int LastNetworkError()
{
    return sLastNetworkError;
}

void SetLastNetworkError(int code)
{
    sLastNetworkError = code;
}

int NetworkErrorFromErrno(int errnoValue)
{
    for (const ErrnoCode& entry : kErrnoCodes)
    {
        if (entry.errnoValue == errnoValue)
            return entry.code;
    }
    return errnoValue;
}

// Meant for a failed lookup: a result of 0 has no row and would come out as NET_NO_RECOVERY.
int NetworkErrorFromResolver(int resolverCode, int errnoValue)
{
    // EAI_SYSTEM only says that the reason is in errno, so the caller must have saved errno before
    // another call changed it.
    if (resolverCode == EAI_SYSTEM)
        return NetworkErrorFromErrno(errnoValue);
    for (const ResolverCode& entry : kResolverCodes)
    {
        if (entry.resolverCode == resolverCode)
            return entry.code;
    }
    return NET_NO_RECOVERY;
}

bool NetworkErrorText(int code, std::string& text)
{
    for (const ResolverCode& entry : kResolverCodes)
    {
        // Numbers below 11001 are left to the errno table, since rows such as NET_INVALID_ARGUMENT
        // (10022) stand in both.
        if (entry.code == code && code >= NET_HOST_NOT_FOUND)
        {
            text = gai_strerror(entry.resolverCode);
            return true;
        }
    }
    // A number without a row is tried as a plain errno, the counterpart of NetworkErrorFromErrno
    // passing unknown values through.
    int errnoValue = code;
    for (const ErrnoCode& entry : kErrnoCodes)
    {
        if (entry.code == code)
        {
            // The first row wins: 10013 is described as EACCES, not EPERM.
            errnoValue = entry.errnoValue;
            break;
        }
    }
    // Zero is excluded because the system has a text for it too, the one for success.
    const char* description = errnoValue == 0 ? nullptr : strerrordesc_np(errnoValue);
    if (description == nullptr)
        return false;
    text = description;
    return true;
}

} // namespace platform
