/*
 * Maps the file operations onto system calls on the handle and turns their failures into plain
 * results, with no state but the handle.
 */
#include "framework/PcInFile.h"

#include <algorithm>
#include <limits>

namespace qorv
{

PcInFile::~PcInFile()
{
    if (m_handle != platform::INVALID_FILE)
    {
        platform::CloseFile(m_handle);
        m_handle = platform::INVALID_FILE;
    }
}

bool PcInFile::isAtEnd()
{
    // On a handle whose queries fail both values are 0, so a loop that reads until the end stops.
    const uint64_t size = getSize();
    return getPosition() >= size;
}

uint64_t PcInFile::read(void* destination, uint64_t count)
{
    // Without the limit a count of 2^32 would be cast to 0 and read nothing.
    const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
    const int64_t delivered = platform::ReadFile(m_handle, destination, bytes);
    return delivered > 0 ? static_cast<uint64_t>(delivered) : 0;
}

bool PcInFile::skip(uint64_t count)
{
    return setPosition(getPosition() + count);
}

uint64_t PcInFile::getPosition()
{
    uint64_t position = 0;
    return platform::GetFilePosition(m_handle, position) ? position : 0;
}

bool PcInFile::setPosition(uint64_t position)
{
    return platform::SetFilePosition(m_handle, position);
}

uint64_t PcInFile::getSize()
{
    uint64_t size = 0;
    return platform::GetFileSize(m_handle, size) ? size : 0;
}

} // namespace qorv
