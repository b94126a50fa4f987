// The results lists: the first eight finishers, the player's own row below them only when he
// finished ninth or lower, the grid type by session and nothing outside the races, the flag
// looked up as one picture name with the default flag in its place, and a row's columns placed
// by the layout tokens.
#include "app/ui/pages/ResultsLists.h"

#include "app/core/GameState.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/support/RaceField.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "support/GizmoFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qorv
{
namespace
{

// Builds a field of twelve cars with one results list over it, and checks the rows, the player's
// separate row, the grid type and the flag pictures after a refill. The tests get their list from
// List(), which ranks the cars and replaces the list held by the fixture; they then change the
// session or a driver's nationality and call Refill themselves. The session and the slots' driver
// data are globals, so TearDown puts the session back and empties the nationalities. The column
// spans are checked apart from this, by a plain function call without the fixture.
class ResultsListsTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        // One country's flag and the default are the only flags written here, so a nationality
        // other than Sweden has to fall back.
        for (const char* name : {"HUD_DriverName_CountryFlag_Default.tga", "HUD_DriverName_CountryFlag_Sweden.tga"})
            Write(name, ZelkWriteTGA(test::MakePlainImage(16, 8, 0xFF0000FF), false));
        // Comes after the writes, so that the scan can find the new pictures.
        Rescan();
        mSession = gGameState.mSession;
        gGameState.mSession = GSESS_RACE1;
    }
    void TearDown() override
    {
        gGameState.mSession = mSession;
        for (Slot& slot : gSlots)
            slot.mDriverInfo[0].mNationality[0] = '\0';
        GizmoFixture::TearDown();
    }
    // Twelve cars, each with a best lap; the player's car (slot 0) in the given place.
    Options_ResultsList& List(test::RaceField& field, int32_t playerPlace)
    {
        // Car i gets the value 80 + i and place i + 1, so car 0 starts with 80.0 in first place
        // and car 11 with 91.0 in twelfth.
        for (int32_t index = 0; index < 12; ++index)
        {
            Score& score = field.At(index);
            score.SetSectorValue(0, 80.0f + index);
            score.mPlace = index + 1;
            std::snprintf(gSlots[index].mDriverInfo[0].mName, sizeof gSlots[index].mDriverInfo[0].mName, "D%d", index);
        }
        // Swaps two places so that they stay a permutation of 1 to 12: for playerPlace 5, car 4
        // takes first and car 0 takes fifth. playerPlace must lie within 1 to 12, and 1 changes
        // nothing.
        field.At(playerPlace - 1).mPlace = 1;
        field.At(0).mPlace = playerPlace;
        gGameState.mSession = GSESS_RACE1;
        // Assigning destroys the list of an earlier call, so a reference that call returned must
        // not be used any more.
        mList = std::make_unique<Options_ResultsList>(GRID_RACE1_RESULTS);
        Place(*mList, 100, 100, 600, 300);
        // The qualified name bypasses virtual dispatch: only the base's layout runs, and filling
        // the rows is left to the tests.
        mList->Options_SelectBox::UpdateLayout();
        return *mList;
    }
    std::unique_ptr<Options_ResultsList> mList;
    int32_t mSession = 0;
};

TEST_F(ResultsListsTest, EightRowsAndThePlayersRowOnlyWhenHeFinishedLower)
{
    struct Case
    {
        int32_t place;
        bool playerRow;
    };
    // Places 8 and 9 are the two sides of the limit: eighth is still within the eight rows, ninth
    // needs the extra row.
    for (const Case c : {Case{5, false}, Case{12, true}, Case{9, true}, Case{8, false}})
    {
        test::RaceField field(12);
        Options_ResultsList& list = List(field, c.place);
        list.Refill(false);
        EXPECT_EQ(list.GetCount(), 8) << "place " << c.place;
        ASSERT_EQ(list.GetPlayerRow() != nullptr, c.playerRow) << "place " << c.place;
        if (c.playerRow)
        {
            EXPECT_STREQ(list.GetPlayerRow()->GetKey(), "0");
            // The closing tab ends the name, so for place 12 the caption must begin with "12", a
            // tab, "D0" and a tab; a longer name such as "D01" would not pass.
            const std::string start = std::to_string(c.place) + "\tD0\t";
            EXPECT_EQ(std::string(list.GetPlayerRow()->GetCaptionText()).substr(0, start.size()), start);
            EXPECT_GT(list.GetPlayerRow()->mTop, list.mBottom) << "the player's row is below the list";
        }
        Options_SelectBoxItem* first = list.GetItem(0);
        list.Refill(false);
        // Compares addresses, not contents: a refill that rebuilt equal rows would fail here.
        EXPECT_EQ(list.GetItem(0), first) << "unchanged results keep their rows";
    }
}

TEST_F(ResultsListsTest, TheSessionChoosesTheLayoutAndOtherSessionsKeepTheRows)
{
    test::RaceField field(12);
    Options_ResultsList& list = List(field, 3);
    struct Case
    {
        int32_t session;
        int32_t type;
    };
    // The order matters: qualifying comes last and expects GRID_EVENT_RESULTS only because the
    // case before it left that type in the list.
    for (const Case c : {Case{GSESS_RACE1, GRID_RACE1_RESULTS}, Case{GSESS_RACE2, GRID_RACE2_RESULTS},
                         Case{GSESS_OVERALLRESULT, GRID_EVENT_RESULTS}, Case{GSESS_QUALIFY, GRID_EVENT_RESULTS}})
    {
        gGameState.mSession = c.session;
        list.Refill(false);
        EXPECT_EQ(list.mGridType, c.type) << "session " << c.session;
        EXPECT_EQ(list.GetCount(), 8) << "session " << c.session;
    }
}

TEST_F(ResultsListsTest, TheFlagIsOnePictureOfTheArchiveOrTheDefault)
{
    test::RaceField field(12);
    Options_ResultsList& list = List(field, 1);
    struct Case
    {
        const char* nationality;
        const char* flag;
    };
    // The last two entries end in the name of a flag that exists, but contain path separators, so
    // they are not one picture name and get the default.
    const Case cases[] = {
        {"Sweden", "HUD_DriverName_CountryFlag_Sweden.tga"},
        {"", kDefaultFlagPicture},
        {"Atlantis", kDefaultFlagPicture},
        {"../Sweden", kDefaultFlagPicture},
        {"x\\..\\Sweden", kDefaultFlagPicture},
    };
    for (const Case& c : cases)
    {
        std::snprintf(gSlots[0].mDriverInfo[0].mNationality, sizeof gSlots[0].mDriverInfo[0].mNationality, "%s",
                      c.nationality);
        list.Refill(true);
        // The player is in first place here, so row 0 must be his before its flag is compared.
        EXPECT_STREQ(list.GetItem(0)->GetKey(), "0");
        EXPECT_STREQ(static_cast<Options_ResultsRow*>(list.GetItem(0))->GetPictureName(1), c.flag)
            << c.nationality;
    }
}

TEST(ResultsRowLayout, TokensPlaceAndAlignTheColumns)
{
    struct Case
    {
        int32_t column, left, right, alignment;
    };
    // Row from 100 to 500 with "10 200C 300R5": the last column's inset has no effect.
    const Case cases[] = {{0, 110, 300, 1}, {1, 300, 400, 2}, {2, 400, 500, 3}, {3, 100, 500, 1}};
    // Column 0 runs from 100 + 10 = 110 to the start of column 1 at 100 + 200 = 300. No letter
    // gives alignment 1, C gives 2 and R gives 3. Column 3 has no token and gets the whole row
    // with alignment 1.
    for (const Case& c : cases)
    {
        int32_t left = 0;
        int32_t right = 0;
        int32_t alignment = 0;
        SelectBoxColumnSpan("10 200C 300R5", c.column, 100, 500, left, right, alignment);
        EXPECT_EQ(left, c.left) << c.column;
        EXPECT_EQ(right, c.right) << c.column;
        EXPECT_EQ(alignment, c.alignment) << c.column;
    }
    int32_t left = 0;
    int32_t right = 0;
    int32_t alignment = 0;
    // Column 1 starts at 100 and would end at 250, where column 2 starts; its inset of 20 brings
    // the right edge to 230.
    SelectBoxColumnSpan("0 100R20 250", 1, 0, 400, left, right, alignment);
    EXPECT_EQ(right, 230) << "an inset parts a column from the next";
}

} // namespace
} // namespace qorv
