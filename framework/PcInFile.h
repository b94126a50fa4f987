// A file over a system file handle, which it owns and closes when destroyed. There is no
// buffer and no position besides the handle's own: objects on one handle share it.
// Failures show only in results: read 0, getPosition and getSize 0, setPosition false.
#pragma once

#include "framework/InFile.h"
#include "platform/File.h"

namespace qorv
{

class PcInFile : public InFile
{
public:
    // The invalid handle is allowed: every operation on it fails and nothing is closed.
    explicit PcInFile(platform::FileDescriptor handle) : m_handle(handle) {}
    ~PcInFile() override;
    PcInFile(const PcInFile&) = delete;
    PcInFile& operator=(const PcInFile&) = delete;

    // True when the position is at or past the size.
    bool isAtEnd() override;
    // One system read of count bytes (at most 4 GiB - 1); a short delivery is returned as is.
    uint64_t read(void* destination, uint64_t count) override;
    using InBuffer::read;
    // Moves by count modulo 2^64, so a count above 2^63 moves back.
    bool skip(uint64_t count) override;
    uint64_t getPosition() override;
    // A position past the end is accepted (reads there deliver nothing); 2^63 or more fails
    // and leaves the position as it was.
    bool setPosition(uint64_t position) override;
    uint64_t getSize() override;
    std::string toString() override { return "NotImplemented!"; }

    platform::FileDescriptor getHandle() const { return m_handle; }

private:
    platform::FileDescriptor m_handle;
};

} // namespace qorv
