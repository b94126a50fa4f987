// The output storage over the file system: every name is taken below its root, joined to it
// without a separator (a root that names a folder ends with one), and resolved as a data
// path, never through a link. Created files are shared for reading only while they are
// written.
#pragma once

#include "framework/OutFileStorage.h"
#include "framework/PcInFileStorage.h"
#include "framework/PcOutFile.h"

namespace qorv
{

class PcOutFileStorage : public OutFileStorage
{
public:
    // The factory registered under the class name "PcOutFileStorage".
    static ResourceObject* create();

    // The same input storage on every call. It has a root of its own, empty: it takes names
    // relative to the current folder, not to this storage's root.
    ResourcePointer<InStorage> getInStorage() override;
    SafePointer<OutBuffer> openBuffer(const std::string& name, int flags) override;
    SafePointer<SeekableOutBuffer> openSeekableBuffer(const std::string& name, int flags) override;
    ResourcePointer<OutStorage> openSubStorage(const std::string& name) override;
    // flags are ignored.
    SafePointer<OutFile> openFile(const std::string& name, int flags) override;
    ResourcePointer<OutFileStorage> openSubFileStorage(const std::string& name) override;
    bool setFileTime(const std::string& name, platform::FileTime lastWriteTime) override;
    bool remove(const std::string& pattern) override;
    // The root, under the key "root".
    void readFrom(InSerializer& in) override;

private:
    PcOutFileStorage();

    // create: make the folders on the way and create or empty the file; otherwise open the
    // existing file. A failure shows the "File error" box with the name as given.
    SafePointer<PcOutFile> openPcOutFile(const std::string& name, bool create);
    // Deletes what matches pattern in folder (which ends with a separator, or is empty for
    // the current folder). A file that cannot be deleted sets errorFlag and the walk goes
    // on; a folder that cannot be emptied or removed ends the walk with false.
    bool removeMatching(const std::string& folder, const std::string& pattern, bool& errorFlag);

    ResourcePointer<PcInFileStorage> m_inStorage;
    std::string m_root;
};

} // namespace qorv
