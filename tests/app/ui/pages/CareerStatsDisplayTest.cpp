// The career statistics lists: each statistic's three values with the last difficulty group
// first, the groups' medals in the same columns, a refill when the profile in use changes, and the
// named rows with one block per circuit (one block of "-" without any), shown only while
// "Display Driver Stats" is set.
#include "app/ui/pages/CareerStatsDisplay.h"

#include "app/player/PlayerFile.h"
#include "app/player/TrackStat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Fills the global career statistics with a different value for each group, so that a wrong column
// order shows in the text. Whatever the tests change in the profile is put back afterwards.
class CareerStatsDisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CareerStats& stats = gPlrFile.mCareer.mStats;
        stats.Reset();
        const int32_t laps[] = {10, 20, 30};
        const float starts[] = {1.5f, 2.25f, 3.0f};
        for (int32_t g = 0; g < CareerStats::kGroups; ++g)
        {
            stats.TotalLaps[g] = laps[g];
            stats.TotalRaces[g] = g + 1;
            stats.AvgStartPosition[g] = starts[g];
            stats.AvgOpponentStrength[g] = 100.0f + static_cast<float>(g);
        }
        // Read after Reset and before the test's own results go in, so TearDown puts back the
        // medals as Reset left them.
        mMedals = {stats.BestChampResult[0], stats.BestChampResult[1], stats.BestChampResult[2]};
        stats.BestChampResult[0] = 1;
        stats.BestChampResult[1] = CareerStats::kNoChampResult;
        stats.BestChampResult[2] = 0;
        mDisplayStats = gPlrFile.GAMEOPT_display_driver_stats.Get();
    }
    void TearDown() override
    {
        CareerStats& stats = gPlrFile.mCareer.mStats;
        stats.Reset();
        // Written after Reset, so that the kept medals are what remains.
        for (int32_t g = 0; g < CareerStats::kGroups; ++g)
            stats.BestChampResult[g] = mMedals[g];
        gPlrFile.mCareer.mTrackStats.Clear();
        gPlrFile.GAMEOPT_display_driver_stats.Set(mDisplayStats);
    }
    // Copies the texts into strings, so rows taken before a refill can still be compared after it.
    static std::vector<std::string> Rows(const Options_SelectBox& box)
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            rows.emplace_back(box.GetItemText(i));
        return rows;
    }

    // One championship result per group, indexed as BestChampResult is.
    std::vector<int32_t> mMedals;
    int32_t mDisplayStats = 0;
};

TEST_F(CareerStatsDisplayTest, EachStatisticAndTheMedalsShowTheGroupsLastFirst)
{
    Options_CareerStatsDisplay display;
    display.OnPageEnter();
    const std::vector<std::string> rows = Rows(display);
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows[0], "30 LAPS\t20 LAPS\t10 LAPS");
    EXPECT_EQ(rows[1], " ");
    EXPECT_EQ(rows[2], "3\t2\t1");
    // The start positions 1.5, 2.25 and 3.0 are printed last group first with one decimal; 2.25
    // lies exactly halfway and is expected as 2.2.
    EXPECT_EQ(rows[10], "3.0\t2.2\t1.5");
    EXPECT_EQ(rows[13], "102.0%\t101.0%\t100.0%");
    // Result 0 is gold and 1 is silver, while kNoChampResult shows "-". Groups 0 to 2 hold 1, none
    // and 0, which reads GOLD, -, SILVER from the last group.
    EXPECT_EQ(rows[16], "GOLD\t-\tSILVER");
    EXPECT_EQ(rows[17], "\t");
    EXPECT_FALSE(display.AreRowsSelectable());

    // The profile filled from is not filled again each frame.
    gPlrFile.mCareer.mStats.TotalLaps[2] = 31;
    display.Update();
    EXPECT_EQ(Rows(display)[0], "30 LAPS\t20 LAPS\t10 LAPS");
}

TEST_F(CareerStatsDisplayTest, TheNamedRowsAddOneBlockPerCircuitAndShowOnlyWhenAsked)
{
    gPlrFile.GAMEOPT_display_driver_stats.Set(1);
    Options_CareerStatsText text;
    text.OnPageEnter();
    // Entering the page clears the option, even though it was set just before.
    EXPECT_EQ(gPlrFile.GAMEOPT_display_driver_stats.Get(), 0);
    std::vector<std::string> rows = Rows(text);
    // The 18 statistic rows and one block of four: circuit, experience, best lap and an empty row.
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[0], "EXPERIENCE\t30 LAPS\t20 LAPS\t10 LAPS");
    EXPECT_EQ(rows[2], "STARTS\t3\t2\t1");
    EXPECT_EQ(rows[16], "GOLD\t-\tSILVER") << "the medals have no name";
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 18, rows.end()),
              (std::vector<std::string>{"CIRCUIT\t-", "EXPERIENCE\t- LAPS", "BEST LAP\t-", ""}));
    // Visibility is checked after Update, which brings it in line with the option.
    text.Update();
    EXPECT_FALSE(text.IsVisible());
    gPlrFile.GAMEOPT_display_driver_stats.Set(1);
    text.Update();
    EXPECT_TRUE(text.IsVisible());

    auto* track = new TrackStat();
    track->Trackname = "Nowhere Ring";
    track->TrackFile = "GameData\\Locations\\Nowhere\\Nowhere";
    track->TotalNumLaps = 12;
    track->BestLapTime = 65.25f;
    gPlrFile.mCareer.mTrackStats.Append(track, true);
    // The page is entered again because Update alone does not refill the rows while the profile
    // stays the same.
    text.OnPageEnter();
    rows = Rows(text);
    // Still 18 + 4 rows: the circuit's block takes the place of the block of "-".
    ASSERT_EQ(rows.size(), 22u);
    // The circuit row shows TrackFile here, not Trackname, and 65.25 seconds reads as 1:05.250.
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 18, rows.end()),
              (std::vector<std::string>{"CIRCUIT\tGameData\\Locations\\Nowhere\\Nowhere",
                                        "EXPERIENCE\t12 LAPS", "BEST LAP\t1:05.250", ""}));
}

} // namespace
} // namespace qorv
