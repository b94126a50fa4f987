/*
 * Gives read access below one folder by prefixing names and forwarding to a parent input storage.
 * The two buffer openers go through openFile, and openSubStorage goes through openSubFileStorage,
 * so those two methods hold the forwarding for opens. init must come before use: without a parent,
 * the opens and createFileList return empty pointers and the queries return false.
 */
#include "framework/SubInFileStorage.h"

namespace qorv
{

ResourceObject* SubInFileStorage::create()
{
    return new SubInFileStorage;
}

void SubInFileStorage::init(const ResourcePointer<InFileStorage>& parent, const std::string& subFolder)
{
    m_parent = parent;
    m_subFolder = subFolder;
}

// Adds a separator only when the sub-folder is set and lacks one: "data" and "a.txt" give
// "data/a.txt", "data/" gives the same, and an empty sub-folder leaves the name as it is.
std::string SubInFileStorage::inside(const std::string& name) const
{
    if (m_subFolder.empty() || m_subFolder.back() == '/' || m_subFolder.back() == '\\')
        return m_subFolder + name;
    return m_subFolder + "/" + name;
}

SafePointer<InBuffer> SubInFileStorage::openBuffer(const std::string& name, int flags)
{
    return SafePointer<InBuffer>(openSeekableBuffer(name, flags));
}

SafePointer<SeekableInBuffer> SubInFileStorage::openSeekableBuffer(const std::string& name, int flags)
{
    return SafePointer<SeekableInBuffer>(openFile(name, flags));
}

SafePointer<InFile> SubInFileStorage::openFile(const std::string& name, int flags)
{
    InFileStorage* storage = parent();
    return storage ? storage->openFile(inside(name), flags) : SafePointer<InFile>();
}

ResourcePointer<InStorage> SubInFileStorage::openSubStorage(const std::string& name)
{
    return ResourcePointer<InStorage>(openSubFileStorage(name));
}

ResourcePointer<InFileStorage> SubInFileStorage::openSubFileStorage(const std::string& name)
{
    InFileStorage* storage = parent();
    return storage ? storage->openSubFileStorage(inside(name)) : ResourcePointer<InFileStorage>();
}

bool SubInFileStorage::getFileInfo(const std::string& name, FileInfo& info)
{
    InFileStorage* storage = parent();
    return storage && storage->getFileInfo(inside(name), info);
}

bool SubInFileStorage::contains(const std::string& name)
{
    InFileStorage* storage = parent();
    return storage && storage->contains(inside(name));
}

SafePointer<FileList> SubInFileStorage::createFileList(const std::string& folder, const std::string& pattern,
                                                       bool recursive)
{
    InFileStorage* storage = parent();
    if (!storage)
        return SafePointer<FileList>();
    // A root folder means the sub-folder itself; passing "/" on to inside would give "data//".
    const bool root = folder.empty() || folder == "/" || folder == "\\";
    std::string below = inside(root ? std::string() : folder);
    // The parent gets a folder that ends in a separator, but an empty path stays empty and does
    // not become "/".
    if (!below.empty() && below.back() != '/' && below.back() != '\\')
        below += '/';
    return storage->createFileList(below, pattern, recursive);
}

} // namespace qorv
