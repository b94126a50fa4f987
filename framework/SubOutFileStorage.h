// The output storage over a sub-folder of another file storage: every name is taken inside
// the sub-folder and handed to the parent, whose rules (root, sharing, reports) apply.
#pragma once

#include "framework/OutFileStorage.h"

namespace qorv
{

class SubOutFileStorage : public OutFileStorage
{
public:
    static ResourceObject* create();

    // The parent keeps this storage's files; name is the sub-folder, relative to the parent.
    void init(ResourcePointer<OutFileStorage> parent, const std::string& name);

    // The parent's input storage over the same sub-folder.
    ResourcePointer<InStorage> getInStorage() override;
    SafePointer<OutBuffer> openBuffer(const std::string& name, int flags) override;
    SafePointer<SeekableOutBuffer> openSeekableBuffer(const std::string& name, int flags) override;
    ResourcePointer<OutStorage> openSubStorage(const std::string& name) override;
    SafePointer<OutFile> openFile(const std::string& name, int flags) override;
    ResourcePointer<OutFileStorage> openSubFileStorage(const std::string& name) override;
    bool setFileTime(const std::string& name, platform::FileTime lastWriteTime) override;
    bool remove(const std::string& pattern) override;
    // Nothing is stored: the parent and the sub-folder come from init.
    void readFrom(InSerializer&) override {}

private:
    SubOutFileStorage() = default;

    // The name as the parent knows it.
    std::string inside(const std::string& name) const;
    // Null while there is no parent.
    OutFileStorage* parent() const { return m_parent.get(); }

    ResourcePointer<OutFileStorage> m_parent;
    std::string m_subFolder;
};

} // namespace qorv
