#include "engine/graphics/zelkMesh.h"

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

void zelkMaterial::SetUserData(int32_t slot, void* data) const
{
    if (slot >= 0 && slot < kUserSlots)
        mUser[slot] = data;
}

void* zelkMaterial::GetUserData(int32_t slot) const
{
    return slot >= 0 && slot < kUserSlots ? mUser[slot] : nullptr;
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
