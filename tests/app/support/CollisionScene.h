// Scenes for the collision tests: boxes shown by moveable instances (cones, signs, cars), static
// collidable walls and floors, with the search grid and the collision manager built over them
// and emptied again afterwards.
#pragma once

#include "engine/graphics/zelkScene.h"
#include "engine/util/Vector3.h"

#include <memory>

namespace test
{

// A closed box about centre with the given half sizes: 8 vertices, 12 triangles.
std::unique_ptr<zelkMesh> BoxMesh(const Vector3& centre, const Vector3& half,
                                  const zelkMaterial* material = nullptr);

class CollisionScene
{
public:
    CollisionScene();
    ~CollisionScene();
    CollisionScene(const CollisionScene&) = delete;
    CollisionScene& operator=(const CollisionScene&) = delete;

    // A moveable instance at position showing a box about its origin; its mesh collides.
    zelkInstance* AddLoose(const char* name, const Vector3& position, const Vector3& half);
    // A moveable instance with a mesh of the given vertices and no triangles.
    zelkInstance* AddPoints(const char* name, const Vector3& position, const Vector3* vertices,
                            int32_t count);
    // A static collidable box in scene coordinates.
    zelkInstance* AddWall(const char* name, const Vector3& centre, const Vector3& half,
                          const zelkMaterial* material = nullptr);
    // A static collidable square floor of side 2 x half at height y about the origin.
    zelkInstance* AddFloor(float y, float half);
    // The search grid over 400 m x 400 m about the origin, then the collision manager's
    // objects of the scene.
    void Build();

    zelkScene& Scene() { return mScene; }

private:
    zelkScene mScene;
};

} // namespace test
