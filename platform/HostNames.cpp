/*
 * Answers host lookups and this computer's names through one replaceable back end, which the free
 * functions load from an atomic pointer on each call. The default back end asks the C library: a
 * lookup turns each record of the resolver's list into a HostAddress, and the computer's name is
 * cut from the host name. It writes the caller's result only once the call has succeeded, so a
 * failure leaves the old value in place.
 */
#include "platform/HostNames.h"

#include "platform/NetworkError.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Counts a closing zero, so a name of 15 characters passes the check in ComputerName and one of 16
// does not.
constexpr size_t kComputerNameBuffer = 16;
constexpr size_t kHostNameBuffer = 127;

class SystemHostNames : public HostNameBackend
{
public:
    int LookUpHost(const std::string& host, bool numericOnly, std::vector<HostAddress>& addresses) override
    {
        // The C resolver would see only the text before a zero character.
        if (host.find('\0') != std::string::npos)
            return NET_HOST_NOT_FOUND;
        // Protocol 0: the resolver rejects a stream protocol with the datagram type.
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Naming one socket type keeps the resolver from listing the same address once for each
        // type.
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
        addrinfo* list = nullptr;
        const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
        // errno tells the cause only when the resolver answers EAI_SYSTEM, and is read at once,
        // before another call can change it.
        if (result != 0)
            return NetworkErrorFromResolver(result, errno);
        addresses.clear();
        for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next)
            addresses.push_back(Convert(*entry));
        ::freeaddrinfo(list);
        return NET_OK;
    }

    bool ComputerName(std::string& name) override
    {
        std::string host;
        if (!HostName(host))
            return false;
        // The computer's name is the host name's first label, as short as a NetBIOS name.
        host = host.substr(0, host.find('.'));
        // A host name that starts with a dot leaves an empty first label, which is refused like a
        // label that is too long.
        if (host.empty() || host.size() >= kComputerNameBuffer)
            return false;
        name = host;
        return true;
    }

    bool HostName(std::string& name) override
    {
        // The spare byte stays zero, as gethostname is told of 127 bytes only, so the text ends
        // within the buffer.
        char buffer[kHostNameBuffer + 1] = {};
        // Fails with ENAMETOOLONG rather than cutting a long name short.
        if (::gethostname(buffer, kHostNameBuffer) != 0)
            return false;
        name = buffer;
        return true;
    }

private:
    static HostAddress Convert(const addrinfo& entry)
    {
        HostAddress address;
        address.length = static_cast<uint32_t>(entry.ai_addrlen);
        if (entry.ai_family == AF_INET && entry.ai_addrlen == sizeof(sockaddr_in))
        {
            const sockaddr_in& native = *reinterpret_cast<const sockaddr_in*>(entry.ai_addr);
            Ipv4Endpoint endpoint;
            endpoint.port = ntohs(native.sin_port);
            std::memcpy(endpoint.address.data(), &native.sin_addr.s_addr, 4);
            address.family = kAddressFamilyIpv4;
            address.length = kIpv4SocketAddressLength;
            address.ipv4 = EncodeIpv4SocketAddress(endpoint);
        }
        else if (entry.ai_family == AF_INET6)
        {
            // WinSock's sockaddr_in6 is 28 bytes, like Linux's.
            address.family = kAddressFamilyIpv6;
        }
        else
        {
            address.family = static_cast<uint16_t>(entry.ai_family);
        }
        return address;
    }
};

SystemHostNames sSystemHostNames;
// Never null: it starts at the system's back end, and SetHostNameBackend puts that one in place of
// null, so the functions below call through it unchecked.
std::atomic<HostNameBackend*> sHostNameBackend{&sSystemHostNames};

} // namespace

int LookUpHost(const std::string& host, bool numericOnly, std::vector<HostAddress>& addresses)
{
    return sHostNameBackend.load()->LookUpHost(host, numericOnly, addresses);
}

bool ComputerName(std::string& name)
{
    return sHostNameBackend.load()->ComputerName(name);
}

bool HostName(std::string& name)
{
    return sHostNameBackend.load()->HostName(name);
}

HostNameBackend* SetHostNameBackend(HostNameBackend* backend)
{
    return sHostNameBackend.exchange(backend != nullptr ? backend : &sSystemHostNames);
}

} // namespace platform
