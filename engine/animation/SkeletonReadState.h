// What the chunks of one animation file share while it is read: the bytes behind the header,
// the actor or the motion being built, the first node of each name read so far, and the
// reader's log.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"
#include "engine/animation/SkeletonFieldWalkers.h"
#include "engine/animation/SkeletonLog.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <unordered_map>

struct SkeletonReadState
{
    SkeletonReadState(const uint8_t* bytes, size_t size, const SkeletonLogSink& sink, bool logging)
        : in(bytes, size), mSink(sink), mLogging(logging)
    {
    }

    // Whether reports are written: the caller's sink is set and logging is on.
    bool Reporting() const { return mLogging && mSink != nullptr; }
    void Report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Problem(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The number of the first node of that name; -1 for none.
    int32_t FindNode(const std::string& name) const;
    // Appends the node to the actor and notes its name.
    void AddNode(NodeData&& node);

    SkeletonFieldReader in;
    bool shortFraming = false;
    ActorData* actor = nullptr;
    MotionData* motion = nullptr;
    // A second phoneme chunk in one motion is passed over.
    bool phonemesRead = false;

private:
    void Write(SkeletonLogLevel level, const char* format, va_list arguments);

    const SkeletonLogSink& mSink;
    bool mLogging;
    std::unordered_map<std::string, int32_t> mNodeNames;
};
