// Host names: looking a host up, and this computer's own names. The system's services by
// default; a test installs a back end of its own to play a resolver it cannot rely on.
#pragma once

#include "platform/SocketAddress.h"

#include <string>
#include <vector>

namespace platform
{

struct HostAddress
{
    // kAddressFamilyIpv4, kAddressFamilyIpv6 or another family's number.
    uint16_t family = 0;
    // The length of the system's address record: 16 for IPv4.
    uint32_t length = 0;
    // Set for IPv4 only.
    Ipv4SocketAddress ipv4{};
};

class HostNameBackend
{
public:
    virtual ~HostNameBackend() = default;
    // NET_OK with the host's addresses in the system's order (port 0), or the failure's
    // code; NET_HOST_NOT_FOUND when numericOnly and host is no address text.
    virtual int LookUpHost(const std::string& host, bool numericOnly,
                           std::vector<HostAddress>& addresses) = 0;
    // The computer's short name; false when it has none of at most 15 characters.
    virtual bool ComputerName(std::string& name) = 0;
    // The host name; false when it has none of at most 126 characters.
    virtual bool HostName(std::string& name) = 0;
};

// Through the installed back end.
int LookUpHost(const std::string& host, bool numericOnly, std::vector<HostAddress>& addresses);
bool ComputerName(std::string& name);
bool HostName(std::string& name);

// Installs a back end (null restores the system's) and returns the previous one. The
// caller keeps ownership; install it before other threads look names up.
HostNameBackend* SetHostNameBackend(HostNameBackend* backend);

} // namespace platform
