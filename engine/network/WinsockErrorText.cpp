/*
 * Turns a WinSock error number into a sentence for the log or into the error's symbolic name. Both
 * public functions hand the code to one search through a constant table and differ only in the
 * column they return and in what they give when no row matches. The number -1 stands for the
 * calling thread's last network error, fetched at the time of the search, so it has to be asked
 * for before another network call replaces it. Results are string literals, so callers must not
 * free them.
 */
#include "engine/network/WinsockErrorText.h"

#include "platform/NetworkError.h"

namespace
{

// One row of the table. The pointers refer to literals and stay valid for the life of the program,
// so a row can be handed out by address.
struct WinsockError
{
    // Holds a platform::NET_ constant; a code to look up has to be in that numbering, as
    // platform::LastNetworkError gives it.
    int code;
    const char* name;
    const char* text;
};

// The codes the transport reports in words; every other one is unknown to it.
constexpr WinsockError kWinsockErrors[] = {
    {platform::NET_INTERRUPTED, "WSAEINTR", "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
    {platform::NET_BAD_HANDLE, "WSAEBADF", "The file handle supplied is not valid."},
    {platform::NET_ACCESS_DENIED, "WSAEACCES", "An attempt was made to access a socket in a way forbidden by its access "
                                     "permissions."},
    {platform::NET_BAD_ADDRESS, "WSAEFAULT", "The system detected an invalid pointer address in attempting to use a pointer "
                                   "argument in a call."},
    {platform::NET_INVALID_ARGUMENT, "WSAEINVAL", "error code = WSAEINVAL"},
    {platform::NET_TOO_MANY_SOCKETS, "WSAEMFILE", "Too many open sockets."},
    {platform::NET_WOULD_BLOCK, "WSAEWOULDBLOCK", "A non-blocking socket operation could not be completed immediately."},
    {platform::NET_IN_PROGRESS, "WSAEINPROGRESS", "A blocking operation is currently executing."},
    {platform::NET_ALREADY, "WSAEALREADY", "An operation was attempted on a non-blocking socket that already had an "
                                 "operation in progress."},
    {platform::NET_NOT_A_SOCKET, "WSAENOTSOCK", "The descriptor is not a socket."},
    {platform::NET_DESTINATION_REQUIRED, "WSAEDESTADDRREQ", "A destination address is required."},
    {platform::NET_MESSAGE_SIZE, "WSAEMSGSIZE", "A message sent on a datagram socket was larger than the internal message "
                                      "buffer or some other network limit, or the buffer used to receive a datagram "
                                      "was smaller than the datagram itself."},
    {platform::NET_WRONG_PROTOCOL, "WSAEPROTOTYPE", "A protocol was specified in the socket function call that does not "
                                          "support the semantics of the socket type requested."},
    {platform::NET_PROTOCOL_NOT_SUPPORTED, "WSAEPROTONOSUPPORT", "The requested protocol has not been configured into the "
                                                       "system, or no implementation for it exists."},
    {platform::NET_SOCKET_TYPE_NOT_SUPPORTED, "WSAESOCKTNOSUPPORT", "The support for the specified socket type does not exist "
                                                          "in this address family."},
    {platform::NET_OPERATION_NOT_SUPPORTED, "WSAEOPNOTSUPP", "The attempted operation is not supported for the type of object "
                                                   "referenced."},
    {platform::NET_ADDRESS_FAMILY_NOT_SUPPORTED, "WSAEAFNOSUPPORT", "An address incompatible with the requested protocol was "
                                                          "used."},
    {platform::NET_ADDRESS_IN_USE, "WSAEADDRINUSE", "Only one usage of each socket address (protocol/network address/port) is "
                                          "normally permitted."},
    {platform::NET_ADDRESS_NOT_AVAILABLE, "WSAEADDRNOTAVAIL", "The requested address is not valid in its context."},
    {platform::NET_NETWORK_DOWN, "WSAENETDOWN", "A socket operation encountered a dead network."},
    {platform::NET_NETWORK_UNREACHABLE, "WSAENETUNREACH", "A socket operation was attempted to an unreachable network."},
    {platform::NET_NETWORK_RESET, "WSAENETRESET", "The connection has been broken due to keep-alive activity detecting a "
                                        "failure while the operation was in progress."},
    {platform::NET_CONNECTION_ABORTED, "WSAECONNABORTED", "An established connection was aborted by the software in your host "
                                                "machine."},
    {platform::NET_CONNECTION_RESET, "WSAECONNRESET", "An existing connection was forcibly closed by the remote host."},
    {platform::NET_NO_BUFFERS, "WSAENOBUFS", "An operation on a socket could not be performed because the system lacked "
                                   "sufficient buffer space or because a queue was full."},
    {platform::NET_NOT_CONNECTED, "WSAENOTCONN", "A request to send or receive data was disallowed because the socket is not "
                                       "connected."},
    {platform::NET_SHUT_DOWN, "WSAESHUTDOWN", "A request to send or receive data was disallowed because the socket had already "
                                    "been shut down in that direction."},
    {platform::NET_TIMED_OUT, "WSAETIMEDOUT", "A connection attempt failed because the connected party did not properly "
                                    "respond after a period of time."},
    {platform::NET_CONNECTION_REFUSED, "WSAECONNREFUSED", "No connection could be made because the target machine actively "
                                                "refused it."},
    {platform::NET_HOST_UNREACHABLE, "WSAEHOSTUNREACH", "A socket operation was attempted to an unreachable host."},
    {platform::NET_NOT_INITIALISED, "WSANOTINITIALISED", "Either the application has not called WSAStartup, or WSAStartup "
                                               "failed."},
};

// Walks the table from the top and returns the first row with the code, or null, so both callers
// have to test the result before they read it. The table is constant, so the search needs no lock.
const WinsockError* FindWinsockError(int code)
{
    // Replaced before the search, so -1 itself is not looked up: with a last error of
    // NET_TIMED_OUT, -1 finds the WSAETIMEDOUT row just as that code would.
    if (code == -1)
        code = platform::LastNetworkError();
    for (const WinsockError& error : kWinsockErrors)
    {
        if (error.code == code)
            return &error;
    }
    // An unlisted code ends here, for example platform::NET_ALREADY_CONNECTED, which has no row.
    return nullptr;
}

} // namespace

// The result is not null for any code, so it can go straight to a log call.
const char* WinsockErrorText(int code)
{
    const WinsockError* error = FindWinsockError(code);
    // The fallback sentence does not contain the number; a caller that needs it has to log it
    // separately.
    return error != nullptr ? error->text : "WSAGetLastError() returned an unknown value.";
}

// An unlisted code yields an empty string, not a sentence, so a caller can tell that there is no
// name. To get a text and a name that belong together, fetch the code once and pass it to both
// functions: with -1 each call reads the last error anew.
const char* WinsockErrorName(int code)
{
    const WinsockError* error = FindWinsockError(code);
    return error != nullptr ? error->name : "";
}
