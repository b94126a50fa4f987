// Code-built meshes for scene tests.
#pragma once

#include "engine/graphics/zelkMesh.h"

#include <initializer_list>
#include <memory>

namespace test
{

// A mesh over the given points (white vertices, no triangles).
inline std::unique_ptr<zelkMesh> MeshOver(std::initializer_list<Vector3> points)
{
    auto mesh = std::make_unique<zelkMesh>();
    for (const Vector3& p : points)
        mesh->AddVertex(p.x, p.y, p.z);
    return mesh;
}

} // namespace test
