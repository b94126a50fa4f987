// Track surfaces for tests: a scene of surface triangles built into the height tree (gHTree)
// the way a session builds it, over a small terrain table. Ready-made shapes: flat ground,
// a 5% slope, a bump, a gentle crest and a kerb.
#pragma once

#include "engine/graphics/zelkScene.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

namespace qorv
{
class Reaction;
class TerrainMaterial;
}

namespace test
{

// The terrain table the surfaces use, installed into gSpecialFX: index 0 "ASPHALT" (dry grip 1,
// legal), 1 "GRASS" (0.7), 2 "GRAVEL" (0.5, sinks 5 cm), 3 "NOGRIP" (0: not part of the tree),
// 4 "CONCRETE" (0.9, losing 0.3 when wet, scrape friction 0.6, sparks).
void InstallSurfaceTerrains();

// The test program's reaction of a type (RT_ value): a pool of 64 particles in a scene of its
// own, until ReleaseSurfaceReactions.
qorv::Reaction& SurfaceReaction(int32_t type);
// Frees the program's reactions' systems: the reactions are made again on their next use.
void ReleaseSurfaceReactions();
// Empties the program's reactions of the slot types and puts them into gSpecialFX's reaction
// slots, or takes them out again and frees every reaction's system.
void InstallSlotReactions(bool on);
// Gives the material the program's reaction of each of the types, emptied, in place of its set.
void SetSurfaceReactions(qorv::TerrainMaterial& material, std::initializer_list<int32_t> types);

struct SurfacePoint
{
    float x;
    float y;
    float z;
};

class TrackSurface
{
public:
    TrackSurface();

    // One triangle, corners in an order that faces up: (x0, z0), (x1, z0), (x0, z1).
    TrackSurface& Add(SurfacePoint a, SurfacePoint b, SurfacePoint c, const char* material = "ASPHALT");
    // A grid of cells over [x0, x1] x [z0, z1], each cut into two triangles, heights from height.
    TrackSurface& AddGrid(float x0, float z0, float x1, float z1, int32_t cellsX, int32_t cellsZ,
                          const std::function<float(float, float)>& height, const char* material = "ASPHALT");

    const zelkScene& Scene() const { return *mScene; }
    // Installs the terrains and builds gHTree from the scene (2 filter passes, as a session).
    void Build(int32_t filterPasses = 2) const;

    // 40 m x 40 m around the origin, 2 m cells.
    static TrackSurface Flat(float height = 0.0f);
    // Rising 5 cm per metre along x.
    static TrackSurface Slope();
    // A smooth bump 8 cm high and 4 m long across x = 0 on flat ground.
    static TrackSurface Bump();
    // Two planes falling away from x = 0 at 5%: a crease of about 0.1 rad.
    static TrackSurface Crest();
    // Flat ground to x = 0, then a kerb rising at 30% for 1 m, then flat again.
    static TrackSurface Kerb();

private:
    std::shared_ptr<zelkScene> mScene;
    zelkMesh* mMesh;
};

} // namespace test
