// Compresses 32-bit ARGB pixels into DXT1 or DXT5 blocks, for textures the engine is told to
// keep compressed although their image files are not: each 4 x 4 block takes its two colours
// farthest apart (and its extreme alphas for DXT5) as end points and every pixel its nearest
// palette entry.
#pragma once

#include <cstdint>
#include <vector>

// Fills blocks (8 bytes a block for DXT1, 16 for DXT5, rows of (width + 3) / 4 blocks) from
// width x height pixels of 4 bytes each, stored B, G, R, A. False for another format or sizes
// that do not fit.
bool ZelkEncodeBlocks(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t format,
                      std::vector<uint8_t>& blocks);
