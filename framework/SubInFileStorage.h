// The storage over a sub-folder of another file storage: every name is taken inside the
// sub-folder and handed to the parent, whose rules (root, sharing, reports) apply.
#pragma once

#include "framework/InFileStorage.h"

namespace qorv
{

class SubInFileStorage : public InFileStorage
{
public:
    static ResourceObject* create();

    // The parent keeps this storage's files; subFolder is relative to the parent.
    void init(const ResourcePointer<InFileStorage>& parent, const std::string& subFolder);

    SafePointer<InBuffer> openBuffer(const std::string& name, int flags) override;
    SafePointer<SeekableInBuffer> openSeekableBuffer(const std::string& name, int flags) override;
    ResourcePointer<InStorage> openSubStorage(const std::string& name) override;
    bool getFileInfo(const std::string& name, FileInfo& info) override;
    bool contains(const std::string& name) override;
    std::string toString() override { return std::string(); }
    SafePointer<FileList> createFileList(const std::string& folder, const std::string& pattern,
                                         bool recursive) override;
    SafePointer<InFile> openFile(const std::string& name, int flags) override;
    ResourcePointer<InFileStorage> openSubFileStorage(const std::string& name) override;
    // Nothing is stored: the parent and the sub-folder come from init.
    void readFrom(InSerializer&) override {}

private:
    SubInFileStorage() = default;

    // The name as the parent knows it.
    std::string inside(const std::string& name) const;
    // Null while there is no parent.
    InFileStorage* parent() const { return m_parent.get(); }

    ResourcePointer<InFileStorage> m_parent;
    std::string m_subFolder;
};

} // namespace qorv
