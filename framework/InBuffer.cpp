/*
 * Sizes a string, then fills it through the derived class's read.
 */
#include "framework/InBuffer.h"

namespace qorv
{

uint64_t InBuffer::read(std::string& text, uint64_t count)
{
    text.resize(count);
    return read(text.data(), count);
}

} // namespace qorv
