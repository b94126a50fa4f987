#include "engine/graphics/zelkMesh.h"

#include <algorithm>
#include <cmath>

int32_t zelkMesh::AddVertex(float x, float y, float z)
{
    mVertices.push_back({x, y, z});
    return static_cast<int32_t>(mVertices.size()) - 1;
}

void zelkMesh::AddTriangle(int32_t a, int32_t b, int32_t c, const zelkMaterial* material)
{
    mTriangles.push_back({{a, b, c}, material});
}

bool zelkMesh::GetTriangleVertices(int32_t index, zelkVertexPosition& a, zelkVertexPosition& b,
                                   zelkVertexPosition& c) const
{
    if (index < 0 || index >= GetTriangleCount())
        return false;
    const Triangle& triangle = mTriangles[static_cast<size_t>(index)];
    a = mVertices[static_cast<size_t>(triangle.vertex[0])];
    b = mVertices[static_cast<size_t>(triangle.vertex[1])];
    c = mVertices[static_cast<size_t>(triangle.vertex[2])];
    return true;
}

const zelkMaterial* zelkMesh::GetTriangleMaterial(int32_t index) const
{
    if (index < 0 || index >= GetTriangleCount())
        return nullptr;
    return mTriangles[static_cast<size_t>(index)].material;
}

void zelkMesh::ShiftVertices(float x, float y, float z)
{
    for (zelkVertexPosition& v : mVertices)
    {
        v.x -= x;
        v.y -= y;
        v.z -= z;
    }
}

Vector3 zelkMesh::GetBoundCentre() const
{
    if (mVertices.empty())
        return {};
    Vector3 low{mVertices[0].x, mVertices[0].y, mVertices[0].z};
    Vector3 high = low;
    for (const zelkVertexPosition& v : mVertices)
    {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return (low + high) * 0.5f;
}

float zelkMesh::GetBoundRadius() const
{
    const Vector3 centre = GetBoundCentre();
    float radius = 0.0f;
    for (const zelkVertexPosition& v : mVertices)
        radius = std::max(radius, (Vector3{v.x, v.y, v.z} - centre).Length());
    return radius;
}

void zelkMesh::ClearFrameMarks()
{
    mFlags &= ~uint32_t{ZELK_MESH_FRAME_MARK_A | ZELK_MESH_FRAME_MARK_B};
    for (const auto& section : mSections)
        section->flags &= ~ZELK_SECTION_FRAME_MARK;
}

zelkMeshSection* zelkMesh::AddSection(const zelkMaterial* material)
{
    mSections.push_back(std::make_unique<zelkMeshSection>());
    mSections.back()->material = material;
    return mSections.back().get();
}

zelkMeshSection* zelkMesh::GetSection(int32_t index) const
{
    return index >= 0 && index < GetSectionCount() ? mSections[static_cast<size_t>(index)].get() : nullptr;
}
