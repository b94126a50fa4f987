/*
 * Bends a mesh by rewriting its vertex positions from stored rest positions. Setup measures the
 * mesh, draws the tree's own sway values and keeps the vertices that can move; Update then turns
 * the elapsed phase into one horizontal offset and scales it by each vertex's weight. Setup must
 * run before any vertex has been moved, as it takes the current positions as the rest shape.
 */
#include "app/effects/SwayingTree.h"

#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/RandomTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{
namespace
{

// Amplitude per unit of (factor + rain x 3.4) and of squared height: a 10 m tree sways its top
// by about 0.1 m in the dry.
constexpr float kTreeSwayScale = 0.00094f;
constexpr float kTreeRainSway = 3.4f;
constexpr float kTwoPi = 6.2831853f;

} // namespace

void SwayingTree::Setup(zelkInstance* instance)
{
    *this = SwayingTree{};
    mInstance = instance;
    zelkMesh* mesh = instance != nullptr && instance->GetMeshCount() > 0 ? instance->GetMesh(0) : nullptr;
    const int32_t count = mesh != nullptr ? mesh->GetVertexCount() : 0;
    // The instance is already stored here, but the empty vertex list makes Update return at once.
    if (count == 0)
        return;
    Vector3 low{1e30f, 1e30f, 1e30f};
    Vector3 high{-1e30f, -1e30f, -1e30f};
    for (int32_t i = 0; i < count; ++i)
    {
        const zelkVertexPosition v = mesh->GetVertex(i);
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const float height = high.y - low.y;
    if (height <= 0.0f)
        return;
    const Vector3 diagonal = high - low;
    // The box is in mesh coordinates, so the instance's position is added to compare the centre
    // with the camera.
    mCentre = instance->GetPosition() + (low + high) * 0.5f;
    mRadius = 0.5f * std::sqrt(Vector3::Dot(diagonal, diagonal));
    RandomTable& random = gRandomTable;
    mAmplitudeFactor = 1.0f + 0.15f * random.NextSigned();
    mScale = kTreeSwayScale;
    // Taller trees sway more slowly: at 10 m with a draw of 0 this is 6.283 x 2.8 / 13, about 1.35
    // radians per second or 4.6 s a cycle.
    mAngularSpeed = kTwoPi * (2.8f + 0.4f * random.NextSigned()) / (height + 3.0f);
    const float theta = 0.7f + 0.5f * random.NextSigned();
    mMainAxis[0] = std::cos(theta);
    mMainAxis[1] = std::sin(theta);
    // The cross axis is perpendicular to the main one and k times as long; flipping its sign makes
    // the top go round the ellipse the other way.
    const bool flipped = random.NextSigned() < 0.2f;
    const float k = 0.5f + 0.2f * random.NextSigned();
    mCrossAxis[0] = flipped ? k * std::sin(theta) : -k * std::sin(theta);
    mCrossAxis[1] = flipped ? -k * std::cos(theta) : k * std::cos(theta);
    for (int32_t i = 0; i < count; ++i)
    {
        const zelkVertexPosition v = mesh->GetVertex(i);
        // Vertices at the very bottom would have weight 0, so they are left out and the foot stays
        // put.
        if (v.y <= low.y)
            continue;
        const float above = v.y - low.y;
        mVertices.push_back({i, {v.x, v.y, v.z}, above * above});
    }
}

void SwayingTree::Update(float dt, const Vector3& camera, float reach, float rain)
{
    if (mInstance == nullptr || mVertices.empty())
        return;
    const Vector3 d = camera - mCentre;
    const float range = reach + mRadius;
    // Leaving before the phase advances lets a distant tree resume its sway where it stopped.
    if (Vector3::Dot(d, d) > range * range)
        return;
    mPhase += dt;
    // With a factor of 1, full rain gives 1 + 3.4 = 4.4 times the dry sway, about 0.41 m at a
    // height of 10 m.
    const float amplitude = (rain * kTreeRainSway + mAmplitudeFactor) * mScale;
    const float s = std::sin(mAngularSpeed * mPhase);
    const float c = std::cos(mAngularSpeed * mPhase);
    const float offsetX = amplitude * (c * mCrossAxis[0] + s * mMainAxis[0]);
    const float offsetZ = amplitude * (c * mCrossAxis[1] + s * mMainAxis[1]);
    zelkMesh* mesh = mInstance->GetMeshCount() > 0 ? mInstance->GetMesh(0) : nullptr;
    if (mesh == nullptr)
        return;
    for (const Vertex& v : mVertices)
    {
        uint8_t* bytes = mesh->GetVertexBytes(v.index);
        if (bytes == nullptr)
            continue;
        // Working from the rest position each time keeps rounding errors from adding up over the
        // frames.
        const float position[3] = {v.rest.x + offsetX * v.weight, v.rest.y, v.rest.z + offsetZ * v.weight};
        // The copy relies on the position being three floats at the start of the vertex bytes.
        std::memcpy(bytes, position, sizeof position);
    }
    // The engine sends the moved vertices again.
    mesh->SetFlags(mesh->GetFlags() & ~uint32_t{ZELK_MESH_COLOURS_CLEAN});
}

} // namespace qorv
