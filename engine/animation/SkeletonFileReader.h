// The reader of the animation files: an actor file ("LMA " with its actor flag set, or
// "FXA ") into an ActorData, a motion file ("LMA " with the flag clear, or "FXM ") into a
// MotionData, from one buffer of the whole file.
//
// Only a header that is not of the kind asked for gives nothing. Behind a valid header the
// chunks are read until the data ends, a chunk header gives a negative size (or version), a
// chunk of the other file kind comes, or a chunk does not fit the data or breaks its own
// counts or names an entry not read before it; what was read until then is returned. The
// reader allocates nothing that the bytes left could not hold.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"
#include "engine/animation/SkeletonLog.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SkeletonFileReader
{
public:
    // Lines go to the sink (none without one).
    explicit SkeletonFileReader(SkeletonLogSink sink = nullptr) : mSink(std::move(sink)) {}

    // The reports of what is read are on when the reader is made; its problems are written
    // whatever this says.
    void SetLogging(bool on) { mLogging = on; }

    // The actor in the file's bytes, named name; null when they start with no actor header.
    std::unique_ptr<ActorData> ReadActor(const uint8_t* bytes, size_t size, const std::string& name) const;
    // The motion in the file's bytes, named name; null when they start with no motion header.
    std::unique_ptr<MotionData> ReadMotion(const uint8_t* bytes, size_t size, const std::string& name) const;

private:
    SkeletonLogSink mSink;
    bool mLogging = true;
};
