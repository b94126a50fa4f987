// Writes a mesh and its materials as an HVX file: the tests' files, the fuzz seeds and the
// tools' meshes (the game never writes one). The file holds the mesh as it stands: its flags,
// bounds, placement, sections (their material indices, vertices and indices), triangles,
// planes and node records.
#pragma once

#include <cstdint>
#include <vector>

class zelkMaterial;
class zelkMesh;

struct zelkHVXWriteOptions
{
    // Version 2.02, with 4-byte shader names in the material list.
    bool oldFormat = false;
    // A version text of the caller's in place of the format's (a file the reader refuses).
    const char* versionText = nullptr;
    // Stream bits (blend 0x2, texture 1 0x20) written, as zeros, for every section.
    uint32_t extraStreams = 0;
};

// The file's bytes; empty when a triangle's vertex index does not fit 16 bits.
std::vector<uint8_t> ZelkWriteHVX(const zelkMesh& mesh, const std::vector<const zelkMaterial*>& materials,
                                  const zelkHVXWriteOptions& options = {});
