// Heap allocations made so far by the benchmark program: every global operator new counts
// (HeapCount.cpp replaces it), so a benchmark reads the count before and after its frames.
#pragma once

#include <cstdint>

int64_t BenchHeapAllocations();
