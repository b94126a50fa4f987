/*
 * Checks how filter text picks vehicles by their class text, and how the resulting list keeps a
 * current position. The fixture writes six car files and loads them into gVehMan, so that vehicle
 * i carries kClasses[i]. The tests then filter by text, or call the add, keep and remove steps
 * directly, and compare vehicle indices. Cars must be loaded before a filter is set, since the
 * list holds indices into gVehMan.
 */
#include "app/player/FilteredVehicleList.h"

#include "app/player/VehMan.h"
#include "app/support/VehicleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Vehicles 0 to 5 by number, with these classes.
constexpr const char* kClasses[] = {
    "GT2 Diesel", "GT2 Petrol", "TGT Diesel NotAI", "Touring A", "Touring B X", "Classic C",
};

class FilteredVehicleListTest : public test::VehicleFixture
{
protected:
    void SetUp() override
    {
        VehicleFixture::SetUp();
        std::vector<std::string> paths;
        for (int32_t i = 0; i < 6; ++i)
        {
            const std::string name = "Car" + std::to_string(i) + ".car";
            paths.push_back(
                WriteCar(name, "Number=" + std::to_string(i + 1) + "\nClasses=\"" + kClasses[i] + "\"\n"));
        }
        // The pointers are taken only once paths is complete, because a growing vector may move
        // its strings and leave earlier pointers dangling.
        std::vector<const char*> texts;
        for (const std::string& path : paths)
            texts.push_back(path.c_str());
        ASSERT_EQ(6, gVehMan.LoadVehicles(texts.data(), static_cast<int32_t>(texts.size())));
    }
    void TearDown() override
    {
        mList.Clear();
        gVehMan.LoadVehicles(nullptr, 0);
        VehicleFixture::TearDown();
    }
    std::vector<int32_t> Indices()
    {
        std::vector<int32_t> indices;
        for (int32_t p = 0; p < mList.Count(); ++p)
            indices.push_back(mList.GetIndexAt(p));
        return indices;
    }

    FilteredVehicleList mList;
};

TEST_F(FilteredVehicleListTest, Clauses)
{
    // Forty-nine terms that match nothing, then Classic as the fiftieth. Vehicle 5 has that class,
    // yet the expected result is empty: the fiftieth term has no effect.
    std::string fiftyTerms = "OR:";
    for (int32_t t = 0; t < 49; ++t)
        fiftyTerms += " none" + std::to_string(t);
    fiftyTerms += " Classic";
    struct Case
    {
        std::string text;
        std::vector<int32_t> indices;
    };
    // Terms without a clause word must all match, so "GT2 Diesel" leaves only 0. OR: adds
    // vehicles, AND: keeps those matching at least one of its terms, and NOT: removes. For "OR:
    // Classic Touring AND: B C", the first clause gives 3, 4 and 5, and the second drops 3, which
    // has neither letter. NOT: alone starts from nothing and stays empty.
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4, 5}},
        {"NOT: NotAI", {}},
        {"AND: OR: NOT:", {}},
        {"GT2 Diesel", {0}},
        {"gt2,diesel", {0}},
        {"GT", {0, 1, 2}},
        {"Diesel NOT:\tnotai", {0}},
        // Single letters match inside words too: NotAI and Classic hold an A.
        {"OR: A OR: B NOT: X", {2, 3, 5}},
        {"OR: Touring NOT: X", {3}},
        {"OR: Touring AND: B C", {4}},
        {"OR: Classic Touring AND: B C", {4, 5}},
        {"or: Petrol\nOR: Diesel and: GT2", {0, 1}},
        {"Missing", {}},
        {fiftyTerms, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(static_cast<int32_t>(c.indices.size()), mList.SetFilter(c.text.c_str())) << c.text;
        EXPECT_EQ(c.indices, Indices()) << c.text;
        EXPECT_STREQ(c.text.c_str(), mList.GetFilterText());
    }
    EXPECT_EQ(6, mList.SetFilter(nullptr));
    EXPECT_STREQ("", mList.GetFilterText());
}

TEST_F(FilteredVehicleListTest, ClauseSteps)
{
    const char* diesel[] = {"Diesel"};
    const char* touring[] = {"Touring", "Classic"};
    const char* none[] = {nullptr};
    // No class matches this text, so the steps below start from an empty list.
    mList.SetFilter("Nothing");
    // The add steps return how many vehicles were new, so repeating the call gives 0. The keep and
    // remove steps return how many remain.
    EXPECT_EQ(2, mList.AddMatchingAny(diesel, 1));
    EXPECT_EQ(0, mList.AddMatchingAny(diesel, 1));
    EXPECT_EQ(0, mList.AddMatchingAll(touring, 2));
    EXPECT_EQ(3, mList.AddMatchingAny(touring, 2));
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 4, 5}), Indices());
    // A keep step whose only term is null leaves the list as it is, as does a remove step with
    // count 0.
    EXPECT_EQ(5, mList.KeepMatchingAny(none, 1));
    EXPECT_EQ(5, mList.RemoveMatchingAny(diesel, 0));
    EXPECT_EQ(0, mList.AddMatchingAny(none, 1));
    EXPECT_EQ(3, mList.RemoveMatchingAny(diesel, 1));
    EXPECT_EQ(1, mList.KeepMatchingAny(touring + 1, 1));
    EXPECT_EQ((std::vector<int32_t>{5}), Indices());
    EXPECT_TRUE(mList.Contains(5));
    EXPECT_FALSE(mList.Contains(0));
}

TEST_F(FilteredVehicleListTest, Positions)
{
    mList.SetFilter("OR: Touring Classic");
    ASSERT_EQ(3, mList.Count());
    EXPECT_EQ(3, mList.GetCurrentIndex());

    // A valid GetVehicle also moves the position; the call with 3, one past the end, does not.
    EXPECT_EQ(gVehMan.GetVehicle(5), mList.GetVehicle(2));
    EXPECT_EQ(2, mList.GetPosition());
    EXPECT_EQ(nullptr, mList.GetVehicle(3));
    EXPECT_EQ(2, mList.GetPosition());
    // An invalid position gives 0, which is also the index of a real vehicle, so the result alone
    // does not show a miss.
    EXPECT_EQ(0, mList.GetIndexAt(-1));
    mList.SetPosition(7);
    EXPECT_EQ(2, mList.GetPosition());
    mList.SetPosition(1);
    EXPECT_EQ(4, mList.GetCurrentIndex());

    mList.SelectByFile(gVehMan.GetVehicle(5)->mFilePath.c_str());
    EXPECT_EQ(2, mList.GetPosition());
    // Vehicle 0 is not in the filtered list, so the selection falls back to position 0.
    mList.SelectByFile(gVehMan.GetVehicle(0)->mFilePath.c_str());
    EXPECT_EQ(0, mList.GetPosition());

    mList.SetFilter("Missing");
    EXPECT_EQ(0, mList.GetCurrentIndex());
    EXPECT_EQ(nullptr, mList.GetVehicle(0));
}

} // namespace
} // namespace qorv
