#include "platform/HeapSettings.h"

#include <malloc.h>

#include <cstdlib>

namespace platform
{
namespace
{

// What the heap grows by at once.
constexpr size_t kHeapReserve = size_t{16} << 20;

// Blocks of this size or more are mapped apart from the heap once its reserve is taken.
constexpr size_t kOwnMappingSize = size_t{4} << 20;

} // namespace

void KeepLargeBlocksOnTheHeap()
{
    // The reserve below comes from the heap, and its top goes back to the system only when
    // 64 MB of it lie free.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);

    // The heap grown now by kHeapReserve in one step (a block taken and given back, which
    // stays with the heap below the trim threshold); untouched, the reserve costs no memory.
    // It is not marked for huge pages: marked so, each first touch cleared a whole 2 MB
    // page, which a start with its static data built on demand paid for in CPU (a median 33.9
    // against 31.1 ms over 30 starts each in turn, its faults 860 against 2,490) and in memory
    // (a first frame's peak 23.0 against 19.7 MB).
    void* volatile block = std::malloc(kHeapReserve);
    std::free(block);

    // From here on a block of kOwnMappingSize or more is mapped on its own. Such a block is
    // mostly a reserve filled as it is used (the height tree's point-grid steps, 7.2 MB on the
    // sample track, of which a start touches a little): mapped apart, it goes back to the
    // system whole when freed instead of leaving a hole in the heap the next blocks spread over.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingSize));
}

} // namespace platform
