// The input storage over the file system: every name is taken below its root folder, and
// every open goes through the data-path resolution (either separator, any letter case),
// one folder at a time and never through a link. Only regular files open.
#pragma once

#include "framework/InFileStorage.h"
#include "framework/PcInFile.h"

namespace platform
{
class FolderBelow;
} // namespace platform

namespace qorv
{

class PcInFileStorage : public InFileStorage
{
public:
    // The factory registered for the class: a storage with an empty root, so that names
    // are taken relative to the current folder.
    static ResourceObject* create();

    SafePointer<InBuffer> openBuffer(const std::string& name, int flags) override;
    SafePointer<SeekableInBuffer> openSeekableBuffer(const std::string& name, int flags) override;
    ResourcePointer<InStorage> openSubStorage(const std::string& name) override;
    // Never shows a box and never waits: a pipe or a device is no file.
    bool getFileInfo(const std::string& name, FileInfo& info) override;
    // Never shows a box and never waits: true for regular files only.
    bool contains(const std::string& name) override;
    // Tells nothing: an empty text.
    std::string toString() override { return std::string(); }
    // The folder is taken below the root like any name; "/" or "\" alone is the root.
    SafePointer<FileList> createFileList(const std::string& folder, const std::string& pattern,
                                         bool recursive) override;
    SafePointer<InFile> openFile(const std::string& name, int flags) override;
    ResourcePointer<InFileStorage> openSubFileStorage(const std::string& name) override;
    // The root, under the key "root".
    void readFrom(InSerializer& in) override;

private:
    PcInFileStorage() = default;

    std::string getFullPath(const std::string& name) const { return m_root + name; }
    // Opens the folder that holds name, below the root and never through a link, and
    // gives the entry's name in it. False, with the last error code set, when name would
    // leave the root or its folder cannot be reached.
    bool openFolderOf(const std::string& name, platform::FolderBelow& folder, std::string& entry) const;
    // Without report, a failed open still gives a file, on the invalid handle.
    SafePointer<PcInFile> openPcFile(const std::string& name, int flags, bool report);

    // The folder prefix of every name, joined without a separator: a root that is not empty
    // ends with one. Empty: names are taken relative to the current folder.
    std::string m_root;
};

} // namespace qorv
