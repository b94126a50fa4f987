/*
 * Checks how VehicleSetup::LoadGearFile turns a gear ratio file into the sorted pairs of
 * mGearTable and the position counts in mVehicleMod. A test writes a small file to a temporary
 * folder or takes the Touring fixture, loads it, and compares the table through GearPairs and
 * FinalPairs. LoadGearFile returns a text that names the first bad pair and is empty for a good
 * file, while a missing file is reported in a message box that BoxProbe catches.
 */
#include "app/vehicle/VehicleSetup.h"

#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Copies the gear list in the table's own order, so comparing the result checks the sorting as
// well as the pairs; an empty table gives an empty list.
Pairs GearPairs(const GearRatioTable& table)
{
    Pairs pairs;
    for (int32_t g = 0; g < table.NumGears(); ++g)
        pairs.emplace_back(table.GearLeft(g), table.GearRight(g));
    return pairs;
}

Pairs FinalPairs(const GearRatioTable& table)
{
    Pairs pairs;
    for (int32_t f = 0; f < table.NumFinal(); ++f)
        pairs.emplace_back(table.FinalLeft(f), table.FinalRight(f));
    return pairs;
}

// The ratio is right over left: 36/13 is about 2.77 and comes first, 27/29 is about 0.93 and comes
// last.
TEST(GearRatioFile, GoldenFileReadsSortedByDescendingRatio)
{
    VehicleSetup setup;
    setup.LoadGearFile(CHICANE_FIXTURES_DIR "/app/vehicle/Touring.GRB");
    const Pairs gears = {{13, 36}, {17, 33}, {19, 32}, {21, 31}, {23, 30}, {25, 29}, {27, 28}, {29, 27}};
    EXPECT_EQ(gears, GearPairs(setup.mGearTable));
    const Pairs finals = {{11, 43}, {12, 41}, {13, 40}};
    EXPECT_EQ(finals, FinalPairs(setup.mGearTable));
    EXPECT_EQ(31, setup.mGearTable.bevel.left);
    EXPECT_EQ(40, setup.mGearTable.bevel.right);
    EXPECT_EQ(3, setup.mVehicleMod[VM_FINAL_DRIVE].number);
    // Reverse draws on the same list as the forward gears, so its count is 8 too. The loop relies
    // on the gear values following one another from VM_GEAR_REVERSE to VM_GEAR_7.
    for (int32_t gear = VM_GEAR_REVERSE; gear <= VM_GEAR_7; ++gear)
        EXPECT_EQ(8, setup.mVehicleMod[gear].number) << gear;
}

TEST(GearRatioFile, ListsAndTheirEnds)
{
    struct Case
    {
        const char* what;
        const char* text;
        Pairs gears;
        Pairs finals;
        int32_t bevelLeft;
    };
    // An empty line closes a list but a header does not, so in the second case (11,43) joins the
    // gears and, at 3.91 against 2.77, sorts before (13,36). A bevelLeft of 30 is the table's own
    // default and shows that no bevel was taken.
    const Case cases[] = {
        {"pairs in either order",
         "[GEAR_RATIOS]\nRatio=(17,33)\nRatio=(13,36)\n",
         {{13, 36}, {17, 33}},
         {},
         30},
        {"a final-drive header without an empty line before it belongs to the gear list",
         "[GEAR_RATIOS]\nRatio=(13,36)\n[FINAL_DRIVE]\nRatio=(11,43)\nBevel=(31,40)\n",
         {{11, 43}, {13, 36}},
         {},
         30},
        {"comments and brace lines inside a list are skipped, other keys ignored",
         "[FINAL_DRIVE]\n// first\nRatio=(11,43)\n}\nLimit=(1,2)\nRatio=(12,41) // second\n",
         {},
         {{11, 43}, {12, 41}},
         30},
        {"lines outside the lists are ignored",
         "Ratio=(1,9)\n[GEAR_RATIOS]\nRatio=(13,36)\n\nRatio=(2,9)\n[FINAL_DRIVE]\nBevel=(29,41)\n",
         {{13, 36}},
         {},
         29},
        {"a bevel in the gear list is not taken",
         "[GEAR_RATIOS]\nBevel=(9,9)\nRatio=(13,36)\n",
         {{13, 36}},
         {},
         30},
        {"the last bevel wins", "[FINAL_DRIVE]\nBevel=(28,40)\nBevel=(29,40)\n", {}, {}, 29},
        {"a list runs to the end of the file", "[FINAL_DRIVE]\nRatio=(11,43)", {}, {{11, 43}}, 30},
    };
    for (const Case& c : cases)
    {
        test::TempDir dir;
        VehicleSetup setup;
        setup.LoadGearFile(dir.Write("Car.GRB", c.text).c_str());
        EXPECT_EQ(c.gears, GearPairs(setup.mGearTable)) << c.what;
        EXPECT_EQ(c.finals, FinalPairs(setup.mGearTable)) << c.what;
        EXPECT_EQ(c.bevelLeft, setup.mGearTable.bevel.left) << c.what;
        EXPECT_EQ(static_cast<int32_t>(c.gears.size()), setup.mVehicleMod[VM_GEAR_1].number) << c.what;
    }
}

// A pair with a tooth count not above 0 would divide by zero or turn the drive round: it is
// dropped, and the first such is named with its file, line and key (a car on the file is
// refused for it), never in a box. A bevel that is no ratio leaves the table's.
TEST(GearRatioFile, PairsThatAreNoRatioAreDroppedAndTheFirstIsNamed)
{
    test::TempDir dir;
    test::BoxProbe probe;
    VehicleSetup setup;
    const std::string file =
        dir.Write("Car.GRB", "[GEAR_RATIOS]\nRatio=(17,33)\nRatio=(0,36)\nRatio=(-4,20)\n"
                             "Ratio=(13,36)\nRatio=(12,0)\n\n[FINAL_DRIVE]\nRatio=(11,43)\n"
                             "Bevel=(0,42)\n");
    // The section header is the first line of the file, so (0,36) stands on the third. (-4,20) and
    // (12,0) are dropped as well but not named.
    EXPECT_EQ(file + ": line 3: Ratio=(0,36) must have tooth counts above 0",
              setup.LoadGearFile(file.c_str()));
    EXPECT_EQ((Pairs{{13, 36}, {17, 33}}), GearPairs(setup.mGearTable));
    EXPECT_EQ(30, setup.mGearTable.bevel.left);
    EXPECT_EQ(0u, probe.Count());
    const std::string bevel = dir.Write("Bevel.GRB", "[GEAR_RATIOS]\nRatio=(17,33)\n\n[FINAL_DRIVE]\n"
                                                     "Ratio=(11,43)\nBevel=(30,-42)\n");
    EXPECT_EQ(bevel + ": line 6: Bevel=(30,-42) must have tooth counts above 0",
              setup.LoadGearFile(bevel.c_str()));
    // A good file gives an empty text even on a setup whose last load complained.
    EXPECT_EQ("", setup.LoadGearFile(CHICANE_FIXTURES_DIR "/app/vehicle/Touring.GRB"));
}

TEST(GearRatioFile, AMissingFileEmptiesTheTable)
{
    test::TempDir dir;
    VehicleSetup setup;
    setup.LoadGearFile(CHICANE_FIXTURES_DIR "/app/vehicle/Touring.GRB");
    setup.mGearTable.bevel = {28, 40};
    test::BoxProbe probe;
    setup.LoadGearFile((dir / "Missing.GRB").c_str());
    EXPECT_EQ(test::AssertBoxText("Could not find gear ratio file"), probe.LastText());
    EXPECT_EQ(0, setup.mGearTable.NumGears());
    EXPECT_EQ(0, setup.mGearTable.NumFinal());
    // The counts fall from 8 and 3 to 0 together with the lists, so no position is left that
    // points past the empty table.
    EXPECT_EQ(0, setup.mVehicleMod[VM_GEAR_1].number);
    EXPECT_EQ(0, setup.mVehicleMod[VM_FINAL_DRIVE].number);
}

} // namespace
} // namespace qorv
