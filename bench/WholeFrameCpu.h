// What a drawn frame costs the whole process: the frame's own work and the driver's, which Mesa's
// software renderer does on threads of its own, out of sight of the main thread's CPU time. A
// frame benchmark registered with ->Apply(bench_frames::WholeFrameCpu) measures the CPU time of every thread of the
// process, and ends each frame with EndFrame, which waits until the driver has drawn what the
// frame asked of it, as a present on a window waits for the frame.
#pragma once

#include "platform/GlGraphicsDriver.h"

#include <benchmark/benchmark.h>

namespace bench_frames
{

inline void WholeFrameCpu(benchmark::internal::Benchmark* benchmark)
{
    benchmark->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
}

// The driver, or whatever holds one and waits for it (the sample race drawn on OpenGL).
template <class Drawing> void EndFrame(Drawing& drawing)
{
    drawing.WaitForDrawing();
}

} // namespace bench_frames
