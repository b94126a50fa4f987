/*
 * Guards the life of resources with two counters of permits. allowConstruction adds a permit that
 * the constructor uses up, and onProxyReleased adds one that the destructor uses up, so an object
 * built or deleted by another route finds the counter at zero and asserts. One mutex covers both
 * counters and the number for default ids.
 */
#include "framework/ResourceObject.h"

#include "framework/DialogAssert.h"
#include "framework/StringStream.h"

#include <mutex>

namespace qorv
{

namespace
{

// The lobby's threads create and release resources while the main thread does too.
// Constant-initialised, so it outlives every resource the manager deletes at exit.
std::mutex s_counterMutex;
int32_t s_allowConstruction = 0;
int32_t s_allowDestruction = 0;
uint64_t s_defaultIdCounter = 0;

} // namespace

ResourceObject::ResourceObject()
{
    bool permitted = false;
    uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(s_counterMutex);
        permitted = s_allowConstruction != 0;
        if (permitted)
            --s_allowConstruction;
        // The number advances even if setId replaces the id later: the third resource gets "/id_3"
        // whatever the first two are called.
        number = ++s_defaultIdCounter;
    }
    // Runs after the lock is released; s_counterMutex is not recursive, so creating a resource
    // under it would block.
    DIALOG_ASSERT_TEXT(permitted, "s_allowConstruction");
    StringStream text;
    text.write("/id_").writeUInt64(number);
    m_id.set(text.str());
}

ResourceObject::~ResourceObject()
{
    bool permitted = false;
    {
        std::lock_guard<std::mutex> lock(s_counterMutex);
        permitted = s_allowDestruction != 0;
        if (permitted)
            --s_allowDestruction;
    }
    DIALOG_ASSERT_TEXT(permitted, "s_allowDestruction != 0");
}

void ResourceObject::onProxyReleased()
{
    {
        std::lock_guard<std::mutex> lock(s_counterMutex);
        // The permit must come before the base call, which may delete this object; nothing may
        // touch members after that call.
        ++s_allowDestruction;
    }
    SafePointerTargetInterface::onProxyReleased();
}

void ResourceObject::setId(const ResourceId& id)
{
    // The manager's map is not updated, so an object already added stays under its old id. Set the
    // id before addResource.
    m_id = id;
}

int32_t ResourceObject::getAllowedConstructions()
{
    std::lock_guard<std::mutex> lock(s_counterMutex);
    return s_allowConstruction;
}

int32_t ResourceObject::getAllowedDestructions()
{
    std::lock_guard<std::mutex> lock(s_counterMutex);
    return s_allowDestruction;
}

void ResourceObject::allowConstruction()
{
    std::lock_guard<std::mutex> lock(s_counterMutex);
    ++s_allowConstruction;
}

} // namespace qorv
