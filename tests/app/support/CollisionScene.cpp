/*
 * Assembles small scenes from boxes, bare vertices and a floor, and sets up the global search grid
 * and collision manager for them. The pieces are added first; Build then sizes the grid and hands
 * the scene to the manager. Both globals are emptied at construction and destruction, so two
 * CollisionScene objects alive at once would clear each other's state.
 */
#include "app/support/CollisionScene.h"

#include "app/slots/CollisionMan.h"
#include "app/track/SearchGrid.h"

namespace test
{

std::unique_ptr<zelkMesh> BoxMesh(const Vector3& centre, const Vector3& half, const zelkMaterial* material)
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    // The bits of i pick the sides, so vertex 5 (bits 1 and 4) lies at +x, -y, +z. The face table
    // relies on this order.
    for (int32_t i = 0; i < 8; ++i)
        mesh->AddVertex(centre.x + ((i & 1) != 0 ? half.x : -half.x),
                        centre.y + ((i & 2) != 0 ? half.y : -half.y),
                        centre.z + ((i & 4) != 0 ? half.z : -half.z));
    // Two triangles per face, corners by the bits x 1, y 2, z 4, each face wound to face out
    // (the collision test is one-sided): its normal (b - a) x (c - a) points away from the
    // centre.
    const int32_t faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    const auto corner = [&](int32_t i)
    {
        const zelkVertexPosition v = mesh->GetVertex(i);
        return Vector3{v.x, v.y, v.z};
    };
    for (const auto& f : faces)
    {
        const Vector3 n = Vector3::Cross(corner(f[1]) - corner(f[0]), corner(f[2]) - corner(f[0]));
        const bool out = Vector3::Dot(n, corner(f[0]) - centre) > 0.0f;
        // Swapping f[1] and f[3] reverses both triangles. Face 0, 2, 6, 4 lies at -x but its
        // normal points to +x, so it becomes 0, 4, 6 and 0, 6, 2. Half sizes must be above zero: a
        // flat box gives a dot of 0, and its two broad faces would wind the same way.
        mesh->AddTriangle(f[0], out ? f[1] : f[3], f[2], material);
        mesh->AddTriangle(f[0], f[2], out ? f[3] : f[1], material);
    }
    return mesh;
}

CollisionScene::CollisionScene()
{
    qorv::gCollisionMan.Clear();
    qorv::gSearchGrid.Clear();
}

// The globals are emptied while mScene still exists, since members are destroyed only after this
// body.
CollisionScene::~CollisionScene()
{
    qorv::gCollisionMan.Clear();
    qorv::gSearchGrid.Clear();
}

zelkInstance* CollisionScene::AddLoose(const char* name, const Vector3& position, const Vector3& half)
{
    auto instance = std::make_unique<zelkInstance>(name, ZELK_INSTANCE_MOVEABLE);
    instance->AddMesh(BoxMesh({}, half));
    instance->SetPosition(position.x, position.y, position.z);
    return mScene.AddInstance(std::move(instance));
}

zelkInstance* CollisionScene::AddPoints(const char* name, const Vector3& position, const Vector3* vertices,
                                        int32_t count)
{
    auto instance = std::make_unique<zelkInstance>(name, ZELK_INSTANCE_MOVEABLE);
    auto mesh = std::make_unique<zelkMesh>();
    for (int32_t i = 0; i < count; ++i)
        mesh->AddVertex(vertices[i].x, vertices[i].y, vertices[i].z);
    instance->AddMesh(std::move(mesh));
    instance->SetPosition(position.x, position.y, position.z);
    return mScene.AddInstance(std::move(instance));
}

zelkInstance* CollisionScene::AddWall(const char* name, const Vector3& centre, const Vector3& half,
                                      const zelkMaterial* material)
{
    // Unlike a loose piece, the wall has its place in its vertices, and the instance gets no
    // position.
    auto instance = std::make_unique<zelkInstance>(name);
    instance->AddMesh(BoxMesh(centre, half, material));
    return mScene.AddInstance(std::move(instance));
}

zelkInstance* CollisionScene::AddFloor(float y, float half)
{
    auto instance = std::make_unique<zelkInstance>("FLOOR");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    // The corners go round the square, so a-c is the diagonal both triangles share. With half 1,
    // (c - a) x (b - a) is (0, 4, 0), which points up.
    const int32_t a = mesh->AddVertex(-half, y, -half);
    const int32_t b = mesh->AddVertex(half, y, -half);
    const int32_t c = mesh->AddVertex(half, y, half);
    const int32_t d = mesh->AddVertex(-half, y, half);
    // Facing up: the collision test is one-sided.
    mesh->AddTriangle(a, c, b, nullptr);
    mesh->AddTriangle(a, d, c, nullptr);
    instance->AddMesh(std::move(mesh));
    return mScene.AddInstance(std::move(instance));
}

void CollisionScene::Build()
{
    // The grid takes its extent from static collision geometry, which the scene may lack.
    zelkScene extent;
    // This box goes to the grid alone, not to the collision manager, and is gone when Build
    // returns. It reaches 200 m each way, so pieces belong within that distance of the origin.
    auto ground = std::make_unique<zelkInstance>("EXTENT");
    ground->AddMesh(BoxMesh({}, {200.0f, 1.0f, 200.0f}));
    extent.AddInstance(std::move(ground));
    qorv::gSearchGrid.Build(&extent);
    qorv::gCollisionMan.Init(&mScene);
}

} // namespace test
