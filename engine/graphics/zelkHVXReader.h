// Reading an HVX mesh file: the geometry into a mesh, then (zelkInstance::LoadMesh) its
// material list into the library and the binding of every section. Every count, length,
// index and reference of the file is checked against the bytes and the counts before use; a
// file that fails any check loads nothing: "Corrupt HVX file %s (%s)" with what failed.
#pragma once

#include <cstdint>

// The seed of the byte scrambler that encodes the HVX version field. Fixed: every file
// written and read shares it.
constexpr int32_t ZELK_HVX_VERSION_SEED = 0x48565821;
