#include "framework/FileResourceStorage.h"

#include "framework/InFileStorage.h"
#include "framework/PcInFileStorage.h"
#include "framework/ResourceManager.h"

namespace qorv
{

FileResourceStorage::FileResourceStorage()
{
    ResourceManager& manager = ResourceManager::getInstance();
    manager.registerClass("InFileStorage", &PcInFileStorage::create);
    manager.createResource<InFileStorage>("InFileStorage", ResourceId("/boot_storage"));
    manager.addAlias(ResourceId("/main_storage"), ResourceId("/boot_storage"));
}

bool FileResourceStorage::exists(const ResourceId&)
{
    return false;
}

bool FileResourceStorage::isBinary(const ResourceId&)
{
    return false;
}

InSerializer* FileResourceStorage::openSerializer(const ResourceId&, bool& binary)
{
    binary = false;
    return nullptr;
}

void FileResourceStorage::closeSerializer(InSerializer*)
{
}

} // namespace qorv
