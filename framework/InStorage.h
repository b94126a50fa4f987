// A readable storage: opens named files, tells whether a name exists and what a file is,
// and opens storages over its sub-folders. Flags 0 open a file shared with other readers
// and writers; any other value opens it exclusively. Names are relative to the storage and
// stay inside it: absolute names, drive prefixes and ".." components are refused like
// missing files.
#pragma once

#include "framework/FileInfo.h"
#include "framework/InBuffer.h"
#include "framework/Resource.h"
#include "framework/ResourcePointer.h"
#include "framework/SafePointer.h"
#include "framework/SeekableInBuffer.h"

#include <string>

namespace qorv
{

class InStorage : public Resource<InStorage>
{
public:
    virtual SafePointer<InBuffer> openBuffer(const std::string& name, int flags) = 0;
    virtual SafePointer<SeekableInBuffer> openSeekableBuffer(const std::string& name, int flags) = 0;
    virtual ResourcePointer<InStorage> openSubStorage(const std::string& name) = 0;
    // False, with info untouched, when the name is not a file that can be opened.
    virtual bool getFileInfo(const std::string& name, FileInfo& info) = 0;
    // True for a file; false for a folder or a missing name.
    virtual bool contains(const std::string& name) = 0;
    virtual std::string toString() = 0;

protected:
    // A pointer in the group that owns this storage; empty when no group owns it.
    ResourcePointer<InStorage> getSelfPointer() { return SafePointer<InStorage>::toOwnedObject(this); }
};

} // namespace qorv
