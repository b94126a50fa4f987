/*
 * Passes a string's characters, embedded zeros included, to the raw write.
 */
#include "framework/OutBuffer.h"

namespace qorv
{

uint64_t OutBuffer::write(const std::string& text)
{
    return write(text.data(), text.size());
}

} // namespace qorv
