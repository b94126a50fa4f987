#include "platform/FileAttributes.h"

#include "platform/FileSearch.h"

#include <sys/stat.h>

namespace platform
{

uint32_t AttributesFromMode(unsigned mode, bool link)
{
    uint32_t attributes = link ? uint32_t{FILE_ATTR_LINK} : 0u;
    if (S_ISDIR(mode))
        attributes |= FILE_ATTR_DIRECTORY;
    // The owner's write bit plays the part of the read-only attribute, whoever runs us.
    if ((mode & S_IWUSR) == 0)
        attributes |= FILE_ATTR_READONLY;
    if (attributes == 0)
        attributes = FILE_ATTR_NORMAL;
    return attributes;
}

} // namespace platform
