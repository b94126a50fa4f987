// A sink of bytes. Counts are unsigned 64-bit.
#pragma once

#include "framework/SafePointerTarget.h"

#include <cstdint>
#include <string>

namespace qorv
{

class OutBuffer : public SafePointerTarget<OutBuffer>
{
public:
    // The text's characters, without a terminator, through the write below.
    virtual uint64_t write(const std::string& text);
    // Returns the bytes accepted.
    virtual uint64_t write(const void* source, uint64_t count) = 0;
    virtual void flush() {}
    // Where the next byte lands; for a buffer that only appends, the bytes written so far.
    virtual uint64_t getPosition() = 0;
};

} // namespace qorv
