/*
 * Forwards a string's bytes to the raw write a subclass supplies.
 */
#include "framework/Buffer.h"

namespace qorv
{

uint64_t Buffer::write(const std::string& text)
{
    return write(text.data(), text.size());
}

} // namespace qorv
