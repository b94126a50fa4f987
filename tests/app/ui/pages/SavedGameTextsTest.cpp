// The saved game's texts and the previous year's lists: the cut game name, the car's number
// text, no texts without a valid snapshot, and the lists' rows from the track's "PrevYear".
#include "app/ui/pages/SavedGameTexts.h"

#include "app/support/RaceField.h"
#include "app/core/GameState.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/ui/pages/AppGizmoFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace qorv
{
namespace
{

// Checks the text functions against fixed strings, then a text gizmo and two list gizmos made from
// the app's type table. The gizmos read globals: the snapshot's version for the saved game's
// texts, and the scene list, the profile's track and the game database for last year's lists.
// Those must be set before OnPageEnter or Update is called, because these calls read them and
// change the caption or the rows. A name of 39 characters stays whole, while one of 40 or more is
// cut to 36 characters plus three dots, which is 39 again.
TEST(SavedGameTextsTest, LongGameNamesAreCut)
{
    const std::string name39(39, 'G');
    const std::string name40 = "Touring Car Championship Season 2005 - Official";
    EXPECT_EQ(ShortGameName(name39.c_str()), name39);
    EXPECT_EQ(ShortGameName(name40.substr(0, 40).c_str()), name40.substr(0, 36) + "...");
    EXPECT_EQ(ShortGameName(name40.c_str()), name40.substr(0, 36) + "...");
    EXPECT_EQ(ShortGameName(""), "");
}

// The first two characters go before the apostrophe and the rest after it, so "0512" gives "05' 12
// Falcon". Both spaces are written even when nothing is left between them, which is why "05" gives
// two spaces and an empty number leaves a bare apostrophe in front.
TEST(SavedGameTextsTest, VehicleTextSplitsTheNumber)
{
    struct Case
    {
        const char* number;
        const char* text;
    };
    const Case cases[] = {{"0512", "05' 12 Falcon"}, {"05", "05'  Falcon"}, {"7", "7'  Falcon"}, {"", "'  Falcon"}};
    for (const Case& c : cases)
        EXPECT_EQ(SavedVehicleText(c.number, "Falcon"), c.text) << c.number;
}

TEST(SavedGameTextsTest, NoValidSnapshotGivesEmptyTexts)
{
    const float version = gGameState.mStateVersion;
    // A version of -1 stands for having no valid snapshot; the old value is put back at the end
    // because the state is global.
    gGameState.mStateVersion = -1.0f;
    // Walks the fields by number, so the enumerators from the database to the time must stay
    // consecutive.
    for (int32_t field = SAVED_GAME_DATABASE; field <= SAVED_GAME_TIME; ++field)
        EXPECT_EQ(SavedGameText(field), "") << field;
    const int32_t index = FindAppGizmoType("APP_TextValue_State_Time");
    // Stops the test here, because the index is used on the type table next.
    ASSERT_GE(index, 0);
    // The type's index goes into its own make function, and the check below shows that the gizmo
    // got its field from it.
    std::unique_ptr<Options_SavedGameText> text(static_cast<Options_SavedGameText*>(kAppGizmoTypes[index].make(index)));
    EXPECT_EQ(text->mField, SAVED_GAME_TIME);
    // Old text is set first, so the empty caption afterwards proves that entering the page cleared
    // it.
    text->mCaption1.SetText("old");
    text->OnPageEnter();
    EXPECT_STREQ(text->GetCaptionText(), "");
    gGameState.mStateVersion = version;
}

TEST(SavedGameTextsTest, LastYearListsFromTheTracksPreviousYear)
{
    test::RaceField field(1);
    gSceneList.Clear();
    // Kept in a named string because AddScene is handed a writable character pointer.
    std::string track = "GameData\\Locations\\Eastmoor\\Eastmoor.trk";
    gSceneList.AddScene(track.data());
    // The scene's description, the database node and the profile's SCENE_desc all carry the same
    // track name, which ties the list to its data.
    strcpy(gSceneList.GetCurrentEntry()->mDescription, "Eastmoor");
    gGameDatabase.Clear();
    // The last argument is the parent, so this builds SeasonRaces, Eastmoor, PrevYear and then
    // Grid with its Drivers and Times.
    DataNode* races = gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
    DataNode* entry = gGameDatabase.AddNode("Eastmoor", nullptr, nullptr, races);
    DataNode* year = gGameDatabase.AddNode("PrevYear", nullptr, nullptr, entry);
    DataNode* grid = gGameDatabase.AddNode("Grid", nullptr, nullptr, year);
    DataNode* drivers = gGameDatabase.AddNode("Drivers", nullptr, nullptr, grid);
    DataNode* times = gGameDatabase.AddNode("Times", nullptr, nullptr, grid);
    for (const char* name : {"A. Driver", "B. Driver"})
        gGameDatabase.AddNode("Driver", name, nullptr, drivers);
    gGameDatabase.AddNode("Time", "1:31.204", nullptr, times);
    gGameDatabase.AddNode("Time", "1:31.377", nullptr, times);
    // The results' lists differ in length.
    DataNode* results = gGameDatabase.AddNode("Results", nullptr, nullptr, year);
    DataNode* resultDrivers = gGameDatabase.AddNode("Drivers", nullptr, nullptr, results);
    // Times stays empty while Drivers gets one entry. The grid has two of each and gives two rows;
    // this mismatch of one and none gives no rows at all.
    gGameDatabase.AddNode("Times", nullptr, nullptr, results);
    gGameDatabase.AddNode("Driver", "A. Driver", nullptr, resultDrivers);

    std::unique_ptr<Options_LastYearList> gridList(static_cast<Options_LastYearList*>(
        Options_LastYearList::Create(FindAppGizmoType("APP_TextValue_LastYearGridPos"))));
    std::unique_ptr<Options_LastYearList> resultList(static_cast<Options_LastYearList*>(
        Options_LastYearList::Create(FindAppGizmoType("APP_TextValue_LastYearResults"))));
    EXPECT_FALSE(gridList->mResults);
    EXPECT_TRUE(resultList->mResults);
    gPlrFile.SCENE_desc.Set("Eastmoor");
    gridList->Update();
    resultList->Update();
    EXPECT_EQ(gridList->GetCount(), 2);
    EXPECT_EQ(resultList->GetCount(), 0);

    // Another track without a previous year: the next frame empties the list.
    strcpy(gSceneList.GetCurrentEntry()->mDescription, "Westmoor");
    // The database has no node for this track. Nothing but Update is called, so the list has to
    // notice the new track by itself and drop its two rows.
    gPlrFile.SCENE_desc.Set("Westmoor");
    gridList->Update();
    EXPECT_EQ(gridList->GetCount(), 0);
    gSceneList.Clear();
}

} // namespace
} // namespace qorv
