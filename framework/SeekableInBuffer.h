// A source of bytes with a position and a size.
#pragma once

#include "framework/InBuffer.h"

namespace qorv
{

class SeekableInBuffer : public InBuffer
{
public:
    // The byte offset of the next read.
    virtual uint64_t getPosition() = 0;
    virtual bool setPosition(uint64_t position) = 0;
    virtual uint64_t getSize() = 0;
};

} // namespace qorv
