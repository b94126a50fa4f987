// The seven render buckets the engine fills for a view and the device draws: per bucket an
// array of entries, each a shader set with either one draw item of its own (buckets drawn in
// sorted order) or the materials the set collects in that bucket, each material with its
// queued items for the frame.
#pragma once

#include <cstdint>
#include <vector>

class zelkMaterial;
class zelkShader;
struct zelkMeshSection;

constexpr int32_t ZELK_RENDER_CLASSES = 7;
// Entries a bucket, and materials a set's list, hold before the array first grows (it then
// doubles).
constexpr int32_t ZELK_BUCKET_START_CAPACITY = 32;

// A material's queue for the frame: its items collected by a shader set's list of a bucket.
// The queued flag keeps the material in one list once.
struct zelkDrawQueue
{
    bool queued = false;
    // The material whose queue this is.
    const zelkMaterial* material = nullptr;
    std::vector<zelkMeshSection*> sections;

    // Loses the flag and the items; the item array keeps its room.
    void Unqueue()
    {
        queued = false;
        sections.clear();
    }
};

// A bucket entry.
struct zelkBucketEntry
{
    zelkShader* mShader = nullptr;
    zelkMeshSection* mSection = nullptr;
};
