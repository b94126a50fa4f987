#include "engine/graphics/zelkInstance.h"

#include "engine/util/Rotation.h"

#include <algorithm>

namespace
{
std::string gLastMessage;
}

zelkMesh* zelkInstance::AddMesh(std::unique_ptr<zelkMesh> mesh)
{
    mMeshes.push_back(std::move(mesh));
    return mMeshes.back().get();
}

const zelkMesh* zelkInstance::GetMesh(int32_t index) const
{
    if (index < 0 || index >= GetMeshCount())
        return nullptr;
    return mMeshes[static_cast<size_t>(index)].get();
}

zelkMesh* zelkInstance::GetMesh(int32_t index)
{
    if (index < 0 || index >= GetMeshCount())
        return nullptr;
    return mMeshes[static_cast<size_t>(index)].get();
}

bool zelkInstance::GetMeshFlag(uint32_t flag) const
{
    return !mMeshes.empty() && mMeshes.front()->HasFlag(flag);
}

void zelkInstance::SetMeshFlag(int32_t value, int32_t index)
{
    zelkMesh* mesh = GetMesh(index);
    if (mesh == nullptr)
        return;
    const uint32_t flags = mesh->GetFlags();
    mesh->SetFlags(value != 0 ? flags | ZELK_MESH_COLLTARGET : flags & ~uint32_t{ZELK_MESH_COLLTARGET});
}

int32_t zelkInstance::GetMeshFlag(int32_t index) const
{
    const zelkMesh* mesh = GetMesh(index);
    return mesh != nullptr && mesh->HasFlag(ZELK_MESH_COLLTARGET) ? 1 : 0;
}

const zelkMesh* zelkInstance::GetLargestMesh() const
{
    const zelkMesh* best = nullptr;
    for (const auto& mesh : mMeshes)
        if (best == nullptr || mesh->GetVertexCount() > best->GetVertexCount())
            best = mesh.get();
    return best;
}

void zelkInstance::SetPosition(float x, float y, float z)
{
    mPosition = {x, y, z};
    MarkChanged();
}

void zelkInstance::SetPositionAndOrientation(float x, float y, float z, float ax, float ay, float az)
{
    mPosition = {x, y, z};
    mAngles = {ax, ay, az};
    mOrientation = EulerToMatrix(mAngles);
    MarkChanged();
}

Vector3 zelkInstance::GetPosition() const
{
    if (IsMoveable() || mMeshes.empty() || mMeshes.front()->GetVertexCount() == 0)
        return mPosition;
    const zelkMesh& mesh = *mMeshes.front();
    Vector3 low{mesh.GetVertex(0).x, mesh.GetVertex(0).y, mesh.GetVertex(0).z};
    Vector3 high = low;
    for (int32_t i = 1; i < mesh.GetVertexCount(); ++i)
    {
        const zelkVertexPosition& v = mesh.GetVertex(i);
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return (low + high) * 0.5f;
}

void zelkInstance::GetPositionAndOrientation(float position[3], float angles[3]) const
{
    position[0] = mPosition.x;
    position[1] = mPosition.y;
    position[2] = mPosition.z;
    angles[0] = mAngles.x;
    angles[1] = mAngles.y;
    angles[2] = mAngles.z;
}

Vector3 zelkInstance::ToWorld(const Vector3& local) const
{
    if (!IsMoveable())
        return local;
    return Matrix3Transform(mOrientation, local) + mPosition;
}

void zelkInstance::SetVisible(int32_t visible, int32_t render, int32_t)
{
    mVisible = visible != 0;
    mRendered = render != 0;
}

void zelkInstance::CreateCollisionPoints(const float (*segments)[6], int32_t n)
{
    mPoints.assign(static_cast<size_t>(std::max(n, 0)), zelkCollisionPoint{});
    for (int32_t i = 0; i < n && segments != nullptr; ++i)
    {
        std::copy(segments[i], segments[i] + 6, mPoints[static_cast<size_t>(i)].segment);
        mPoints[static_cast<size_t>(i)].test = true;
    }
}

int32_t zelkInstance::SetCollisionPoint(const float segment[6], int32_t n)
{
    if (mPoints.empty())
    {
        gLastMessage = "No collision object in instance " + mName;
        return -1;
    }
    if (n < 0 || n >= GetCollisionPointCount())
    {
        gLastMessage = "Invalid collision point index in instance " + mName;
        return -1;
    }
    zelkCollisionPoint& point = mPoints[static_cast<size_t>(n)];
    std::copy(segment, segment + 6, point.segment);
    point.test = true;
    return 0;
}

const std::string& zelkInstance::GetLastMessage()
{
    return gLastMessage;
}

int32_t zelkInstance::GetCollisionContact(int32_t n, zelkCollisionContact& out) const
{
    if (n < 0 || n >= GetCollisionPointCount() || !mPoints[static_cast<size_t>(n)].hasContact)
        return 0;
    out = mPoints[static_cast<size_t>(n)].contact;
    return 1;
}

void zelkInstance::ClearCollisionContact(int32_t n)
{
    if (n == kAllPoints)
    {
        for (zelkCollisionPoint& point : mPoints)
            point.hasContact = false;
        return;
    }
    if (n >= 0 && n < GetCollisionPointCount())
        mPoints[static_cast<size_t>(n)].hasContact = false;
}
