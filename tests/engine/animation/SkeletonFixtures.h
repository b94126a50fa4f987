// The animation files' test fixtures: one actor and one motion that hold every chunk kind,
// a reader that keeps its lines, and the chunks a file holds.
#pragma once

#include "engine/animation/ActorData.h"
#include "engine/animation/MotionData.h"
#include "engine/animation/SkeletonFileReader.h"
#include "engine/animation/SkeletonFileWriter.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace test
{

// Three nodes (a root, a spine, a head), one mesh of 2 sub-meshes on the head with its skinning,
// the materials Standard, FX, Standard with a layer on the first, a limit, physics,
// repositioning and one expression part with deform data, a transformation and phoneme sets.
ActorData FixtureActor();
// Two parts with position, rotation and scale tracks, two events, an expression track and
// three phoneme tracks.
MotionData FixtureMotion();

std::vector<uint8_t> WriteActorFile(const ActorData& actor, const SkeletonChunkVersions& versions,
                                    SkeletonFileHeader header = SKELETON_HEADER_SHORT, int32_t minor = 1);
std::vector<uint8_t> WriteMotionFile(const MotionData& motion, const SkeletonChunkVersions& versions,
                                     SkeletonFileHeader header = SKELETON_HEADER_SHORT, int32_t minor = 1);

// A reader whose lines are kept, problems and reports apart.
struct LoggedReader
{
    LoggedReader();
    std::unique_ptr<ActorData> Actor(const std::vector<uint8_t>& bytes) const;
    std::unique_ptr<MotionData> Motion(const std::vector<uint8_t>& bytes) const;
    // Whether a problem line holds the text.
    bool HasProblem(const std::string& text) const;

    std::vector<std::string> problems;
    std::vector<std::string> reports;
    SkeletonFileReader reader;
};

// The (chunk id, version) pairs of a file, walked by its chunk headers.
std::set<std::pair<int32_t, int32_t>> ChunkPairs(const std::vector<uint8_t>& bytes);

// A chunk's bytes: little-endian int32 and float fields.
struct ChunkBody
{
    ChunkBody& Int(int32_t value);
    ChunkBody& Float(float value);
    ChunkBody& Bytes(std::vector<uint8_t> more);
    ChunkBody& Text(const std::string& text, size_t size);
    std::vector<uint8_t> bytes;
};

} // namespace test
