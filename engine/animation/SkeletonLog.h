// Where the animation file reader's lines go: a sink its caller gives, one line a call. The
// reader formats each line into kSkeletonLogLine bytes, cutting a longer one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

enum SkeletonLogLevel : int32_t
{
    SKELETON_LOG_REPORT = 0,  // what was read; written while the reader's logging is on
    SKELETON_LOG_PROBLEM = 1, // data the reader refuses, passes over or stops at; always written
};

inline constexpr size_t kSkeletonLogLine = 4096;

using SkeletonLogSink = std::function<void(SkeletonLogLevel level, const char* line)>;
