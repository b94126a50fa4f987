/*
 * Checks that a class can be made from its name alone once the factories are registered.
 * Registration comes first, then the shared manager is asked for three objects through their
 * common base type.
 */
#include "app/shell/ResourceFactories.h"

#include "framework/BufferedLogTarget.h"
#include "framework/PcOutFileStorage.h"
#include "framework/ResourceManager.h"
#include "framework/network/Win32SocketManager.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

TEST(ResourceFactories, TheRegisteredClassesAreCreatedByName)
{
    RegisterResourceFactories();
    ResourceManager& manager = ResourceManager::getInstance();

    ResourcePointer<ResourceObject> socketManager =
        manager.createResource<ResourceObject>("network::Win32SocketManager", ResourceId());
    // A failed creation ends the test here, before the cast. The request names only the base type,
    // so the cast is what proves the concrete class.
    ASSERT_TRUE(socketManager.isValid());
    EXPECT_NE(dynamic_cast<network::Win32SocketManager*>(socketManager.get()), nullptr);

    ResourcePointer<ResourceObject> storage =
        manager.createResource<ResourceObject>("PcOutFileStorage", ResourceId());
    ASSERT_TRUE(storage.isValid());
    EXPECT_NE(dynamic_cast<PcOutFileStorage*>(storage.get()), nullptr);

    ResourcePointer<ResourceObject> logTarget =
        manager.createResource<ResourceObject>("BufferedLogTarget", ResourceId());
    ASSERT_TRUE(logTarget.isValid());
    EXPECT_NE(dynamic_cast<BufferedLogTarget*>(logTarget.get()), nullptr);
}

} // namespace
} // namespace qorv
