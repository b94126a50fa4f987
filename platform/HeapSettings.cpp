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
    // It is not marked for huge pages: a touched huge page is resident whole, and with the
    // static data built on demand the start no longer gains by them (six pairs of 20 starts in
    // turn: 0.95 of the CPU per pair, 0.84 to 1.10, its faults 2,520 against 890), while its
    // peak at the first frame is 18.1 MB against 20.8.
    void* volatile block = std::malloc(kHeapReserve);
    std::free(block);

    // From here on a block of kOwnMappingSize or more is mapped on its own. Such a block is
    // mostly a reserve filled as it is used (the height tree's point-grid steps, 7.2 MB on the
    // sample track, of which a start touches a little): mapped apart, it goes back to the
    // system whole when freed instead of leaving a hole in the heap the next blocks spread over.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingSize));
}

} // namespace platform
