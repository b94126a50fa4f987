// The race grid lists: the nine column sets, the category filter's places and cars, the results
// mode leaving out cars without a time in a race, the leader's race time and a lapped car's
// "+1 Lap", the lap times on a middle click and off again, the refill keeping unchanged rows, and
// the weight-penalty box's steps and units.
#include "app/ui/pages/RaceGrids.h"
#include "app/ui/pages/WeekendTools.h"

#include "app/core/GameState.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/ui/Options_SelectBoxItem.h"
#include "support/GizmoFixture.h"
#include "app/support/RaceField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Drives the race grid list with invented cars and compares the text of its rows. A row is one
// string with tabs between its columns, and Columns cuts it at each tab, keeping empty columns, so
// "a\t\tb" gives three and an empty text gives one. One test builds rows directly with
// BuildGridRow. The others set the scores, the session and the filter first, then let Refill,
// Update or a simulated mouse click rebuild the list before they read it. The last tests put their
// own screen manager in place, to see how a click on a row reaches the penalty box and the kick
// button.
std::vector<std::string> Columns(const std::string& row)
{
    std::vector<std::string> columns;
    size_t start = 0;
    for (;;)
    {
        const size_t end = row.find('\t', start);
        columns.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return columns;
        start = end + 1;
    }
}

// The session and phase are globals that outlive a test, so SetUp keeps their values and TearDown
// puts them back. The filter and the units are set to 0 instead.
class RaceGridsTest : public test::GizmoFixture
{
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        mSession = gGameState.mSession;
        mPhase = gGameState.mPhase;
        gGameState.mSession = GSESS_PRACTICE1;
        // Slots 0 to 3 get the classes C1, C2, C1, C2 and the car numbers 8 to 11, so both
        // one-digit and two-digit numbers occur.
        for (int32_t id = 0; id < 4; ++id)
        {
            Slot& slot = gSlots[id];
            std::snprintf(slot.mDriverInfo[0].mName, sizeof slot.mDriverInfo[0].mName, "Driver %d", id);
            std::snprintf(slot.mTeamName, sizeof slot.mTeamName, "Team %d", id);
            std::snprintf(slot.mClassText, sizeof slot.mClassText, "C%d", id % 2 + 1);
            slot.mNumber = id + 8;
        }
    }
    void TearDown() override
    {
        gGameState.mSession = mSession;
        gGameState.mPhase = mPhase;
        gGridCategoryFilter = 0;
        gPlrFile.GAMEOPT_measurement_units.Set(0);
        GizmoFixture::TearDown();
    }
    // 100..500 x 100..300: rows of 10 units.
    Options_RaceGridList& Grid(int32_t type)
    {
        // Each call destroys the former list, so a reference from an earlier call must not be used
        // any more. The height of 200 has room for 20 rows.
        mGrid = std::make_unique<Options_RaceGridList>(type, false);
        Place(*mGrid, 100, 100, 500, 300);
        mGrid->UpdateLayout();
        // The qualified name calls the base class's layout itself, whatever the list overrides.
        mGrid->Options_SelectBox::UpdateLayout();
        return *mGrid;
    }
    // Reads through mGrid, so Grid() has to come first.
    std::string Row(int32_t row) const { return mGrid->GetItemText(row); }
    // The fixture's manager replaced by one of the test's own, with the font and the frame.
    template <typename Menus>
    Menus& UseMenus()
    {
        // The fixture's manager is destroyed before the new one is constructed, so the two never
        // exist side by side.
        mMenus.reset();
        auto menus = std::make_unique<Menus>();
        // Taken before the move and with the test's own type. Moving the unique_ptr hands over the
        // pointer and not the object, so the reference stays good as long as mMenus keeps the
        // manager.
        Menus& own = *menus;
        mMenus = std::move(menus);
        EXPECT_TRUE(mMenus->LoadFont("FTSAMPLE"));
        mMenus->SetFont("FTSAMPLE");
        // mFrame is set to the new manager's frame, so that what follows uses this one. The tests
        // call UseMenus before Grid() for that reason.
        mFrame = new Options_Frame(mMenus.get());
        mFrame->SetName("SET");
        mFrame->SetFont1("FTSAMPLE");
        mMenus->GetFrames().Append(mFrame);
        return own;
    }
    std::unique_ptr<Options_RaceGridList> mGrid;
    int32_t mSession = 0;
    int32_t mPhase = 0;
};

TEST_F(RaceGridsTest, EachGridTypeShowsItsColumnSet)
{
    test::RaceField field(2);
    // Only car 0 gets a best lap: 83.25 s is 60 + 23.25, shown as "1:23.250". Car 1 stays without
    // one for the missing-time check further down.
    field.At(0).SetSectorValue(0, 83.25f);
    struct Case
    {
        int32_t type;
        std::vector<std::string> columns;
    };
    // The order matters as well as the content, since whole column lists are compared. The
    // "00:00.000" at the end of a row is the leader compared with itself.
    const Case cases[] = {
        {GRID_RACE, {"1", "Driver 0", "Team 0", "0", "1:23.250", "00:00.000"}},
        {GRID_MINI, {"1", "Driver 0", "C1", "1:23.250"}},
        {GRID_ENDURANCE, {"1", "Driver 0", "C1", "", "", "", "1:23.250", "00:00.000"}},
        {GRID_SECTOR, {"1", "Driver 0", "0kg", "--:--.---", "--:--.---", "1:23.250", "00:00.000"}},
        {GRID_RACE1_RESULTS, {"1", "Driver 0", "1:23.250", ""}},
        {GRID_RACE2_RESULTS, {"1", "Driver 0", "1:23.250", ""}},
        {GRID_EVENT_RESULTS, {"1", "Driver 0", ""}},
        {GRID_WEEKEND_DETAILS, {"1", "Driver 0", "Team 0", "", "", ""}},
        {GRID_POST_RACE, {"1", "Driver 0", "0kg", "--:--.---", "--:--.---", "1:23.250", "00:00.000"}},
    };
    for (const Case& c : cases)
    {
        char row[kGridRowSize];
        BuildGridRow(0, c.type, false, row, sizeof row);
        EXPECT_EQ(Columns(row), c.columns) << "grid type " << c.type;
    }
    // The second car has no best lap: no comparison with the leader's.
    char second[kGridRowSize];
    BuildGridRow(1, GRID_RACE, false, second, sizeof second);
    EXPECT_EQ(Columns(second)[5], "--:--.---");
    // Any other type shows all 23 columns; the car number only in the races.
    char row[kGridRowSize];
    BuildGridRow(1, 99, false, row, sizeof row);
    EXPECT_EQ(Columns(row).size(), 23u);
    EXPECT_EQ(Columns(row)[3], "");
    // The same row is built again with only the session and phase changed, so the number that now
    // appears comes from them. Slot 1 has the number 1 + 8 = 9, written with two digits.
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_GREEN;
    BuildGridRow(1, 99, false, row, sizeof row);
    EXPECT_EQ(Columns(row)[3], "09");
    EXPECT_EQ(Columns(row)[20], "0 pts");
}

TEST_F(RaceGridsTest, CategoryFilterListsTheCategoryByItsPlaces)
{
    test::RaceField field(4);
    // Cars 0 to 3 get the classes 1, 2, 1, 2 and the class places 1, 1, 2, 2. Cars 1 and 3 are
    // therefore first and second of class 2, while car 3 is fourth overall.
    for (int32_t id = 0; id < 4; ++id)
    {
        gSlots[id].mVehicleClass = id % 2 + 1;
        gSlots[id].mScore.mClassPlace = id / 2 + 1;
    }
    Options_RaceGridList& grid = Grid(GRID_MINI);
    // Changing the global alone does not touch the list. The rows follow at the next Refill.
    gGridCategoryFilter = 2;
    grid.Refill(false);
    ASSERT_EQ(grid.GetCount(), 2);
    EXPECT_EQ(Columns(Row(0))[0], "1");
    EXPECT_EQ(Columns(Row(0))[1], "Driver 1");
    EXPECT_EQ(Columns(Row(1))[0], "2");
    EXPECT_EQ(Columns(Row(1))[1], "Driver 3");
    gGridCategoryFilter = 0;
    grid.Refill(false);
    ASSERT_EQ(grid.GetCount(), 4);
    EXPECT_EQ(Columns(Row(3))[0], "4");
    // The item's key is the slot's number as text, which differs from the place: the car in place
    // 4 has the key "3".
    EXPECT_STREQ(grid.GetItem(3)->GetKey(), "3");
}

TEST_F(RaceGridsTest, ResultsModeLeavesOutCarsWithoutATimeInARace)
{
    test::RaceField field(3);
    // Cars 0 and 2 have a time and car 1 has none, so a filtered list has two rows and a full one
    // three.
    field.At(0).SetSectorValue(0, 80.0f);
    field.At(2).SetSectorValue(0, 81.0f);
    Options_RaceGridList& grid = Grid(GRID_RACE);
    struct Case
    {
        int32_t session;
        uint8_t resultsMode;
        int32_t rows;
    };
    // Leaving a car out takes both conditions. A race without the results mode keeps all three
    // cars, and so does qualifying with it.
    for (const Case c : {Case{GSESS_RACE1, 1, 2}, Case{GSESS_RACE2, 1, 2}, Case{GSESS_RACE1, 0, 3},
                         Case{GSESS_QUALIFY, 1, 3}})
    {
        gGameState.mSession = c.session;
        grid.mResultsMode = c.resultsMode;
        grid.Refill(false);
        // The mode is a uint8_t, which a stream would print as a character, hence the int().
        EXPECT_EQ(grid.GetCount(), c.rows) << "session " << c.session << " results " << int(c.resultsMode);
    }
}

TEST_F(RaceGridsTest, TheWinnerShowsItsRaceTimeAndALappedCarItsLaps)
{
    test::RaceField field(2);
    gGameState.mSession = GSESS_RACE1;
    gGameState.mPhase = GPHASE_CHECKERED;
    // 3725.5 s is 3600 + 2 * 60 + 5.5, so "1:02:05.500". The second car is 20 - 19 = 1 lap short
    // and shows that, not the 74.5 s between the two race times.
    field.At(0).mLaps = 20;
    field.At(0).mFinishStatus = FINISH_FINISHED;
    field.At(0).mRaceTime = 3725.5f;
    field.At(1).mLaps = 19;
    field.At(1).mFinishStatus = FINISH_FINISHED;
    field.At(1).mRaceTime = 3800.0f;
    Options_RaceGridList& grid = Grid(GRID_MINI);
    grid.Refill(false);
    ASSERT_EQ(grid.GetCount(), 2);
    EXPECT_EQ(Columns(Row(0))[3], "1:02:05.500");
    EXPECT_EQ(Columns(Row(1))[3], "+1 Lap");
}

TEST_F(RaceGridsTest, RefillKeepsUnchangedRowsAndFollowsTheRunningOrder)
{
    test::RaceField field(3);
    Options_RaceGridList& grid = Grid(GRID_MINI);
    grid.Refill(false);
    // The pointer is kept because equal texts would not tell a kept item from a rebuilt one.
    Options_SelectBoxItem* first = grid.GetItem(0);
    grid.Refill(false);
    EXPECT_EQ(grid.GetItem(0), first) << "an unchanged grid keeps its rows";
    // Only the first two places are exchanged. The scores stay where they are in the field, so the
    // new row order can come only from mPlace.
    field.At(0).mPlace = 2;
    field.At(1).mPlace = 1;
    grid.Refill(false);
    EXPECT_EQ(Columns(Row(0))[1], "Driver 1");
    EXPECT_EQ(Columns(Row(1))[1], "Driver 0");
    // The row font follows the time column's answer: a grid start's car takes the frame's third.
    EXPECT_STREQ(grid.GetItemFont(0), mFrame->GetFont(GridRowFontIndex(2)));
}

TEST_F(RaceGridsTest, MiddleClickShowsACarsLapTimesAndAnotherGoesBack)
{
    test::RaceField field(2);
    gGameState.mSession = GSESS_PRACTICE1;
    // Car 1 leads and its second lap, 90 s, is its best. The best lap in sector value 0 agrees
    // with the lap list, as the highlight and the gaps below depend on it.
    Score& score = field.At(1);
    score.mLapCapacity = 3;
    score.mLapTime = {92.5f, 90.0f, 91.25f};
    score.mLaps = 3;
    score.SetSectorValue(0, 90.0f);
    score.mPlace = 1;
    field.At(0).mPlace = 2;
    Options_RaceGridList& grid = Grid(GRID_MINI);
    grid.Update();
    ASSERT_EQ(grid.GetCount(), 2);

    // The car in place 2 (the player's, row 2) has no lap: the grid stays.
    MouseAt(200, 115);
    grid.OnMiddleDown();
    EXPECT_EQ(grid.mDisplaySlotLapTimes, -1);
    EXPECT_EQ(grid.GetCount(), 2);

    // Rows are 10 high from y 100, so 105 falls in row 0 and 115 above fell in row 1.
    MouseAt(200, 105);
    grid.OnMiddleDown();
    // The member holds the car's slot and not the row clicked: row 0 is slot 1 here. With -1 the
    // list shows the cars.
    EXPECT_EQ(grid.mDisplaySlotLapTimes, 1);
    grid.Update();
    ASSERT_EQ(grid.GetCount(), 3);
    EXPECT_EQ(Columns(Row(0)), (std::vector<std::string>{"1", "Driver 1", "C2", "1:32.500"}));
    // The driver and the class stand in the first lap's row only. Later rows have a single space
    // there, not an empty text.
    EXPECT_EQ(Columns(Row(1)), (std::vector<std::string>{"2", " ", " ", "1:30.000"}));
    // Rows count from 0, so 1 is the second lap, the fastest at 90 s.
    EXPECT_EQ(grid.mHighlightedRow, 1);

    // The type is changed on the living list, and ShowLapTimes refills it with the race columns.
    // The last column is the gap to the best lap: 91.25 - 90 = 1.25 s.
    grid.mGridType = GRID_RACE;
    grid.ShowLapTimes();
    EXPECT_EQ(Columns(Row(2)), (std::vector<std::string>{"3", " ", " ", " ", "3", "1:31.250", "+0:01.250"}));

    grid.OnMiddleDown();
    EXPECT_EQ(grid.mDisplaySlotLapTimes, -1);
    grid.Update();
    EXPECT_EQ(Columns(Row(0))[1], "Driver 1");
}

TEST_F(RaceGridsTest, WeightPenaltyStepsFiveKilogramsWithinItsRange)
{
    test::RaceField field(1);
    Options_WeightPenaltySpinBox box;
    box.SetSlot(0);
    struct Case
    {
        bool up;
        int32_t steps;
        int32_t units;
        const char* text;
    };
    // The cases build on each other, as the box keeps its weight: 0 held, 5, 5 + 3 * 5 = 20, then
    // 30 steps up held at 100. In pounds a step is still 5 kg: 95 kg is about 209.4 lbs, shown as
    // "209lbs".
    const Case cases[] = {
        {false, 1, 0, "0kg"},  {true, 1, 0, "5kg"},      {true, 3, 0, "20kg"},
        {true, 30, 0, "100kg"}, {false, 1, 1, "209lbs"}, {false, 30, 1, "0lbs"},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_measurement_units.Set(c.units);
        for (int32_t i = 0; i < c.steps; ++i)
            box.Step(c.up);
        EXPECT_STREQ(box.GetText(), c.text);
    }
    // A flag and not a count: 66 steps have been made by now.
    EXPECT_EQ(box.mChanged, 1);
    // In the races the box is hidden.
    gGameState.mSession = GSESS_RACE2;
    box.ShowValue();
    EXPECT_FALSE(box.IsVisible());
}

// A manager whose single-instance penalty box is the test's.
class PenaltyBoxMenus : public OptionsScreens
{
public:
    Options_Gizmo* GetUniqueGizmo(int32_t index) override
    {
        // Lookups of the other single-instance gizmos get null.
        return index == UNIQUE_PENALTY_BOX ? mBox : nullptr;
    }
    Options_Gizmo* mBox = nullptr;
};

TEST_F(RaceGridsTest, ThePenaltyBoxSitsBesideItsRowAsShownAndHidesWhenScrolledAway)
{
    test::RaceField field(4);
    PenaltyBoxMenus& own = UseMenus<PenaltyBoxMenus>();
    Options_WeightPenaltySpinBox box;
    // Just right of the list, which ends at 500, and as high as one row.
    Place(box, 520, 100, 600, 110);
    own.mBox = &box;

    Options_RaceGridList& grid = Grid(GRID_SECTOR);
    grid.Update();
    ASSERT_EQ(grid.GetCount(), 4);
    // Scrolled by one row: the first row shown is row 1, the car in place 2.
    grid.mFirstRow = 1;
    MouseAt(200, 115);
    grid.OnClick();
    EXPECT_EQ(box.mSlotID, 2);
    EXPECT_TRUE(box.IsVisible());
    EXPECT_EQ(box.mTop, 110) << "beside the second row shown, not the third row's place";
    // Row 2 lies above the first row shown and the box goes. With row 0 on top again it is the
    // third row shown: 100 + 2 * 10 = 120.
    grid.mFirstRow = 3;
    grid.Update();
    EXPECT_FALSE(box.IsVisible()) << "its row is scrolled away";
    grid.mFirstRow = 0;
    grid.Update();
    EXPECT_TRUE(box.IsVisible()) << "scrolled back into sight";
    EXPECT_EQ(box.mTop, 120);
    // A click on no row (the list's bottom edge) puts it away.
    MouseAt(200, 300);
    grid.OnClick();
    EXPECT_FALSE(box.IsVisible());
    // Update showed the box again after scrolling, so it runs once more here: after a click on no
    // row it must not bring the box back.
    grid.Update();
    EXPECT_FALSE(box.IsVisible());
}

// A manager whose single-instance kick button is the test's.
class KickButtonMenus : public OptionsScreens
{
public:
    Options_Gizmo* GetUniqueGizmo(int32_t index) override
    {
        return index == Options_KickPlayerButton::kTypeIndex ? mKick : nullptr;
    }
    Options_Gizmo* mKick = nullptr;
};

TEST_F(RaceGridsTest, OnADedicatedServersSessionAClickedCarBecomesTheKickTarget)
{
    test::RaceField field(4);
    KickButtonMenus& own = UseMenus<KickButtonMenus>();
    Options_KickPlayerButton kick;
    own.mKick = &kick;
    Options_RaceGridList& grid = Grid(GRID_RACE);
    grid.Update();
    ASSERT_EQ(grid.GetCount(), 4);

    MouseAt(200, 115);
    grid.OnClick();
    EXPECT_EQ(kick.mTarget, -1) << "not a dedicated server's session";
    // Raised for one click and lowered before the ASSERT below, which would leave the test at once
    // on failure. The fixture does not reset this global.
    gNetComm.mSessionDedicated = true;
    grid.OnClick();
    gNetComm.mSessionDedicated = false;
    // An ASSERT, since the target is the index into gSlots on the next line and -1 must not reach
    // it.
    ASSERT_GE(kick.mTarget, 0);
    const Slot& slot = gSlots[kick.mTarget];
    EXPECT_STREQ(kick.GetCaptionText(), slot.mDriverInfo[slot.mCurrentDriver].mName);
}

} // namespace
} // namespace qorv
