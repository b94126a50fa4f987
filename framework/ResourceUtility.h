// Reads resources nested in a data file for the input serializers, recording in the
// dependency tree which resource was read inside which.
#pragma once

#include "framework/DependencyTree.h"

#include <string>

namespace qorv
{

class InSerializer;
class ResourceManager;
class ResourceObject;

class ResourceUtility
{
public:
    // A null manager stands for the process's manager.
    explicit ResourceUtility(ResourceManager* manager = nullptr) : m_manager(manager) {}
    virtual ~ResourceUtility() = default;
    ResourceUtility(const ResourceUtility&) = delete;
    ResourceUtility& operator=(const ResourceUtility&) = delete;

    // A resource registered under the id reads itself again from the serializer and stays
    // the manager's, when it is of the class named; otherwise a new object of the class
    // reads itself, and the caller owns it (it is not registered). object is null, and
    // nothing is read, when there is no id, no factory for the class, or the resource
    // registered under the id is of another class.
    void readResource(InSerializer& serializer, ResourceObject*& object, const std::string& className,
                      const std::string& idText);

    const DependencyTree& getDependencyTree() const { return m_dependencyTree; }

private:
    DependencyTree m_dependencyTree;
    ResourceManager* m_manager;
};

} // namespace qorv
