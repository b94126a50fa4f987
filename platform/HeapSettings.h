// How the C library's heap serves the program.
#pragma once

namespace platform
{

// Large blocks below 4 MB (a file read whole, a scene's arrays) come from the heap and stay
// with it when freed, instead of each being mapped fresh from the system and unmapped again: a
// start reads and frees many of them, and a block that reuses pages touched before spares the
// kernel a page fault for each page (some 450 of a start's 2,800 to 3,500). The heap grows by
// 16 MB at once. Blocks of 4 MB or more are mapped on their own, so that an untouched reserve
// spreads no other block over more pages. Called first by the entry routine.
void KeepLargeBlocksOnTheHeap();

} // namespace platform
