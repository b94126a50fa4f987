#include "engine/graphics/zelkInstance.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// A flat collidable square of side 2 at height y, centred on the origin.
std::unique_ptr<zelkInstance> MakeFloor(const char* name, float y, const zelkMaterial* material)
{
    auto instance = std::make_unique<zelkInstance>(name);
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    const int32_t a = mesh->AddVertex(-1, y, -1);
    const int32_t b = mesh->AddVertex(1, y, -1);
    const int32_t c = mesh->AddVertex(1, y, 1);
    const int32_t d = mesh->AddVertex(-1, y, 1);
    mesh->AddTriangle(a, b, c, material);
    mesh->AddTriangle(a, c, d, material);
    instance->AddMesh(std::move(mesh));
    return instance;
}

TEST(zelkCollision, SegmentThroughFloorLeavesNearestContactFacingTheStart)
{
    const zelkMaterial tarmac("TARMAC");
    auto floor = MakeFloor("FLOOR", 0.0f, &tarmac);
    auto upper = MakeFloor("UPPER", 0.5f, &tarmac);
    zelkInstance body("CONE01", ZELK_INSTANCE_MOVEABLE);
    body.SetPositionAndOrientation(0.25f, 1.0f, 0.0f, 0, 0, 0);
    const float segments[2][6] = {{0, 0, 0, 0, -2, 0}, {0, 0, 0, 0, 1, 0}};
    body.CreateCollisionPoints(segments, 2);

    EXPECT_EQ(zelkInstance::TestCollision(&body, floor.get(), 1), 1);
    EXPECT_EQ(zelkInstance::TestCollision(&body, upper.get(), 1), 1);
    zelkCollisionContact contact;
    ASSERT_NE(body.GetCollisionContact(0, contact), 0);
    EXPECT_EQ(contact.instance, upper.get()); // the nearer of the two floors
    EXPECT_EQ(contact.material, &tarmac);
    EXPECT_FLOAT_EQ(contact.position[0], 0.25f);
    EXPECT_FLOAT_EQ(contact.position[1], 0.5f);
    EXPECT_FLOAT_EQ(contact.normal[1], 1.0f); // towards the segment's start, above
    EXPECT_EQ(body.GetCollisionContact(1, contact), 0);

    body.ClearCollisionContact(zelkInstance::kAllPoints);
    EXPECT_EQ(body.GetCollisionContact(0, contact), 0);
}

TEST(zelkCollision, MeshWithoutCollisionFlagIsNotTested)
{
    auto floor = MakeFloor("FLOOR", 0.0f, nullptr);
    floor->SetMeshFlag(0, 0);
    zelkInstance body("CONE01", ZELK_INSTANCE_MOVEABLE);
    body.SetPosition(0, 1, 0);
    const float segment[1][6] = {{0, 0, 0, 0, -2, 0}};
    body.CreateCollisionPoints(segment, 1);
    EXPECT_EQ(zelkInstance::TestCollision(&body, floor.get(), 1), 0);
    floor->SetMeshFlag(1, 0);
    floor->SetMeshFlag(1, 5); // beyond the mesh count: nothing
    EXPECT_EQ(floor->GetMeshFlag(0), 1);
    EXPECT_EQ(floor->GetMeshFlag(5), 0);
    EXPECT_EQ(zelkInstance::TestCollision(&body, floor.get(), 1), 1);
}

TEST(zelkCollision, SetCollisionPointRejectsMissingPointsAndBadIndex)
{
    zelkInstance body("SIGN7", ZELK_INSTANCE_MOVEABLE);
    const float segment[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_EQ(body.SetCollisionPoint(segment, 0), -1);
    EXPECT_EQ(zelkInstance::GetLastMessage(), "No collision object in instance SIGN7");
    body.CreateCollisionPoints(nullptr, 2);
    EXPECT_EQ(body.SetCollisionPoint(segment, 2), -1);
    EXPECT_EQ(zelkInstance::GetLastMessage(), "Invalid collision point index in instance SIGN7");
    EXPECT_EQ(body.SetCollisionPoint(segment, 1), 0);
}

} // namespace
