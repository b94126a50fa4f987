// Address texts and what each reader makes of them, in one table: the framework's split of a
// host and a port (any host text, a port of 0 to 65535 after the first colon) and the
// transport's address parse (four dotted numbers of 0 to 255, a colon, a port; no names).
#pragma once

#include <cstdint>

namespace test
{

struct AddressText
{
    const char* text;
    // splitHostPort: taken, the host, the port.
    bool split;
    const char* host;
    uint16_t port;
    // ParseAddress: taken, and the address's four bytes.
    bool parsed;
    uint8_t address[4];
};

inline constexpr AddressText kAddressTexts[] = {
    {"10.0.0.7:27393", true, "10.0.0.7", 27393, true, {10, 0, 0, 7}},
    {"127.0.0.1:0", true, "127.0.0.1", 0, true, {127, 0, 0, 1}},
    {"255.255.255.255:65535", true, "255.255.255.255", 65535, true, {255, 255, 255, 255}},
    {"010.000.000.007:00080", true, "010.000.000.007", 80, true, {10, 0, 0, 7}},
    {":27000", true, "", 27000, false, {}},
    {"lobby.example.net:80", true, "lobby.example.net", 80, false, {}},
    {"a:65535", true, "a", 65535, false, {}},
    {"10.0.0:27393", true, "10.0.0", 27393, false, {}},
    {"10.0.0.7.1:27393", true, "10.0.0.7.1", 27393, false, {}},
    {"10.0.0.256:27393", true, "10.0.0.256", 27393, false, {}},
    {"10.0.0.1000:27393", true, "10.0.0.1000", 27393, false, {}},
    {"10..0.7:27393", true, "10..0.7", 27393, false, {}},
    {"10.0.0.-7:27393", true, "10.0.0.-7", 27393, false, {}},
    {" 10.0.0.7:27393", true, " 10.0.0.7", 27393, false, {}},
    {"10.0.0.7", false, "", 0, false, {}},
    {"10.0.0.7:", false, "", 0, false, {}},
    {"10.0.0.7:65536", false, "", 0, false, {}},
    {"10.0.0.7:99999", false, "", 0, false, {}},
    {"10.0.0.7:123456", false, "", 0, false, {}},
    {"10.0.0.7:80x", false, "", 0, false, {}},
    {"10.0.0.7: 80", false, "", 0, false, {}},
    {"10.0.0.7:+80", false, "", 0, false, {}},
    {"10.0.0.7:-1", false, "", 0, false, {}},
    {"a:b:1", false, "", 0, false, {}}, // the port text is "b:1"
    {"no-colon", false, "", 0, false, {}},
    // 64 characters, the last number written with 52 digits: no text that long is an address.
    {"10.0.0.000000000000000000000000000000000000000000000000007:27393", true,
     "10.0.0.000000000000000000000000000000000000000000000000007", 27393, false, {}},
};

} // namespace test
