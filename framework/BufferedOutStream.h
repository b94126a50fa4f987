// A typed writer over an output buffer. It keeps formats only where a kind of stream
// uses them, and passes raw bytes straight to the buffer.
#pragma once

#include "framework/OutBuffer.h"
#include "framework/OutStream.h"
#include "framework/SafePointer.h"

namespace qorv
{

class BufferedOutStream : public OutStream
{
public:
    explicit BufferedOutStream(const SafePointer<OutBuffer>& outBuffer) : m_outBuffer(outBuffer) {}

    OutStream& setLongFormat(const std::string&) override { return *this; }
    OutStream& setFloatFormat(const std::string&) override { return *this; }
    OutStream& setIntFormat(const std::string&) override { return *this; }
    OutStream& setStringFormat(const std::string&) override { return *this; }
    using OutStream::write;
    OutStream& write(const char* value) override;
    // The bytes as they are; returns what the buffer accepted.
    uint64_t writeBinary(const void* source, uint64_t count) override;
    void flush() override;

protected:
    SafePointer<OutBuffer> m_outBuffer;
};

} // namespace qorv
