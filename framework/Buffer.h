// One object that is both a source and a sink of bytes (a socket, for example).
#pragma once

#include "framework/SafePointerTarget.h"

#include <cstdint>
#include <string>

namespace qorv
{

class Buffer : public SafePointerTarget<Buffer>
{
public:
    virtual bool isAtEnd() = 0;
    virtual uint64_t read(void* destination, uint64_t count) = 0;
    virtual bool skip(uint64_t count) = 0;
    // The text's characters, without a terminator, through the write below.
    virtual uint64_t write(const std::string& text);
    virtual uint64_t write(const void* source, uint64_t count) = 0;
    virtual void flush() {}
    virtual uint64_t getPosition() = 0;
};

} // namespace qorv
