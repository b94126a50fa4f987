// The search grid: cell ranges at and beyond the grid's borders, each object handled once per
// query however many cells list it, removal, and the extent taken from the scene.
#include "app/track/SearchGrid.h"

#include "engine/graphics/zelkScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using qorv::CollisionObject;
using qorv::SearchGrid;

// A 80 m x 80 m static wall set from (0, 0) to (80, 80): cells of 10 m.
std::unique_ptr<zelkScene> WallScene()
{
    auto scene = std::make_unique<zelkScene>();
    auto instance = std::make_unique<zelkInstance>("WALLS");
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetFlags(ZELK_MESH_COLLTARGET);
    mesh->AddVertex(0.0f, 0.0f, 0.0f);
    mesh->AddVertex(80.0f, 2.0f, 80.0f);
    instance->AddMesh(std::move(mesh));
    scene->AddInstance(std::move(instance));
    // A moveable collision instance far away does not widen the grid.
    auto cone = std::make_unique<zelkInstance>("CONE01", ZELK_INSTANCE_MOVEABLE);
    auto coneMesh = std::make_unique<zelkMesh>();
    coneMesh->SetFlags(ZELK_MESH_COLLTARGET);
    coneMesh->AddVertex(-500.0f, 0.0f, -500.0f);
    coneMesh->AddVertex(-499.0f, 1.0f, -499.0f);
    cone->AddMesh(std::move(coneMesh));
    scene->AddInstance(std::move(cone));
    return scene;
}

// Each object stands for something of its own unless an owner is given.
CollisionObject Object(float x, float z, float radius, void* owner = nullptr)
{
    static int sOwners[64];
    static int sNext = 0;
    if (owner == nullptr)
        owner = &sOwners[sNext++ % 64];
    CollisionObject object;
    object.mCentre[0] = x;
    object.mCentre[2] = z;
    object.mRadius = radius;
    object.mObject = owner;
    return object;
}

class SearchGridTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mScene = WallScene();
        mGrid.Build(mScene.get());
    }
    void TearDown() override { mGrid.Clear(); }

    // The objects a query hands on, in order.
    std::vector<CollisionObject*> Query(float x, float z, float radius, const void* owner = nullptr)
    {
        std::vector<CollisionObject*> found;
        const float position[3] = {x, 0.0f, z};
        mGrid.ForEachNearLoose(owner, position, radius,
                               [&found](CollisionObject& o) { found.push_back(&o); });
        return found;
    }

    std::unique_ptr<zelkScene> mScene;
    SearchGrid mGrid;
};

TEST_F(SearchGridTest, ExtentComesFromStaticCollisionInstances)
{
    EXPECT_EQ(0.0f, mGrid.GetGridX());
    EXPECT_EQ(0.0f, mGrid.GetGridZ());
    EXPECT_FLOAT_EQ(0.1f, mGrid.GetGridScaleX());
    EXPECT_FLOAT_EQ(0.1f, mGrid.GetGridScaleZ());
}

TEST_F(SearchGridTest, CellRanges)
{
    const struct
    {
        std::string name;
        float x, z, radius;
        SearchGrid::CellRange range;
    } cases[] = {
        {"inside one cell", 15.0f, 15.0f, 2.0f, {1, 1, 1, 1, false}},
        {"straddling columns 3 and 4", 40.0f, 15.0f, 2.0f, {3, 4, 1, 1, false}},
        {"half a cell left of the grid", -5.0f, 15.0f, 0.0f, {0, 0, 1, 1, false}},
        {"one and a half cells left", -15.0f, 15.0f, 0.0f, {0, 0, 1, 1, true}},
        {"reaching past the far side", 78.0f, 78.0f, 5.0f, {7, 7, 7, 7, true}},
        {"entirely outside", 300.0f, -300.0f, 1.0f, {7, 7, 0, 0, true}},
    };
    for (const auto& c : cases)
    {
        const float position[3] = {c.x, 0.0f, c.z};
        const SearchGrid::CellRange range = mGrid.RangeOf(position, c.radius);
        EXPECT_EQ(c.range.ix0, range.ix0) << c.name;
        EXPECT_EQ(c.range.ix1, range.ix1) << c.name;
        EXPECT_EQ(c.range.iz0, range.iz0) << c.name;
        EXPECT_EQ(c.range.iz1, range.iz1) << c.name;
        EXPECT_EQ(c.range.overflow, range.overflow) << c.name;
    }
}

TEST_F(SearchGridTest, AStraddlingObjectIsHandledOncePerQuery)
{
    CollisionObject cone = Object(40.0f, 15.0f, 2.0f);
    mGrid.AddActiveObject(&cone);
    EXPECT_EQ(1, mGrid.GetCell(3, 1).mActive.mCount);
    EXPECT_EQ(1, mGrid.GetCell(4, 1).mActive.mCount);
    EXPECT_EQ(1u, Query(40.0f, 15.0f, 5.0f).size());
    // The next query handles it again: the stamp moved on.
    EXPECT_EQ(1u, Query(40.0f, 15.0f, 5.0f).size());
    // Out of reach, or the querying car's own object.
    EXPECT_TRUE(Query(60.0f, 15.0f, 5.0f).empty());
    CollisionObject own = Object(20.0f, 20.0f, 1.0f, &cone);
    mGrid.AddActiveObject(&own);
    EXPECT_TRUE(Query(20.0f, 20.0f, 3.0f, &cone).empty());
}

TEST_F(SearchGridTest, ObjectsAndQueriesBeyondTheGridMeetInTheOverflowCell)
{
    CollisionObject far = Object(-15.0f, 15.0f, 1.0f);
    CollisionObject near = Object(-5.0f, 15.0f, 1.0f);
    mGrid.AddRestingObject(&far);
    mGrid.AddRestingObject(&near);
    EXPECT_EQ(1, mGrid.GetOverflow().mResting.mCount);
    EXPECT_EQ(2, mGrid.GetCell(0, 1).mResting.mCount);
    // A query well outside the grid visits the border cells and the overflow cell.
    EXPECT_EQ(std::vector<CollisionObject*>{&far}, Query(-15.5f, 15.0f, 1.0f));
    EXPECT_EQ(std::vector<CollisionObject*>{&near}, Query(-5.0f, 15.5f, 1.0f));
}

TEST_F(SearchGridTest, RemovingAndClearing)
{
    CollisionObject a = Object(15.0f, 15.0f, 1.0f);
    CollisionObject b = Object(16.0f, 15.0f, 1.0f);
    mGrid.AddActiveObject(&a);
    mGrid.AddActiveObject(&b);
    mGrid.AddActiveObject(&a);
    mGrid.RemoveActiveObject(&a);
    const qorv::SearchList& list = mGrid.GetCell(1, 1).mActive;
    ASSERT_EQ(2, list.mCount);
    EXPECT_EQ(&a, list.mArray[0]);
    EXPECT_EQ(&b, list.mArray[1]);
    CollisionObject unlisted = Object(15.0f, 15.0f, 1.0f);
    mGrid.RemoveActiveObject(&unlisted);
    EXPECT_EQ(2, list.mCount);
    // Lists grow by 8.
    std::vector<CollisionObject> many(9, Object(55.0f, 55.0f, 1.0f));
    for (CollisionObject& object : many)
        mGrid.AddStaticObject(&object);
    EXPECT_EQ(16, mGrid.GetCell(5, 5).mStatic.mCapacity);
    mGrid.ClearActive();
    EXPECT_EQ(0, list.mCount);
    EXPECT_EQ(8, list.mCapacity);
    mGrid.Clear();
    EXPECT_EQ(0, mGrid.GetCell(5, 5).mStatic.mCapacity);
}

} // namespace
