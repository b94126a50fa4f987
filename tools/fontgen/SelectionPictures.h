// The sample content's pictures that follow the player's choice, made from the sample cars' own
// files (their folder, "Team", "Make", "Model" and "Driver") and the sample circuits':
// - beside each car, its card "<car file name>Card.tga" (the team-themed picture of the car);
// - in each team folder, the team's icon "<Team>Icon.tga"; in each make's folder the make's
//   logo "<make folder name>Logo.tga" (the picture named after the folder above the team's);
// - in UIData/Menu/Common, a picture per make, model and first driver ("Make_", "Model_",
//   "Driver_" and the name with its blanks as "_"), which the car page's pictures show by name,
//   and the icon of a car without a team icon, "DFCarIcon.bmp";
// - beside each circuit's track file, its icon "<track name>Icon.tga" and banner
//   "<track name>Banner.tga"; above the circuits, the venues' banner "LocationsBanner.tga";
// - in GameData, the field icon of each choice of the game database's vehicle classes, as the
//   classes' filter names it and as the class page's list of cars admitted names it, and of
//   the database's game filter ("OR CLASSIC OR SUPERIcon.tga",
//   "OR CLASSIC NOT NotAI  NOT NotSelectable Icon.tga", "TOURINGIcon.tga").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

struct SelectionPicture
{
    // Under content/, "/" separated.
    std::string path;
    std::vector<uint8_t> bytes;
};

// The sample car read from its vehicle file.
struct SampleCarText
{
    std::string folder; // under content/, "/" separated, with a trailing "/"
    std::string stem;   // the file name without its extension
    std::string team;
    std::string make;
    std::string model;
    std::string driver;
};

// The player's cars under content/GameData/Teams (the safety car is none of them), in file
// name order.
std::vector<SampleCarText> ReadSampleCars(const std::string& content);
// The file name of a name's picture: blanks as "_".
std::string PictureFileName(const char* prefix, const std::string& name);

// The pictures, for the content folder at content (read for its cars and circuits).
std::vector<SelectionPicture> MakeSelectionPictures(const std::string& content);
// Writes them under root/content; false when one could not be written.
bool WriteSelectionPictures(const std::string& root);

} // namespace fontgen
