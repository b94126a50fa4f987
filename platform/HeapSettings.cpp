#include "platform/HeapSettings.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform
{
namespace
{

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// What the heap grows by at once, as huge pages where the system gives them on request.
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
    // stays with the heap below the trim threshold), and the whole 2 MB pages of that range
    // marked for huge pages: a first touch there faults once for 2 MB instead of once for each
    // 4 KB (a start's page faults 2,260 to about 1,400). Untouched, the reserve costs no
    // memory; a touched huge page is resident whole (a start's peak 14.7 to 17.5 MB).
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    void* volatile block = std::malloc(kHeapReserve);
    std::free(block);
    const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = after & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);

    // From here on a block of kOwnMappingSize or more is mapped on its own. Such a block is
    // mostly a reserve filled as it is used (the height tree's point-grid steps, 7.2 MB on the
    // sample track, of which a start touches a little): on the heap it spread the blocks after
    // it over more of the heap's 2 MB pages, each cleared whole at its first touch; mapped
    // apart, only the 4 KB pages it touches are faulted, and fewer huge pages hold the rest.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingSize));
}

} // namespace platform
