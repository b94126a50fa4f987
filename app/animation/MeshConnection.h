// One engine mesh of an instance driven by an actor's skinned mesh: per section of the engine
// mesh, the actor vertex that places each engine vertex, found once when the two are connected
// so that each update is one matrix transform per engine vertex.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <vector>

class zelkInstance;
class zelkMesh;
struct zelkMeshSection;

namespace qorv
{

class ActorMesh;
class ActorNode;

struct MeshConnection
{
    zelkInstance* instance = nullptr;
    zelkMesh* mesh = nullptr;
    std::vector<zelkMeshSection*> sections;
    // The actor's skinned mesh and the node that carries it.
    ActorMesh* kitMesh = nullptr;
    ActorNode* skinnedNode = nullptr;
    // Per section, per vertex: the actor vertex, -1 for none.
    std::vector<std::vector<int32_t>> vertexMaps;
    // The actor's level of detail made current when this mesh is the first one seen.
    int32_t lod = 0;
};

// For each engine position v, the first actor vertex P with |v - P - offset| < 0.001 on every
// axis, else the one with the smallest squared distance |v - offset - P|^2 below 1e10 (a later
// one only when strictly nearer), else -1. The actor's vertices are sorted into a grid once, so
// that each engine vertex looks at its neighbourhood only.
std::vector<int32_t> MatchVertices(const std::vector<Vector3>& engine, const Vector3* kit, int32_t kitCount,
                                   const Vector3& offset);

} // namespace qorv
