/*
 * Checks the lifetime rules of ResourceObject, which reports construction or destruction that
 * happens without permission. The manager permits construction while it creates an object, and the
 * last ResourcePointer permits destruction when it lets go. The tests follow this through the
 * static permission counts, which must return to zero, and through the death counter of
 * TestResource.
 */
#include "TestResource.h"
#include "framework/ResourceManager.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>

using qorv::ResourceManager;
using qorv::ResourceObject;
using qorv::ResourcePointer;
using resourcetest::OtherResource;
using resourcetest::TestResource;

// Two classes receive "/id_1" and "/id_2", so they share one counter. The child process passes its
// verdict back as the exit code, 0 for a match.
TEST(ResourceObject, DefaultIdsCountFromOneAcrossClasses)
{
    // In a process of its own, so that no earlier resource has taken a number.
    EXPECT_EXIT(
        {
            ResourceManager manager;
            manager.registerClass("TestResource", &TestResource::create);
            manager.registerClass("OtherResource", &OtherResource::create);
            const ResourcePointer<ResourceObject> first =
                manager.createResource<ResourceObject>("TestResource", {});
            const ResourcePointer<ResourceObject> second =
                manager.createResource<ResourceObject>("OtherResource", {});
            const bool counted = first->getId().str() == "/id_1" && second->getId().str() == "/id_2";
            std::exit(counted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ResourceObject, TheLastPointerDestroysWithPermission)
{
    ResourceManager manager;
    manager.registerClass("TestResource", &TestResource::create);
    const int deathsBefore = TestResource::s_deaths;
    {
        ResourcePointer<TestResource> resource = manager.createResource<TestResource>("TestResource", {});
        ASSERT_TRUE(resource.isValid());
        // Pointers of different types share one count, so the object dies once, when the second of
        // them goes.
        ResourcePointer<ResourceObject> copy(resource);
        EXPECT_EQ(0, ResourceObject::getAllowedConstructions());
    }
    EXPECT_EQ(deathsBefore + 1, TestResource::s_deaths);
    EXPECT_EQ(0, ResourceObject::getAllowedDestructions());
}

TEST(ResourceObject, DeletingDirectlyReports)
{
    ResourceManager manager;
    manager.registerClass("TestResource", &TestResource::create);
    test::BoxProbe probe;
    // createObject() constructs with permission and returns a bare object, so the single box comes
    // from the delete.
    delete manager.createObject("TestResource", qorv::ResourceId("/loose"));
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("s_allowDestruction != 0"), probe.LastText());
    EXPECT_EQ(0, ResourceObject::getAllowedDestructions());
}

TEST(ResourceObject, ConstructingWithoutTheManagerReports)
{
    test::BoxProbe probe;
    // The object is built in spite of the report, and the pointer owns it and destroys it at the
    // end.
    ResourcePointer<TestResource> resource(new TestResource);
    ASSERT_EQ(1u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("s_allowConstruction"), probe.LastText());
    EXPECT_EQ(0, ResourceObject::getAllowedConstructions());
}
