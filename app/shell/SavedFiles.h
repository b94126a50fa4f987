// Files that a save writes as one: each new content is written beside its target first, and
// the targets are replaced only when every one was written; a replacement that fails puts the
// ones already replaced back. So a save changes all of its files or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

struct SavedFile
{
    // A data path (either separator, any letter case).
    std::string mPath;
    std::vector<uint8_t> mBytes;
    // False: the file must not exist after the save (an old one is removed).
    bool mKeep = true;
};

// Saves the files in their order; "" when all were saved, else why nothing was changed.
std::string SaveTogether(const std::vector<SavedFile>& files);

} // namespace qorv
