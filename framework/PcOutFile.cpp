/*
 * Maps the output-file calls onto system calls on the handle that m_inFile holds. Both buffer
 * getters hand out m_inFile itself, so a read through either one moves the place where the next
 * write lands.
 */
#include "framework/PcOutFile.h"

#include <algorithm>
#include <limits>

namespace qorv
{

PcOutFile::PcOutFile(platform::FileDescriptor handle) : m_inFile(new PcInFile(handle))
{
}

uint64_t PcOutFile::write(const void* source, uint64_t count)
{
    // The clamp comes before the cast: casting a count of exactly 4 GiB would give 0 and write
    // nothing.
    const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
    const int64_t written = platform::WriteFile(m_inFile->getHandle(), source, bytes);
    // A negative result must not reach the cast, where -1 would turn into a huge count.
    return written > 0 ? static_cast<uint64_t>(written) : 0;
}

uint64_t PcOutFile::getPosition()
{
    return m_inFile->getPosition();
}

SafePointer<SeekableInBuffer> PcOutFile::getSeekableInBuffer()
{
    return SafePointer<SeekableInBuffer>(m_inFile);
}

SafePointer<InFile> PcOutFile::getInFile()
{
    return SafePointer<InFile>(m_inFile);
}

bool PcOutFile::setSize(uint64_t size)
{
    const uint64_t oldPosition = m_inFile->getPosition();
    const bool resized = platform::SetFileSize(m_inFile->getHandle(), size);
    m_inFile->setPosition(std::max(oldPosition, size));
    return resized;
}

} // namespace qorv
