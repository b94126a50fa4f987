// An ICMP socket for echo requests: a datagram ICMP socket where net.ipv4.ping_group_range
// lets this process open one (the kernel then sets the identifier and hands over the ICMP
// message alone), else a raw ICMP socket where the process may open one (replies come with
// their IPv4 header). Failures set the last network error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{

struct IcmpSocket
{
    int handle = -1;
    bool raw = false;
};

// False with a reason for the trace when neither kind may be opened.
bool OpenIcmpSocket(IcmpSocket& socket, std::string& reason);
void CloseIcmpSocket(IcmpSocket& socket);
// The echo identifier replies to this socket carry: the socket's port for a datagram socket,
// the low 16 bits of the process id for a raw one.
uint16_t IcmpIdentifier(const IcmpSocket& socket);
// -1 on failure.
int64_t SendIcmp(const IcmpSocket& socket, const void* data, size_t size, const uint8_t (&address)[4]);
// 1 readable, 0 not within timeoutMs, -1 on failure.
int WaitIcmp(const IcmpSocket& socket, uint32_t timeoutMs);
// One datagram and its source; -1 on failure.
int64_t ReceiveIcmp(const IcmpSocket& socket, void* data, size_t size, uint8_t (&source)[4]);

} // namespace platform
