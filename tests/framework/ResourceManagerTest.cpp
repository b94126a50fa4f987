/*
 * Exercises ResourceManager as the registry that makes resources through factories registered by
 * class name and finds them by id. createObject() yields a bare object, addResource() enters it in
 * the map, and createResource() returns a counted pointer, registering the object when an id is
 * given. Pointers for one id follow whatever is registered there, even when they were taken
 * earlier. The fixture gives each of its tests a manager of its own, but the death and permission
 * counters are static, so deaths are compared with a count taken beforehand.
 */
#include "framework/ResourceManager.h"
#include "TestResource.h"
#include "framework/InFileStorage.h"
#include "framework/ResourceStorage.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using qorv::ResourceId;
using qorv::ResourceManager;
using qorv::ResourceObject;
using qorv::ResourcePointer;
using resourcetest::NullSerializer;
using resourcetest::OtherResource;
using resourcetest::TestResource;

namespace
{

class ResourceManagerTest : public ::testing::Test
{
protected:
    ResourceManagerTest() { manager.registerClass("TestResource", &TestResource::create); }

    ResourceManager manager;
};

} // namespace

TEST(ResourceManagerInstance, BootStorageExistsFromTheStart)
{
    ResourceManager& manager = ResourceManager::getInstance();
    EXPECT_EQ(&manager, &ResourceManager::getInstance());
    ASSERT_NE(nullptr, manager.getResourceStorage());
    EXPECT_EQ(&manager, manager.getResourceStorage()->getManager());

    EXPECT_TRUE(manager.hasResource(ResourceId("/boot_storage")));
    EXPECT_TRUE(manager.hasResource(ResourceId("/main_storage")));
    const ResourcePointer<qorv::InFileStorage> mainStorage =
        manager.getResource<qorv::InFileStorage>(ResourceId("/main_storage"));
    ASSERT_TRUE(mainStorage.isValid());
    // Both ids lead to one object, whose own id stays "/boot_storage": "/main_storage" is a second
    // name for it, not a second storage.
    EXPECT_EQ(manager.getResource(ResourceId("/boot_storage")).get(), mainStorage.get());
    EXPECT_EQ("/boot_storage", mainStorage->getId().str());
    EXPECT_EQ("", mainStorage->toString());
}

TEST_F(ResourceManagerTest, APointerTakenBeforeTheResourceBecomesValid)
{
    // Looking up an unknown id gives an empty pointer that stays tied to the id, and doesn't count
    // as registering it. addResource() later fills this same pointer in.
    const ResourcePointer<ResourceObject> early = manager.getResource(ResourceId("/cars/car1"));
    EXPECT_FALSE(early.isValid());
    EXPECT_FALSE(manager.hasResource(ResourceId("/cars/car1")));

    ResourceObject* object = manager.createObject("TestResource", ResourceId("/cars/car1"));
    const ResourcePointer<ResourceObject> added = manager.addResource(object);
    EXPECT_EQ(object, early.get());
    EXPECT_EQ(object, added.get());
    EXPECT_TRUE(manager.hasResource(ResourceId("/cars/car1")));
}

TEST_F(ResourceManagerTest, RegisteringAClassTwiceKeepsTheFirstFactory)
{
    manager.registerClass("Pair", &OtherResource::create);
    manager.registerClass("Pair", &TestResource::create);
    const ResourcePointer<ResourceObject> made = manager.createResource<ResourceObject>("Pair", {});
    // The two factories make different types, so the cast tells which one ran.
    EXPECT_NE(nullptr, dynamic_cast<OtherResource*>(made.get()));
}

TEST_F(ResourceManagerTest, AnEmptyIdLeavesTheMapUnchanged)
{
    const int deathsBefore = TestResource::s_deaths;
    ResourceId defaultId;
    {
        // Without an id the object gets a generated one but isn't entered in the map. This pointer
        // is then the only owner, and the end of the block destroys the object, which is the one
        // extra death counted below.
        const ResourcePointer<TestResource> own = manager.createResource<TestResource>("TestResource", {});
        ASSERT_TRUE(own.isValid());
        defaultId = own->getId();
        EXPECT_FALSE(manager.hasResource(defaultId));
    }
    EXPECT_EQ(deathsBefore + 1, TestResource::s_deaths);
    EXPECT_FALSE(manager.getResource(ResourceId()).isValid());
    EXPECT_FALSE(manager.hasResource(ResourceId()));
}

TEST_F(ResourceManagerTest, RecreatingUnderAnIdRepointsEarlierPointers)
{
    const ResourcePointer<TestResource> first = manager.createResource<TestResource>("TestResource", "/car");
    // The raw address is kept because first.get() will give the new object once "/car" is created
    // again.
    ResourceObject* firstObject = first.get();
    const ResourcePointer<ResourceObject> looked = manager.getResource(ResourceId("/car"));

    const ResourcePointer<TestResource> second = manager.createResource<TestResource>("TestResource", "/car");
    EXPECT_NE(firstObject, second.get());
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(second.get(), looked.get());

    // The earlier object is detached, not destroyed: whoever kept it owns it now.
    EXPECT_EQ(nullptr, firstObject->getSafePointerProxy());
    // The detached object has no proxy left, so nothing else would destroy it; this pointer takes
    // it over and frees it at the end of the test.
    const ResourcePointer<ResourceObject> owner(firstObject);
}

// With "/a" leading to "/b" and "/b" to "/c", a lookup follows one link and stops. The resource
// under "/c" is therefore found through "/b" but not through "/a", which ends at "/b", where
// nothing is registered.
TEST_F(ResourceManagerTest, AliasesResolveOneStep)
{
    manager.addAlias(ResourceId("/a"), ResourceId("/b"));
    manager.addAlias(ResourceId("/b"), ResourceId("/c"));
    EXPECT_EQ("/b", manager.resolveAlias(ResourceId("/a")).str());
    EXPECT_EQ("/c", manager.resolveAlias(ResourceId("/b")).str());
    EXPECT_EQ("/c", manager.resolveAlias(ResourceId("/c")).str());

    const ResourcePointer<ResourceObject> c = manager.createResource<ResourceObject>("TestResource", "/c");
    EXPECT_FALSE(manager.hasResource(ResourceId("/a")));
    EXPECT_TRUE(manager.hasResource(ResourceId("/b")));
    EXPECT_EQ(c.get(), manager.getResource(ResourceId("/b")).get());

    // Adding an alias again replaces its target, so "/a" now reaches "/c" in its single step.
    manager.addAlias(ResourceId("/a"), ResourceId("/c"));
    EXPECT_EQ(c.get(), manager.getResource(ResourceId("/a")).get());
}

TEST_F(ResourceManagerTest, AMissingClassGivesAnEmptyPointerWithoutCallingAFactory)
{
    test::BoxProbe probe;
    EXPECT_EQ(nullptr, manager.createObject("Nope", ResourceId("/x")));
    const ResourcePointer<ResourceObject> none = manager.createResource<ResourceObject>("Nope", "/x");
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(manager.hasResource(ResourceId("/x")));
    // The failed creations must not leave permission to construct behind, or a later construction
    // outside the manager would go unreported. The two boxes below come from one failed call each.
    EXPECT_EQ(0, ResourceObject::getAllowedConstructions());
    ASSERT_EQ(2u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("Couldn't find classname 'Nope'"), probe.LastText());
}

TEST_F(ResourceManagerTest, AddingWithoutAnObjectOrIdReports)
{
    test::BoxProbe probe;
    EXPECT_FALSE(manager.addResource(nullptr).isValid());
    EXPECT_EQ(test::AssertBoxText("ptr"), probe.LastText());

    probe.Clear();
    ResourceObject* object = manager.createObject("TestResource", {});
    // The id is cleared by hand so that addResource() meets an object without one.
    object->setId(ResourceId());
    // The missing id is reported, yet the pointer still holds the object, so the caller owns it
    // and it isn't lost.
    const ResourcePointer<ResourceObject> own = manager.addResource(object);
    EXPECT_EQ(object, own.get());
    EXPECT_EQ(test::AssertBoxText("!empty()"), probe.LastText());

    probe.Clear();
    manager.setResourceStorage(nullptr);
    EXPECT_EQ(test::AssertBoxText("resourceStorage"), probe.LastText());
}

TEST_F(ResourceManagerTest, ReadResourceReadsRegisteredObjectsAgain)
{
    NullSerializer serializer;
    const ResourcePointer<TestResource> registered =
        manager.createResource<TestResource>("TestResource", "/tyres");
    ResourceObject* read = nullptr;
    // The id is already registered, so the null pointer passed in is set to the existing object,
    // which is read in place. Creating it read nothing, hence a count of exactly 1. The read also
    // records "/tyres" below the root of the dependency tree.
    manager.getUtility().readResource(serializer, read, "TestResource", "/tyres");
    EXPECT_EQ(registered.get(), read);
    EXPECT_EQ(1, registered->m_reads);

    const qorv::DependencyTree& tree = manager.getUtility().getDependencyTree();
    ASSERT_EQ(1u, tree.getRoot().children.size());
    EXPECT_EQ("/tyres", tree.getRoot().children[0]->name);
    EXPECT_EQ(1u, tree.getOpenNodes().size());
}

TEST_F(ResourceManagerTest, ReadResourceCreatesUnregisteredObjectsForTheCaller)
{
    NullSerializer serializer;
    ResourceObject* read = nullptr;
    manager.getUtility().readResource(serializer, read, "TestResource", "/engine");
    ASSERT_NE(nullptr, read);
    // readResource() left the new object out of the map, so the caller has to take ownership. The
    // raw pointer is of the base type, which is why it is wrapped as ResourceObject first and then
    // converted.
    const ResourcePointer<TestResource> owner{ResourcePointer<ResourceObject>(read)};
    EXPECT_EQ(1, owner->m_reads);
    EXPECT_EQ("/engine", read->getId().str());
    EXPECT_FALSE(manager.hasResource(ResourceId("/engine")));
}

TEST_F(ResourceManagerTest, ReadResourceWithoutAnIdFailsTheRead)
{
    test::BoxProbe probe;
    NullSerializer serializer;
    const ResourcePointer<TestResource> earlier = manager.createResource<TestResource>("TestResource", {});
    // The pointer starts out set so that the test can see the failed read clear it. The object
    // itself stays owned by earlier, so nothing is lost.
    ResourceObject* read = earlier.get();
    manager.getUtility().readResource(serializer, read, "TestResource", "");
    EXPECT_EQ(nullptr, read);
    EXPECT_EQ(test::AssertBoxText("Cannot read a resource of class 'TestResource' without an id"),
              probe.LastText());
    // The read fails before a dependency is recorded, so the tree gains no node.
    EXPECT_EQ(0u, manager.getUtility().getDependencyTree().getNodeCount());

    probe.Clear();
    manager.getUtility().readResource(serializer, read, "Nope", "/gearbox");
    EXPECT_EQ(nullptr, read);
    EXPECT_EQ(test::AssertBoxText("Couldn't find classname 'Nope'"), probe.LastText());
}

TEST_F(ResourceManagerTest, ThreadsCreateResourcesSafely)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::vector<std::string>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [this, t, &ids]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    const ResourcePointer<TestResource> own =
                        manager.createResource<TestResource>("TestResource", {});
                    // Each thread appends only to its own inner list, and the outer vector already
                    // has its full size, so these writes need no lock.
                    ids[t].push_back(own->getId().str());
                    const std::string named = "/t" + std::to_string(t) + "/r" + std::to_string(i);
                    // The returned pointer is dropped at once, so from here the map alone keeps
                    // the named resource alive.
                    manager.createResource<TestResource>("TestResource", ResourceId(named));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::set<std::string> unique;
    for (const auto& list : ids)
        unique.insert(list.begin(), list.end());
    // All threads draw generated ids from one numbering. A number handed out twice would leave
    // fewer than 4 * 100 = 400 in the set.
    EXPECT_EQ(static_cast<size_t>(kThreads * kEach), unique.size());
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(
            manager.hasResource(ResourceId("/t" + std::to_string(t) + "/r" + std::to_string(kEach - 1))));
    // Permissions are raised and lowered while threads overlap; zero at the end shows that each
    // raise was matched.
    EXPECT_EQ(0, ResourceObject::getAllowedConstructions());
    EXPECT_EQ(0, ResourceObject::getAllowedDestructions());
}

TEST_F(ResourceManagerTest, ThreadsShareOneRegisteredResource)
{
    // Copies are taken under the manager's lock and dropped outside it, all at once from
    // every thread: a count that drifts frees the resource while the map still holds it.
    constexpr int kThreads = 8;
    constexpr int kEach = 20000;
    const ResourcePointer<TestResource> shared =
        manager.createResource<TestResource>("TestResource", "/shared");
    const int deathsBefore = TestResource::s_deaths;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [this]
            {
                for (int i = 0; i < kEach; ++i)
                {
                    // The copy goes at the end of each pass, which makes 8 * 20000 = 160000 pairs
                    // of taking and dropping a reference.
                    const ResourcePointer<TestResource> copy =
                        manager.getResource<TestResource>(ResourceId("/shared"));
                    ASSERT_TRUE(copy.isValid());
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    // An unchanged death count shows only that the references never ran out too early. The exact
    // count below also catches ones that were never given back.
    EXPECT_EQ(deathsBefore, TestResource::s_deaths);
    ASSERT_TRUE(shared.isValid());
    // The map's entry and this test's pointer.
    EXPECT_EQ(2, shared->getSafePointerProxy()->getReferenceCount());
}
