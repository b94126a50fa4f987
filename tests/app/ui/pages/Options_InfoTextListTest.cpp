// The info text boxes: a file's lines as rows, a fixture per group of tags (layout and fonts,
// the driving school's results, the championship's results and standings), measured with the sample font whose
// glyphs are 7 units wide.
#include "app/ui/pages/Options_InfoTextList.h"

#include "app/core/Config.h"
#include "app/player/CareerResults.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/Season.h"
#include "app/player/SeasonDriver.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "app/ui/pages/AppGizmoFactory.h"
#include "app/ui/pages/AppOptionsScreens.h"
#include "app/ui/pages/DrivingSchoolPages.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// A box over a file of the test's.
class InfoFileBox : public Options_InfoTextList
{
public:
    // The kind still goes to the base class, which chooses by it, for example, the archive of the
    // pictures.
    explicit InfoFileBox(int32_t kind) : Options_InfoTextList(kind) {}
    // Gives back whatever mFile holds at the time of the call, so a test moves the box to another
    // file by setting mFile.
    std::string GetTextFileName() const override { return mFile; }
    std::string mFile;
};

// Shows one box over text files written by the test. The box is never handed the lesson and theory
// lists: it finds them through the menu manager, so a test changes those lists, the profile or the
// season and then compares the rows Show returns.
class InfoTextListTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        // The base comes first: the manager, the frame and the folder used below are its own.
        GizmoFixture::SetUp();
        // The game's manager, which keeps the lesson and theory lists, over the same resources.
        auto& menus = UseManager<AppOptionsScreens>();
        // The headers' fonts, named apart from the rows'.
        mFrame->SetFont2("HEADFONT");
        mFrame->SetFont3("HEAD2FONT");
        // The cast is not checked at run time; it relies on the row of that name making a lesson
        // list.
        mLessons = static_cast<Options_SchoolLessonList*>(CreateAppGizmo(menus, "APP_Unique_Selbox_DrivingSchoolFileList"));
        mTheories =
            static_cast<Options_SchoolTheoryList*>(CreateAppGizmo(menus, "APP_Unique_Selbox_DrivingSchoolTheoryList"));
        ASSERT_NE(mLessons, nullptr);
        ASSERT_NE(mTheories, nullptr);
        // Neither list is put on a page, so the fixture owns them and frees them in TearDown.
        mOwned.emplace_back(mLessons);
        mOwned.emplace_back(mTheories);
        // 190 units of text: 27 glyphs a row.
        Place(mBox, 0, 0, 200, 400);
        // The results belong to the global profile; a test that expects no result needs them
        // empty.
        gPlrFile.mCareerResults.ResetEntries();
        mChampionship = gPlrFile.GAMEOPT_champgdb.Get().c_str();
    }
    void TearDown() override
    {
        gPlrFile.mCareerResults.ResetEntries();
        gPlrFile.GAMEOPT_champgdb.Set(mChampionship.c_str());
        // The box is a member and is destroyed only after TearDown, so it drops its rows and its
        // frame here, before the base fixture is taken down. The lists go before the base for the
        // same reason.
        mBox.RemoveAllItems();
        mBox.AttachFrame(nullptr);
        mOwned.clear();
        GizmoFixture::TearDown();
    }
    // The box shows the lines: "text/font", or "[picture@place]" for a picture row.
    std::vector<std::string> Show(const std::string& text)
    {
        // The file has the same name at each call, so the new text shows up only because laying
        // out the box and entering the page read it again.
        mFolder.Write("info.txt", text);
        mBox.mFile = mFolder.Path() + "/info.txt";
        mBox.UpdateLayout();
        mBox.OnPageEnter();
        std::vector<std::string> rows;
        for (int32_t i = 0; i < mBox.GetCount(); ++i)
        {
            const Options_SelectBoxItem* row = mBox.GetItem(i);
            // A negative place marks a row of text. For pictures, 0 is left, 1 right and 2 centre.
            if (row->mLogoPlace >= 0)
                rows.push_back("[" + std::string(mBox.GetItemText(i)) + "@" + std::to_string(row->mLogoPlace) + "]");
            else
                rows.push_back(std::string(mBox.GetItemText(i)) + "/" + mBox.GetItemFont(i));
        }
        return rows;
    }
    // A selected lesson row keyed by lesson.
    void SelectLesson(const char* lesson)
    {
        // Emptied first, so that the one row added is the one selected. Its shown text is the same
        // for every lesson; the results are found by the fourth argument, the lesson's file name.
        mLessons->RemoveAllItems();
        mLessons->AddRow("Lesson", nullptr, nullptr, lesson, false, nullptr, -1, -1, -1, -1, nullptr);
        mLessons->SelectItem(1, false);
    }

    InfoFileBox mBox{Options_InfoTextList::kLessonInfo};
    // These two pointers do not own the lists; mOwned does.
    Options_SchoolLessonList* mLessons = nullptr;
    Options_SchoolTheoryList* mTheories = nullptr;
    std::vector<std::unique_ptr<Options_Gizmo>> mOwned;
    // The profile's championship database before the test, put back by TearDown.
    std::string mChampionship;
};

TEST_F(InfoTextListTest, PlainLinesWrapAndLayoutTagsGivePicturesHeadersAndFonts)
{
    // The first row holds 25 glyphs, 175 units; with " over" it would be 30 glyphs, 210 units,
    // more than the 190 there are. Lines may end in "\r\n" or "\n", and tags are known in either
    // case. A header tag takes the line after it as its text, while <SET_FONT> holds for both rows
    // that follow. An unknown tag is shown as plain text.
    EXPECT_EQ(Show("The quick brown fox jumps over the lazy dog\r\n"
                   "\r\n"
                   "<TOUNLOCK>\n"
                   "<header>\nBraking\n"
                   "<HEADER2>\nFirst steps\n"
                   "<LOGO>\nleft.tga\n<LOGO_RIGHT>\nright.tga\n<Logo_Center>\ncentre.tga\n"
                   "<SET_FONT>\nSMALLFONT\n"
                   "after\n"
                   "<NOT_A_TAG>\n"
                   "<LOGO>\n"),
              (std::vector<std::string>{"The quick brown fox jumps/FTSAMPLE", "over the lazy dog/FTSAMPLE",
                                        " /FTSAMPLE", "Braking/HEADFONT", "First steps/HEAD2FONT", "[left.tga@0]",
                                        "[right.tga@1]", "[centre.tga@2]", "after/SMALLFONT",
                                        "<NOT_A_TAG>/SMALLFONT"}))
        << "an empty line is an empty row; <TOUNLOCK> and a <LOGO> without its line add nothing";

    // A picture outside the archive adds nothing; a long font name is cut to 31 characters.
    EXPECT_EQ(Show("<LOGO>\n..\\secret.tga\n<SET_FONT>\nABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\nx\n"),
              (std::vector<std::string>{"x/ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"}));
    // A missing file gives an empty box.
    mBox.mFile = mFolder.Path() + "/missing.txt";
    mBox.UpdateLayout();
    mBox.OnPageEnter();
    // The box still had the row "x" from the call before, so this also shows that old rows are
    // dropped.
    EXPECT_EQ(mBox.GetCount(), 0);
}

TEST_F(InfoTextListTest, SchoolTagsShowTheSelectedLessonsResultAndTheTheorysMedals)
{
    const std::string tags = "<STATUS>\n<BESTTIME>\n<TECHNIQUE_GOLD>\n<TECHNIQUE_CHALLENGES_COMPLETE>\n"
                             "<TECHNIQUE_GOLDENGEARS>\n<TECHNIQUE_GOLDENGEARS_CENTERED>\n";
    // These counts feed the technique rows: 2 gold and 1 passed make 3 challenges completed of 5,
    // and the golden gears show the 2 alone.
    mTheories->mGoldCount = 2;
    mTheories->mPassCount = 1;
    mTheories->mLessonCount = 5;
    // The rows of the last three tags. They come from the theory list and not from the selected
    // lesson, so they are the same for each case. The centred variant places its picture in the
    // middle and moves the number there with leading blanks.
    const std::vector<std::string> medals{"Challenges Completed: 3 / 5/FTSAMPLE",
                                          "[GoldGear_large.tga@1]",
                                          "  /FTSAMPLE",
                                          "2  /FTSAMPLE",
                                          "[GoldGear_large.tga@2]",
                                          "  /FTSAMPLE",
                                          "            2/FTSAMPLE"};
    // The first argument is the result: by the cases below 4 is a pass with gold, 3 a pass and 2 a
    // failure. The times have exact float values, so 61.5 must print as 1:01.500 and 125.25 as
    // 2:05.250.
    gPlrFile.mCareerResults.SetChallengeResult(4, 61.5f, "01_Gold.ds");
    gPlrFile.mCareerResults.SetChallengeResult(3, 125.25f, "02_Pass.ds");
    gPlrFile.mCareerResults.SetChallengeResult(2, 0.0f, "03_Failed.ds");
    // What the first three tags add. The gear needs gold, a failed lesson has no best time, and a
    // lesson without a stored result adds no row at all.
    const struct
    {
        const char* lesson;
        std::vector<std::string> rows;
    } cases[] = {
        {"01_Gold.ds", {"Status: PASSED/FTSAMPLE", "Best Time: 1:01.500/FTSAMPLE", "[GoldGear_large.tga@1]"}},
        {"02_Pass.ds", {"Status: PASSED/FTSAMPLE", "Best Time: 2:05.250/FTSAMPLE"}},
        {"03_Failed.ds", {"Status: FAILED/FTSAMPLE"}},
        {"04_NotDriven.ds", {}},
    };
    for (const auto& c : cases)
    {
        SelectLesson(c.lesson);
        std::vector<std::string> expected = c.rows;
        expected.insert(expected.end(), medals.begin(), medals.end());
        EXPECT_EQ(Show(tags), expected) << c.lesson;
    }
}

TEST_F(InfoTextListTest, ChampionshipTagsShowTheStatusTheBestFinishAndTheTrophy)
{
    // The status, the best finish and the trophy go by this field, the chosen championship, not by
    // GAMEOPT_gdb.
    gPlrFile.GAMEOPT_champgdb.Set("Championships\\Custom\\Cup.gdb");
    const std::string tags = "<CHAMP_STATUS>\n<BEST_FINISH>\n<CHAMP_TROPHY>\n<CHAMP_TROPHY_CENTERED>\n"
                             "<DRIVER_POSITION>\n<CAT_DRIVER_POSITION>\n<TEAM_POSITION>\n<CAT_TEAM_POSITION>\n"
                             "<CATEGORY>\n<NEXT_ROUND>\n";
    // Without a result, or a season: open (the championship needs nothing), no standings.
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: Open/FTSAMPLE"}));

    // Places count from 0, so the 0 is shown as "1st", and 95.0 is shown without decimals. The
    // stored finish adds its line and both trophies, while the status stays open.
    ASSERT_TRUE(gPlrFile.mCareerResults.SetChampionshipEntry(1, 0, 95.0f, nullptr));
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: Open/FTSAMPLE",
                                                    "Best Finish: 1st, 95 points/FTSAMPLE",
                                                    "[trophy_small.tga@1]", "[trophy_small.tga@2]"}));
}

TEST_F(InfoTextListTest, TheChampionshipsIconAndTheDriversNameComeFromTheProfile)
{
    // The fixture keeps only the championship's name, so this field is saved and put back by the
    // test itself.
    const std::string gdb = gPlrFile.GAMEOPT_gdb.Get().c_str();
    gPlrFile.GAMEOPT_gdb.Set("Championships\\Custom\\  Cup.gdb");
    const std::vector<std::string> rows = Show("<CHAMP_ICON>\n<CHAMP_ICON_CENTERED>\n<DRIVER_NAME>\n");
    // Put back before the assertions, since a fatal one leaves the test at once.
    gPlrFile.GAMEOPT_gdb.Set(gdb.c_str());
    // Fatal, because the three rows are indexed below.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "[Cup_Icon.tga@1]") << "the database's name without its folder and leading blanks";
    EXPECT_EQ(rows[1], "[Cup_Icon.tga@2]");
    // The test sets no name; it asks the profile for it and expects the box to show the same one.
    char name[128] = "";
    gPlrFile.GetProfileName(name, sizeof name);
    EXPECT_EQ(rows[2], std::string("Driver Name: ") + name + "/FTSAMPLE");
}

TEST_F(InfoTextListTest, StandingTagsShowThePlayersPlacesWhileTheSeasonRuns)
{
    const std::string tags = "<CHAMP_STATUS>\n<DRIVER_POSITION>\n<CAT_DRIVER_POSITION>\n<TEAM_POSITION>\n"
                             "<CAT_TEAM_POSITION>\n<CATEGORY>\n<NEXT_ROUND>\n";
    // Handed to the profile's season list below and not deleted by the test. Both pointers stay in
    // use for later changes, until the list is cleared at the end.
    auto* season = new Season;
    season->CurrentRace = 2;
    SeasonDriver* player = season->GetPlayerEntry();
    // Positions count from 0 here too: 0 is shown as "1st" and the category's 2 as "3rd".
    player->PointsPosition = 0;
    player->SeasonPoints = 42.0f;
    player->CategoryIndex = 1;
    player->CategoryPointsPosition = 2;
    player->CategorySeasonPoints = 10.0f;
    std::strcpy(player->mCategoryString, "Club");
    gPlrFile.mCareer.mSeasons.Append(season, true);
    // Two categories, so index 1 is within reach and 3 is not. The node is kept in order to remove
    // it from the global database afterwards.
    DataNode* lists = gGameDatabase.AddNode("CategoryLists", "2", nullptr, nullptr);
    // The player's car is not in the vehicle list: no team to place; no "SceneOrder": no event.
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: In-Progress/FTSAMPLE",
                                                    "Position: 1st, 42 points/FTSAMPLE",
                                                    "Category Position: 3rd, 10 points/FTSAMPLE",
                                                    "Category: Club/FTSAMPLE"}));
    // Categories the database does not reach are not shown.
    player->CategoryIndex = 3;
    // Both category lines go, and the overall position stays.
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: In-Progress/FTSAMPLE",
                                                    "Position: 1st, 42 points/FTSAMPLE"}));
    // Before its second round nothing stands; once over, the stored result decides.
    season->CurrentRace = 0;
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: In-Progress/FTSAMPLE"}));
    // Over without a stored result counts as failed; the entry added next turns the same season
    // into a completed one. Its place and points are not shown, as these tags have no
    // <BEST_FINISH>.
    season->SeasonStatus = Season::kStatusOver;
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: Failed/FTSAMPLE"}));
    ASSERT_TRUE(gPlrFile.mCareerResults.SetChampionshipEntry(2, 1, 80.0f, nullptr));
    EXPECT_EQ(Show(tags), (std::vector<std::string>{"Championship Status: Completed/FTSAMPLE"}));
    // The node and the season sit in globals and would show up in later tests. After the Clear,
    // season and player must not be used any more.
    gGameDatabase.RemoveNode(lists);
    gPlrFile.mCareer.mSeasons.Clear();
}

TEST_F(InfoTextListTest, TheBoxFollowsItsFileAndTakesTheSchoolsPicturesFromItsArchive)
{
    mFolder.Write("a.txt", "first\n");
    mFolder.Write("b.txt", "second\n");
    mBox.mFile = mFolder.Path() + "/a.txt";
    mBox.UpdateLayout();
    mBox.OnPageEnter();
    ASSERT_EQ(mBox.GetCount(), 1);
    EXPECT_STREQ(mBox.GetItemText(0), "first");
    mBox.mFile = mFolder.Path() + "/b.txt";
    // Update alone has to notice the new name and read the file; the page is not entered again.
    mBox.Update();
    ASSERT_EQ(mBox.GetCount(), 1);
    EXPECT_STREQ(mBox.GetItemText(0), "second");
    EXPECT_FALSE(mBox.AreRowsSelectable());

    char archive[256];
    mBox.GetListAssetsPath(archive, sizeof archive);
    // The fixture's box is of the lesson kind, so its archive lies in the driving school's folder.
    EXPECT_EQ(std::string(archive), std::string(gConfig.GetFolder(CONFIG_DRIVINGSCHOOLDIR)) + "DrivingSchool.QVF");
    // The championship boxes name no file of their own.
    Options_InfoTextList champ(Options_InfoTextList::kCustomChampionship);
    // A plain base object, since InfoFileBox replaces the very method asked here.
    EXPECT_EQ(champ.GetTextFileName(), ".txt");
    champ.GetListAssetsPath(archive, sizeof archive);
    EXPECT_EQ(std::string(archive), std::string(gConfig.GetFolder(CONFIG_OPTIONSDIR)) + "ListAssets.QVF");
}

} // namespace
} // namespace qorv
