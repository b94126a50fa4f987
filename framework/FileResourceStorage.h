// The manager's resource storage over data files in "/main_storage": for a resource id the
// compiled binary file (".tmrc") or the XML file (".xml", with an optional ".bin" twin for
// bulk data), the binary form preferred. Building it sets up the storages themselves: the
// class "InFileStorage", the resource "/boot_storage" over the file system, and
// "/main_storage" as its alias.
#pragma once

#include "framework/ResourceStorage.h"

#include <map>
#include <string>

namespace qorv
{

class FileResourceStorage : public ResourceStorage
{
public:
    FileResourceStorage();
    // Every serializer handed out must have been closed.
    ~FileResourceStorage() override;
    FileResourceStorage(const FileResourceStorage&) = delete;
    FileResourceStorage& operator=(const FileResourceStorage&) = delete;

    bool exists(const ResourceId& id) override;
    bool isBinary(const ResourceId& id) override;
    // Null, after a report, when the data file cannot be opened or the XML does not parse.
    // Object pointers in the file may name the resource classes of storages, log targets
    // and socket managers, and no others.
    InSerializer* openSerializer(const ResourceId& id, bool& binary) override;
    void closeSerializer(InSerializer* serializer) override;

    // The file name, without extension and leading "/", of the data file that holds the
    // resource: the longest leading part of the id, cut at a "/", that has a data file
    // (/cars/car1/setup tries cars/car1/setup, cars/car1, cars). Without one, the id itself.
    virtual std::string resolveFileName(const ResourceId& id);
    // True when name + ".xml" or name + ".tmrc" is in the main storage.
    bool hasResourceFile(const std::string& name);

private:
    // Empty in this system: no operation sets it.
    std::string m_namePrefix;
    // The serializers handed out and not closed yet, which the storage owns.
    std::map<InSerializer*, InSerializer*> m_pointerMap;
};

} // namespace qorv
