// Reports of failing socket calls. The text goes to the log-sink stack; a reset by the peer
// is part of a connection's normal end and is not reported.
#pragma once

#include <string>

namespace qorv
{
namespace network
{

// "Network failed with error <code>: <system text>"; false for 10054 (reset by the peer).
bool networkErrorMessage(int code, std::string& message);
void reportNetworkError(int code);
// Reports the calling thread's last network error.
void reportLastNetworkError();

} // namespace network
} // namespace qorv
