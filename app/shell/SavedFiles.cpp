/*
 * Saves a group of files in three passes: stage every new content, read what the targets hold now,
 * then commit or remove them in order. A failure in the first pass returns with the targets
 * untouched, and one in the third undoes the earlier steps from the contents held in memory.
 */
#include "app/shell/SavedFiles.h"

#include "engine/util/AtomicFile.h"
#include "engine/util/FileUtil.h"

#include <memory>

namespace qorv
{

namespace
{

// What a target held before the save, to put back.
struct Earlier
{
    bool mExisted = false;
    std::vector<uint8_t> mBytes;
};

void PutBack(const SavedFile& file, const Earlier& earlier)
{
    if (earlier.mExisted)
        AtomicFile::Save(file.mPath.c_str(), earlier.mBytes.data(), earlier.mBytes.size());
    else
        ULVRemoveFile(file.mPath.c_str());
}

} // namespace

std::string SaveTogether(const std::vector<SavedFile>& files)
{
    std::vector<std::unique_ptr<AtomicFile>> staged;
    for (const SavedFile& file : files)
    {
        // A file to be removed gets an unused entry too, so that staged[i] belongs to files[i].
        staged.push_back(std::make_unique<AtomicFile>());
        AtomicFile& out = *staged.back();
        if (!file.mKeep)
            continue;
        if (!out.Open(file.mPath.c_str()) || !out.Write(file.mBytes.data(), file.mBytes.size()))
            return file.mPath + ": " + (out.GetError().empty() ? "it cannot be written" : out.GetError());
    }
    std::vector<Earlier> earlier(files.size());
    // This has to come before the first commit, which would overwrite the contents needed for
    // putting back.
    for (size_t i = 0; i < files.size(); ++i)
        earlier[i].mExisted = ReadWholeFile(files[i].mPath.c_str(), earlier[i].mBytes);
    for (size_t i = 0; i < files.size(); ++i)
    {
        const SavedFile& file = files[i];
        // Removing a file that was not there counts as done.
        const bool done =
            file.mKeep ? staged[i]->Commit() : !earlier[i].mExisted || ULVRemoveFile(file.mPath.c_str());
        if (done)
            continue;
        const std::string error = staged[i]->GetError();
        // Only the files before the failed one were changed: if index 2 fails, 0 and 1 are put
        // back.
        for (size_t back = 0; back < i; ++back)
            PutBack(files[back], earlier[back]);
        return file.mPath + ": " + (error.empty() ? "it cannot be replaced" : error);
    }
    return "";
}

} // namespace qorv
