/*
 * Turns a network error code into one log line, in a chain from fetching the last error through
 * building its text to writing it.
 */
#include "framework/network/NetworkErrorReport.h"

#include "framework/LogSinkStack.h"
#include "platform/NetworkError.h"

namespace qorv
{
namespace network
{

bool networkErrorMessage(int code, std::string& message)
{
    if (code == platform::NET_CONNECTION_RESET)
        return false;
    std::string text;
    platform::NetworkErrorText(code, text);
    message = "Network failed with error " + std::to_string(code) + ": " + text;
    return true;
}

void reportNetworkError(int code)
{
    std::string message;
    if (networkErrorMessage(code, message))
        LogSinkStack::instance().write(message);
}

void reportLastNetworkError()
{
    // Call this before another network call on the same thread can replace the stored error.
    reportNetworkError(platform::LastNetworkError());
}

} // namespace network
} // namespace qorv
