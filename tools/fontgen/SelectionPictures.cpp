/*
 * Makes the pictures that go with the sample cars, circuits and class filters, taking names and
 * folders from the content tree on disk. Vehicle files are scanned and parsed line by line into
 * text records; these, the track files found and a fixed class table each feed a step that appends
 * encoded pictures to one shared list. Pixels come from small callbacks that test a position
 * against simple shapes, the first match winning. The vehicle and track files must therefore be in
 * place before the pictures are made. Writing starts only after the whole list is built.
 */
#include "tools/fontgen/SelectionPictures.h"

#include "tools/fontgen/CarPageArt.h"

#include "engine/device/zelkImageFile.h"
#include "engine/device/zelkImageWriter.h"
#include "engine/device/zelkPixelFormat.h"
#include "tools/fontgen/SampleFont.h"
#include "tools/fontgen/TvContent.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace fontgen
{

namespace
{

// Table and name colours are 0xRRGGBB and need this alpha OR-ed in before they are used as pixels.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFE8E8E8u;
constexpr uint32_t kDark = 0xFF101418u;

// The game database's vehicle classes in its order, each with its colour on the field icon.
struct FieldClass
{
    const char* name;
    uint32_t colour;
};
// An entry's position is its bit in AddFieldIcons' mask (CLASSIC 1, SUPER 2, PROTO 4) and also its
// place in the generated file names, so reordering the table renames files.
constexpr FieldClass kFieldClasses[] = {{"CLASSIC", 0xC8A040}, {"SUPER", 0x40A0C8}, {"PROTO", 0xC84060}};
// The class page's list of the cars admitted leaves out the computer's own cars and those no
// player may choose, and the filter it sets says so: " NOT: NotAI  NOT: NotSelectable ", which
// the field icon's name keeps without its colons.
constexpr const char* kAdmittedSuffix = " NOT NotAI  NOT NotSelectable ";
// The game database's own filter, the field of every class.
constexpr const char* kGameFilter = "TOURING";

bool Within(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t radius)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// A colour of its own for each name (FNV-1a), kept light enough to stand on the dark menus.
uint32_t NameColour(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    // Seven bits of the hash per channel give 96 to 223; the result has no alpha.
    const uint32_t r = 96 + (hash & 0x7F);
    const uint32_t g = 96 + ((hash >> 8) & 0x7F);
    const uint32_t b = 96 + ((hash >> 16) & 0x7F);
    return (r << 16) | (g << 8) | b;
}

// A car from the side in the make's colour: a long low body under a cabin (a rear wing on a
// super touring car), two wheels.
uint32_t CarSide(int32_t x, int32_t y, uint32_t colour, bool superTouring, uint32_t background)
{
    // The wheels come before the body because they reach up into it: centre row 46 and radius 9
    // start at row 37, while the body runs to row 43.
    if (Within(x, y, 34, 46, 9) || Within(x, y, 94, 46, 9))
        return Within(x, y, 34, 46, 4) || Within(x, y, 94, 46, 4) ? kWhite : kDark;
    if (x >= 10 && x < 118 && y >= 30 && y < 44)
        return kOpaque | colour;
    const int32_t cabinTop = superTouring ? 20 : 16;
    // The cabin's sides slope by whole-number division: at row 29 it spans columns 38 to 89, at
    // row 16 columns 45 to 85. The top three rows are roof, the rest window.
    if (x >= 38 + (30 - y) / 2 && x < 90 - (30 - y) / 3 && y >= cabinTop && y < 30)
        return y < cabinTop + 3 ? kOpaque | colour : 0xFF384050u;
    if (superTouring && x >= 104 && x < 120 && y >= 22 && y < 26)
        return kOpaque | colour;
    return background;
}

// Returns the quoted text of a line such as Team = "X" when key is its first word, and an empty
// string for a line with another key, without an equals sign or without a closing quote. The
// caller cannot tell a missing value from an empty one.
std::string ReadValue(const std::string& line, const char* key)
{
    const size_t length = std::strlen(key);
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, length, key) != 0)
        return std::string();
    const size_t keyEnd = at + length;
    const size_t equals = line.find('=', keyEnd);
    // "Driver" is no "Driver2".
    if (equals == std::string::npos || line.find_first_not_of(" \t", keyEnd) != equals)
        return std::string();
    const size_t open = line.find('"', equals);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

std::vector<uint8_t> Tga(const zelkImage& image)
{
    return ZelkWriteTGA(image, true);
}

void AddCarPictures(const std::vector<SampleCarText>& cars, std::vector<SelectionPicture>& files)
{
    // Names and folders already served. A picture shared by several cars is added once, and the
    // first of them in the list sets its colour.
    std::set<std::string> teams, makeFolders, makes, models, drivers;
    for (size_t index = 0; index < cars.size(); ++index)
    {
        const SampleCarText& car = cars[index];
        const uint32_t colour = ManufacturerColour(car.make);
        const bool superTouring = car.model.find("Super") != std::string::npos;
        // The card: the car on a band of its own height, one step down for each car of the team.
        const int32_t band = static_cast<int32_t>(index % 4) * 12;
        // The band is passed as CarSide's background, so it shows only around the car. It takes 10
        // rows from row 0, 12, 24 or 36 by the index in the whole list, so the fifth car starts at
        // 0 again.
        files.push_back({car.folder + car.stem + "Card.tga",
                         Tga(FilledImage(128, 64,
                                         [&](int32_t x, int32_t y)
                                         {
                                             return CarSide(x, y, colour, superTouring,
                                                            y >= band && y < band + 10
                                                                ? kOpaque | NameColour(car.driver)
                                                                : 0xFF202838u);
                                         }))});
        // The set holds folders, not team names: each folder gets one icon, named after the team
        // of its first car.
        if (teams.insert(car.folder).second)
            files.push_back({car.folder + car.team + "Icon.tga",
                             Tga(FilledImage(64, 64,
                                             [&](int32_t x, int32_t y)
                                             {
                                                 // 0u has zero alpha, so the corners outside the disc
                                                 // are transparent; the u suffix keeps the lambda's
                                                 // deduced return type the same in both returns.
                                                 if (!Within(x, y, 32, 32, 30))
                                                     return 0u;
                                                 return Within(x, y, 32, 32, 24) ? kOpaque | colour : kWhite;
                                             }))});
        // Relies on the trailing "/" of folder. GameData/Teams/A/B/ loses it to become
        // GameData/Teams/A/B, is cut after the last "/" to GameData/Teams/A/, and gives the name
        // A.
        const std::string teamFolder = car.folder.substr(0, car.folder.size() - 1);
        const std::string makeFolder = teamFolder.substr(0, teamFolder.rfind('/') + 1);
        const std::string makeFolderName =
            makeFolder.substr(0, makeFolder.size() - 1)
                .substr(makeFolder.substr(0, makeFolder.size() - 1).rfind('/') + 1);
        if (makeFolders.insert(makeFolder).second)
            files.push_back({makeFolder + makeFolderName + "Logo.tga",
                             Tga(FilledImage(64, 64,
                                             [&](int32_t x, int32_t y)
                                             {
                                                 // The offset grows from 0 at both edges to 15 in the
                                                 // middle, so the white band sinks from rows 28 to 39
                                                 // down to rows 43 to 54, a V.
                                                 const int32_t chevron = y - 12 - (x < 32 ? x : 63 - x) / 2;
                                                 return chevron >= 16 && chevron < 28 ? kWhite
                                                                                      : kOpaque | colour;
                                             }))});
        if (makes.insert(car.make).second)
            files.push_back({"UIData/Menu/Common/" + PictureFileName("Make_", car.make),
                             Tga(FilledImage(96, 64,
                                             [&](int32_t x, int32_t y)
                                             {
                                                 if (y >= 60)
                                                     return kDark;
                                                 const int32_t stripe = x - y;
                                                 return stripe >= 40 && stripe < 56 ? kWhite
                                                                                    : kOpaque | colour;
                                             }))});
        if (models.insert(car.model).second)
            files.push_back({"UIData/Menu/Common/" + PictureFileName("Model_", car.model),
                             Tga(FilledImage(128, 64,
                                             [&](int32_t x, int32_t y)
                                             { return CarSide(x, y, colour, superTouring, 0xFF202838u); }))});
        if (drivers.insert(car.driver).second)
            files.push_back({"UIData/Menu/Common/" + PictureFileName("Driver_", car.driver),
                             Tga(FilledImage(64, 64,
                                             [&](int32_t x, int32_t y)
                                             {
                                                 // The helmet in the driver's own colour, its visor, the
                                                 // overalls in the team's.
                                                 if (Within(x, y, 32, 26, 16))
                                                     return y >= 22 && y < 29 && x >= 24
                                                                ? kDark
                                                                : kOpaque | NameColour(car.driver);
                                                 // The shoulders are the top of a large disc centred
                                                 // below the picture. The helmet ends at row 42, and
                                                 // starting at row 44 leaves one row of background
                                                 // between them.
                                                 if (y >= 44 && Within(x, y, 32, 74, 32))
                                                     return kOpaque | colour;
                                                 return 0xFF283040u;
                                             }))});
    }
    files.push_back({"UIData/Menu/Common/DFCarIcon.bmp",
                     ZelkWriteBMP(FilledImage(64, 64,
                                              [](int32_t x, int32_t y) {
                                                  return Within(x, y, 32, 32, 24) ? 0xFF505860u : 0xFF202838u;
                                              }))});
}

// The files below folder whose extension is extension, in name order.
std::vector<std::filesystem::path> FilesBelow(const std::filesystem::path& folder, const char* extension)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    // The error code makes a missing folder an empty walk and not an exception; an error on the
    // way ends the walk and keeps what was found so far.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_regular_file() && it->path().extension() == extension)
            files.push_back(it->path());
    }
    // Directory order is unspecified. Sorting makes the result repeatable, which AddCarPictures
    // needs for its bands and its first-car choices.
    std::sort(files.begin(), files.end());
    return files;
}

void AddCircuitPictures(const std::string& content, std::vector<SelectionPicture>& files)
{
    namespace fs = std::filesystem;
    for (const fs::path& track : FilesBelow(fs::path(content) / "GameData" / "Locations", ".trk"))
    {
        const std::string folder = fs::relative(track.parent_path(), content).generic_string() + "/";
        const std::string stem = track.stem().string();
        files.push_back({folder + stem + "Icon.tga",
                         Tga(FilledImage(64, 64,
                                         [](int32_t x, int32_t y)
                                         {
                                             // A flag of two checks a row.
                                             if (x < 8 || x >= 56 || y < 8 || y >= 56)
                                                 return 0xFF505860u;
                                             // The 48 pixels inside the border hold four squares
                                             // of 12 in each direction, light where the sum of the
                                             // two indexes is even, so the top left one is light.
                                             return ((x - 8) / 12 + (y - 8) / 12) % 2 == 0 ? kWhite : kDark;
                                         }))});
        files.push_back({folder + stem + "Banner.tga",
                         Tga(FilledImage(256, 64,
                                         [](int32_t x, int32_t y)
                                         {
                                             // Green hills under a sky, the grey of the track across.
                                             if (y >= 44 && y < 52)
                                                 return 0xFF707880u;
                                             // The skyline repeats every 96 columns: in steps of
                                             // four columns it goes from row 30 to 41, then from
                                             // 42 back to 31. It stays above row 44, so the track
                                             // strip has green on both sides.
                                             const int32_t hill =
                                                 30 + ((x / 4) % 24 < 12 ? (x / 4) % 12 : 12 - (x / 4) % 12);
                                             return y >= hill ? 0xFF306838u : 0xFF5880B0u;
                                         }))});
    }
    files.push_back({"GameData/Locations/LocationsBanner.tga",
                     Tga(FilledImage(256, 32,
                                     [](int32_t x, int32_t y) {
                                         return y >= 28 ? kDark
                                                        : ((x / 16) % 2 == 0 ? 0xFF306838u : 0xFF285830u);
                                     }))});
}

void AddFieldIcons(std::vector<SelectionPicture>& files)
{
    constexpr int32_t kClasses = static_cast<int32_t>(std::size(kFieldClasses));
    const auto icon = [](uint32_t allowed)
    {
        // A bar per class, lit in its colour while the class is in the field.
        return Tga(FilledImage(64, 64,
                               [allowed](int32_t x, int32_t y)
                               {
                                   // Three bars over 64 columns change at 22 and 43. The dark
                                   // columns are those where x % 21 is 0 or 1, among them 21, 22,
                                   // 42 and 43, which puts a gap across each change.
                                   const int32_t bar = x * kClasses / 64;
                                   if (y < 4 || y >= 60 || x % (64 / kClasses) < 2)
                                       return kDark;
                                   return (allowed & (1u << bar)) != 0 ? kOpaque | kFieldClasses[bar].colour
                                                                       : 0xFF283040u;
                               }));
    };
    // Each mask from 1 to 7 is one choice of classes; 0, which would give an empty name, is left
    // out. Mask 5 has bits 0 and 2 and gives "OR CLASSIC OR PROTO".
    for (uint32_t allowed = 1; allowed < (1u << kClasses); ++allowed)
    {
        std::string name;
        for (int32_t n = 0; n < kClasses; ++n)
        {
            if ((allowed & (1u << n)) != 0)
                name += std::string(name.empty() ? "" : " ") + "OR " + kFieldClasses[n].name;
        }
        files.push_back({"GameData/" + name + "Icon.tga", icon(allowed)});
        files.push_back({"GameData/" + name + kAdmittedSuffix + "Icon.tga", icon(allowed)});
    }
    files.push_back({std::string("GameData/") + kGameFilter + "Icon.tga", icon((1u << kClasses) - 1)});
    files.push_back(
        {std::string("GameData/") + kGameFilter + kAdmittedSuffix + "Icon.tga", icon((1u << kClasses) - 1)});
}

} // namespace

std::vector<SampleCarText> ReadSampleCars(const std::string& content)
{
    namespace fs = std::filesystem;
    std::vector<SampleCarText> cars;
    for (const fs::path& file : FilesBelow(fs::path(content) / "GameData" / "Teams", ".car"))
    {
        SampleCarText car;
        car.folder = fs::relative(file.parent_path(), content).generic_string() + "/";
        car.stem = file.stem().string();
        // A file that cannot be opened yields no lines, so its make stays empty and the car is
        // dropped below.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
        {
            for (auto [key, value] : {std::pair{"Team", &car.team}, std::pair{"Make", &car.make},
                                      std::pair{"Model", &car.model}, std::pair{"Driver", &car.driver}})
            {
                // The first non-empty value of a key is kept; later lines with that key are
                // ignored.
                if (value->empty())
                    *value = ReadValue(line, key);
            }
        }
        // The safety car's team is race control's, no player's.
        if (car.team != "Race Control" && !car.make.empty())
            cars.push_back(car);
    }
    return cars;
}

std::string PictureFileName(const char* prefix, const std::string& name)
{
    std::string file = prefix + name + ".tga";
    std::replace(file.begin(), file.end(), ' ', '_');
    return file;
}

std::vector<SelectionPicture> MakeSelectionPictures(const std::string& content)
{
    std::vector<SelectionPicture> files;
    // Without vehicle or track files the first two steps still add their fixed pictures,
    // DFCarIcon.bmp and LocationsBanner.tga.
    AddCarPictures(ReadSampleCars(content), files);
    AddCircuitPictures(content, files);
    AddFieldIcons(files);
    return files;
}

bool WriteSelectionPictures(const std::string& root)
{
    bool written = true;
    // WriteContentFile stands left of &&, so the remaining files are still written after one
    // fails. It adds "content" to root itself, which is why only the folder to read from names it
    // here.
    for (const SelectionPicture& file : MakeSelectionPictures(root + "/content"))
        written = WriteContentFile(root, file.path, file.bytes) && written;
    return written;
}

} // namespace fontgen
