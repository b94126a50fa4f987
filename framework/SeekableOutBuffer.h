// A sink whose size can be set and whose data can be read back.
#pragma once

#include "framework/OutBuffer.h"
#include "framework/SafePointer.h"
#include "framework/SeekableInBuffer.h"

namespace qorv
{

class SeekableOutBuffer : public OutBuffer
{
public:
    // A reader over the same data.
    virtual SafePointer<SeekableInBuffer> getSeekableInBuffer() = 0;
    // Cuts or extends the data to size bytes.
    virtual bool setSize(uint64_t size) = 0;
};

} // namespace qorv
