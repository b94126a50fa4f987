#include "framework/ResourceUtility.h"

#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/ResourceManager.h"

namespace qorv
{

void ResourceUtility::readResource(InSerializer& serializer, ResourceObject*& object,
                                   const std::string& className, const std::string& idText)
{
    object = nullptr;
    const ResourceId id(idText);
    DIALOG_ASSERT_TEXT(!idText.empty(),
                       "Cannot read a resource of class '" << className << "' without an id");
    if (idText.empty())
        return;

    ResourceManager& manager = m_manager ? *m_manager : ResourceManager::getInstance();
    // Nested reads come back in here on the same thread; the lock keeps other threads off
    // the tree and the maps meanwhile.
    std::lock_guard<std::recursive_mutex> lock(manager.m_mutex);
    if (manager.hasResource(id))
    {
        const ResourcePointer<ResourceObject> registered = manager.getResource(id);
        ResourceObject* existing = registered.get();
        DIALOG_ASSERT_TEXT(existing, "object");
        if (!existing)
            return;
        // A data file that names a registered id reads that very object again: only as the
        // class it is, so that no file can hand a reader a resource of another kind.
        if (!manager.isOfClass(*existing, className))
        {
            SayDataErrorOnce("Resource '" + idText + "' is a '" + existing->getClassName() + "', not a '" + className +
                             "'");
            return;
        }
        m_dependencyTree.push(idText);
        existing->readFrom(serializer);
        m_dependencyTree.pop();
        object = existing;
        return;
    }
    ResourceObject* created = manager.createObject(className, id);
    if (created)
    {
        m_dependencyTree.push(idText);
        created->readFrom(serializer);
        m_dependencyTree.pop();
    }
    object = created;
}

} // namespace qorv
