/*
 * Checks the sorted view that FilteredSceneList makes of the global scene list. Scenes are added
 * first, then SetFilter builds the view, taking the order from the SceneOrder block of the game
 * database if one is loaded. GetScene and PeekAt then read the view by position, and GetScene also
 * moves the current position.
 */
#include "app/player/FilteredSceneList.h"

#include "app/player/GameDatabase.h"
#include "app/player/SceneList.h"
#include "app/support/DataFolderFixture.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

class FilteredSceneListTest : public test::DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        gSceneList.Clear();
    }
    void TearDown() override
    {
        gSceneList.Clear();
        DataFolderFixture::TearDown();
    }
    // Each GetScene call moves the position, so a non-empty list is left at its last entry.
    static std::vector<std::string> Descriptions(FilteredSceneList& list)
    {
        std::vector<std::string> names;
        for (int32_t p = 0; p < list.Count(); ++p)
            names.push_back(list.GetScene(p)->mDescription);
        return names;
    }
};

TEST_F(FilteredSceneListTest, ListsEverySceneInSceneOrderThenByDescription)
{
    // "beta" matches the scene Beta despite its case, and Ghost names no scene and adds nothing.
    // Charlie and delta are not listed, so they follow by description.
    Write("Order.gdb", "SceneOrder\n{\nbeta\nAlpha\nGhost\n}\n");
    ASSERT_TRUE(gGameDatabase.Load((Season() + "Order.gdb").c_str(), nullptr));
    AddScene("delta", "Filter Properties = WET NIGHT\n");
    AddScene("Alpha", "");
    AddScene("Charlie", "");
    AddScene("Beta", "");

    FilteredSceneList list;
    // The filter text neither removes scenes nor is kept: all four stay and the stored text is
    // empty.
    EXPECT_EQ(4, list.SetFilter("NOT: everything"));
    EXPECT_STREQ("", list.GetFilterText());
    EXPECT_EQ((std::vector<std::string>{"Beta", "Alpha", "Charlie", "delta"}), Descriptions(list));
    EXPECT_EQ(0, list.PeekAt(0)->mOrder);
    EXPECT_EQ(FilteredScene::kUnordered, list.PeekAt(3)->mOrder);
    EXPECT_STREQ("WET NIGHT", list.PeekAt(3)->mFilterProperties.c_str());
    EXPECT_STREQ("", list.PeekAt(0)->mFilterProperties.c_str());
    EXPECT_EQ(3, list.GetPosition());

    // A position outside 0 to 3 gives null and leaves the current position where it was.
    EXPECT_EQ(nullptr, list.GetScene(4));
    EXPECT_EQ(nullptr, list.GetScene(-1));
    EXPECT_EQ(3, list.GetPosition());
    EXPECT_EQ(gSceneList.GetEntry(1), list.GetScene(1));
    EXPECT_EQ(1, list.GetPosition());

    list.Clear();
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.GetPosition());
}

TEST_F(FilteredSceneListTest, WithoutSceneOrderEachSceneIsReportedAndOrderedByDescription)
{
    AddScene("b", "");
    AddScene("A", "");
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    FilteredSceneList list;
    EXPECT_EQ(2, list.SetFilter(""));
    // The missing order is reported once for each scene, so two scenes give two boxes.
    EXPECT_EQ(2u, probe.Count());
    EXPECT_EQ(test::AssertBoxText("!\"Could not find scene order\""), probe.LastText());
    EXPECT_EQ((std::vector<std::string>{"A", "b"}), Descriptions(list));
    // This is also the order a scene listed first gets, not kUnordered.
    EXPECT_EQ(0, list.PeekAt(0)->mOrder);
}

TEST_F(FilteredSceneListTest, AnEmptySceneListGivesAnEmptyView)
{
    FilteredSceneList list;
    EXPECT_EQ(0, list.SetFilter("TOURING"));
    EXPECT_EQ(nullptr, list.GetScene(0));
}

} // namespace
} // namespace qorv
