// The base of every resource. Only the resource manager constructs one (it permits one
// construction at a time), and only the release of its last pointer destroys one.
#pragma once

#include "framework/InSerializable.h"
#include "framework/ResourceId.h"
#include "framework/SafePointerTargetInterface.h"

#include <cstdint>
#include <string>

namespace qorv
{

class ResourceManager;

class ResourceObject : public SafePointerTargetInterface, public InSerializable
{
public:
    ResourceObject(const ResourceObject&) = delete;
    ResourceObject& operator=(const ResourceObject&) = delete;

    void onProxyReleased() override;
    ~ResourceObject() override;

    // Takes the text of the given id unchanged.
    virtual void setId(const ResourceId& id);
    const ResourceId& getId() const { return m_id; }
    // The class name the manager created the object by.
    const std::string& getClassName() const { return m_className; }

    // Permissions given and not used yet; zero between operations of the manager.
    static int32_t getAllowedConstructions();
    static int32_t getAllowedDestructions();

protected:
    // Uses one permitted construction and takes the default id "/id_<n>", n counting
    // every resource of the run from 1.
    ResourceObject();

private:
    friend class ResourceManager;
    static void allowConstruction();

    ResourceId m_id;
    std::string m_className;
};

} // namespace qorv
