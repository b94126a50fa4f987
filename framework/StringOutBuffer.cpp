/*
 * Appends the bytes, zeros included, and always reports the full count.
 */
#include "framework/StringOutBuffer.h"

namespace qorv
{

uint64_t StringOutBuffer::write(const void* source, uint64_t count)
{
    m_string.append(static_cast<const char*>(source), count);
    return count;
}

} // namespace qorv
