// An actor file's content as the reader gives it and the writer takes it: the node tree with
// its bind pose, the meshes with their skinning, the materials with their layers, the nodes'
// limits and physics shapes, the repositioning node and the facial setups. Entries name each
// other by number: a node by its place in `nodes` (the file's order), a mesh by its place in
// `meshes`, a material by its place in `materials`, an expression part by its place in
// `expressionParts`. Every number the reader gives names an entry, except a sub-mesh's
// material (see SubMeshData).
#pragma once

#include "engine/animation/SkeletonFileInfo.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Quat.h"
#include "engine/util/Vector3.h"
#include "framework/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The root node of every figure's skeleton.
inline constexpr const char* kRootNodeName = "Bip01";

// How a node's local matrix is made from its scale, rotation and translation.
enum NodeMatrixOrder : int32_t
{
    NODE_ORDER_SCALE_ROTATION_TRANSLATION = 0, // scaled, then turned, then moved
    NODE_ORDER_ROTATION_SCALE_TRANSLATION = 1, // turned, then scaled, then moved
};

// An affine placement: a point p goes to basis p + translation.
struct NodeMatrix
{
    Matrix3 basis;
    Vector3 translation;
};

NodeMatrix NodeMatrixMultiply(const NodeMatrix& outer, const NodeMatrix& inner);
Vector3 NodeMatrixTransform(const NodeMatrix& m, const Vector3& point);
// A node's placement relative to its parent from its translation, rotation and scale, the two
// combined in the multiplication order (NodeMatrixOrder).
NodeMatrix NodeLocalMatrix(const Vector3& position, const Quat& rotation, const Vector3& scale,
                           int32_t order);

struct NodeLimitData
{
    Vector3 translateMin;
    Vector3 translateMax;
    Vector3 rotateMin;
    Vector3 rotateMax;
    Vector3 scaleMin;
    Vector3 scaleMax;
    // Translation x, y, z, rotation x, y, z, scale x, y, z: non-zero where that channel's
    // limit is on.
    uint8_t limited[9] = {};
};

enum PhysicsShapeType : int32_t
{
    PHYSICS_SHAPE_BOX = 0,
    PHYSICS_SHAPE_SPHERE = 1,
    PHYSICS_SHAPE_CYLINDER = 2,
};

// A node's physics attribute; a shape type other than the three has no shape.
struct NodePhysicsData
{
    int32_t shapeType = PHYSICS_SHAPE_BOX;
    float sphereSize = 0.0f;
    float cylinderSizes[2] = {};
    // In the shape's order; the file stores them last first.
    float boxSizes[3] = {};
    float attributeValue = 0.0f;
};

struct NodeData
{
    std::string name;
    // "" for a node below the actor itself.
    std::string parentName;
    // The parent's number; -1 for a root: no parent name, a name of no node read, or a node
    // whose parents led back to itself.
    int32_t parent = -1;
    // In node order.
    std::vector<int32_t> children;
    // The local transform relative to the parent, which is also the bind pose.
    Vector3 position;
    Quat rotation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    // Kept as the file gives them; the local matrix does not use them.
    Quat scaleOrientation;
    Vector3 shear; // xy, xz, yz
    // The bind pose's placement in the actor, and its inverse, which skinning takes.
    NodeMatrix world;
    NodeMatrix inverseBind;
    // Numbers in ActorData::meshes, -1 for none.
    int32_t renderMesh = -1;
    int32_t collisionMesh = -1;
    std::optional<NodeLimitData> limit;
    std::optional<NodePhysicsData> physics;
};

struct SubMeshData
{
    // A number in the actor's materials as the file gives it: a mesh may come before its
    // materials, so one below 0 or past the last material names none.
    int32_t material = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t firstIndex = 0;
    int32_t indexCount = 0;
};

struct SkinInfluence
{
    int32_t bone = 0; // a node number
    float weight = 0.0f;
};

// The bone weights of a mesh's original vertices, as written (they need not add up to 1).
struct SkinningData
{
    // Original vertex v's influences are influences[first[v]] up to influences[first[v + 1]].
    std::vector<int32_t> first{0};
    std::vector<SkinInfluence> influences;
};

struct MeshData
{
    int32_t node = 0;
    // The node's collision mesh, else its render mesh.
    bool collision = false;
    int32_t originalVertexCount = 0;
    int32_t uvSetCount = 1;
    std::vector<SubMeshData> subMeshes;
    // Per vertex, the sub-meshes' vertices one after another.
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    // uvSetCount pairs u, v per vertex.
    std::vector<float> uvs;
    // Below originalVertexCount; vertices split at a seam share theirs.
    std::vector<int32_t> originalVertices;
    // Three a triangle, each a vertex of the mesh (a sub-mesh's own number plus its first
    // vertex) within its sub-mesh.
    std::vector<int32_t> indices;
    // The skinning layers in the order they were read. The mesh's morphs are the deform data
    // of the expression parts for its node.
    std::vector<SkinningData> skinning;

    int32_t VertexCount() const { return static_cast<int32_t>(positions.size()); }
};

enum MaterialKind : int32_t
{
    MATERIAL_STANDARD = 0,
    MATERIAL_FX = 1,
};

struct MaterialLayerData
{
    std::string texture;
    // The file's map type and the runtime's layer type it stands for.
    int32_t mapType = 0;
    int32_t layerType = 1;
    float amount = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float uTiling = 1.0f;
    float vTiling = 1.0f;
    float rotation = 0.0f; // radians
};

// The runtime's layer type of a file's map type (0 for a map type it does not know).
int32_t LayerTypeOfMapType(int32_t mapType);

template <class T> struct FXParameter
{
    std::string name;
    T value{};
};

struct MaterialData
{
    MaterialKind kind = MATERIAL_STANDARD;
    std::string name;
    // A standard material.
    qorv::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    qorv::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    qorv::Color specular{0.0f, 0.0f, 0.0f, 1.0f};
    qorv::Color emissive{0.0f, 0.0f, 0.0f, 1.0f};
    float shine = 0.0f;
    float shineStrength = 0.0f;
    float opacity = 1.0f;
    float indexOfRefraction = 1.0f;
    bool doubleSided = false;
    bool wireframe = false;
    // Kept as the file gives it; nothing uses it.
    std::string shaderFile;
    std::vector<MaterialLayerData> layers;
    // An effect material.
    std::string effectFile;
    std::vector<FXParameter<int32_t>> intParameters;
    std::vector<FXParameter<float>> floatParameters;
    std::vector<FXParameter<qorv::Color>> colourParameters;
    std::vector<FXParameter<std::string>> bitmapParameters;
};

// The offsets one expression part moves some vertices of a node's render mesh by, at full
// weight (each vertex number is below that mesh's vertex count).
struct DeformData
{
    int32_t node = 0;
    // The range the file quantises the position offsets in.
    float deltaMinimum = 0.0f;
    float deltaMaximum = 0.0f;
    std::vector<Vector3> positionDeltas;
    std::vector<Vector3> normalDeltas;
    // Vertices of the node's render mesh, one per delta.
    std::vector<int32_t> vertices;
};

// A node's change in the full expression.
struct NodeTransformationData
{
    int32_t node = 0;
    Vector3 positionOffset; // from the bind pose
    Vector3 scaleOffset;    // from the bind pose
    Quat rotation;          // the node's rotation
};

struct ExpressionPartData
{
    std::string name;
    // The applied weight is rangeMinimum + (rangeMaximum - rangeMinimum) x the control value.
    float rangeMinimum = 0.0f;
    float rangeMaximum = 1.0f;
    int32_t lod = 0;
    bool phoneme = false;
    std::vector<DeformData> deforms;
    std::vector<NodeTransformationData> transformations;
    std::vector<int32_t> phonemeSets;
};

// The expression parts of one level of detail, by number in ActorData::expressionParts.
struct FacialSetupData
{
    int32_t lod = 0;
    std::vector<int32_t> expressions;
    std::vector<int32_t> phonemes;
};

struct ActorData
{
    std::string name;
    SkeletonFileInfo fileInfo;
    int32_t multiplicationOrder = NODE_ORDER_ROTATION_SCALE_TRANSLATION;
    std::vector<NodeData> nodes;
    // The nodes below the actor itself, in node order.
    std::vector<int32_t> roots;
    std::vector<MeshData> meshes;
    std::vector<MaterialData> materials;
    std::vector<ExpressionPartData> expressionParts;
    // In the order they were made.
    std::vector<FacialSetupData> facialSetups;
    int32_t repositioningNode = -1;
    // 0x1 position, 0x10 rotation, 0x100 scale.
    uint32_t repositioningMask = 0;
    // The box around the render meshes' vertices in the bind pose; without a vertex the
    // minimum lies above the maximum.
    Vector3 boundsMinimum;
    Vector3 boundsMaximum;

    // The first node of that name (names compare byte for byte); -1 for none.
    int32_t FindNode(std::string_view nodeName) const;
    // Appends a node at its local position below the parent of that name ("" for a root),
    // for writers that build an actor; the reference holds until the next node is added.
    NodeData& AddNode(std::string nodeName, std::string parentName, const Vector3& position);
};
