// A seekable byte source over a string for the XML tests: it can hand out its bytes in
// small pieces, and can be told to deliver nothing while not at its end.
#pragma once

#include "framework/SeekableInBuffer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace xmltest
{

class MemoryInBuffer : public qorv::SeekableInBuffer
{
public:
    explicit MemoryInBuffer(std::string bytes, uint64_t largestRead = UINT64_MAX)
        : m_bytes(std::move(bytes)), m_largestRead(largestRead)
    {
    }

    bool isAtEnd() override { return m_position >= m_bytes.size(); }

    using qorv::InBuffer::read;
    uint64_t read(void* destination, uint64_t count) override
    {
        ++m_reads;
        if (m_stall)
            return 0;
        const uint64_t delivered =
            std::min({count, m_largestRead, m_bytes.size() - std::min<uint64_t>(m_position, m_bytes.size())});
        if (delivered > 0)
            std::memcpy(destination, m_bytes.data() + m_position, delivered);
        m_position += delivered;
        return delivered;
    }

    bool skip(uint64_t count) override { return setPosition(m_position + count); }
    uint64_t getPosition() override { return m_position; }
    bool setPosition(uint64_t position) override
    {
        m_position = std::min<uint64_t>(position, m_bytes.size());
        return position <= m_bytes.size();
    }
    uint64_t getSize() override { return m_bytes.size(); }

    // While set, reads deliver nothing although the end is not reached.
    void setStall(bool stall) { m_stall = stall; }
    int reads() const { return m_reads; }

private:
    std::string m_bytes;
    uint64_t m_largestRead;
    uint64_t m_position = 0;
    int m_reads = 0;
    bool m_stall = false;
};

} // namespace xmltest
