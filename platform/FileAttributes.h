// The portable attribute bits of a file system entry, from its POSIX mode. One rule for
// every place that describes files: searches, open files and storages.
#pragma once

#include <cstdint>

namespace platform
{

// mode is the entry's st_mode (of the link's target when it has one); link tells that the
// entry itself is a symbolic link.
uint32_t AttributesFromMode(unsigned mode, bool link);

} // namespace platform
