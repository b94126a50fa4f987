// A writable storage: creates named files and opens storages over its sub-folders. Names
// are relative to the storage, '/' or '\' separated, and stay inside it: absolute names,
// drive prefixes and ".." components are refused like names that cannot be created.
#pragma once

#include "framework/InStorage.h"
#include "framework/OutBuffer.h"
#include "framework/Resource.h"
#include "framework/ResourcePointer.h"
#include "framework/SafePointer.h"
#include "framework/SeekableOutBuffer.h"

#include <string>

namespace qorv
{

class OutStorage : public Resource<OutStorage>
{
public:
    // A storage that reads files.
    virtual ResourcePointer<InStorage> getInStorage() = 0;
    // A name that cannot be created shows the "File error" box and gives a null pointer.
    // flags are the open flags of the input storages; a storage may ignore them.
    virtual SafePointer<OutBuffer> openBuffer(const std::string& name, int flags) = 0;
    virtual SafePointer<SeekableOutBuffer> openSeekableBuffer(const std::string& name, int flags) = 0;
    virtual ResourcePointer<OutStorage> openSubStorage(const std::string& name) = 0;

protected:
    // A pointer in the group that owns this storage; empty when no group owns it.
    ResourcePointer<OutStorage> getSelfPointer() { return SafePointer<OutStorage>::toOwnedObject(this); }
};

} // namespace qorv
