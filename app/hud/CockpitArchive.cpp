/*
 * Builds the name of a car's cockpit archive from its vehicle path and opens or closes that
 * archive for an owner. OpenCockpitArchive gets its name from GetCockpitArchiveName, which in turn
 * uses FormatCockpitName, and a failure at either step ends as a null archive. Opening and closing
 * must name the same owner and search list.
 */
#include "app/hud/CockpitArchive.h"

#include "app/core/Trace.h"
#include "app/player/VehData.h"
#include "engine/graphics/zelkFileLocator.h"
#include "engine/util/StringUtil.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qorv
{

namespace
{

// The game's own search list of the file locator.
constexpr int32_t kCockpitSearchList = 0;

} // namespace

bool FormatCockpitName(char* out, size_t size, const char* format, ...)
{
    if (out == nullptr || size == 0)
        return false;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(out, size, format, args);
    va_end(args);
    // vsnprintf returns the full length without the terminator, so a result equal to size already
    // means a cut text.
    if (written < 0 || static_cast<size_t>(written) >= size)
    {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool GetCockpitArchiveName(const char* vehiclePath, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return false;
    out[0] = '\0';
    if (vehiclePath == nullptr || vehiclePath[0] == '\0' || std::strlen(vehiclePath) >= kCockpitPathSize)
        return false;
    // The length test above guarantees the copy is whole; "cars/red.veh" ends as
    // "cars/red_CPIT.QVF".
    char stem[kCockpitPathSize];
    CopyOut(stem, sizeof stem, vehiclePath);
    StripExtension(stem);
    return FormatCockpitName(out, size, "%s_CPIT.QVF", stem);
}

zelkMASFile* OpenCockpitArchive(const void* owner, const VehData& car)
{
    char name[kCockpitPathSize + 16];
    if (!GetCockpitArchiveName(car.mFilePath.c_str(), name, sizeof name))
    {
        // An empty path gives null without a trace.
        if (car.mFilePath.c_str()[0] != '\0')
            TRACE_LINE(TRACE_ERROR, "Vehicle path too long for its cockpit archive: %.64s...",
                       car.mFilePath.c_str());
        return nullptr;
    }
    zelkMASFile* archive = nullptr;
    return ZelkOpenMASFile(owner, &archive, name, kCockpitSearchList) == 0 ? archive : nullptr;
}

void CloseCockpitArchive(const void* owner, zelkMASFile* archive)
{
    if (archive != nullptr)
        ZelkCloseMASFile(owner, archive, kCockpitSearchList);
}

} // namespace qorv
