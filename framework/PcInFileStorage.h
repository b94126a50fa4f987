// The input storage over the file system: every name is taken below its root folder.
#pragma once

#include "framework/InFileStorage.h"

namespace qorv
{

class PcInFileStorage : public InFileStorage
{
public:
    // The factory registered for the class: a storage with an empty root, so that names
    // are taken relative to the current folder.
    static ResourceObject* create();

    // Opening, finding and describing files and sub-storages come with the input files;
    // until then they find and open nothing.
    SafePointer<InBuffer> openBuffer(const std::string& name, int flags) override;
    SafePointer<SeekableInBuffer> openSeekableBuffer(const std::string& name, int flags) override;
    ResourcePointer<InStorage> openSubStorage(const std::string& name) override;
    bool getFileInfo(const std::string& name, FileInfo& info) override;
    bool contains(const std::string& name) override;
    ResourcePointer<InFileStorage> openSubFileStorage(const std::string& name) override;
    // The root, under the key "root".
    void readFrom(InSerializer& in) override;

    // Tells nothing: an empty text.
    std::string toString() override { return std::string(); }

private:
    PcInFileStorage() = default;

    // The folder prefix of every name, joined without a separator: a root that is not empty
    // ends with one. Empty: names are taken relative to the current folder.
    std::string m_root;
};

} // namespace qorv
