// A source of bytes. Counts are unsigned 64-bit.
#pragma once

#include "framework/SafePointerTarget.h"

#include <cstdint>
#include <string>

namespace qorv
{

class InBuffer : public SafePointerTarget<InBuffer>
{
public:
    // True when no more bytes can be read.
    virtual bool isAtEnd() = 0;
    // Returns the bytes delivered (0 on failure).
    virtual uint64_t read(void* destination, uint64_t count) = 0;
    virtual bool skip(uint64_t count) = 0;

    // Makes the text exactly count characters long (zero-filled or cut), then reads into
    // it; the text keeps that length whatever was delivered. Returns the bytes delivered.
    // A class that overrides read brings this one back with "using InBuffer::read;".
    uint64_t read(std::string& text, uint64_t count);
};

} // namespace qorv
