/*
 * Hands a C string on as a std::string, null becoming empty, and sends raw bytes and flushes to
 * the buffer.
 */
#include "framework/BufferedOutStream.h"

namespace qorv
{

OutStream& BufferedOutStream::write(const char* value)
{
    return write(std::string(value ? value : ""));
}

uint64_t BufferedOutStream::writeBinary(const void* source, uint64_t count)
{
    return m_outBuffer->write(source, count);
}

void BufferedOutStream::flush()
{
    m_outBuffer->flush();
}

} // namespace qorv
