// One race scene of the scene list: the scene file's path without extension, the name
// that stands for the scene everywhere else, and the checksum of its season-race file.
#pragma once

#include <cstdint>

namespace qorv
{

struct SceneEntry
{
    static constexpr int32_t kPathSize = 256;
    static constexpr int32_t kDescriptionSize = 80;

    // As the file search returned it (it begins with the tracks folder), cut at its last ".".
    char mPath[kPathSize];
    // The file name part of the path; unique within the list.
    char mDescription[kDescriptionSize];
    // The checksum of mPath + ".gdb", -1 when that file cannot be read. The machines of a
    // network game compare it.
    int32_t mSeasonChecksum;
};

} // namespace qorv
