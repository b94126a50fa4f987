/*
 * Builds a figure's box mesh in two forms at once, the engine's mesh and the actor's skinned one,
 * and turns actors and motions into file bytes. Both forms grow in the same loop over the boxes,
 * so an index means the same vertex in each. The skeleton's nodes must exist before the mesh is
 * made, because the boxes find them by name, and the actor's bytes are written after the mesh has
 * been stored in the skeleton.
 */
#include "tools/trackgen/SampleFigure.h"

#include "tools/trackgen/SampleCircuit.h"

#include "engine/animation/SkeletonFileWriter.h"
#include "engine/graphics/zelkMaterialLibrary.h"

#include <cmath>
#include <utility>

namespace tools
{

std::string ActorBytes(const ActorData& actor, bool longHeader)
{
    SkeletonFileWriter writer(true, longHeader ? SKELETON_HEADER_LONG : SKELETON_HEADER_SHORT);
    writer.WriteActor(actor);
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

std::string MotionBytes(const MotionData& motion, bool longHeader)
{
    SkeletonFileWriter writer(false, longHeader ? SKELETON_HEADER_LONG : SKELETON_HEADER_SHORT);
    writer.WriteMotion(motion);
    return std::string(writer.Bytes().begin(), writer.Bytes().end());
}

FigureMesh MakeFigureMesh(const ActorData& skeleton, const char* name, const char* material,
                          const std::vector<FigureBox>& boxes)
{
    FigureMesh figure;
    figure.engine = std::make_unique<zelkMesh>();
    figure.engine->SetName(name);
    figure.engine->SetFlags(ZELK_MESH_TRIANGLE_LIST);
    UseMaterial(*figure.engine, gMaterialLibrary.GetMaterial(material));
    MeshData& mesh = figure.actor;
    // The skeleton must hold the root node: its index is used below without a check.
    const int32_t root = skeleton.FindNode(kRootNodeName);
    mesh.node = root;
    // The actor's vertices lie in the root's frame, the engine's in the figure's.
    const Vector3 origin = skeleton.nodes[static_cast<size_t>(root)].position;
    SkinningData skinning;
    for (const FigureBox& box : boxes)
    {
        UseMaterial(*figure.engine,
                    gMaterialLibrary.GetMaterial(box.material != nullptr ? box.material : material));
        // The bits of i choose the corner's side: 1 for x, 2 for y, 4 for z. Corner 5 (4 + 1) lies
        // at +x, -y, +z.
        int32_t corner[8];
        for (int32_t i = 0; i < 8; ++i)
        {
            const Vector3 at{box.centre[0] + ((i & 1) != 0 ? box.half[0] : -box.half[0]),
                             box.centre[1] + ((i & 2) != 0 ? box.half[1] : -box.half[1]),
                             box.centre[2] + ((i & 4) != 0 ? box.half[2] : -box.half[2])};
            // Both meshes start empty and gain one vertex each per corner, so corner[i] also
            // indexes the actor's positions; a vertex added to one alone would shift the faces of
            // the other.
            corner[i] = figure.engine->AddVertex(at.x, at.y, at.z);
            mesh.positions.push_back(at - origin);
            mesh.normals.push_back({0.0f, 1.0f, 0.0f});
            mesh.uvs.push_back((i & 1) != 0 ? 1.0f : 0.0f);
            mesh.uvs.push_back((i & 2) != 0 ? 1.0f : 0.0f);
            mesh.originalVertices.push_back(corner[i]);
            skinning.influences.push_back({skeleton.FindNode((i & 2) != 0 ? box.upper : box.lower), 1.0f});
            skinning.first.push_back(static_cast<int32_t>(skinning.influences.size()));
        }
        // In order -z, +z, -y, +y, -x, +x, each listed so that its normal points out of the box.
        constexpr int32_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                          {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& face : kFaces)
        {
            for (const int32_t k : {0, 1, 2, 0, 2, 3})
                mesh.indices.push_back(corner[face[k]]);
            AddFacingTriangle(*figure.engine, corner[face[0]], corner[face[1]], corner[face[2]]);
            AddFacingTriangle(*figure.engine, corner[face[0]], corner[face[2]], corner[face[3]]);
        }
    }
    figure.engine->ComputeOrientedBox(true);
    mesh.originalVertexCount = mesh.VertexCount();
    // One sub-mesh spans all the boxes, 8 vertices and 36 indices apiece, so a box's own material
    // reaches only the engine's mesh.
    mesh.subMeshes = {{0, 0, mesh.VertexCount(), 0, static_cast<int32_t>(mesh.indices.size())}};
    mesh.skinning.push_back(skinning);
    return figure;
}

std::unique_ptr<zelkMesh> AddFigureMesh(ActorData& skeleton, const char* name, const char* material,
                                        const std::vector<FigureBox>& boxes)
{
    FigureMesh figure = MakeFigureMesh(skeleton, name, material, boxes);
    // Taken before the push, the list's size is the index the new mesh is about to get.
    skeleton.nodes[static_cast<size_t>(figure.actor.node)].renderMesh = static_cast<int32_t>(skeleton.meshes.size());
    skeleton.meshes.push_back(std::move(figure.actor));
    return std::move(figure.engine);
}

Quat TurnAboutZ(float angle)
{
    // Half the angle, w first: a quarter turn gives about (0.707, 0, 0, 0.707).
    return {std::cos(0.5f * angle), 0.0f, 0.0f, std::sin(0.5f * angle)};
}

Quat TurnAboutY(float angle)
{
    return {std::cos(0.5f * angle), 0.0f, std::sin(0.5f * angle), 0.0f};
}

} // namespace tools
