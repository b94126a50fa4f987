#include "platform/HeapSettings.h"

#include <malloc.h>

namespace platform
{

void KeepLargeBlocksOnTheHeap()
{
    // Blocks up to 32 MB come from the heap, and its top goes back to the system only when
    // 64 MB of it lie free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

} // namespace platform
