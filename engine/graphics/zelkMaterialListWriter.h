// Writes materials as the material list of a mesh file (versions 2.10 and 2.02): the tests'
// lists and the tools' mesh files.
#pragma once

#include <cstdint>
#include <vector>

class zelkMaterial;

// The list: the count, then every material with its stages.
std::vector<uint8_t> ZelkWriteMaterialList(const std::vector<const zelkMaterial*>& materials, bool oldFormat);
