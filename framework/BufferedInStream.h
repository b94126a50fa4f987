// An input stream over a byte buffer, which it keeps alive through its pointer.
#pragma once

#include "framework/InBuffer.h"
#include "framework/InStream.h"
#include "framework/SafePointer.h"

namespace qorv
{

class BufferedInStream : public InStream
{
public:
    explicit BufferedInStream(const SafePointer<InBuffer>& inBuffer) : m_inBuffer(inBuffer) {}

    // True as well when there is no buffer.
    bool isAtEnd() override;
    InStream& readBinary(void* data, uint32_t count) override;
    // One read of the buffer; 0 when there is no buffer.
    uint64_t read(void* data, uint64_t count) override;
    bool skip(uint64_t count) override;

protected:
    // Reads until count bytes arrived or the buffer delivers nothing; zero-fills the rest
    // and sets the error state when cut short. Returns the bytes delivered.
    uint64_t readFully(void* data, uint64_t count);

    // The buffer, after the pointer's own checks; null when it points nowhere.
    InBuffer* buffer() const;

    SafePointer<InBuffer> m_inBuffer;
};

} // namespace qorv
