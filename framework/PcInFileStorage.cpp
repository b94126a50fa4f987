/*
 * Opens, queries and lists files below a root folder. openFolderOf is the common gate: it refuses
 * names that leave the root, then opens the holding folder, and a file is reached by its entry
 * name inside that folder. openBuffer, openSeekableBuffer and openFile pass down to openPcFile,
 * which reports failures for them, while contains and getFileInfo stay silent. Sub-storages are
 * separate resources that are handed this storage and a name.
 */
#include "framework/PcInFileStorage.h"

#include "framework/FileErrorReport.h"
#include "framework/InSerializer.h"
#include "framework/PcFileList.h"
#include "framework/ResourceManager.h"
#include "framework/StorageName.h"
#include "framework/SubInFileStorage.h"
#include "platform/FolderBelow.h"
#include "platform/SystemError.h"

namespace qorv
{

ResourceObject* PcInFileStorage::create()
{
    return new PcInFileStorage;
}

bool PcInFileStorage::openFolderOf(const std::string& name, platform::FolderBelow& folder,
                                   std::string& entry) const
{
    if (!isNameBelowRoot(name))
    {
        // No system call has failed here, so the code is set by hand; createFileList tells a
        // refusal from a missing folder by it.
        platform::SetLastErrorCode(platform::AccessDeniedCode());
        return false;
    }
    StoragePath path = splitStoragePath(m_root, name);
    entry = std::move(path.entry);
    return folder.Open(path.rootFolder, path.folders, false);
}

SafePointer<PcInFile> PcInFileStorage::openPcFile(const std::string& name, int flags, bool report)
{
    platform::FileDescriptor handle = platform::INVALID_FILE;
    platform::FolderBelow folder;
    std::string entry;
    // Flags of 0 let others read and write the file while it is open; any other value shares
    // nothing.
    if (openFolderOf(name, folder, entry))
        handle = platform::OpenFileForReading(
            folder, entry, flags == 0 ? platform::FILE_SHARE_READ_WRITE : platform::FILE_SHARE_NONE);
    if (handle == platform::INVALID_FILE && report)
    {
        ReportFileError(name);
        return SafePointer<PcInFile>();
    }
    // Without report the handle may be invalid here, so a valid pointer alone does not prove that
    // the file opened.
    return SafePointer<PcInFile>(new PcInFile(handle));
}

SafePointer<InFile> PcInFileStorage::openFile(const std::string& name, int flags)
{
    return SafePointer<InFile>(openPcFile(name, flags, true));
}

SafePointer<SeekableInBuffer> PcInFileStorage::openSeekableBuffer(const std::string& name, int flags)
{
    return SafePointer<SeekableInBuffer>(openFile(name, flags));
}

SafePointer<InBuffer> PcInFileStorage::openBuffer(const std::string& name, int flags)
{
    return SafePointer<InBuffer>(openSeekableBuffer(name, flags));
}

bool PcInFileStorage::contains(const std::string& name)
{
    platform::FolderBelow folder;
    std::string entry;
    return openFolderOf(name, folder, entry) && folder.HasFile(entry);
}

bool PcInFileStorage::getFileInfo(const std::string& name, FileInfo& info)
{
    const SafePointer<PcInFile> file = openPcFile(name, 0, false);
    platform::FileDescription description;
    // Both checks come before the first assignment, so info is untouched when this returns false.
    if (!file.isValid() || !platform::DescribeFile(file->getHandle(), description))
        return false;
    info.attributes = description.attributes;
    info.size = description.size;
    uint64_t onDisk = 0;
    // A failed query tells nothing about the disk; the size is the best answer then.
    info.compressedSize = platform::GetOnDiskSize(file->getHandle(), onDisk) ? onDisk : description.size;
    info.lastWriteTime = description.lastWriteTime;
    return true;
}

SafePointer<FileList> PcInFileStorage::createFileList(const std::string& folder, const std::string& pattern,
                                                      bool recursive)
{
    const std::string below = (folder == "/" || folder == "\\") ? std::string() : folder;
    // A list never starts behind a link; a folder that is missing lists nothing.
    platform::FolderBelow opened;
    std::string entry;
    // Appending "/." makes the folder itself the one that gets opened: for "maps/." that is maps,
    // with "." as the entry in it. The error code has to be read right after the failure, before
    // another call can replace it.
    if (!openFolderOf(below.empty() ? std::string(".") : below + "/.", opened, entry) &&
        platform::LastErrorCode() == platform::AccessDeniedCode())
        return SafePointer<FileList>();
    return SafePointer<FileList>(new PcFileList(getFullPath(below), pattern, recursive));
}

ResourcePointer<InFileStorage> PcInFileStorage::openSubFileStorage(const std::string& name)
{
    if (!isNameBelowRoot(name))
        return ResourcePointer<InFileStorage>();
    ResourceManager& manager = ResourceManager::getInstance();
    // The manager has to know the class before createResource asks for it by name.
    manager.registerClass("SubInFileStorage", &SubInFileStorage::create);
    const ResourcePointer<SubInFileStorage> sub =
        manager.createResource<SubInFileStorage>("SubInFileStorage", ResourceId());
    if (!sub.isValid())
        return ResourcePointer<InFileStorage>();
    sub->init(ResourcePointer<InFileStorage>(getSelfPointer()), name);
    return ResourcePointer<InFileStorage>(sub);
}

ResourcePointer<InStorage> PcInFileStorage::openSubStorage(const std::string& name)
{
    return ResourcePointer<InStorage>(openSubFileStorage(name));
}

void PcInFileStorage::readFrom(InSerializer& in)
{
    // Taken as stored: a root of "data" would make getFullPath turn "a.txt" into "dataa.txt".
    in.name("root").readString(m_root);
}

} // namespace qorv
