// A player names a new profile from the main menu: PROFILE, NEW PROFILE, the name typed at a
// player's pace, ADD PROFILE; the profile page lists the new profile and its folder is made.
#include "app/support/ScriptedGameRun.h"

#include "app/ui/OptionsScreens.h"
#include "app/ui/Options_SelectBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// The rows of the shown profile list.
std::vector<std::string> ProfileRows()
{
    std::vector<std::string> rows;
    const auto* list = dynamic_cast<const Options_SelectBox*>(gOptionsObjectPtr->FindGizmo("PROFILE LIST"));
    for (int32_t row = 0; list != nullptr && list->GetItemText(row) != nullptr; ++row)
        rows.emplace_back(list->GetItemText(row));
    return rows;
}

class ProfileJourneyTest : public test::ScriptedGameRun
{
protected:
    void SetUp() override
    {
        ScriptedGameRun::SetUp();
        mDir.Write("UserData/Evening/Evening.PLR", "Settings Type=\"1\"\n");
        mScript.SkipIntro();
    }

    // From the main menu to the new profile's page, the name typed, the profile added.
    std::vector<std::string> AddProfile(const std::string& name)
    {
        std::vector<std::string> rows;
        mScript.Click("PROFILE")
            .WaitForPage("PROFILE_SELECT_SIMMAIN", 60)
            .Click("NEW PROFILE")
            .WaitForPage("ADD PROFILE PAGE", 60)
            .Click("NEW PROFILE NAME")
            .Type(name)
            .Click("ADD PROFILE")
            .WaitForPage("PROFILE_SELECT_SIMMAIN", 60)
            .Do("read the list", [&rows] { rows = ProfileRows(); })
            .Click("BACK")
            .WaitForPage("MAIN MENU", 60)
            .Click("EXIT");
        EXPECT_TRUE(RunGame());
        EXPECT_EQ(mScript.Failure(), "");
        EXPECT_TRUE(mScript.Finished());
        return rows;
    }
};

TEST_F(ProfileJourneyTest, ANameTypedAKeyAFrameMakesThatProfile)
{
    const std::vector<std::string> rows = AddProfile("Kara");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Kara"), rows.end()) << ::testing::PrintToString(rows);
    EXPECT_TRUE(std::filesystem::is_directory(mDir / "UserData/Kara"));
}

// A slow window's frames (a quarter second each) take two or three of the keys typed 100 ms
// apart, each let go within its frame, with Shift for the capital: the name keeps its order and
// its case, and a letter typed twice in one frame counts twice.
TEST_F(ProfileJourneyTest, ANameTypedIntoSlowFramesKeepsItsOrder)
{
    mScript.SetPace({0.25, 0.1, 0.0});
    const std::vector<std::string> rows = AddProfile("Kara Baa");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Kara Baa"), rows.end()) << ::testing::PrintToString(rows);
    EXPECT_TRUE(std::filesystem::is_directory(mDir / "UserData/Kara Baa"));
}

TEST_F(ProfileJourneyTest, TheNewProfileIsListedWhenTheGameStartsAgain)
{
    AddProfile("Kara");
    NextRun();
    std::vector<std::string> rows;
    mScript.SkipIntro()
        .Click("PROFILE")
        .WaitForPage("PROFILE_SELECT_SIMMAIN", 60)
        .Do("read the list", [&rows] { rows = ProfileRows(); })
        .Click("BACK")
        .WaitForPage("MAIN MENU", 60)
        .Click("EXIT");
    EXPECT_TRUE(RunGame());
    EXPECT_EQ(mScript.Failure(), "");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Kara"), rows.end()) << ::testing::PrintToString(rows);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Evening"), rows.end()) << ::testing::PrintToString(rows);
}

} // namespace
} // namespace qorv
