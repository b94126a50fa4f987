/*
 * Splits at the first colon and checks the port digit by digit, handing out results only after
 * every check has passed.
 */
#include "framework/network/HostPort.h"

namespace qorv
{
namespace network
{

bool splitHostPort(const std::string& text, std::string& host, uint16_t& port)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const std::string digits = text.substr(colon + 1);
    // Five digits keep value at 99999 or less, so it cannot overflow; "00080" passes as 80,
    // "000080" fails.
    if (digits.empty() || digits.size() > 5)
        return false;
    uint32_t value = 0;
    for (const char digit : digits)
    {
        if (digit < '0' || digit > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(digit - '0');
    }
    if (value > 65535)
        return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

} // namespace network
} // namespace qorv
