// Network error codes. The program speaks WinSock's numbers (10035 would block, 10054 reset
// by the peer, 11001 host not found ...); this is the one place that maps the system's
// errno and resolver codes onto them.
#pragma once

#include <string>

namespace platform
{

enum NetworkErrorCode : int
{
    NET_OK = 0,
    NET_NOT_ENOUGH_MEMORY = 8,
    NET_INTERRUPTED = 10004,
    NET_BAD_HANDLE = 10009,
    NET_ACCESS_DENIED = 10013,
    NET_BAD_ADDRESS = 10014,
    NET_INVALID_ARGUMENT = 10022,
    NET_TOO_MANY_SOCKETS = 10024,
    NET_WOULD_BLOCK = 10035,
    NET_IN_PROGRESS = 10036,
    NET_ALREADY = 10037,
    NET_NOT_A_SOCKET = 10038,
    NET_DESTINATION_REQUIRED = 10039,
    NET_MESSAGE_SIZE = 10040,
    NET_WRONG_PROTOCOL = 10041,
    NET_BAD_OPTION = 10042,
    NET_PROTOCOL_NOT_SUPPORTED = 10043,
    NET_SOCKET_TYPE_NOT_SUPPORTED = 10044,
    NET_OPERATION_NOT_SUPPORTED = 10045,
    NET_PROTOCOL_FAMILY_NOT_SUPPORTED = 10046,
    NET_ADDRESS_FAMILY_NOT_SUPPORTED = 10047,
    NET_ADDRESS_IN_USE = 10048,
    NET_ADDRESS_NOT_AVAILABLE = 10049,
    NET_NETWORK_DOWN = 10050,
    NET_NETWORK_UNREACHABLE = 10051,
    NET_NETWORK_RESET = 10052,
    NET_CONNECTION_ABORTED = 10053,
    NET_CONNECTION_RESET = 10054,
    NET_NO_BUFFERS = 10055,
    NET_ALREADY_CONNECTED = 10056,
    NET_NOT_CONNECTED = 10057,
    NET_SHUT_DOWN = 10058,
    NET_TIMED_OUT = 10060,
    NET_CONNECTION_REFUSED = 10061,
    NET_NAME_TOO_LONG = 10063,
    NET_HOST_DOWN = 10064,
    NET_HOST_UNREACHABLE = 10065,
    // The socket library was not started; no system call reports it, a test's socket layer does.
    NET_NOT_INITIALISED = 10093,
    NET_TYPE_NOT_FOUND = 10109,
    NET_HOST_NOT_FOUND = 11001,
    NET_TRY_AGAIN = 11002,
    NET_NO_RECOVERY = 11003,
    NET_NO_DATA = 11004,
};

// The calling thread's last network error, set by every failing call of the socket layer.
int LastNetworkError();
void SetLastNetworkError(int code);

// The code for an errno value; an errno without a counterpart keeps its own number.
int NetworkErrorFromErrno(int errnoValue);
// The code for a getaddrinfo result; errnoValue is read for a system error.
int NetworkErrorFromResolver(int resolverCode, int errnoValue);

// The system's text for a code; false when there is none.
bool NetworkErrorText(int code, std::string& text);

} // namespace platform
