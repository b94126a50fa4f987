/*
 * Directs writes, time changes and removals below one folder to a parent output storage. The
 * buffer openers and openSubStorage only convert what openFile and openSubFileStorage return, so
 * those two hold the forwarding for opens. init has to set a parent first; until then the pointers
 * come back empty and the bool calls return false.
 */
#include "framework/SubOutFileStorage.h"

namespace qorv
{

ResourceObject* SubOutFileStorage::create()
{
    return new SubOutFileStorage;
}

void SubOutFileStorage::init(ResourcePointer<OutFileStorage> parent, const std::string& name)
{
    m_parent = parent;
    m_subFolder = name;
}

// With the sub-folder "save", "a.txt" becomes "save/a.txt"; a slash or backslash already at the
// end of the sub-folder is kept and no second one is added.
std::string SubOutFileStorage::inside(const std::string& name) const
{
    if (m_subFolder.empty() || m_subFolder.back() == '/' || m_subFolder.back() == '\\')
        return m_subFolder + name;
    return m_subFolder + "/" + name;
}

// Goes through the parent's input storage rather than the output one; empty when there is no
// parent or the parent gives no valid input storage.
ResourcePointer<InStorage> SubOutFileStorage::getInStorage()
{
    OutFileStorage* storage = parent();
    if (!storage)
        return ResourcePointer<InStorage>();
    const ResourcePointer<InStorage> in = storage->getInStorage();
    return in.isValid() ? in->openSubStorage(m_subFolder) : ResourcePointer<InStorage>();
}

SafePointer<OutBuffer> SubOutFileStorage::openBuffer(const std::string& name, int flags)
{
    return SafePointer<OutBuffer>(openFile(name, flags));
}

SafePointer<SeekableOutBuffer> SubOutFileStorage::openSeekableBuffer(const std::string& name, int flags)
{
    return SafePointer<SeekableOutBuffer>(openFile(name, flags));
}

SafePointer<OutFile> SubOutFileStorage::openFile(const std::string& name, int flags)
{
    OutFileStorage* storage = parent();
    return storage ? storage->openFile(inside(name), flags) : SafePointer<OutFile>();
}

ResourcePointer<OutStorage> SubOutFileStorage::openSubStorage(const std::string& name)
{
    return ResourcePointer<OutStorage>(openSubFileStorage(name));
}

ResourcePointer<OutFileStorage> SubOutFileStorage::openSubFileStorage(const std::string& name)
{
    OutFileStorage* storage = parent();
    return storage ? storage->openSubFileStorage(inside(name)) : ResourcePointer<OutFileStorage>();
}

bool SubOutFileStorage::setFileTime(const std::string& name, platform::FileTime lastWriteTime)
{
    OutFileStorage* storage = parent();
    return storage && storage->setFileTime(inside(name), lastWriteTime);
}

bool SubOutFileStorage::remove(const std::string& pattern)
{
    OutFileStorage* storage = parent();
    return storage && storage->remove(inside(pattern));
}

} // namespace qorv
