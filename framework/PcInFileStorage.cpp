#include "framework/PcInFileStorage.h"

#include "framework/InSerializer.h"

namespace qorv
{

ResourceObject* PcInFileStorage::create()
{
    return new PcInFileStorage;
}

SafePointer<InBuffer> PcInFileStorage::openBuffer(const std::string&, int)
{
    return SafePointer<InBuffer>();
}

SafePointer<SeekableInBuffer> PcInFileStorage::openSeekableBuffer(const std::string&, int)
{
    return SafePointer<SeekableInBuffer>();
}

ResourcePointer<InStorage> PcInFileStorage::openSubStorage(const std::string&)
{
    return ResourcePointer<InStorage>();
}

bool PcInFileStorage::getFileInfo(const std::string&, FileInfo&)
{
    return false;
}

bool PcInFileStorage::contains(const std::string&)
{
    return false;
}

ResourcePointer<InFileStorage> PcInFileStorage::openSubFileStorage(const std::string&)
{
    return ResourcePointer<InFileStorage>();
}

void PcInFileStorage::readFrom(InSerializer& in)
{
    in.name("root").readString(m_root);
}

} // namespace qorv
