// The steps that finish an actor after its last chunk: parents resolved by name into a tree,
// the bind pose placed and inverted, expression deform data checked against the meshes they
// move, and the bounds.
#include "engine/animation/SkeletonChunkReaders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{

// Below it a bind pose is taken as flat and cannot be inverted.
constexpr float kLeastDeterminant = 1e-12f;

void ResolveParents(SkeletonReadState& state)
{
    std::vector<NodeData>& nodes = state.actor->nodes;
    for (NodeData& node : nodes)
    {
        if (node.parentName.empty())
            continue;
        node.parent = state.FindNode(node.parentName);
        if (node.parent < 0)
            state.Problem("Failed to resolve parent node '%s'", node.parentName.c_str());
    }
    // Parents that lead back to a node make no tree: on each such loop the node read first
    // becomes a root.
    enum Mark : uint8_t
    {
        MARK_NEW,
        MARK_ON_PATH,
        MARK_DONE,
    };
    std::vector<uint8_t> marks(nodes.size(), MARK_NEW);
    std::vector<int32_t> path;
    for (size_t start = 0; start < nodes.size(); ++start)
    {
        path.clear();
        int32_t at = static_cast<int32_t>(start);
        while (at >= 0 && marks[static_cast<size_t>(at)] == MARK_NEW)
        {
            marks[static_cast<size_t>(at)] = MARK_ON_PATH;
            path.push_back(at);
            at = nodes[static_cast<size_t>(at)].parent;
        }
        if (at >= 0 && marks[static_cast<size_t>(at)] == MARK_ON_PATH)
        {
            // The loop runs from at along the path back to it.
            int32_t first = at;
            for (size_t i = path.size(); i-- > 0 && path[i] != at;)
                first = std::min(first, path[i]);
            NodeData& cut = nodes[static_cast<size_t>(first)];
            state.Problem("Node '%s' lies on a loop of parents; it is made a root.", cut.name.c_str());
            cut.parent = -1;
        }
        for (const int32_t n : path)
            marks[static_cast<size_t>(n)] = MARK_DONE;
    }
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const int32_t parent = nodes[i].parent;
        (parent >= 0 ? nodes[static_cast<size_t>(parent)].children : state.actor->roots)
            .push_back(static_cast<int32_t>(i));
    }
}

bool IsFinite(const NodeMatrix& m)
{
    for (const float value : m.basis.m)
    {
        if (!std::isfinite(value))
            return false;
    }
    return std::isfinite(m.translation.x) && std::isfinite(m.translation.y) && std::isfinite(m.translation.z);
}

// The placements of the bind pose, parents before their children, and their inverses.
void PlaceBindPose(SkeletonReadState& state)
{
    ActorData& actor = *state.actor;
    std::vector<int32_t> open(actor.roots.rbegin(), actor.roots.rend());
    while (!open.empty())
    {
        NodeData& node = actor.nodes[static_cast<size_t>(open.back())];
        open.pop_back();
        const NodeMatrix local =
            NodeLocalMatrix(node.position, node.rotation, node.scale, actor.multiplicationOrder);
        node.world = node.parent < 0
                         ? local
                         : NodeMatrixMultiply(actor.nodes[static_cast<size_t>(node.parent)].world, local);
        const float determinant = Matrix3Determinant(node.world.basis);
        if (IsFinite(node.world) && std::fabs(determinant) >= kLeastDeterminant)
        {
            node.inverseBind.basis = Matrix3Inverse(node.world.basis, determinant);
            const Vector3 moved = Matrix3Transform(node.inverseBind.basis, node.world.translation);
            node.inverseBind.translation = {-moved.x, -moved.y, -moved.z};
        }
        if (!IsFinite(node.world) || !(std::fabs(determinant) >= kLeastDeterminant) ||
            !IsFinite(node.inverseBind))
        {
            // Skinning by an inverse of no volume (or out of a float's reach) would make every
            // vertex NaN.
            state.Problem("The bind pose of node '%s' cannot be inverted; its inverse is the identity.",
                          node.name.c_str());
            node.inverseBind = {};
        }
        open.insert(open.end(), node.children.rbegin(), node.children.rend());
    }
}

// Deform data moves vertices of its node's render mesh: data for a node without one, or with
// a vertex number past it, is left out (a later mesh may have replaced the one it was made for).
void CheckDeforms(SkeletonReadState& state)
{
    ActorData& actor = *state.actor;
    for (ExpressionPartData& part : actor.expressionParts)
    {
        std::erase_if(part.deforms,
                      [&](const DeformData& deform)
                      {
                          const NodeData& node = actor.nodes[static_cast<size_t>(deform.node)];
                          if (node.renderMesh < 0)
                          {
                              state.Problem("Expression part '%s' moves node '%s', which has no mesh; its "
                                            "deform data is left out.",
                                            part.name.c_str(), node.name.c_str());
                              return true;
                          }
                          const int32_t vertices =
                              actor.meshes[static_cast<size_t>(node.renderMesh)].VertexCount();
                          for (const int32_t vertex : deform.vertices)
                          {
                              if (vertex < 0 || vertex >= vertices)
                              {
                                  state.Problem("Expression part '%s' moves vertex %d of node '%s', whose "
                                                "mesh has %d; its deform "
                                                "data is left out.",
                                                part.name.c_str(), vertex, node.name.c_str(), vertices);
                                  return true;
                              }
                          }
                          return false;
                      });
    }
}

void TakeBounds(ActorData& actor)
{
    actor.boundsMinimum = {FLT_MAX, FLT_MAX, FLT_MAX};
    actor.boundsMaximum = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const NodeData& node : actor.nodes)
    {
        if (node.renderMesh < 0)
            continue;
        for (const Vector3& position : actor.meshes[static_cast<size_t>(node.renderMesh)].positions)
        {
            const Vector3 p = NodeMatrixTransform(node.world, position);
            actor.boundsMinimum = {std::min(actor.boundsMinimum.x, p.x), std::min(actor.boundsMinimum.y, p.y),
                                   std::min(actor.boundsMinimum.z, p.z)};
            actor.boundsMaximum = {std::max(actor.boundsMaximum.x, p.x), std::max(actor.boundsMaximum.y, p.y),
                                   std::max(actor.boundsMaximum.z, p.z)};
        }
    }
}

} // namespace

void FinishActor(SkeletonReadState& state)
{
    ResolveParents(state);
    PlaceBindPose(state);
    CheckDeforms(state);
    TakeBounds(*state.actor);
}
