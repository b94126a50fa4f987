// An output buffer that collects every byte written in a string.
#pragma once

#include "framework/OutBuffer.h"

namespace qorv
{

class StringOutBuffer : public OutBuffer
{
public:
    using OutBuffer::write;
    uint64_t write(const void* source, uint64_t count) override;
    uint64_t getPosition() override { return m_string.size(); }
    std::string getString() const { return m_string; }

private:
    std::string m_string;
};

} // namespace qorv
