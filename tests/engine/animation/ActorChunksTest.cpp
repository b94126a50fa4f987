// The actor structure chunks: parents resolved into a tree, meshes and their skinning checked
// against what was read before them, the bind pose placed in the actor's order and inverted,
// and the nodes' physics and the repositioning node found by name.
#include "SkeletonFixtures.h"

#include "engine/animation/SkeletonChunks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using test::ChunkBody;

// The fixture's three nodes, each chunk's writer then adds its own.
SkeletonFileWriter NodesWriter()
{
    SkeletonFileWriter writer(true);
    // The nodes take the numbers 0, 1 and 2 in writing order, and the chunks added later refer to
    // them by those numbers.
    for (const NodeData& node : test::FixtureActor().nodes)
        writer.WriteNode(node, 3);
    return writer;
}

TEST(ActorChunksTest, ParentsAreFoundByTheFirstNodeOfTheirNameAndLoopsAreCut)
{
    // Numbers follow the order of adding: A 0, B 1, C 2, the Twins 3 and 4, Child 5, Self 6.
    // Parents are given by name, so A can name B before B exists.
    ActorData rig;
    rig.AddNode("A", "B", {});
    rig.AddNode("B", "A", {});
    rig.AddNode("C", "A", {});
    // Two nodes named "Twin": the first is the parent; a node may not be its own.
    rig.AddNode("Twin", "", {1.0f, 0.0f, 0.0f});
    rig.AddNode("Twin", "", {2.0f, 0.0f, 0.0f});
    rig.AddNode("Child", "Twin", {});
    rig.AddNode("Self", "Self", {});
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(test::WriteActorFile(rig, {}));
    ASSERT_NE(nullptr, actor);
    // On the loop of A and B, A was read first: it becomes a root and B stays below it.
    EXPECT_EQ(-1, actor->nodes[0].parent);
    EXPECT_EQ(0, actor->nodes[1].parent);
    EXPECT_EQ(0, actor->nodes[2].parent);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), actor->nodes[0].children);
    EXPECT_EQ(3, actor->nodes[5].parent);
    EXPECT_EQ(3, actor->FindNode("Twin"));
    // Child has no offset of its own, so its world x is its parent's: 1 from the first Twin, where
    // the second would give 2.
    EXPECT_FLOAT_EQ(1.0f, actor->nodes[5].world.translation.x);
    EXPECT_EQ(-1, actor->nodes[6].parent);
    // A and Self are roots because their parent link was cut, the two Twins because they name no
    // parent.
    EXPECT_EQ((std::vector<int32_t>{0, 3, 4, 6}), actor->roots);
    EXPECT_TRUE(read.HasProblem("Node 'A' lies on a loop of parents"));
    EXPECT_TRUE(read.HasProblem("Node 'Self' lies on a loop of parents"));
}

// Each case is a file with three sound nodes and then a chunk that contradicts them or itself. The
// reader still returns an actor with what came before that chunk, and reports one telling problem.
TEST(ActorChunksTest, AMeshOrSkinningThatBreaksWhatWasReadBeforeItEndsTheReading)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* problem;
    };
    std::vector<Case> cases;
    // Starts from the sound fixture mesh and applies one change, so the refusal can be traced to
    // that change. The parameter is auto because every lambda passed in has a type of its own.
    const auto withMesh = [](const char* what, const char* problem, auto change)
    {
        MeshData mesh = test::FixtureActor().meshes[0];
        change(mesh);
        SkeletonFileWriter writer = NodesWriter();
        writer.WriteMesh(mesh, 3);
        // A chunk behind the broken one is not read.
        writer.WriteNodeLimit(0, {});
        return Case{what, writer.Bytes(), problem};
    };
    // Three nodes are numbered 0 to 2, so 3 is the first number out of range.
    cases.push_back(
        withMesh("node past those read", "names node 3, but 3 nodes", [](MeshData& m) { m.node = 3; }));
    cases.push_back(withMesh("negative node", "names node -1", [](MeshData& m) { m.node = -1; }));
    // The first sub-mesh has 4 vertices, so the two now add up to 4 + 2 = 6 where the mesh has 7.
    cases.push_back(withMesh("sub-meshes short of the header", "breaks its own counts",
                             [](MeshData& m) { m.subMeshes[1].vertexCount = 2; }));
    // Vertex 4 exists in the mesh but belongs to the second sub-mesh; the first one holds only 0
    // to 3.
    cases.push_back(withMesh("index outside its sub-mesh", "breaks its own counts",
                             [](MeshData& m) { m.indices[0] = 4; }));
    // The render mesh has 6 original vertices, numbered 0 to 5, so 6 is one too far.
    cases.push_back(withMesh("original vertex past the count", "breaks its own counts",
                             [](MeshData& m) { m.originalVertices[6] = 6; }));
    cases.push_back(withMesh("negative UV sets", "breaks its own counts",
                             [](MeshData& m)
                             {
                                 // With sub-meshes, positions and indices emptied, those counts
                                 // agree at zero and the negative UV set count is left as the
                                 // thing to refuse.
                                 m.uvSetCount = -1;
                                 m.subMeshes.clear();
                                 m.positions.clear();
                                 m.indices.clear();
                             }));
    {
        // Counts the data cannot hold are refused before anything is made for them.
        SkeletonFileWriter writer = NodesWriter();
        writer.WriteChunk(
            SKELETON_CHUNK_MESH, 3,
            ChunkBody().Int(2).Int(1).Int(0x7fffffff).Int(0x7ffffff0).Int(1).Int(4).Int(0).bytes);
        cases.push_back({"counts past the data", writer.Bytes(), "breaks its own counts"});
    }
    {
        SkeletonFileWriter writer = NodesWriter();
        writer.WriteMesh(test::FixtureActor().meshes[0], 3);
        SkinningData skinning = test::FixtureActor().meshes[0].skinning[0];
        // The mesh ahead of this skinning is sound; only the bone number, one past the last node,
        // is wrong.
        skinning.influences[3].bone = 3;
        writer.WriteSkinning(2, skinning);
        cases.push_back({"bone past the nodes", writer.Bytes(), "breaks its own counts"});
    }
    {
        SkeletonFileWriter writer = NodesWriter();
        // Node 1 exists, but this file has no mesh chunk at all, so the skinning has nothing to
        // attach to.
        writer.WriteSkinning(1, test::FixtureActor().meshes[0].skinning[0]);
        cases.push_back({"skinning without a mesh", writer.Bytes(), "which has no mesh"});
    }
    {
        SkeletonFileWriter writer = NodesWriter();
        writer.WriteNodeLimit(7, {});
        cases.push_back({"limit of no node", writer.Bytes(), "names node 7"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        test::LoggedReader read;
        const std::unique_ptr<ActorData> actor = read.Actor(c.bytes);
        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(3u, actor->nodes.size());
        // One mesh may remain, as in the bone case, where a sound mesh precedes the bad skinning.
        // Even then the refused skinning must not be attached to it.
        EXPECT_TRUE(actor->meshes.size() <= 1u);
        for (const MeshData& mesh : actor->meshes)
            EXPECT_TRUE(mesh.skinning.empty());
        // The files made by withMesh end with a limit for node 0. Had reading gone on past the
        // broken mesh, that limit would be set here.
        EXPECT_FALSE(actor->nodes[0].limit.has_value());
        // This check can fail with no problem recorded, so front() is guarded against an empty
        // list.
        EXPECT_TRUE(read.HasProblem(c.problem)) << (read.problems.empty() ? "" : read.problems.front());
    }
}

// A skinning chunk names a node, not a mesh, so its target depends on which meshes were read
// before it. The order of the writes below is therefore what is being tested.
TEST(ActorChunksTest, SkinningGoesToTheCollisionMeshOnceTheNodeHasOne)
{
    MeshData render = test::FixtureActor().meshes[0];
    render.skinning.clear();
    MeshData collision = render;
    collision.collision = true;
    // One more original vertex than the render mesh's 6, so the length of the skinning read back
    // shows which mesh it came from.
    collision.originalVertexCount = 7;
    collision.originalVertices = {0, 1, 2, 3, 4, 5, 6};
    SkinningData renderSkin;
    // The list holds one entry more than there are original vertices: 7 equal entries give 6
    // vertices without influences.
    renderSkin.first.assign(7, 0);
    SkinningData collisionSkin;
    // The influences of vertex v run from first[v] up to first[v + 1]: vertex 0 gets the range 0
    // to 1, the single influence, and the other six get empty ranges.
    collisionSkin.first = {0, 1, 1, 1, 1, 1, 1, 1};
    collisionSkin.influences = {{0, 1.0f}};
    SkeletonFileWriter writer = NodesWriter();
    writer.WriteMesh(render, 2);
    writer.WriteSkinning(2, renderSkin);
    writer.WriteMesh(collision, 2);
    writer.WriteSkinning(2, collisionSkin);
    // A second render mesh replaces the first, without its skinning.
    MeshData replacement = render;
    // Dropping the second sub-mesh leaves 4 vertices and 6 indices. Every list has to shrink with
    // it, or the mesh would break its own counts and be refused.
    replacement.subMeshes.pop_back();
    replacement.positions.resize(4);
    replacement.normals.resize(4);
    replacement.uvs.resize(8);
    replacement.originalVertices.resize(4);
    replacement.indices.resize(6);
    writer.WriteMesh(replacement, 1);
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(writer.Bytes());
    ASSERT_NE(nullptr, actor);
    // Three meshes were written but two remain, since the replacement takes the old render mesh's
    // place.
    ASSERT_EQ(2u, actor->meshes.size());
    const NodeData& head = actor->nodes[2];
    const MeshData& collisionRead = actor->meshes[static_cast<size_t>(head.collisionMesh)];
    EXPECT_TRUE(collisionRead.collision);
    ASSERT_EQ(1u, collisionRead.skinning.size());
    EXPECT_EQ(8u, collisionRead.skinning[0].first.size());
    const MeshData& renderRead = actor->meshes[static_cast<size_t>(head.renderMesh)];
    EXPECT_EQ(4, renderRead.VertexCount());
    EXPECT_TRUE(renderRead.skinning.empty());
    // The message is evaluated only when the check fails, that is when the list has an entry, so
    // front() is never called on an empty one.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front();
}

TEST(ActorChunksTest, TheBindPoseFollowsTheActorsOrderAndAFlatOneIsNotInverted)
{
    // A parent turned a quarter about z and stretched twice along x, a child 1 m along x.
    const float half = std::sqrt(0.5f);
    struct Case
    {
        int32_t order;
        float childY;
    };
    // Turned and then stretched, the child lands 1 m up; stretched and then turned, 2 m.
    for (const Case c : {Case{1, 1.0f}, Case{0, 2.0f}, Case{7, 1.0f}})
    {
        SCOPED_TRACE(c.order);
        ActorData rig;
        rig.fileInfo = {true, 1, 0, c.order, "", "", ""};
        NodeData& parent = rig.AddNode("Parent", "", {0.0f, 0.0f, 0.0f});
        // The quaternion has w first: the cosine and sine of 45 degrees, both the root of 0.5,
        // turn by 90 degrees about z.
        parent.rotation = {half, 0.0f, 0.0f, half};
        parent.scale = {2.0f, 1.0f, 1.0f};
        rig.AddNode("Child", "Parent", {1.0f, 0.0f, 0.0f});
        // A y scale of 0 squashes the basis to a plane, so it has no inverse. BelowFlat inherits
        // this through its parent.
        rig.AddNode("Flat", "Child", {0.0f, 1.0f, 0.0f}).scale = {1.0f, 0.0f, 1.0f};
        rig.AddNode("BelowFlat", "Flat", {0.0f, 0.0f, 1.0f});
        // A scale whose inverse is out of a float's reach.
        rig.AddNode("Huge", "", {}).scale = {1e20f, 1e20f, 1e20f};
        test::LoggedReader read;
        const std::unique_ptr<ActorData> actor = read.Actor(test::WriteActorFile(rig, {}));
        ASSERT_NE(nullptr, actor);
        // Order 7 reads back as 1: anything but 0 counts as the turn-then-stretch order.
        EXPECT_EQ(c.order == 0 ? 0 : 1, actor->multiplicationOrder);
        EXPECT_NEAR(c.childY, actor->nodes[1].world.translation.y, 1e-5f);
        EXPECT_NEAR(0.0f, actor->nodes[1].world.translation.x, 1e-5f);
        // The child's inverse takes its placement back to the origin.
        const Vector3 back =
            NodeMatrixTransform(actor->nodes[1].inverseBind, actor->nodes[1].world.translation);
        EXPECT_NEAR(0.0f, back.Length(), 1e-5f);
        // Flat, BelowFlat and Huge. Without an inverse they must still hold finite numbers, or
        // infinities and NaNs would spread into whatever is multiplied by them.
        for (const size_t flat : {2u, 3u, 4u})
        {
            for (const float value : actor->nodes[flat].inverseBind.basis.m)
                EXPECT_TRUE(std::isfinite(value));
            EXPECT_TRUE(read.HasProblem("The bind pose of node '" + actor->nodes[flat].name +
                                        "' cannot be inverted"));
        }
        // One problem for each of the three nodes, and none for Parent and Child, which do invert.
        EXPECT_EQ(3u, read.problems.size());
    }
}

TEST(ActorChunksTest, TheBoundsHoldTheRenderMeshesInTheBindPose)
{
    ActorData actor = test::FixtureActor();
    actor.expressionParts.clear();
    actor.facialSetups.clear();
    test::LoggedReader read;
    const std::unique_ptr<ActorData> read0 = read.Actor(test::WriteActorFile(actor, {}));
    ASSERT_NE(nullptr, read0);
    const NodeData& head = read0->nodes[2];
    // Positions are local to the head, node 2, and must go through its world matrix before they
    // compare with the bounds. There is no tolerance, so this relies on the reader placing
    // vertices with the same float arithmetic.
    for (const Vector3& position : read0->meshes[0].positions)
    {
        const Vector3 p = NodeMatrixTransform(head.world, position);
        EXPECT_TRUE(p.x >= read0->boundsMinimum.x && p.x <= read0->boundsMaximum.x);
        EXPECT_TRUE(p.y >= read0->boundsMinimum.y && p.y <= read0->boundsMaximum.y);
    }
    // The lowest vertex: the root's 1 m, the spine's 0.3 m, the head's 0.4 m stretched by the
    // spine's 1.1, less the vertex's 0.1 m turned with the head and stretched by the spine.
    EXPECT_NEAR(1.0f + 0.3f + 1.1f * (0.4f - 0.1f * std::cos(0.2f)), read0->boundsMinimum.y, 1e-4f);
    // No mesh, no bounds.
    ActorData bare;
    // Bounds without a render mesh stay inverted, minimum above maximum, which tells them apart
    // from the bounds of a single point, where both are equal.
    bare.AddNode("Root", "", {});
    const std::unique_ptr<ActorData> empty = read.Actor(test::WriteActorFile(bare, {}));
    EXPECT_GT(empty->boundsMinimum.x, empty->boundsMaximum.x);
}

// Physics and repositioning chunks name their node by text. An unknown name is reported and the
// chunk skipped, but reading goes on, unlike a mesh or limit with a bad node number, which ends
// it.
TEST(ActorChunksTest, PhysicsAndRepositioningFindTheirNodeByNameOrAreLeftOut)
{
    SkeletonFileWriter writer = NodesWriter();
    NodePhysicsData cylinder;
    cylinder.shapeType = PHYSICS_SHAPE_CYLINDER;
    cylinder.cylinderSizes[0] = 0.1f;
    writer.WritePhysics("Nobody", cylinder);
    NodePhysicsData unknown;
    // A shape type the reader does not support is still stored on the node and is marked as
    // unsupported in the report.
    unknown.shapeType = 3;
    writer.WritePhysics("Bip01 Spine", unknown);
    writer.WriteRepositioning("Nobody", 0x1, 2);
    writer.WriteRepositioning("Bip01 Head", 0x1111, 1);
    NodeLimitData none;
    writer.WriteNodeLimit(1, none);
    test::LoggedReader read;
    const std::unique_ptr<ActorData> actor = read.Actor(writer.Bytes());
    ASSERT_NE(nullptr, actor);
    EXPECT_TRUE(read.HasProblem("Error getting node Nobody."));
    EXPECT_TRUE(read.HasProblem("Repositioning node 'Nobody' has not been found."));
    ASSERT_TRUE(actor->nodes[1].physics.has_value());
    EXPECT_EQ(3, actor->nodes[1].physics->shapeType);
    bool unsupported = false;
    for (const std::string& line : read.reports)
        unsupported = unsupported || line == "    + Physics object type = 3 (unsupported)";
    EXPECT_TRUE(unsupported);
    EXPECT_EQ(2, actor->repositioningNode);
    // Bit 12 of the written 0x1111 is dropped, while bits 0, 4 and 8 are kept.
    EXPECT_EQ(0x111u, actor->repositioningMask);
    // This limit is the last chunk, so its presence shows that the unknown names did not stop the
    // reading. It has a value even though it limits no axis.
    ASSERT_TRUE(actor->nodes[1].limit.has_value());
    for (const uint8_t limited : actor->nodes[1].limit->limited)
        EXPECT_EQ(0, limited);
}

} // namespace
