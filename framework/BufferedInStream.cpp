/*
 * Reads bytes from a buffer that may be missing, in which case it behaves like an exhausted
 * source.
 */
#include "framework/BufferedInStream.h"

#include <cstring>

namespace qorv
{

InBuffer* BufferedInStream::buffer() const
{
    return m_inBuffer.operator->();
}

bool BufferedInStream::isAtEnd()
{
    InBuffer* source = buffer();
    return source ? source->isAtEnd() : true;
}

InStream& BufferedInStream::readBinary(void* data, uint32_t count)
{
    // The delivered count is dropped; callers see a short read through the error state.
    readFully(data, count);
    return *this;
}

uint64_t BufferedInStream::read(void* data, uint64_t count)
{
    InBuffer* source = buffer();
    return source ? source->read(data, count) : 0;
}

bool BufferedInStream::skip(uint64_t count)
{
    InBuffer* source = buffer();
    return source ? source->skip(count) : false;
}

uint64_t BufferedInStream::readFully(void* data, uint64_t count)
{
    auto* bytes = static_cast<unsigned char*>(data);
    uint64_t done = 0;
    while (done < count)
    {
        // A partial delivery is not the end: with 10 wanted and 4 delivered, the next pass asks
        // for 6. A result above the request is not counted, since done would pass count.
        const uint64_t delivered = read(bytes + done, count - done);
        if (delivered == 0 || delivered > count - done)
            break;
        done += delivered;
    }
    if (done < count)
    {
        std::memset(bytes + done, 0, static_cast<size_t>(count - done));
        setError();
    }
    return done;
}

} // namespace qorv
