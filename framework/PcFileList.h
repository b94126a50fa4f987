// The file list over the file system's folder search. Files are yielded folder by folder:
// first the folder's own, then (when recursive) those of every sub-folder at any depth;
// folders themselves are never yielded, the pattern does not select which sub-folders are
// searched, and links to folders are not followed.
#pragma once

#include "framework/FileList.h"
#include "platform/FileSearch.h"

#include <memory>
#include <vector>

namespace qorv
{

class PcFileList : public FileList
{
public:
    class PcIteratorImplementation : public FileList::IteratorImplementation
    {
    public:
        // An iterator on the first matching file (or at the end when there is none).
        PcIteratorImplementation(bool recursive, const std::string& folder, const std::string& pattern);
        // The end.
        explicit PcIteratorImplementation(bool recursive);

        bool next() override;
        std::string getName() override;
        // Equal when both stand on one search at one entry, or both are at the end; two
        // iterators from two calls of begin are never equal before the end.
        bool equals(SafePointer<IteratorImplementation> other) override;

    private:
        void collectFolders();
        // Starts a search over folder + subFolder + pattern; false when nothing matched.
        bool startSearch(const std::string& pathPattern);
        void closeSearch();
        bool advance(bool recurse);

        bool m_recursive;
        platform::FindData m_findData;
        // The open search; null when there is none (at the end).
        std::unique_ptr<platform::FileSearch> m_search;
        // Sub-folders still to list, relative to the folder; the last is listed next.
        std::vector<std::string> m_pendingFolders;
        std::string m_currentSubFolder;
        std::string m_folder;
        std::string m_pattern;
    };

    // The folder is a prefix of every search path: empty (the current folder) or ending
    // with a separator; "/" and "\" alone stand for the current folder. The pattern takes
    // "*" and "?".
    PcFileList(const std::string& folder, const std::string& pattern, bool recursive);

    Iterator begin() override;
    Iterator end() override;

private:
    bool m_recursive;
    std::string m_pattern;
    std::string m_folder;
};

} // namespace qorv
