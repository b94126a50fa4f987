/*
 * Pure text cuts on a track path: TrackFilePart returns a pointer into the caller's string, so it
 * lives only as long as that string, while TrackFileStem returns a copy.
 */
#include "app/ui/TrackFileName.h"

#include <algorithm>
#include <cstring>

namespace qorv
{

const char* TrackFilePart(const char* path)
{
    const char* part = path;
    for (const char* at = path; *at != '\0'; ++at)
    {
        if (*at == '\\' || *at == '/')
            part = at + 1;
    }
    return part;
}

std::string TrackFileStem(const char* filePart, size_t maxLength)
{
    const size_t length = std::strlen(filePart);
    // A name of exactly four characters, such as ".trk", gives an empty stem.
    size_t kept = length >= 4 ? length - 4 : length;
    if (length < 4)
    {
        if (const char* dot = std::strrchr(filePart, '.'))
            kept = static_cast<size_t>(dot - filePart);
    }
    return std::string(filePart, std::min(kept, maxLength));
}

} // namespace qorv
