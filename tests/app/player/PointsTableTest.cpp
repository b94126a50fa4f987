// Points of a place from the points tables, and the standings of the vehicle makes.
#include "app/player/PointsTable.h"
#include "app/player/RaceCareer.h"
#include "app/player/Season.h"
#include "app/support/GridFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

class PointsTableTest : public test::GridFixture
{
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        AddTable("SeasonScoringInfo", {{"P1", "10"}, {"P2", "8"}, {"P3", "6"}});
        AddTable("Touring_SeasonScoringInfo", {{"P1", "5.5"}, {"P2", "3"}});
        mCars = LoadCars({{"A1.car", "1", "TOURING", "A", 80, "Aurel"},
                          {"A2.car", "2", "TOURING", "B", 80, "Aurel"},
                          {"B1.car", "3", "TOURING", "C", 80, "Brenna"},
                          {"C1.car", "4", "TOURING", "D", 80, "Corvid"},
                          {"D1.car", "5", "TOURING", "E", 80, "Dunmore"}});
    }
    // Opponent index gets the car and the season points, and takes part.
    void Enter(int32_t opponent, int32_t car, float points)
    {
        SeasonDriver* driver = opponent < 0 ? mSeason.GetPlayerEntry() : mSeason.GetEntry(opponent);
        driver->VehFile.Assign(mCars[static_cast<size_t>(car)].c_str());
        driver->SeasonPoints = points;
        driver->Active = opponent >= 0 ? true : driver->Active;
    }

    std::vector<std::string> mCars;
    qorv::Season mSeason;
};

TEST_F(PointsTableTest, PlacesAndSharesReadTheTable)
{
    struct Case
    {
        int32_t place;
        int32_t share;
        float points;
    };
    for (const Case& c :
         {Case{1, 0, 10.0f}, Case{3, 0, 6.0f}, Case{4, 0, 0.0f}, Case{0, 0, 10.0f}, Case{-1, 0, 0.0f},
          Case{2, 1, 4.0f}, Case{2, 2, 4.0f}, Case{2, 3, 0.0f}, Case{2, 4, 8.0f}})
        EXPECT_FLOAT_EQ(c.points, RaceCareer::GetPoints(c.place, c.share)) << c.place << " share " << c.share;
}

TEST_F(PointsTableTest, CategoryTablesAreNamedAfterTheCategory)
{
    EXPECT_FLOAT_EQ(5.5f, RaceCareer::GetPointsForCategory("Touring", 1, 4));
    EXPECT_FLOAT_EQ(1.5f, RaceCareer::GetPointsForCategory("Touring", 2, 1));
    EXPECT_FLOAT_EQ(0.0f, RaceCareer::GetPointsForCategory("Rally", 1, 0));
    EXPECT_FLOAT_EQ(0.0f, RaceCareer::GetPointsForCategory(nullptr, 1, 0));
    // A category name too long for a table name is cut, never written past the name.
    const std::string longName(200, 'X');
    EXPECT_FLOAT_EQ(0.0f, RaceCareer::GetPointsForCategory(longName.c_str(), 1, 0));
    char name[16];
    CategoryTableName(longName.c_str(), "SeasonScoringInfo", name, sizeof(name));
    EXPECT_EQ(std::string(15, 'X'), name);
}

TEST_F(PointsTableTest, MakePointsAddUpBeforeTheyAreTruncated)
{
    Enter(-1, 0, 2.5f);
    // Opponent records need not be the first ones.
    Enter(7, 1, 2.5f);
    Enter(9, 2, 4.0f);
    EXPECT_EQ(5, mSeason.GetMakePoints("AUREL"));
    EXPECT_EQ(4, mSeason.GetMakePoints("Brenna"));
    EXPECT_EQ(0, mSeason.GetMakePoints("Nobody"));
    EXPECT_EQ(0, mSeason.GetMakePoints(nullptr));
    // An inactive record adds nothing.
    mSeason.GetEntry(7)->Active = false;
    EXPECT_EQ(2, mSeason.GetMakePoints("Aurel"));
}

TEST_F(PointsTableTest, TiedMakesShareTheBetterPosition)
{
    Enter(-1, 0, 30.0f);
    Enter(0, 2, 30.0f);
    Enter(1, 3, 30.0f);
    Enter(2, 4, 0.0f);
    EXPECT_EQ(1, mSeason.GetMakePosition("Aurel"));
    mSeason.GetEntry(1)->SeasonPoints = 31.0f;
    EXPECT_EQ(2, mSeason.GetMakePosition("Aurel"));
    EXPECT_EQ(1, mSeason.GetMakePosition("Corvid"));
    // A make nobody drives stands behind every make with points.
    EXPECT_EQ(4, mSeason.GetMakePosition("Nobody"));
    EXPECT_EQ(-1, mSeason.GetMakePosition(nullptr));
    // A car the vehicle list does not know has no make.
    mSeason.GetEntry(1)->VehFile.Assign("Gone.car");
    EXPECT_EQ(1, mSeason.GetMakePosition("Aurel"));
}

} // namespace
} // namespace qorv
