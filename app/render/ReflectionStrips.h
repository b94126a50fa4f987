// The strip coordinates of a reflective road section drawn with the two-texture reflection
// shaders: every vertex of its triangles gets a pair (u along the lap, v across it) from the
// racing line's cross-sections, which the shader uses to let the mirror fade towards the
// drying racing line.
#pragma once

#include <cstdint>

struct zelkMeshSection;

namespace qorv
{

struct Waypoint;

// u: the lap distance (m) x 0.1; v: the offset from the dry line over the road's width on
// that side (0 on the line, -1 and 1 at the edges).
struct StripPair
{
    float u = 0.0f;
    float v = 0.0f;
};

// The pair of a point between the cross-sections of w and the waypoint after it.
StripPair StripPairAt(const Waypoint& w, float x, float z);
// Writes the pairs into the section's second texture set (the later one of 88-byte vertices);
// triangles near no waypoint get the planar pair (x x 0.1, z x 0.1). Returns the number of
// vertices of its triangles left unreached, which is reported once.
int32_t WriteStripCoordinates(zelkMeshSection& section);

} // namespace qorv
