// The transport's IPv4 address record: laid out like the system's 16-byte socket address, but
// with the port in host order. Socket calls take and give the system's form (ToSockAddr,
// FromSockAddr); two records are the same peer when their address and port are equal, the
// family and the zero bytes never compared.
//
// Packed (16 bytes, little-endian where a field has an order):
//   offset  size  content
//   0       2     family, 2
//   2       2     port, host order
//   4       4     the IPv4 address, first byte of the dotted form first
//   8       8     zeros
#pragma once

#include "platform/SocketAddress.h"

#include <cstdint>

struct WSAddress
{
    static constexpr int32_t kPackedSize = 16;
    // "255.255.255.255" and its terminator.
    static constexpr int32_t kDottedSize = 16;

    // All bytes zero, the family too: a fresh connection record's addresses.
    WSAddress() = default;
    // Family 2 with that address and port.
    WSAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port);
    // Family 2, port 0, 0.0.0.0: every interface.
    static WSAddress Cleared();

    platform::Ipv4SocketAddress ToSockAddr() const;
    // False, with the record unchanged, for anything but an IPv4 address.
    bool FromSockAddr(const platform::Ipv4SocketAddress& system);

    // Address and port equal.
    bool SameEndpoint(const WSAddress& other) const;
    bool IsZero() const;
    // The four bytes in decimal, first byte first, into a buffer of at least kDottedSize bytes.
    void Dotted(char* buffer) const;

    void Pack(uint8_t* bytes) const;
    // False, with the record unchanged, unless size is 16.
    bool Unpack(const uint8_t* bytes, int32_t size);

    uint16_t family = 0;
    uint16_t port = 0;
    uint8_t address[4] = {};
    uint8_t zero[8] = {};
};

// Reads "a.b.c.d:port": four decimal numbers of at most 3 digits and 0 to 255 each, a colon
// and a decimal port of 0 to 65535; host names are not resolved. Sets the address and the port
// (the family and the zero bytes are left alone). False, with out unchanged, for anything else:
// no address text is longer than 21 characters.
bool ParseAddress(const char* text, WSAddress& out);
// The four dotted numbers alone ("10.0.0.7"), for an address without a port; the same rules.
bool ParseDottedAddress(const char* text, uint8_t (&address)[4]);
