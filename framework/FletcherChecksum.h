// Fletcher-32 over 16-bit little-endian words: the online lobby's checksum of every message
// body, which both peers must compute bit for bit alike.
#pragma once

#include <cstdint>

namespace qorv
{

class FletcherChecksum
{
public:
    FletcherChecksum() = default;
    virtual ~FletcherChecksum() = default;

    // count must be even: an odd count is reported, and the last byte is ignored.
    static std::uint32_t compute(const void* data, std::uint32_t count);
    // The same value without the report, for blocks whose length a peer chose.
    static std::uint32_t computeUnchecked(const void* data, std::uint32_t count);
};

} // namespace qorv
