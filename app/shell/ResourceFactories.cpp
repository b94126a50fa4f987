/*
 * Hands the resource manager three class names, each paired with a function that calls that
 * class's own create. The functions are passed as pointers and are not called here.
 */
#include "app/shell/ResourceFactories.h"

#include "framework/BufferedLogTarget.h"
#include "framework/PcOutFileStorage.h"
#include "framework/ResourceManager.h"
#include "framework/network/Win32SocketManager.h"

namespace qorv
{

ResourceObject* CreateSocketManagerResource()
{
    return network::Win32SocketManager::create();
}

ResourceObject* CreateOutFileStorageResource()
{
    return PcOutFileStorage::create();
}

ResourceObject* CreateBufferedLogTargetResource()
{
    return BufferedLogTarget::create();
}

void RegisterResourceFactories()
{
    ResourceManager& manager = ResourceManager::getInstance();
    // The string is the key for the class, so it has to match the name used when asking for the
    // resource.
    manager.registerClass("network::Win32SocketManager", CreateSocketManagerResource);
    manager.registerClass("PcOutFileStorage", CreateOutFileStorageResource);
    manager.registerClass("BufferedLogTarget", CreateBufferedLogTargetResource);
}

} // namespace qorv
