/*
 * Opens, re-dates and deletes files below m_root, which is empty until readFrom fills it. The open
 * calls all end in openPcOutFile, which checks the name, walks to its folder and wraps the handle
 * in a PcOutFile; setFileTime takes the same way with creation off. remove checks the name itself
 * and then works on path strings in a recursive walk. The input storage and the sub-storages come
 * from the ResourceManager, which needs their class registered before it can create one.
 */
#include "framework/PcOutFileStorage.h"

#include "framework/FileErrorReport.h"
#include "framework/InSerializer.h"
#include "framework/MemberTag.h"
#include "framework/ResourceManager.h"
#include "framework/StorageName.h"
#include "framework/SubOutFileStorage.h"
#include "platform/DataPath.h"
#include "platform/FolderBelow.h"
#include "platform/FolderEntry.h"
#include "platform/SystemError.h"

namespace qorv
{

namespace
{

// True when a folder on the way from the root to the last component of name is a link:
// a removal there could reach files outside the storage.
bool passesThroughLink(const std::string& root, const std::string& name)
{
    // Each separator ends one folder prefix: for "a/b/c" the loop looks at "a" and "a/b". The last
    // component is left out, because remove deletes a link found there as an entry and does not
    // enter it.
    for (size_t separator = name.find_first_of("/\\"); separator != std::string::npos;
         separator = name.find_first_of("/\\", separator + 1))
    {
        platform::FindData data;
        if (platform::StatFindData(platform::ResolveDataPath(root + name.substr(0, separator)), data) &&
            (data.attributes & platform::FILE_ATTR_LINK) != 0)
            return true;
    }
    return false;
}

} // namespace

ResourceObject* PcOutFileStorage::create()
{
    return new PcOutFileStorage;
}

PcOutFileStorage::PcOutFileStorage()
{
    ResourceManager& manager = ResourceManager::getInstance();
    // createResource finds the factory by name, so the registration comes first; repeating it for
    // a second storage changes nothing. The empty id keeps the input storage out of the registry,
    // which leaves m_inStorage to hold it alive. The base constructor has already used the
    // construction permit of this object, so the nested creation gets one of its own.
    manager.registerClass("PcInFileStorage", &PcInFileStorage::create);
    m_inStorage = manager.createResource<PcInFileStorage>("PcInFileStorage", ResourceId());
}

ResourcePointer<InStorage> PcOutFileStorage::getInStorage()
{
    return ResourcePointer<InStorage>(m_inStorage);
}

SafePointer<PcOutFile> PcOutFileStorage::openPcOutFile(const std::string& name, bool create)
{
    platform::FileDescriptor handle = platform::INVALID_FILE;
    if (isNameBelowRoot(name))
    {
        // The folders on the way are made (create) and passed one by one, never through a
        // link, so neither the file nor a folder can land outside the root.
        const StoragePath path = splitStoragePath(m_root, name);
        platform::FolderBelow folder;
        if (folder.Open(path.rootFolder, path.folders, create))
            handle = create
                         ? platform::CreateFileForWriting(folder, path.entry)
                         : platform::OpenFileForReading(folder, path.entry, platform::FILE_SHARE_READ_WRITE);
    }
    else
    {
        // No system call has run for a refused name, so the error code is set by hand before
        // ReportFileError is called.
        platform::SetLastErrorCode(platform::AccessDeniedCode());
    }
    if (handle == platform::INVALID_FILE)
    {
        ReportFileError(name);
        return SafePointer<PcOutFile>();
    }
    return SafePointer<PcOutFile>(new PcOutFile(handle));
}

SafePointer<OutFile> PcOutFileStorage::openFile(const std::string& name, int)
{
    return SafePointer<OutFile>(openPcOutFile(name, true));
}

SafePointer<OutBuffer> PcOutFileStorage::openBuffer(const std::string& name, int flags)
{
    return SafePointer<OutBuffer>(openFile(name, flags));
}

SafePointer<SeekableOutBuffer> PcOutFileStorage::openSeekableBuffer(const std::string& name, int flags)
{
    return SafePointer<SeekableOutBuffer>(openFile(name, flags));
}

bool PcOutFileStorage::setFileTime(const std::string& name, platform::FileTime lastWriteTime)
{
    // With create off, a missing file is not made and an existing one is not emptied. A failed
    // open has already shown its error box, and the handle is released when file goes out of
    // scope.
    const SafePointer<PcOutFile> file = openPcOutFile(name, false);
    return file.isValid() && platform::SetFileWriteTime(file->getHandle(), lastWriteTime);
}

bool PcOutFileStorage::remove(const std::string& pattern)
{
    if (!isNameBelowRoot(pattern) || passesThroughLink(m_root, pattern))
        return false;
    // The root is joined as it stands: root "data" and pattern "x.tmp" would give "datax.tmp", so
    // the root needs its closing separator.
    const std::string fullPattern = m_root + pattern;
    const size_t separator = fullPattern.find_last_of("/\\");
    const size_t split = separator == std::string::npos ? 0 : separator + 1;
    std::string folder = fullPattern.substr(0, split);
    if (!folder.empty())
        folder = platform::ResolveDataPath(folder);
    bool errorFlag = false;
    // Both results count: errorFlag remembers a file that could not be deleted although the walk
    // itself ran to its end.
    return removeMatching(folder, fullPattern.substr(split), errorFlag) && !errorFlag;
}

bool PcOutFileStorage::removeMatching(const std::string& folder, const std::string& pattern, bool& errorFlag)
{
    platform::FileSearch search;
    platform::FindData entry;
    // Finding nothing is a success, so removing a name that matches no entry returns true.
    if (!search.First(folder + pattern, entry))
        return true;
    do
    {
        // Following these two would lead the walk back into the folder itself or up to its parent.
        // In a do-while loop, continue still evaluates search.Next, so the search moves on.
        if (entry.name == "." || entry.name == "..")
            continue;
        const std::string path = folder + entry.name;
        // A link to a folder is removed as a link: the walk never leaves the storage.
        const bool isFolder = (entry.attributes & platform::FILE_ATTR_DIRECTORY) != 0 &&
                              (entry.attributes & platform::FILE_ATTR_LINK) == 0;
        if (isFolder)
        {
            // The contents go before the folder. A file that stays behind inside only sets
            // errorFlag; it is the result of RemoveFolder that then decides whether the whole walk
            // stops, since a false here is passed up through every level.
            if (!removeMatching(path + "/", "*.*", errorFlag) || !platform::RemoveFolder(path))
                return false;
        }
        else if (!platform::DeleteFileEntry(path))
        {
            errorFlag = true;
        }
    } while (search.Next(entry));
    return true;
}

ResourcePointer<OutFileStorage> PcOutFileStorage::openSubFileStorage(const std::string& name)
{
    ResourceManager& manager = ResourceManager::getInstance();
    manager.registerClass("SubOutFileStorage", &SubOutFileStorage::create);
    const ResourcePointer<SubOutFileStorage> sub =
        manager.createResource<SubOutFileStorage>("SubOutFileStorage", ResourceId());
    // init may only be called on an object that was really created; the caller gets an empty
    // pointer otherwise.
    if (!sub.isValid())
        return ResourcePointer<OutFileStorage>();
    sub->init(ResourcePointer<OutFileStorage>(getSelfPointer()), name);
    return ResourcePointer<OutFileStorage>(sub);
}

ResourcePointer<OutStorage> PcOutFileStorage::openSubStorage(const std::string& name)
{
    return ResourcePointer<OutStorage>(openSubFileStorage(name));
}

void PcOutFileStorage::readFrom(InSerializer& in)
{
    in.name(MemberTag("m_root", true).str()).readString(m_root);
}

} // namespace qorv
