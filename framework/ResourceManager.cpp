/*
 * Creates resources by class name and finds them again by id. createObject looks up the factory,
 * permits one construction and stamps the class name; addResource then puts the object into the
 * pointer group stored for its id, and getResource hands out copies of that group after one alias
 * step. All maps share one recursive lock, because a factory may come back into the manager while
 * an object is being built.
 */
#include "framework/ResourceManager.h"

#include "framework/DialogAssert.h"
#include "framework/FileResourceStorage.h"
#include "framework/ResourceStorage.h"

#include <atomic>

namespace qorv
{

namespace
{

std::atomic<bool> s_storagePending{true};

} // namespace

ResourceManager::ResourceManager() : m_utility(this)
{
}

ResourceManager& ResourceManager::getInstance()
{
    // The manager is complete before the storage is built, so the storage is destroyed first at
    // exit. A nested call from the storage's constructor skips the block below and gets the
    // finished manager, whose storage pointer is not set yet.
    static ResourceManager manager;
    // The flag is cleared first: the storage's constructor calls back in here.
    if (s_storagePending.exchange(false))
    {
        static FileResourceStorage storage;
        manager.setResourceStorage(&storage);
    }
    return manager;
}

void ResourceManager::registerClass(const std::string& className, ResourceFactory factory)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_classes.emplace(className, factory);
}

ResourceObject* ResourceManager::createObject(const std::string& className, const ResourceId& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto found = m_classes.find(className);
    DIALOG_ASSERT_TEXT(found != m_classes.end(), "Couldn't find classname '" << className << "'");
    if (found == m_classes.end())
        return nullptr;
    // The permit has to be given before the factory runs, because the ResourceObject constructor
    // uses it up.
    ResourceObject::allowConstruction();
    ResourceObject* object = found->second();
    if (!object)
        return nullptr;
    object->m_className = className;
    // Replaces the default id from the constructor; with an empty id the object keeps that
    // default.
    if (!id.empty())
        object->setId(id);
    return object;
}

bool ResourceManager::isOfClass(const ResourceObject& object, const std::string& className)
{
    if (object.getClassName() == className)
        return true;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto asked = m_classes.find(className);
    const auto made = m_classes.find(object.getClassName());
    // Comparing factories treats two names of one class as equal. The name test above needs no
    // lock and also holds for a name that is not registered.
    return asked != m_classes.end() && made != m_classes.end() && asked->second == made->second;
}

ResourcePointer<ResourceObject> ResourceManager::addResource(ResourceObject* ptr)
{
    DIALOG_ASSERT(ptr);
    if (!ptr)
        return ResourcePointer<ResourceObject>();
    const ResourceId& id = ptr->getId();
    DIALOG_ASSERT_TEXT(!id.empty(), "!empty()");
    // Not registered: the returned group owns the object.
    if (id.empty())
        return ResourcePointer<ResourceObject>(ptr);
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // operator[] picks up the entry an earlier getResource may have left, and setTarget changes
    // the target of that same group. This is how pointers taken before the resource existed become
    // valid.
    ResourcePointer<ResourceObject>& entry = m_objects[id];
    entry.setTarget(ptr);
    return entry;
}

ResourcePointer<ResourceObject> ResourceManager::getResource(const ResourceId& id)
{
    if (id.empty())
        return ResourcePointer<ResourceObject>();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An unknown id gets an empty entry here, which a later addResource fills.
    return m_objects[resolveAlias(id)];
}

bool ResourceManager::hasResource(const ResourceId& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto found = m_objects.find(resolveAlias(id));
    // An entry alone proves nothing, since getResource leaves empty ones behind; find adds none
    // itself.
    return found != m_objects.end() && found->second.isValid();
}

ResourceId ResourceManager::resolveAlias(const ResourceId& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto found = m_aliases.find(id);
    return found != m_aliases.end() ? found->second : id;
}

void ResourceManager::addAlias(const ResourceId& aliasId, const ResourceId& targetId)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A new target replaces the old one. Pointers already handed out stay with the entry they were
    // taken from.
    m_aliases[aliasId] = targetId;
}

void ResourceManager::setResourceStorage(ResourceStorage* resourceStorage)
{
    DIALOG_ASSERT(resourceStorage);
    if (!resourceStorage)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The manager keeps a plain pointer and does not own the storage, which must outlive its use
    // here.
    m_resourceStorage = resourceStorage;
    resourceStorage->m_manager = this;
}

ResourceStorage* ResourceManager::getResourceStorage()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_resourceStorage;
}

} // namespace qorv
