// The manager's resource storage over data files in "/main_storage". Building it sets up
// the storages themselves: the class "InFileStorage", the resource "/boot_storage" over
// the file system, and "/main_storage" as its alias.
#pragma once

#include "framework/ResourceStorage.h"

namespace qorv
{

class FileResourceStorage : public ResourceStorage
{
public:
    FileResourceStorage();

    // Finding and opening resource data files come with the input files and the
    // serializers; until then no data file is found and no serializer is opened.
    bool exists(const ResourceId& id) override;
    bool isBinary(const ResourceId& id) override;
    InSerializer* openSerializer(const ResourceId& id, bool& binary) override;
    void closeSerializer(InSerializer* serializer) override;
};

} // namespace qorv
