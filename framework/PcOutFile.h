// A file written through a system file handle. It keeps no buffer and no position: the
// handle's position is the one position of the file, shared with the input file that this
// object creates over the handle and with every reader it hands out. That input file owns
// the handle, so the handle stays open while any of them is held.
#pragma once

#include "framework/OutFile.h"
#include "framework/PcInFile.h"

namespace qorv
{

class PcOutFile : public OutFile
{
public:
    // The handle must be open for reading and writing; the new input file owns it.
    explicit PcOutFile(platform::FileDescriptor handle);
    PcOutFile(const PcOutFile&) = delete;
    PcOutFile& operator=(const PcOutFile&) = delete;

    // One system write of count bytes (at most 4 GiB - 1) at the position: the bytes
    // written, a short write as it is, 0 on failure.
    uint64_t write(const void* source, uint64_t count) override;
    using OutBuffer::write;
    // 0 on failure.
    uint64_t getPosition() override;
    SafePointer<SeekableInBuffer> getSeekableInBuffer() override;
    // Cuts or extends the file; the position then stays where it was unless the file grew
    // past it, when it moves to the new end.
    bool setSize(uint64_t size) override;
    SafePointer<InFile> getInFile() override;

    platform::FileDescriptor getHandle() const { return m_inFile->getHandle(); }

private:
    SafePointer<PcInFile> m_inFile;
};

} // namespace qorv
