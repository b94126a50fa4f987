// The shipped pictures that follow the player's choice are what the generator makes today from
// the sample cars and circuits: one card a car, one icon a team, one logo a make, one picture a
// make, model and first driver, each circuit's icon and banner, and the field icons.
#include "tools/fontgen/SelectionPictures.h"

#include "engine/device/zelkImageFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

const std::string kContent = std::string(CHICANE_SOURCE_DIR) + "/content";

TEST(SelectionPictures, ShippedPicturesAreTheGeneratorsOneForEachCarTeamMakeAndCircuit)
{
    const std::vector<fontgen::SampleCarText> cars = fontgen::ReadSampleCars(kContent);
    ASSERT_EQ(cars.size(), 16u) << "the player's sample cars, the safety car none of them";
    std::set<std::string> paths;
    for (const fontgen::SelectionPicture& file : fontgen::MakeSelectionPictures(kContent))
    {
        EXPECT_TRUE(paths.insert(file.path).second) << "made twice: " << file.path;
        EXPECT_EQ(test::TempDir::Read(kContent + "/" + file.path), std::string(file.bytes.begin(), file.bytes.end()))
            << file.path;
        zelkImage image;
        EXPECT_TRUE(ZelkReadImage(file.bytes.data(), file.bytes.size(), image)) << file.path;
    }
    for (const fontgen::SampleCarText& car : cars)
    {
        EXPECT_EQ(paths.count(car.folder + car.stem + "Card.tga"), 1u) << car.stem;
        EXPECT_EQ(paths.count(car.folder + car.team + "Icon.tga"), 1u) << car.team;
        EXPECT_EQ(paths.count("UIData/Menu/Common/" + fontgen::PictureFileName("Driver_", car.driver)), 1u)
            << car.driver;
        EXPECT_EQ(paths.count("UIData/Menu/Common/" + fontgen::PictureFileName("Model_", car.model)), 1u) << car.model;
    }
    for (const char* path : {"GameData/Teams/KVLS_2006/Brenna/BrennaLogo.tga",
                             "GameData/Locations/Eastmoor/2006_EastmoorIcon.tga",
                             "GameData/Locations/Eastmoor/2006_EastmoorBanner.tga",
                             "GameData/Locations/LocationsBanner.tga", "GameData/OR CLASSIC OR SUPERIcon.tga",
                             "GameData/OR CLASSIC NOT NotAI  NOT NotSelectable Icon.tga", "UIData/Menu/Common/DFCarIcon.bmp"})
        EXPECT_EQ(paths.count(path), 1u) << path;
}

// A driver's name becomes a file name without blanks; "Driver" is read as itself, not from a
// longer key that begins with it.
TEST(SelectionPictures, ReadsEachCarsOwnTextsAndNamesTheirPictures)
{
    EXPECT_EQ(fontgen::PictureFileName("Driver_", "Ines Duarte"), "Driver_Ines_Duarte.tga");
    test::TempDir dir;
    dir.Write("GameData/Teams/T/Team_A/X_1.car", "// a car\nDriverHelmet=\"H\"\nTeam=\"Team A\"\nDriver = \"Ann Lee\"\n"
                                                 "Make=\"Mk\"\nModel=\"Mk One\"\nDriver2=\"Bo\"\n");
    dir.Write("GameData/Teams/Safety/Car/S.car", "Team=\"Race Control\"\nMake=\"Mk\"\n");
    const std::vector<fontgen::SampleCarText> cars = fontgen::ReadSampleCars(dir.Path());
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0].folder, "GameData/Teams/T/Team_A/");
    EXPECT_EQ(cars[0].stem, "X_1");
    EXPECT_EQ(cars[0].team, "Team A");
    EXPECT_EQ(cars[0].driver, "Ann Lee");
    EXPECT_EQ(cars[0].model, "Mk One");
}

} // namespace
