/*
 * Walks the files matching a pattern through a begin/end pair of iterators. A recursive iterator
 * gathers the whole sub-folder tree up front, then runs one search at a time: the folder's own
 * first, then one for each gathered sub-folder. advance moves within the open search and on to the
 * next folder, passing over folder entries. A null m_search marks the end, and equals rests on
 * that.
 */
#include "framework/PcFileList.h"

namespace qorv
{

namespace
{

bool isFolder(const platform::FindData& data)
{
    return (data.attributes & platform::FILE_ATTR_DIRECTORY) != 0;
}

bool sameEntry(const platform::FindData& a, const platform::FindData& b)
{
    return a.attributes == b.attributes && a.creationTime == b.creationTime &&
           a.lastAccessTime == b.lastAccessTime && a.lastWriteTime == b.lastWriteTime && a.size == b.size &&
           a.name == b.name;
}

} // namespace

PcFileList::PcFileList(const std::string& folder, const std::string& pattern, bool recursive)
    : m_recursive(recursive), m_pattern(pattern), m_folder(folder)
{
}

FileList::Iterator PcFileList::begin()
{
    return Iterator(
        SafePointer<IteratorImplementation>(new PcIteratorImplementation(m_recursive, m_folder, m_pattern)));
}

FileList::Iterator PcFileList::end()
{
    return Iterator(SafePointer<IteratorImplementation>(new PcIteratorImplementation(m_recursive)));
}

PcFileList::PcIteratorImplementation::PcIteratorImplementation(bool recursive) : m_recursive(recursive)
{
}

PcFileList::PcIteratorImplementation::PcIteratorImplementation(bool recursive, const std::string& folder,
                                                               const std::string& pattern)
    : m_recursive(recursive), m_folder(folder), m_pattern(pattern)
{
    // The folder is a plain prefix, so a lone separator left in place would start the search at
    // the file system's root.
    if (m_folder == "/" || m_folder == "\\")
        m_folder.clear();
    if (m_recursive)
        collectFolders();
    // The first match may be a folder, or nothing may match here while sub-folders still hold
    // files; advance settles both.
    if (!startSearch(m_folder + m_pattern) || isFolder(m_findData))
        advance(true);
}

void PcFileList::PcIteratorImplementation::collectFolders()
{
    std::vector<std::string> work(1);
    while (!work.empty())
    {
        const std::string current = work.back();
        work.pop_back();
        std::string pathPattern;
        if (!m_folder.empty())
            pathPattern = m_folder + "/";
        if (!current.empty())
            pathPattern += current + "/";
        pathPattern += "*";

        platform::FileSearch search;
        platform::FindData data;
        for (bool found = search.First(pathPattern, data); found; found = search.Next(data))
        {
            // Following ".", ".." or a link to a parent folder would keep the walk from ending.
            if (!isFolder(data) || (data.attributes & platform::FILE_ATTR_LINK) != 0 || data.name == "." ||
                data.name == "..")
                continue;
            std::string path = current.empty() ? data.name : current + "/" + data.name;
            // The path goes on both lists: work, to be searched for its own sub-folders, and
            // pending, to be listed. With a (holding a/b) and c found in that order, pending
            // becomes a, c, a/b and is listed from the back: a/b, c, a.
            m_pendingFolders.push_back(path);
            work.push_back(std::move(path));
        }
    }
}

bool PcFileList::PcIteratorImplementation::startSearch(const std::string& pathPattern)
{
    m_findData = platform::FindData();
    m_search = std::make_unique<platform::FileSearch>();
    if (m_search->First(pathPattern, m_findData))
        return true;
    m_search.reset();
    m_findData = platform::FindData();
    return false;
}

void PcFileList::PcIteratorImplementation::closeSearch()
{
    m_search.reset();
}

// With recurse false it looks no further than the open search. The loop below uses that for a
// sub-folder whose first match is a folder, and so takes the pending list itself, without nesting.
bool PcFileList::PcIteratorImplementation::advance(bool recurse)
{
    while (m_search && m_search->Next(m_findData))
    {
        if (!isFolder(m_findData))
            return true;
    }
    if (!recurse)
        return false;
    while (!m_pendingFolders.empty())
    {
        m_currentSubFolder = m_pendingFolders.back();
        m_pendingFolders.pop_back();
        closeSearch();
        if (startSearch(m_folder + m_currentSubFolder + "/" + m_pattern) &&
            (!isFolder(m_findData) || advance(false)))
            return true;
    }
    closeSearch();
    return false;
}

bool PcFileList::PcIteratorImplementation::next()
{
    if (advance(true))
        return true;
    closeSearch();
    m_findData = platform::FindData();
    return false;
}

std::string PcFileList::PcIteratorImplementation::getName()
{
    return m_currentSubFolder.empty() ? m_findData.name : m_currentSubFolder + "/" + m_findData.name;
}

bool PcFileList::PcIteratorImplementation::equals(SafePointer<IteratorImplementation> other)
{
    const auto* that = dynamic_cast<PcIteratorImplementation*>(other.get());
    if (!that)
        return false;
    // Each iterator owns its search alone, so the pointers agree only within one iterator or when
    // both are null; entry data left over at the end is then ignored.
    return m_search == that->m_search && (!m_search || sameEntry(m_findData, that->m_findData));
}

} // namespace qorv
