// The render buckets the engine fills for a view and the device draws: per render class an
// array of batches, each a shader set with either one section of its own (classes drawn in
// sorted order) or the materials the set collects in that class, each material with its queued
// sections for the frame.
#pragma once

#include <cstdint>
#include <vector>

class zelkShader;
struct zelkMeshSection;

constexpr int32_t ZELK_RENDER_CLASSES = 7;
// Batches a class holds before its array first grows (it then doubles).
constexpr int32_t ZELK_BATCH_START_CAPACITY = 32;

// A material's queue for the frame: its sections collected by a shader set's class list. The
// queued flag keeps the material in one list once.
struct zelkDrawQueue
{
    bool queued = false;
    std::vector<zelkMeshSection*> sections;
};

// A bucket entry.
struct zelkRenderBatch
{
    zelkShader* mShader = nullptr;
    zelkMeshSection* mSection = nullptr;
};
