// Reads the material list of a mesh file into new materials, checking every count, index and
// name against the bytes that are there before it is used.
#pragma once

#include "engine/graphics/zelkMaterial.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Reads the list at data[*position] (size bytes in all) and moves *position past it. The
// materials come as the file holds them (flags gain ZELK_MATERIAL_TEXTURES_PENDING, stages
// with their mip modes normalised and combine presets built), not yet in the library. False,
// with nothing kept, for a list that does not read whole.
bool ZelkReadMaterialList(const uint8_t* data, size_t size, size_t* position, bool oldFormat,
                          std::vector<std::unique_ptr<zelkMaterial>>& materials);
