// The resource manager's source of resource data: for a resource id, whether a data file
// exists and an input serializer over it.
#pragma once

#include "framework/ResourceId.h"

namespace qorv
{

class InSerializer;
class ResourceManager;

class ResourceStorage
{
public:
    virtual ~ResourceStorage() = default;
    virtual bool exists(const ResourceId& id) = 0;
    // True when the resource's data file is in the compiled binary form.
    virtual bool isBinary(const ResourceId& id) = 0;
    // The storage owns the serializer until closeSerializer; binary tells its form.
    virtual InSerializer* openSerializer(const ResourceId& id, bool& binary) = 0;
    virtual void closeSerializer(InSerializer* serializer) = 0;

    // The manager that installed the storage.
    ResourceManager* getManager() const;

private:
    friend class ResourceManager;
    ResourceManager* m_manager = nullptr;
};

} // namespace qorv
