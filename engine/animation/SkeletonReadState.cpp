/*
 * Formats the reader's log lines into a fixed stack buffer for the caller's sink, and appends
 * nodes to the actor while indexing them by name for later lookups.
 */
#include "engine/animation/SkeletonReadState.h"

#include <cstdarg>
#include <cstdio>

void SkeletonReadState::Report(const char* format, ...)
{
    if (!Reporting())
        return;
    va_list arguments;
    va_start(arguments, format);
    Write(SKELETON_LOG_REPORT, format, arguments);
    va_end(arguments);
}

void SkeletonReadState::Problem(const char* format, ...)
{
    if (mSink == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    Write(SKELETON_LOG_PROBLEM, format, arguments);
    va_end(arguments);
}

void SkeletonReadState::Write(SkeletonLogLevel level, const char* format, va_list arguments)
{
    // A longer line (a name of any length) is cut to the line's size.
    char line[kSkeletonLogLine];
    std::vsnprintf(line, sizeof line, format, arguments);
    mSink(level, line);
}

int32_t SkeletonReadState::FindNode(const std::string& name) const
{
    const auto found = mNodeNames.find(name);
    return found == mNodeNames.end() ? -1 : found->second;
}

void SkeletonReadState::AddNode(NodeData&& node)
{
    // The size before the push is the new node's index. A repeated name keeps its first number,
    // because emplace leaves an existing entry alone. The name is copied into the map before the
    // node is moved from.
    const auto number = static_cast<int32_t>(actor->nodes.size());
    mNodeNames.emplace(node.name, number);
    actor->nodes.push_back(std::move(node));
}
