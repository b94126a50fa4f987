/*
 * Converts an IPv4 endpoint between this host-order record, the system's socket address, the
 * packed 16 bytes and text. Pack and Unpack run the same field visitor, so writing and reading
 * cannot differ in layout. The text parsers work on local values and write to the caller's only
 * once the whole text has been accepted.
 */
#include "engine/network/WSAddress.h"

#include "engine/util/RecordFields.h"
#include "framework/network/HostPort.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// The order of these calls is the packed layout, 2 + 2 + 4 + 8 = 16 bytes, so moving one changes
// the format. Address is a template parameter so that Pack can pass a const record and Unpack a
// mutable one.
template <class Address, class Visitor> void VisitAddressRecord(Address& a, Visitor& v)
{
    v.U16(a.family);
    v.U16(a.port);
    v.Bytes(a.address, sizeof a.address);
    v.Bytes(a.zero, sizeof a.zero);
}

} // namespace

WSAddress::WSAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t hostPort)
    : family(platform::kAddressFamilyIpv4), port(hostPort), address{a, b, c, d}
{
}

WSAddress WSAddress::Cleared()
{
    return WSAddress(0, 0, 0, 0, 0);
}

platform::Ipv4SocketAddress WSAddress::ToSockAddr() const
{
    platform::Ipv4Endpoint endpoint;
    std::memcpy(endpoint.address.data(), address, sizeof address);
    endpoint.port = port;
    return platform::EncodeIpv4SocketAddress(endpoint);
}

bool WSAddress::FromSockAddr(const platform::Ipv4SocketAddress& system)
{
    platform::Ipv4Endpoint endpoint;
    if (!platform::DecodeIpv4SocketAddress(system.data(), platform::kIpv4SocketAddressLength, endpoint))
        return false;
    *this = WSAddress(endpoint.address[0], endpoint.address[1], endpoint.address[2], endpoint.address[3],
                      endpoint.port);
    return true;
}

bool WSAddress::SameEndpoint(const WSAddress& other) const
{
    return port == other.port && std::memcmp(address, other.address, sizeof address) == 0;
}

bool WSAddress::IsZero() const
{
    // The family is left out, so a default record and a Cleared one both count as zero.
    return port == 0 && address[0] == 0 && address[1] == 0 && address[2] == 0 && address[3] == 0;
}

void WSAddress::Dotted(char* buffer) const
{
    std::snprintf(buffer, kDottedSize, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
}

void WSAddress::Pack(uint8_t* bytes) const
{
    RecordWriter writer(bytes, kPackedSize);
    VisitAddressRecord(*this, writer);
}

bool WSAddress::Unpack(const uint8_t* bytes, int32_t size)
{
    // The size is checked first because the visitor writes straight into this record's fields.
    if (bytes == nullptr || size != kPackedSize)
        return false;
    RecordReader reader(bytes, kPackedSize);
    VisitAddressRecord(*this, reader);
    return true;
}

bool ParseDottedAddress(const char* text, uint8_t (&address)[4])
{
    if (text == nullptr)
        return false;
    uint8_t parsed[4] = {};
    const char* at = text;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0 && *at++ != '.')
            return false;
        uint32_t value = 0;
        int digits = 0;
        // A fourth digit is taken only so that it can be refused: "0255" has the value 255 but
        // fails on its digit count. Four digits also keep the value at 9999 or less.
        while (*at >= '0' && *at <= '9' && digits < 4)
        {
            value = value * 10 + static_cast<uint32_t>(*at++ - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        parsed[part] = static_cast<uint8_t>(value);
    }
    // Text behind the fourth number, such as a port, is refused.
    if (*at != '\0')
        return false;
    std::memcpy(address, parsed, sizeof parsed);
    return true;
}

bool ParseAddress(const char* text, WSAddress& out)
{
    if (text == nullptr)
        return false;
    std::string host;
    uint16_t port = 0;
    uint8_t address[4] = {};
    if (!qorv::network::splitHostPort(text, host, port) || !ParseDottedAddress(host.c_str(), address))
        return false;
    std::memcpy(out.address, address, sizeof address);
    out.port = port;
    return true;
}
