// The actor's engine side: the instances that follow its nodes, the meshes it drives from its
// skinned mesh, whether anyone can see them, and its per-frame update.
#include "app/animation/AnimationActor.h"

#include "app/animation/AnimationTrace.h"
#include "app/animation/NodeTransform.h"
#include "app/camera/CamMan.h"
#include "app/render/Render.h"
#include "app/replay/ReplayMan.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{
namespace
{

// Within this a difference between the two meshes' extents is no difference.
constexpr float kMeshTolerance = 0.001f;

// Swaps the indices while copying the upper 3x3, so m[0][1] lands in out(1, 0). Scale in the
// matrix is carried along.
Matrix3 RotationOfRows(const zelkMatrix& matrix)
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out(c, r) = matrix.m[r][c];
    return out;
}

// Callers start with low at 1e10 and high at -1e10, so the first point sets both corners.
void WidenBox(Vector3& low, Vector3& high, const Vector3& p)
{
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

// The shift from the actor's mesh to the engine's on one axis, with differences inside the
// tolerance taken as none: lows of 5 and 3 give 2, while 3.0005 and 3 give 0.
float ActorMeshOffset(float engineLow, float kitLow)
{
    return std::fabs(engineLow - kitLow) > kMeshTolerance ? engineLow - kitLow : 0.0f;
}

} // namespace

void AnimationActor::SetRecentre(bool on)
{
    mRecentre = on;
    if (on)
    {
        // Null when the actor has no such node; the pose and travel code check for that.
        mRepositioningNode = FindNodeByName(kRootNodeName);
        mRepositioningMask = kRepositionPosition;
    }
    else
    {
        // The node stays recorded; the cleared mask alone stops the travel. Instances already tied
        // to the placement keep following it.
        mRepositioningMask = 0;
    }
}

void AnimationActor::SetAlwaysUpdate(bool on)
{
    mAlwaysUpdate = on;
    // Forced, so the actor is posed and every connected mesh written even out of sight, with no
    // time passing.
    if (on)
        Update(0.0, true);
}

bool AnimationActor::AttachNode(zelkInstance* instance, const char* nodeName)
{
    ActorNode* node = FindNodeByNameNoCase(nodeName);
    if (node == nullptr || instance == nullptr)
    {
        ANIMATION_TRACE(TRACE_ERROR, "Node named %s not found in actor.",
                        nodeName != nullptr ? nodeName : "");
        return false;
    }
    // The two arrays grow together and pair by index. The instance is held by plain pointer, so it
    // must stay alive while the actor updates.
    mAttachedNodes.push_back(node);
    mAttachedInstances.push_back(instance);
    return true;
}

bool AnimationActor::ConnectInstance(zelkInstance* instance)
{
    // The result tells whether any connection exists, so an earlier one still gives true here.
    if (instance == nullptr)
        return !mConnections.empty();
    const int32_t n = instance->GetMeshCount();
    if (n < mNumLODs)
        ANIMATION_TRACE(TRACE_PROGRESS, "Animation actor have %d LOD levels, but instance %s only have %d",
                        mNumLODs, instance->GetName(), n);
    if (n == 1)
        return ConnectMesh(instance, instance->GetMesh(0), 0);
    if (n == 0)
        return !mConnections.empty();
    std::vector<zelkMesh*> sorted;
    for (int32_t i = 0; i < n; ++i)
        sorted.push_back(instance->GetMesh(i));
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const zelkMesh* a, const zelkMesh* b) { return a->mLodOut < b->mLodOut; });
    // Every engine mesh is driven by the actor's finest skinned mesh; an actor with more
    // levels than the instance drives the instance's last mesh once more for each.
    for (int32_t j = 0; j < std::max(n, mNumLODs); ++j)
    {
        SetCurrentLOD(j);
        // With 2 meshes and 4 levels this drives meshes 0, 1, 1 and 1. A mesh that is refused does
        // not stop the rest.
        ConnectMesh(instance, sorted[static_cast<size_t>(std::min(j, n - 1))], 0);
    }
    return !mConnections.empty();
}

bool AnimationActor::ConnectMesh(zelkInstance* instance, zelkMesh* mesh, int32_t lod)
{
    if (instance == nullptr || mesh == nullptr)
        return false;
    // Each node owns its meshes, so a second skinned node means a second mesh and the connection
    // is refused.
    ActorNode* skinned = nullptr;
    for (const std::unique_ptr<ActorNode>& node : mNodes)
    {
        if (!node->IsSkinned(0))
            continue;
        if (skinned == nullptr)
        {
            skinned = node.get();
        }
        else if (node->GetMesh(0) != skinned->GetMesh(0))
        {
            ANIMATION_TRACE(TRACE_ERROR, "Multiple skinned meshes in same actor file.");
            return false;
        }
    }
    ActorMesh* kit = skinned != nullptr ? skinned->GetMesh(0) : nullptr;
    if (kit == nullptr)
    {
        ANIMATION_TRACE(TRACE_ERROR, "No skinned mesh found in actor file.");
        return false;
    }
    Vector3 engineLow{1e10f, 1e10f, 1e10f};
    Vector3 engineHigh{-1e10f, -1e10f, -1e10f};
    auto connection = std::make_unique<MeshConnection>();
    std::vector<std::vector<Vector3>> positions;
    for (const std::unique_ptr<zelkMeshSection>& section : mesh->GetSections())
    {
        std::vector<Vector3>& out = positions.emplace_back();
        const size_t stride = static_cast<size_t>(section->Stride());
        const size_t held = section->vertices.size() / stride;
        // The smaller of what the bytes hold and what the section declares, a negative count being
        // 0: 320 bytes at stride 32 with a declared count of 12 give 10.
        const size_t count = std::min(held, static_cast<size_t>(std::max(0, section->vertexCount)));
        for (size_t v = 0; v < count; ++v)
        {
            out.push_back(section->Position(static_cast<int32_t>(v)));
            WidenBox(engineLow, engineHigh, out.back());
        }
        connection->sections.push_back(section.get());
    }
    Vector3 kitLow{1e10f, 1e10f, 1e10f};
    Vector3 kitHigh{-1e10f, -1e10f, -1e10f};
    // The positions as last deformed, not the originals, so a pose far from the engine mesh's
    // shape can make the fit fail.
    const Vector3* kitPositions = kit->GetPositions();
    for (int32_t i = 0; i < kit->GetNumVertices(); ++i)
        WidenBox(kitLow, kitHigh, kitPositions[i]);
    const Vector3 offset{ActorMeshOffset(engineLow.x, kitLow.x), ActorMeshOffset(engineLow.y, kitLow.y),
                         ActorMeshOffset(engineLow.z, kitLow.z)};
    // The same shift must explain both ends of the box. Engine x from 2 to 6 against 0 to 4 shifts
    // by 2 at both ends and fits; against 0 to 5 the ends give 2 and 1, and it does not.
    const bool fits = std::fabs(offset.x - (engineHigh.x - kitHigh.x)) <= kMeshTolerance &&
                      std::fabs(offset.y - (engineHigh.y - kitHigh.y)) <= kMeshTolerance &&
                      std::fabs(offset.z - (engineHigh.z - kitHigh.z)) <= kMeshTolerance;
    if (!fits)
    {
        ANIMATION_TRACE(TRACE_ERROR, "HVX and actor meshes differ too much.");
        return false;
    }
    // One map per section, in the order of connection->sections, because SkinConnection walks both
    // by the same index.
    for (const std::vector<Vector3>& section : positions)
        connection->vertexMaps.push_back(MatchVertices(section, kitPositions, kit->GetNumVertices(), offset));
    connection->instance = instance;
    connection->mesh = mesh;
    connection->kitMesh = kit;
    connection->skinnedNode = skinned;
    connection->lod = lod;
    mConnections.push_back(std::move(connection));
    if (mRecentre)
    {
        mAttachedNodes.push_back(nullptr);
        mAttachedInstances.push_back(instance);
    }
    return true;
}

void AnimationActor::Update(double time, bool force)
{
    // Forcing skips IsVisible, and with it the choice of the current level of detail.
    const bool visible = force || (mActive && IsVisible());
    // A recentring actor gets no time during replay playback, so its motions do not push its
    // placement.
    const double used = mRecentre && gReplayMan.GetMode() == kReplayPlayback ? 0.0 : time;
    if (!visible && !mAlwaysUpdate)
        return;
    // Comes first: the attached instances and the vertex writes below read the world matrices it
    // makes.
    UpdateSkeleton(static_cast<float>(used));
    const size_t pairs = std::min(mAttachedNodes.size(), mAttachedInstances.size());
    for (size_t i = 0; i < pairs; ++i)
    {
        const zelkMatrix matrix = mAttachedNodes[i] != nullptr ? mAttachedNodes[i]->mWorld : GetPlacement();
        mAttachedInstances[i]->SetPositionAndRotation(MatrixTranslation(matrix), RotationOfRows(matrix));
    }
    for (const std::unique_ptr<MeshConnection>& connection : mConnections)
    {
        if (force || IsMeshVisible(*connection))
            SkinConnection(*connection);
    }
}

// Carries the deformed vertices from the skinned node's frame into the actor's space and writes
// them over the engine's vertex positions.
void AnimationActor::SkinConnection(const MeshConnection& connection) const
{
    // A copy: the vertex stores below could otherwise be taken to overwrite it.
    const zelkMatrix m = connection.skinnedNode->mWorld;
    const Vector3* kit = connection.kitMesh->GetPositions();
    const int32_t kitCount = connection.kitMesh->GetNumVertices();
    for (size_t s = 0; s < connection.sections.size() && s < connection.vertexMaps.size(); ++s)
    {
        zelkMeshSection& section = *connection.sections[s];
        const std::vector<int32_t>& map = connection.vertexMaps[s];
        const size_t stride = static_cast<size_t>(section.Stride());
        const size_t count = std::min(map.size(), section.vertices.size() / stride);
        uint8_t* vertex = section.vertices.Edit();
        for (size_t v = 0; v < count; ++v, vertex += stride)
        {
            const int32_t k = map[v];
            // An engine vertex without a partner keeps the position it has.
            if (k < 0 || k >= kitCount)
                continue;
            const Vector3& p = kit[k];
            // Row vector times matrix, with the translation in row 3: x 1 under no rotation and an
            // m[3][0] of 5 gives 6.
            const float out[3] = {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                                  p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                                  p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
            // Overwrites the first 12 bytes only, so the position must lead the vertex; the rest
            // of the stride stays.
            std::memcpy(vertex, out, sizeof out);
        }
    }
    // The device sends the vertices again.
    connection.mesh->SetFlags(connection.mesh->GetFlags() & ~uint32_t{ZELK_MESH_COLOURS_CLEAN});
}

bool AnimationActor::IsVisible()
{
    const size_t pairs = std::min(mAttachedNodes.size(), mAttachedInstances.size());
    for (size_t i = 0; i < pairs; ++i)
    {
        if (IsInstanceVisible(*mAttachedInstances[i]))
            return true;
    }
    for (const std::unique_ptr<MeshConnection>& connection : mConnections)
    {
        if (IsMeshVisible(*connection))
        {
            // An attached instance in sight returns earlier and leaves the level as it was; here
            // the first visible connection picks it.
            SetCurrentLOD(connection->lod);
            return true;
        }
    }
    return false;
}

bool AnimationActor::IsInstanceVisible(const zelkInstance& instance) const
{
    if ((instance.GetFlags() & (ZELK_INSTANCE_NO_RENDER | ZELK_INSTANCE_NOT_DRAWN)) != 0)
        return false;
    return InSight(instance);
}

bool AnimationActor::IsMeshVisible(const MeshConnection& connection) const
{
    // Looks at the place only, not at the instance's flags as IsInstanceVisible does.
    return connection.instance != nullptr && InSight(*connection.instance);
}

bool AnimationActor::InSight(const zelkInstance& instance) const
{
    // Without a camera (a session without cameras, a test) nobody sees the actor, nor on the
    // null device, whose scene is not drawn (nor culled, so its instances' places are stale).
    const zelkView* view = gCamMan.GetActiveView();
    const OnboardCameraManager* attached = gCamMan.GetOnboard();
    if (view == nullptr || attached == nullptr || !Render::DrawsPictures())
        return false;
    Vector3 at;
    instance.GetWorldPosition(at);
    const Vector3 eye = view->GetEye();
    // Measured to the instance's position, and from the main eye even for the mirror. The default
    // 6400 is 80 units squared, so an instance 81 units away, 6561, is out.
    if ((at - eye).LengthSquared() > mMaxDistanceSquared)
        return false;
    if (instance.IsInView(*view))
        return true;
    const zelkView* mirror = attached->GetMirrorView();
    // Matters even though an always updated actor poses itself unseen: unless forced, Update
    // writes vertices only for meshes in sight.
    return mAlwaysUpdate && mirror != nullptr && (mirror->GetFlags() & ZELK_VIEW_ACTIVE) != 0 &&
           instance.IsInView(*mirror);
}

} // namespace qorv
