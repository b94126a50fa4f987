#include "app/ui/OptionsScreens.h"

#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qorv
{
namespace
{

// A menu file that does not open leaves an empty manager that still runs; one that opens is
// read, found in any letter case; FreeAll forgets it.
TEST(OptionsScreensTest, AMenuFileThatDoesNotOpenLeavesAnEmptyManager)
{
    test::TempDir folder;
    folder.Write("uidata/escmenu.MNU", "menu\n");
    test::CurrentFolder current(folder.Path());

    OptionsScreens missing;
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(&missing, 0, 0, 1), -1);
    missing.SetMenuFile("UIData\\ReplayMenu.mnu");
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(&missing, 0, 0, 1), -1);
    EXPECT_FALSE(missing.IsMenuRead());
    EXPECT_EQ(missing.GoToPageByName("INGAME REPLAY PAGE", 0), 0);
    missing.Update();
    missing.Draw();
    EXPECT_EQ(missing.GetDrawCount(), 1);
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(nullptr, 0, 0, 1), -1);

    OptionsScreens menu;
    menu.SetMenuFile("UIData\\EscMenu.mnu");
    EXPECT_EQ(Options_OSC_Reader::ReadMenuFile(&menu, 0, 0, 1), 0);
    EXPECT_TRUE(menu.IsMenuRead());
    menu.GoToPageByName("ESC MENU", 0);
    EXPECT_EQ(menu.GetRequestedPage(), "ESC MENU");
    menu.FreeAll();
    EXPECT_FALSE(menu.IsMenuRead());
    EXPECT_TRUE(menu.GetMenuFile().empty());
    EXPECT_TRUE(menu.GetRequestedPage().empty());
}

} // namespace
} // namespace qorv
