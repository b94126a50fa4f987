// Lists the files matching a wildcard pattern in a folder and, optionally, in every folder
// below it, with a cursor over the list. Each file name is listed once, ignoring letter
// case: sub-folders are searched before the folder's own files, so a file deeper in the
// tree hides a same-named one higher up. Paths use "\" between folders.
#pragma once

#include "platform/FileSearch.h"

#include <cstdint>
#include <memory>
#include <string>

// Orders for FileFinder::Sort. Names compare byte by byte as unsigned values, so letter
// case counts; any other mode sorts like FILEFINDER_SORT_NAME.
enum FileFinderSortMode : int32_t
{
    FILEFINDER_SORT_NAME = 0,
    FILEFINDER_SORT_NAME_DESCENDING = 1,
    FILEFINDER_SORT_NEWEST_FIRST = 2,
    FILEFINDER_SORT_OLDEST_FIRST = 3,
};

class FileFinder
{
public:
    FileFinder();
    ~FileFinder();
    FileFinder(const FileFinder&) = delete;
    FileFinder& operator=(const FileFinder&) = delete;

    // Replaces the list with the files matching pattern (such as "*.GDB") in folder, and
    // below it when recursive; the cursor goes to the first entry. Folders are taken with or
    // without a trailing separator; an empty folder lists nothing. Symbolic links to folders
    // are never entered, so a link pointing back up the tree cannot loop.
    void Scan(const char* pattern, bool recursive, const std::string& folder);

    // Cursor to the first entry; true when there is one.
    bool First();
    // Cursor to the following entry; once past the end it stays off the list.
    bool Next();

    // The current entry's find record, path, and file name (the path after its last "\");
    // null when the cursor is off the list. Valid until the next Scan, Sort or Clear.
    const platform::FindData* GetFindData() const;
    const char* GetPath() const;
    const char* GetFileNamePart() const;

    int32_t Count() const;

    // Re-orders the entries by mode (FileFinderSortMode) and puts the cursor on the first.
    void Sort(int32_t mode);

    void Clear();

private:
    struct List;
    std::unique_ptr<List> mpList;
};
