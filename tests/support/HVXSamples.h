// Meshes and materials for HVX files made by the writer: the mesh tests' files and the seeds
// of the HVX loader's fuzz entry.
#pragma once

#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMesh.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace test
{

struct HVXShape
{
    const char* name = "SAMPLE";
    int32_t sections = 1;
    bool list = true;
    bool bump = false;
    // Indices of each section (at least 3); the section has as many vertices.
    int32_t indices = 6;
    int32_t nodes = 0;
    // Section s names material s modulo this.
    int32_t materials = 1;
};

// Sections of a zig-zag band: vertex i at (i / 2, 0, i % 2) with texture coordinates 0 (i, 0.5),
// indices 0 .. n - 1, triangles over them as a list or a strip; bounds fitted.
std::unique_ptr<zelkMesh> MakeHVXMesh(const HVXShape& shape);

// A material of one texture-less stage at every level, drawn with shaderName.
std::unique_ptr<zelkMaterial> MakeHVXMaterial(const char* name, const char* shaderName = "L0NOLIGHTING",
                                              uint32_t flags = 0);

// The writer's file of the shape with one material "ROAD" per material slot (ROAD, ROAD1, ...).
std::vector<uint8_t> MakeHVXFile(const HVXShape& shape, bool oldFormat = false);

} // namespace test
