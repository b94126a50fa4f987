/*
 * Builds one actor and one motion with known contents, writes them to bytes in a chosen framing
 * and reads bytes back while keeping the reader's log lines. The parts of the actor refer to each
 * other by index (mesh to node, sub-mesh to material, deform to node), so the order in which they
 * are added is part of the data. ChunkPairs walks a finished file without the reader, which gives
 * the tests a second view of what was written. ChunkBody goes the other way and assembles chunk
 * data by hand, for files the writer would not produce.
 */
#include "SkeletonFixtures.h"

#include "engine/util/LittleEndian.h"

#include <cmath>
#include <cstring>

namespace test
{
namespace
{

// Turns an axis and an angle in radians into a quaternion, w first, using half the angle. The axis
// must have length 1 or the result has not. A turn of 0.5 about y gives w = cos 0.25 = 0.969 and y
// = sin 0.25 = 0.247.
Quat TurnAbout(float x, float y, float z, float angle)
{
    const float s = std::sin(0.5f * angle);
    return {std::cos(0.5f * angle), x * s, y * s, z * s};
}

MeshData FixtureMesh()
{
    MeshData mesh;
    mesh.node = 2;
    // One less than the seven vertices of the mesh, since two of them share an original vertex;
    // the skinning below counts by these six.
    mesh.originalVertexCount = 6;
    // A quad of 4 vertices and a triangle of 3, whose last shares the quad's corner's
    // original vertex.
    mesh.subMeshes = {{0, 0, 4, 0, 6}, {2, 4, 3, 6, 3}};
    // Seven is the 4 vertices of the quad plus the 3 of the triangle; change it together with the
    // sub-meshes and originalVertices.
    for (int32_t v = 0; v < 7; ++v)
    {
        const auto f = static_cast<float>(v);
        mesh.positions.push_back({0.1f * f, 0.05f * f - 0.1f, 0.02f * f});
        // Sine and cosine of the same angle keep each normal at length 1 while making it differ
        // from vertex to vertex.
        mesh.normals.push_back({0.0f, std::cos(0.2f * f), std::sin(0.2f * f)});
        // The list is flat, two floats per vertex. Steps of an eighth are exact in a float: vertex
        // 6 gets 0.75 and 0.25.
        mesh.uvs.push_back(0.125f * f);
        mesh.uvs.push_back(1.0f - 0.125f * f);
    }
    mesh.originalVertices = {0, 1, 2, 3, 4, 5, 3};
    // These count over the whole mesh: the second sub-mesh starts at index 6 and uses vertices 4
    // to 6.
    mesh.indices = {0, 1, 2, 2, 1, 3, 4, 5, 6};
    SkinningData skinning;
    // Vertex 2 has no influence.
    skinning.first = {0, 1, 3, 3, 4, 5, 6};
    // Six entries, matching the closing 6 in first. Vertex 1 shares its weight between two
    // entries, and the lone 0.75 of vertex 4 does not add up to 1, so it must come back without
    // being scaled up.
    skinning.influences = {{2, 1.0f}, {2, 0.5f}, {1, 0.5f}, {1, 1.0f}, {0, 0.75f}, {1, 1.0f}};
    mesh.skinning.push_back(skinning);
    return mesh;
}

// The tint scales one component each of ambient, diffuse and specular, and the shine, so two
// materials with different tints are told apart by value as well as by name. At 0.5 the shine is
// 6.
MaterialData FixtureStandardMaterial(const char* name, float tint)
{
    MaterialData m;
    m.name = name;
    m.ambient = {0.1f * tint, 0.2f, 0.3f, 1.0f};
    m.diffuse = {0.8f, 0.7f * tint, 0.6f, 1.0f};
    m.specular = {0.5f, 0.5f, 0.5f * tint, 1.0f};
    m.emissive = {0.0f, 0.01f, 0.02f, 1.0f};
    m.shine = 12.0f * tint;
    m.shineStrength = 0.4f;
    m.opacity = 0.9f;
    m.indexOfRefraction = 1.3f;
    m.doubleSided = true;
    m.wireframe = false;
    return m;
}

} // namespace

// The nodes end up as 0 root, 1 spine and 2 head, the meshes and expressions start at 0, and the
// materials are Skin, Eyes, Cloth. The links below and the round-trip test use these numbers.
ActorData FixtureActor()
{
    ActorData actor;
    actor.name = "FIXTURE";
    actor.fileInfo = {.present = true,
                      .exporterMajor = 2,
                      .exporterMinor = 3,
                      .multiplicationOrder = NODE_ORDER_ROTATION_SCALE_TRANSLATION,
                      .sourceApplication = "chicane tests",
                      .originalFile = "fixture.max",
                      .compilationDate = "2024-01-01"};
    // Each reference from AddNode is finished with before the next call, so nothing relies on it
    // outlasting the growth of the node list.
    NodeData& root = actor.AddNode(kRootNodeName, "", {0.0f, 1.0f, 0.0f});
    root.rotation = TurnAbout(0.0f, 1.0f, 0.0f, 0.5f);
    NodeData& spine = actor.AddNode("Bip01 Spine", kRootNodeName, {0.0f, 0.3f, 0.0f});
    spine.scale = {1.0f, 1.1f, 1.0f};
    spine.scaleOrientation = TurnAbout(1.0f, 0.0f, 0.0f, 0.25f);
    spine.shear = {0.01f, 0.02f, 0.03f};
    NodeData& head = actor.AddNode("Bip01 Head", "Bip01 Spine", {0.0f, 0.4f, 0.05f});
    head.rotation = TurnAbout(1.0f, 0.0f, 0.0f, -0.2f);
    // Index of the mesh pushed next, whose own node field points back at 2; the two must agree.
    head.renderMesh = 0;
    actor.meshes.push_back(FixtureMesh());

    actor.materials.push_back(FixtureStandardMaterial("Skin", 1.0f));
    actor.materials[0].shaderFile = "skin.fx";
    MaterialLayerData layer;
    layer.texture = "skin.tga";
    layer.mapType = 1;
    layer.layerType = LayerTypeOfMapType(1);
    layer.amount = 0.8f;
    // Not zero, so that a stored offset can be told from the 0 that a version-1 layer reads back
    // as.
    layer.uOffset = 0.25f;
    layer.vOffset = 0.5f;
    layer.uTiling = 2.0f;
    layer.vTiling = 3.0f;
    layer.rotation = 0.1f;
    actor.materials[0].layers.push_back(layer);
    MaterialData& eyes = actor.materials.emplace_back();
    eyes.kind = MATERIAL_FX;
    eyes.name = "Eyes";
    eyes.effectFile = "eyes.fx";
    eyes.intParameters = {{"passes", 2}, {"blend", -1}};
    eyes.floatParameters = {{"gloss", 0.75f}};
    eyes.colourParameters = {{"iris", {0.2f, 0.4f, 0.9f, 0.5f}}};
    eyes.bitmapParameters = {{"map", "eye.tga"}};
    actor.materials.push_back(FixtureStandardMaterial("Cloth", 0.5f));

    NodeLimitData limit;
    limit.translateMin = {-0.1f, -0.2f, -0.3f};
    limit.translateMax = {0.1f, 0.2f, 0.3f};
    limit.rotateMin = {-1.0f, -0.5f, -0.25f};
    limit.rotateMax = {1.0f, 0.5f, 0.25f};
    limit.scaleMin = {0.9f, 0.9f, 0.9f};
    limit.scaleMax = {1.1f, 1.1f, 1.1f};
    limit.limited[0] = 1;
    limit.limited[4] = 1;
    limit.limited[8] = 1;
    actor.nodes[1].limit = limit;
    NodePhysicsData physics;
    // The sphere and cylinder sizes are filled in as well, although the shape is a box.
    physics.shapeType = PHYSICS_SHAPE_BOX;
    physics.sphereSize = 0.3f;
    physics.cylinderSizes[0] = 0.2f;
    physics.cylinderSizes[1] = 0.6f;
    physics.boxSizes[0] = 0.4f;
    physics.boxSizes[1] = 0.5f;
    physics.boxSizes[2] = 0.6f;
    physics.attributeValue = 70.0f;
    actor.nodes[0].physics = physics;
    actor.repositioningNode = 0;
    actor.repositioningMask = 0x111;

    ExpressionPartData smile;
    smile.name = "Smile";
    smile.rangeMinimum = -0.5f;
    smile.rangeMaximum = 1.5f;
    DeformData deform;
    deform.node = 2;
    // The range is that of the components, as version 1 takes it.
    deform.deltaMinimum = -0.01f;
    // The least and greatest of the six position components below, -0.01 and 0.02. Changing a
    // delta past them means changing the range too.
    deform.deltaMaximum = 0.02f;
    deform.positionDeltas = {{-0.01f, 0.0f, 0.005f}, {0.02f, 0.01f, 0.0f}};
    deform.normalDeltas = {{0.0f, -1.0f, 1.0f}, {0.5f, 0.25f, -0.5f}};
    // Runs parallel to the two delta lists: the second entry of each belongs to vertex 5.
    deform.vertices = {0, 5};
    smile.deforms.push_back(deform);
    smile.transformations.push_back(
        {2, {0.0f, 0.01f, 0.0f}, {0.0f, 0.0f, 0.05f}, TurnAbout(0.0f, 0.0f, 1.0f, 0.1f)});
    smile.phonemeSets = {1, 2};
    actor.expressionParts.push_back(smile);
    // The inner 0 is the index of the Smile part in expressionParts.
    actor.facialSetups.push_back({0, {0}, {}});
    return actor;
}

MotionData FixtureMotion()
{
    MotionData motion;
    motion.name = "FIXTURE";
    motion.fileInfo = {true, 2, 3, NODE_ORDER_SCALE_ROTATION_TRANSLATION, "chicane tests", "fixture.max", ""};
    MotionPartData& root = motion.AddPart(kRootNodeName);
    root.posePosition = {0.0f, 1.0f, 0.0f};
    root.poseRotation = TurnAbout(0.0f, 1.0f, 0.0f, 0.5f);
    root.poseScale = {1.0f, 1.0f, 1.0f};
    root.bindPosePosition = {0.0f, 0.98f, 0.0f};
    // Slightly off the pose values above, so a mix-up of pose and bind pose changes the result.
    root.bindPoseRotation = TurnAbout(0.0f, 1.0f, 0.0f, 0.4f);
    root.bindPoseScale = {1.0f, 1.0f, 1.05f};
    root.positions = {{0.0f, {0.0f, 1.0f, 0.0f}}, {0.5f, {0.0f, 1.1f, 0.1f}}, {1.0f, {0.0f, 1.0f, 0.2f}}};
    root.rotations = {MakeRotationKey(0.0f, TurnAbout(0.0f, 1.0f, 0.0f, 0.5f)),
                      MakeRotationKey(0.75f, TurnAbout(0.0f, 1.0f, 0.0f, -0.5f))};
    root.scales = {{0.0f, {1.0f, 1.0f, 1.0f}}, {0.25f, {1.0f, 0.95f, 1.0f}}};
    MotionPartData& head = motion.AddPart("Bip01 Head");
    head.rotations = {MakeRotationKey(0.0f, {}), MakeRotationKey(0.4f, TurnAbout(1.0f, 0.0f, 0.0f, 0.3f))};
    motion.events = {{0.25f, "SOUND", "step.wav"}, {0.75f, "FOOT", "left"}};
    motion.expressions = {{"Smile", {{0.0f, 0}, {0.5f, 255}, {1.0f, 0}}}};
    // All three phonemes are keyed at the same four times, and at most one has a weight above 0 at
    // each: AA at 0.2, OO at 0.4.
    motion.phonemes = {{"AA", {{0.0f, 0}, {0.2f, 200}, {0.4f, 0}, {1.0f, 0}}},
                       {"EE", {{0.0f, 0}, {0.2f, 0}, {0.4f, 0}, {1.0f, 0}}},
                       {"OO", {{0.0f, 0}, {0.2f, 0}, {0.4f, 128}, {1.0f, 0}}}};
    // Equals the latest key time above, which is the length the test expects from the reader.
    motion.duration = 1.0f;
    return motion;
}

std::vector<uint8_t> WriteActorFile(const ActorData& actor, const SkeletonChunkVersions& versions,
                                    SkeletonFileHeader header, int32_t minor)
{
    SkeletonFileWriter writer(true, header, minor);
    writer.WriteActor(actor, versions);
    return writer.Bytes();
}

std::vector<uint8_t> WriteMotionFile(const MotionData& motion, const SkeletonChunkVersions& versions,
                                     SkeletonFileHeader header, int32_t minor)
{
    SkeletonFileWriter writer(false, header, minor);
    writer.WriteMotion(motion, versions);
    return writer.Bytes();
}

// The callback holds this object's address, so a copy or a moved object would go on logging into
// the old one's lists. It also lets the const read methods add lines.
LoggedReader::LoggedReader()
    : reader([this](SkeletonLogLevel level, const char* line)
             { (level == SKELETON_LOG_PROBLEM ? problems : reports).push_back(line); })
{
}

// Lines from earlier reads are kept, so problems covers everything since construction.
std::unique_ptr<ActorData> LoggedReader::Actor(const std::vector<uint8_t>& bytes) const
{
    return reader.ReadActor(bytes.data(), bytes.size(), "A");
}

std::unique_ptr<MotionData> LoggedReader::Motion(const std::vector<uint8_t>& bytes) const
{
    return reader.ReadMotion(bytes.data(), bytes.size(), "M");
}

bool LoggedReader::HasProblem(const std::string& text) const
{
    for (const std::string& line : problems)
    {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Steps from chunk header to chunk header by the stored sizes, starting behind the file header of
// 7 bytes (long) or 6 (short). It stops when less than a whole chunk header is left.
std::set<std::pair<int32_t, int32_t>> ChunkPairs(const std::vector<uint8_t>& bytes)
{
    std::set<std::pair<int32_t, int32_t>> pairs;
    const bool longHeader = bytes.size() >= 7 && std::memcmp(bytes.data(), "LMA ", 4) == 0;
    const bool shortFraming = bytes.size() >= 6 && bytes[5] == 0;
    size_t at = longHeader ? 7 : 6;
    while (at + (shortFraming ? 8 : 12) <= bytes.size())
    {
        // A 1.0 header is 8 bytes: a signed id byte, three bytes passed over, then the size. A 1.x
        // header is three ints: id, size, version. The size sits at offset 4 in both.
        const int32_t id = shortFraming ? static_cast<int8_t>(bytes[at]) : GetInt(bytes.data(), at);
        const int32_t size = GetInt(bytes.data(), at + 4);
        const int32_t version = shortFraming ? 1 : GetInt(bytes.data(), at + 8);
        pairs.insert({id, version});
        // The size leaves out the header: a node of 184 bytes in the 1.x framing moves on by 196.
        at += (shortFraming ? 8 : 12) + static_cast<size_t>(size);
    }
    return pairs;
}

ChunkBody& ChunkBody::Int(int32_t value)
{
    // The room is made first, since PutInt writes into bytes that already exist; the offset is
    // then the old end.
    bytes.resize(bytes.size() + 4);
    PutInt(bytes.data(), bytes.size() - 4, value);
    return *this;
}

ChunkBody& ChunkBody::Float(float value)
{
    bytes.resize(bytes.size() + 4);
    PutFloat(bytes.data(), bytes.size() - 4, value);
    return *this;
}

// Takes its argument by value, so even this body's own bytes can be appended without the insertion
// reading from the vector it is growing.
ChunkBody& ChunkBody::Bytes(std::vector<uint8_t> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

// Fills a field of fixed width: shorter text is padded with zeros, longer text is cut. "Arm" in 40
// bytes leaves 37 zeros; text of 40 or more leaves none to end it.
ChunkBody& ChunkBody::Text(const std::string& text, size_t size)
{
    std::vector<uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), std::min(text.size(), size));
    return Bytes(field);
}

} // namespace test
