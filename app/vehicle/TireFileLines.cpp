/*
 * Walks a section line by line, treating a failed read and a line without a word alike as its end.
 */
#include "app/vehicle/TireFileLines.h"

#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"

#include <cstdint>

namespace qorv
{

bool NextTireSectionLine(BlowFishFile& file, FileLine& line)
{
    while (line.ReadFrom(file))
    {
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_EMPTY || kind == FILELINE_NOWORD)
            return false;
        if (kind == FILELINE_DATA)
            return true;
    }
    return false;
}

} // namespace qorv
