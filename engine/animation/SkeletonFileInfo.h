// What an animation file says of its exporter (its FileInfo chunk), in actor and motion files
// alike.
#pragma once

#include <cstdint>
#include <string>

struct SkeletonFileInfo
{
    // Whether the file holds one; the writer writes one only then.
    bool present = false;
    int32_t exporterMajor = 0;
    int32_t exporterMinor = 0;
    // 0 scale, rotation, translation; 1 rotation, scale, translation (NodeMatrixOrder). An
    // actor takes 0 and 1 and keeps its own order for any other value; a motion ignores it.
    int32_t multiplicationOrder = 1;
    std::string sourceApplication;
    std::string originalFile;
    std::string compilationDate;
};
