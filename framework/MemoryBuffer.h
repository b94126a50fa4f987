// A block of bytes in memory that safe pointers can share.
#pragma once

#include "framework/SafePointerTarget.h"

#include <cstdint>
#include <vector>

namespace qorv
{

class MemoryBuffer : public SafePointerTarget<MemoryBuffer>
{
public:
    // The content becomes size bytes: kept up to the old size, zeros beyond it.
    void setSize(uint64_t size) { m_bytes.resize(size); }
    uint64_t getSize() const { return m_bytes.size(); }
    // The first content byte; null while the buffer is empty.
    uint8_t* getData() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace qorv
