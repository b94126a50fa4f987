// Texts of a host and a port joined by ":", such as "lobby.example.net:27000" or ":27000".
#pragma once

#include <cstdint>
#include <string>

namespace qorv
{
namespace network
{

// host is the text before the first ":" (maybe empty), port the decimal number after it.
// False, with both left as they were, when there is no ":" or the port is not a decimal
// number from 0 to 65535.
bool splitHostPort(const std::string& text, std::string& host, uint16_t& port);

} // namespace network
} // namespace qorv
