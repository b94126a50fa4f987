// The readers of the file information chunk and of the actor structure chunks: nodes, meshes,
// skinning, node limits, physics shapes and the repositioning node.
#include "engine/animation/ActorChunkFields.h"
#include "engine/animation/SkeletonChunkReaders.h"

#include <utility>

namespace
{

// Whether number names a node read so far; a chunk naming any other ends the reading.
bool IsNodeRead(SkeletonReadState& state, int32_t number, const char* chunk)
{
    // Nodes are numbered in the order they were read, so after three nodes 0 to 2 are accepted and
    // -1 or 3 ends the reading. The callers index the node array with the number straight
    // afterwards, and a chunk can refer only to nodes that stand before it in the file.
    const auto count = static_cast<int32_t>(state.actor->nodes.size());
    if (number >= 0 && number < count)
        return true;
    state.Problem("%s names node %d, but %d nodes were read before it; reading stops.", chunk, number, count);
    return false;
}

// Logs the fields that the version stores. Version 1 has no scale orientation or shear but does
// have the inverse matrix, and this log is the only use made of it.
void ReportNode(SkeletonReadState& state, const NodeData& n, int32_t version, const float (&inverse)[16])
{
    state.Report("- Node name = '%s'", n.name.c_str());
    state.Report("    + Parent = '%s'", n.parentName.c_str());
    if (version == 1)
    {
        state.Report("    + Position:    x=%f, y=%f, z=%f", n.position.x, n.position.y, n.position.z);
        state.Report("    + Orientation: x=%f, y=%f, z=%f, w=%f", n.rotation.x, n.rotation.y, n.rotation.z,
                     n.rotation.w);
        state.Report("    + Scale:       x=%f, y=%f, z=%f", n.scale.x, n.scale.y, n.scale.z);
        for (int32_t row = 0; row < 4; ++row)
        {
            // The 16 floats lie row after row, so row 2 starts at inverse[8]. Only the first row
            // carries the label; the others are indented to line up with it.
            const float* r = inverse + 4 * row;
            state.Report("%s%f, \t%f, \t%f, \t%f",
                         row == 0 ? "    + Inverse Matrix: " : "                      ", r[0], r[1], r[2],
                         r[3]);
        }
        return;
    }
    state.Report("    + Position:      x=%f, y=%f, z=%f", n.position.x, n.position.y, n.position.z);
    state.Report("    + Rotation:      x=%f, y=%f, z=%f, w=%f", n.rotation.x, n.rotation.y, n.rotation.z,
                 n.rotation.w);
    state.Report("    + Scale:         x=%f, y=%f, z=%f", n.scale.x, n.scale.y, n.scale.z);
    state.Report("    + Scale Orient:  x=%f, y=%f, z=%f, w=%f", n.scaleOrientation.x, n.scaleOrientation.y,
                 n.scaleOrientation.z, n.scaleOrientation.w);
    state.Report("    + Shear:\t\t\txy=%f, xz=%f, yz=%f", n.shear.x, n.shear.y, n.shear.z);
}

// Version 1 stores no collision flag, and only version 3 stores a number of UV sets, so each is
// logged just where the file had it.
void ReportMeshHeader(SkeletonReadState& state, const MeshHeaderRecord& h, int32_t version)
{
    state.Report("- Mesh");
    if (version == 1)
    {
        state.Report("    + NodeNumber    = %d", h.node);
        state.Report("    + NumOrgVerts   = %d", h.originalVertices);
        state.Report("    + NumVerts      = %d", h.vertices);
        state.Report("    + NumIndices    = %d", h.indices);
        state.Report("    + NumSubMeshes  = %d", h.subMeshes);
        return;
    }
    state.Report("    + NodeNumber      = %d", h.node);
    state.Report("    + NumOrgVerts     = %d", h.originalVertices);
    state.Report("    + NumVerts        = %d", h.vertices);
    state.Report("    + NumIndices      = %d", h.indices);
    state.Report("    + NumSubMeshes    = %d", h.subMeshes);
    state.Report("    + IsCollisionMesh = %d", h.collision ? 1 : 0);
    if (version == 3)
        state.Report("    + NumUVSets       = %d", h.uvSets);
}

// Called when the whole body has been read, so these lines follow the complete mesh and not each
// sub-mesh as it is read. The UV count is the mesh's own; the byte in each sub-mesh header is read
// past and not kept.
void ReportSubMeshes(SkeletonReadState& state, const MeshData& mesh, int32_t version)
{
    for (const SubMeshData& sub : mesh.subMeshes)
    {
        state.Report("    - Reading SubMesh");
        state.Report("       + Material ID   = %d", sub.material);
        state.Report("       + NumOfIndices  = %d", sub.indexCount);
        state.Report("       + NumOfVertices = %d", sub.vertexCount);
        if (version != 3)
            state.Report("       + NumOfUVSets   = %d", mesh.uvSetCount);
    }
}

} // namespace

// Serves actor and motion files alike. The version is ignored, since the field list has one
// layout.
bool ReadFileInfoChunk(SkeletonReadState& state, int32_t)
{
    SkeletonFileInfo info;
    FileInfoFields(info, state.in);
    if (state.in.Failed())
        return false;
    // Set only once every field has been read, so a chunk that breaks off never counts as file
    // information.
    info.present = true;
    state.Report("- File information");
    state.Report("    + Exporter version     = %d.%d", info.exporterMajor, info.exporterMinor);
    state.Report("    + Multiplication order = %d", info.multiplicationOrder);
    state.Report("    + Source application   = '%s'", info.sourceApplication.c_str());
    state.Report("    + Original file        = '%s'", info.originalFile.c_str());
    state.Report("    + Exporter compiled    = '%s'", info.compilationDate.c_str());
    // Without an actor the information goes to the motion, so one of the two must be set before
    // this is called.
    if (state.actor != nullptr)
    {
        // Only the two known orders reach the actor. With any other value the actor keeps the
        // order it had, while fileInfo still records the number as it was read.
        if (info.multiplicationOrder == NODE_ORDER_SCALE_ROTATION_TRANSLATION ||
            info.multiplicationOrder == NODE_ORDER_ROTATION_SCALE_TRANSLATION)
            state.actor->multiplicationOrder = info.multiplicationOrder;
        state.actor->fileInfo = std::move(info);
    }
    else
    {
        state.motion->fileInfo = std::move(info);
    }
    return true;
}

// The node is added only after all its fields were read, so a failed chunk leaves the actor as it
// was. It is logged first because AddNode is given the node by move.
bool ReadNodeChunk(SkeletonReadState& state, int32_t version)
{
    NodeData node;
    float inverse[16] = {};
    NodeFields(node, version, inverse, state.in);
    if (state.in.Failed())
        return false;
    ReportNode(state, node, version, inverse);
    state.AddNode(std::move(node));
    return true;
}

bool ReadMeshChunk(SkeletonReadState& state, int32_t version)
{
    MeshHeaderRecord header;
    MeshHeaderFields(header, version, state.in);
    if (state.in.Failed())
        return false;
    ReportMeshHeader(state, header, version);
    // Tested before the body is read, so a mesh for an unknown node costs no allocation. Its
    // header is already in the log by then, which helps to find the chunk.
    if (!IsNodeRead(state, header.node, "A mesh"))
        return false;
    MeshData mesh;
    mesh.node = header.node;
    mesh.collision = version >= 2 && header.collision;
    // Fills a local mesh, so when a count or an index in the body is wrong the half-read mesh is
    // dropped and the actor's meshes stay untouched.
    MeshBodyFields(mesh, header, version, state.in);
    if (state.in.Failed())
        return false;
    ReportSubMeshes(state, mesh, version);
    // A mesh in a place taken already replaces the one there.
    NodeData& node = state.actor->nodes[static_cast<size_t>(mesh.node)];
    // A reference into the node, so that assigning to place below records the new mesh there. A
    // node has one place for a render mesh and one for a collision mesh, each holding an index
    // into the actor's meshes or a negative number for none.
    int32_t& place = mesh.collision ? node.collisionMesh : node.renderMesh;
    if (place >= 0)
    {
        // The index stays the same, so nothing that refers to it has to change. The old mesh goes
        // as a whole, along with any skinning already read for it.
        state.actor->meshes[static_cast<size_t>(place)] = std::move(mesh);
        return true;
    }
    // Taken before the push, when the size is the index the new mesh will get: with two meshes
    // present, place becomes 2.
    place = static_cast<int32_t>(state.actor->meshes.size());
    state.actor->meshes.push_back(std::move(mesh));
    return true;
}

// The chunk does not say how many vertices it covers; that count comes from the mesh, so the mesh
// chunk has to stand earlier in the file.
bool ReadSkinningChunk(SkeletonReadState& state, int32_t)
{
    int32_t number = 0;
    state.in.Int(number);
    if (state.in.Failed())
        return false;
    state.Report("- Skinning Information");
    state.Report("   + Node number = %d", number);
    if (!IsNodeRead(state, number, "Skinning information"))
        return false;
    const NodeData& node = state.actor->nodes[static_cast<size_t>(number)];
    state.Report("   + Node name   = %s", node.name.c_str());
    // The collision mesh when the node has one, else the render mesh.
    const int32_t target = node.collisionMesh >= 0 ? node.collisionMesh : node.renderMesh;
    // The choice depends on what has been read so far: skinning that follows the render mesh but
    // precedes the collision mesh goes to the render mesh, and skinning after both goes to the
    // collision mesh.
    if (target < 0)
    {
        state.Problem("Skinning information for node '%s', which has no mesh; reading stops.",
                      node.name.c_str());
        return false;
    }
    MeshData& mesh = state.actor->meshes[static_cast<size_t>(target)];
    state.Report("   + Num org vertices = %d", mesh.originalVertexCount);
    SkinningData skinning;
    // Bones are checked against the nodes read up to now, so the bones' nodes must come first too.
    // The influences of vertex v run from first[v] up to first[v + 1]: counts of 2, 0 and 1 give
    // first = 0, 2, 2, 3.
    SkinningFields(skinning, mesh.originalVertexCount, static_cast<int32_t>(state.actor->nodes.size()),
                   state.in);
    if (state.in.Failed())
        return false;
    // Appended, so a second chunk for the same mesh adds another set and does not replace the
    // first.
    mesh.skinning.push_back(std::move(skinning));
    return true;
}

bool ReadNodeLimitChunk(SkeletonReadState& state, int32_t)
{
    int32_t number = 0;
    NodeLimitData limit;
    NodeLimitFields(number, limit, state.in);
    // The failure is tested first, so that a number from a chunk that broke off is not reported as
    // an unknown node.
    if (state.in.Failed() || !IsNodeRead(state, number, "A node limit"))
        return false;
    NodeData& node = state.actor->nodes[static_cast<size_t>(number)];
    state.Report("- Limits for node '%s'", node.name.c_str());
    state.Report("    + TranslateMin = %.3f, %.3f, %.3f", limit.translateMin.x, limit.translateMin.y,
                 limit.translateMin.z);
    state.Report("    + TranslateMax = %.3f, %.3f, %.3f", limit.translateMax.x, limit.translateMax.y,
                 limit.translateMax.z);
    state.Report("    + RotateMin    = %.3f, %.3f, %.3f", limit.rotateMin.x, limit.rotateMin.y,
                 limit.rotateMin.z);
    state.Report("    + RotateMax    = %.3f, %.3f, %.3f", limit.rotateMax.x, limit.rotateMax.y,
                 limit.rotateMax.z);
    state.Report("    + ScaleMin     = %.3f, %.3f, %.3f", limit.scaleMin.x, limit.scaleMin.y,
                 limit.scaleMin.z);
    state.Report("    + ScaleMax     = %.3f, %.3f, %.3f", limit.scaleMax.x, limit.scaleMax.y,
                 limit.scaleMax.z);
    // Nine flags, one for each axis, in threes: position, rotation, scale.
    const uint8_t* l = limit.limited;
    state.Report("    + LimitFlags   = POS[%d, %d, %d], ROT[%d, %d, %d], SCALE[%d, %d, %d]", l[0], l[1], l[2],
                 l[3], l[4], l[5], l[6], l[7], l[8]);
    // A later limit for the same node replaces this one.
    node.limit = limit;
    return true;
}

bool ReadPhysicsChunk(SkeletonReadState& state, int32_t)
{
    std::string name;
    NodePhysicsData physics;
    PhysicsFields(name, physics, state.in);
    if (state.in.Failed())
        return false;
    // Only logged: a shape type outside the range is still stored with the node, so users of the
    // physics data must expect one.
    if (physics.shapeType < PHYSICS_SHAPE_BOX || physics.shapeType > PHYSICS_SHAPE_CYLINDER)
        state.Report("    + Physics object type = %d (unsupported)", physics.shapeType);
    const int32_t number = state.FindNode(name);
    // The chunk names its node by text, and an unknown name is no reason to stop: the chunk's
    // bytes have all been read, so the shape is dropped and reading goes on. An unknown node
    // number in the other chunks ends it.
    if (number < 0)
    {
        state.Problem("Error getting node %s.", name.c_str());
        return true;
    }
    state.actor->nodes[static_cast<size_t>(number)].physics = physics;
    return true;
}

bool ReadRepositioningChunk(SkeletonReadState& state, int32_t version)
{
    std::string name;
    uint32_t mask = 0;
    RepositioningFields(name, mask, version, state.in);
    if (state.in.Failed())
        return false;
    state.Report("- Repositioning node name = '%s'", name.c_str());
    state.Report("  - Repositioning mask");
    // Each part has a hexadecimal digit of its own: 0x101 means position and scale without
    // rotation.
    state.Report("     + Position = %s", (mask & 0x1) != 0 ? "true" : "false");
    state.Report("     + Rotation = %s", (mask & 0x10) != 0 ? "true" : "false");
    state.Report("     + Scale    = %s", (mask & 0x100) != 0 ? "true" : "false");
    const int32_t number = state.FindNode(name);
    // The name must belong to a node read already. Otherwise the actor keeps the repositioning
    // node and mask it had, and reading goes on.
    if (number < 0)
    {
        state.Problem("Repositioning node '%s' has not been found.", name.c_str());
        return true;
    }
    state.actor->repositioningNode = number;
    // Keeps the three known bits and drops the rest, so 0x1101 is stored as 0x101.
    state.actor->repositioningMask = mask & 0x111;
    return true;
}
