#include "app/vehicle/VehicleSetup.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv
{
namespace
{

TEST(SetupHeader, TakesTheLastOfEachText)
{
    test::TempDir dir;
    const std::string path = dir.Write("Fast.svm", "[GENERAL]\n"
                                                   "Notes=\"first\"\n"
                                                   "Notes=\"Dry Setup, Low Wing\"\n"
                                                   "CreatedBy=\"Ada\"\n"
                                                   "Car=\"Aurel T4\"\r\n"
                                                   "FuelSetting=40\n");
    String createdBy("old");
    String car("old");
    String notes("old");
    EXPECT_TRUE(ReadSetupHeader(path.c_str(), &createdBy, &car, &notes));
    EXPECT_STREQ("Ada", createdBy.c_str());
    EXPECT_STREQ("Aurel T4", car.c_str());
    EXPECT_STREQ("Dry Setup, Low Wing", notes.c_str());

    // Outputs not wanted are not given.
    EXPECT_TRUE(ReadSetupHeader(path.c_str(), nullptr, &car, nullptr));
    EXPECT_STREQ("Aurel T4", car.c_str());
}

TEST(SetupHeader, SkipsOverlongLinesAndOpenQuotes)
{
    test::TempDir dir;
    const std::string longest(255 - std::string("Notes=\"\"").size(), 'n');
    const std::string tooLong = longest + "x";
    const std::string path = dir.Write("Odd.svm", "Notes=\"" + longest + "\"\n" + // 255 characters: taken
                                                      "Car=\"" + std::string(600, 'c') + "\"\n" + "Notes=\"" +
                                                      tooLong + "\"\n" +   // 256: skipped
                                                      "CreatedBy=\"Bo\n" + // quote not closed
                                                      "CreatedBy=\"Cy\""); // no line end
    String createdBy;
    String car;
    String notes;
    EXPECT_TRUE(ReadSetupHeader(path.c_str(), &createdBy, &car, &notes));
    EXPECT_EQ(longest, notes.c_str());
    EXPECT_STREQ("", car.c_str());
    EXPECT_STREQ("Cy", createdBy.c_str());
}

TEST(SetupHeader, AZeroByteNeitherSplitsALineNorSwallowsTheNext)
{
    // A line read in 257-byte pieces: one with a zero byte in its first piece is overlong all
    // the same (its rest is no line of its own), and one with a zero byte in its rest ends at
    // its own line feed.
    test::TempDir dir;
    const std::string head = std::string("Car=\"Zero\"") + '\0';
    const std::string path =
        dir.Write("Zero.svm", head + std::string(257 - head.size(), 'c') + "Notes=\"bogus\"\n" +
                                  "Notes=\"" + std::string(300, 'n') + '\0' + "\"\n" + "CreatedBy=\"Dee\"\n");
    String createdBy;
    String car("old");
    String notes("old");
    EXPECT_TRUE(ReadSetupHeader(path.c_str(), &createdBy, &car, &notes));
    EXPECT_STREQ("", car.c_str());
    EXPECT_STREQ("", notes.c_str());
    EXPECT_STREQ("Dee", createdBy.c_str());
}

TEST(SetupHeader, AMissingFileEmptiesTheOutputs)
{
    test::TempDir dir;
    String notes("old");
    EXPECT_FALSE(ReadSetupHeader((dir / "None.svm").c_str(), nullptr, nullptr, &notes));
    EXPECT_STREQ("", notes.c_str());
}

} // namespace
} // namespace qorv
