// The one registry of resources: classes by name with their factories, resources by id,
// aliases between ids, and the utility that reads resources nested in data files.
// Safe to use from several threads: every operation holds the manager's lock.
#pragma once

#include "framework/ResourceId.h"
#include "framework/ResourceObject.h"
#include "framework/ResourcePointer.h"
#include "framework/ResourceUtility.h"

#include <map>
#include <mutex>
#include <string>

namespace qorv
{

class ResourceStorage;

// Creates a new object of one resource class (the manager has permitted its construction).
using ResourceFactory = ResourceObject* (*)();

class ResourceManager
{
public:
    // A manager of its own, without a resource storage; the program uses getInstance.
    ResourceManager();
    virtual ~ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The process's manager. The first call builds it and then the file resource storage,
    // which creates "/boot_storage" with the alias "/main_storage". Make that first call on
    // the main thread before other threads use the manager.
    static ResourceManager& getInstance();

    // A name already registered keeps its first factory.
    void registerClass(const std::string& className, ResourceFactory factory);
    // A new object, not registered and owned by nobody until the caller binds it to a
    // pointer group; null when no factory is registered under the class name.
    ResourceObject* createObject(const std::string& className, const ResourceId& id);
    // True when the object was created by the class name, or by a name registered with the
    // same factory (so "InFileStorage" and "PcInFileStorage" name one class).
    bool isOfClass(const ResourceObject& object, const std::string& className);
    // Registers the object under its id (aliases not applied); every pointer handed out
    // for that id sees it from now on. An object registered before under the id is
    // detached, not destroyed.
    ResourcePointer<ResourceObject> addResource(ResourceObject* ptr);
    // With an empty id the object is not registered and the last copy of the returned
    // pointer deletes it; otherwise it is registered as by addResource. Empty when the
    // class has no factory.
    template <class T> ResourcePointer<T> createResource(const std::string& className, const ResourceId& id);
    // The resource under the resolved id. A pointer taken before the resource exists
    // becomes valid when it is added; the empty id gives an empty pointer of its own.
    ResourcePointer<ResourceObject> getResource(const ResourceId& id);
    template <class T> ResourcePointer<T> getResource(const ResourceId& id);
    bool hasResource(const ResourceId& id);
    // One step: the target of an alias that is itself an alias is not resolved again.
    ResourceId resolveAlias(const ResourceId& id);
    void addAlias(const ResourceId& aliasId, const ResourceId& targetId);
    void setResourceStorage(ResourceStorage* resourceStorage);
    ResourceStorage* getResourceStorage();
    ResourceUtility& getUtility() { return m_utility; }

private:
    friend class ResourceUtility;

    // Recursive: factories and resource constructors call back into the manager.
    std::recursive_mutex m_mutex;
    ResourceStorage* m_resourceStorage = nullptr;
    // An entry holds one reference, so a registered resource lives at least as long.
    std::map<ResourceId, ResourcePointer<ResourceObject>> m_objects;
    std::map<std::string, ResourceFactory> m_classes;
    std::map<ResourceId, ResourceId> m_aliases;
    // Declared last: destroyed first.
    ResourceUtility m_utility;
};

template <class T>
ResourcePointer<T> ResourceManager::createResource(const std::string& className, const ResourceId& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ResourceObject* object = createObject(className, id);
    if (!object)
        return ResourcePointer<T>();
    if (id.empty())
        return ResourcePointer<T>(ResourcePointer<ResourceObject>(object));
    return ResourcePointer<T>(addResource(object));
}

template <class T> ResourcePointer<T> ResourceManager::getResource(const ResourceId& id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return ResourcePointer<T>(getResource(id));
}

} // namespace qorv
