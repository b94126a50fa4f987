// A car's scene file, written at load time from its model's generation file: a scene file whose
// lines carry tokens in angle brackets (slot number, folders, detail and use switches, rim and
// tyre names, livery characters picked from the car's gen string). Also the walk over the
// archives and search paths a car's textures come from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class VehData;

// The uses and detail levels a generation file is expanded for.
enum VehSceneVariant : int32_t
{
    VSV_SPIN = 0,   // showroom spin
    VSV_LOW = 1,    // detail level 0
    VSV_MEDIUM = 2, // detail level 1
    VSV_HIGH = 3,   // detail level 2
    VSV_MAX = 4,    // detail level 3
    VSV_EXPO = 5,   // photo exposition
};

// What the tokens stand for, for one car, one variant and one use.
struct VehSceneTokens
{
    int32_t slotID = 0;
    int32_t variant = VSV_LOW;
    bool dashHigh = false;
    std::string vehDir;
    std::string teamDir;
    std::string rimType;
    std::string tyreType;
    std::string genString;
};

// The token faults of one expansion, each reported at its first occurrence only.
struct VehSceneReports
{
    std::string fileName;
    bool unmatched = false;
    bool badDigit = false;
    bool emptyGenString = false;
    bool tooLong = false;
};

// Appends the expansion of one normalised line to out (no line break). A "<" without ">"
// writes the rest of the line as it stands; a digit token with a character outside the gen
// string writes nothing.
void ExpandVehSceneLine(const char* line, const VehSceneTokens& tokens, VehSceneReports& reports,
                        std::string& out);

// The folder of a vehicle file, up to and including its last backslash; "" without one. A
// path of 256 characters or more is reported and gives "".
std::string VehTeamDir(const std::string& vehicleFile);
// The season data folder and the vehicles folder joined.
std::string VehSceneVehDir();

// The generation file names to try, in order: "_2DW.CAS" in place of the extension first unless
// "High Detail Wheels" is on or the name has 4 characters or fewer.
std::vector<std::string> VehGenerationFileNames(const std::string& graphicsFile);

// Writes the scene file of the car at vehicleIndex of the vehicle list for slotID to output, a
// disk file or, for a name starting with "?|", a memory file that the scene loader and the
// smart files read by that name; setFile (showroom "spin.set" or "expo.set", plain or gzip)
// selects a showroom variant. True when written.
bool GenerateVehicleSceneFile(const std::string& output, int32_t vehicleIndex, int32_t slotID,
                              const char* setFile = nullptr);
// The name the engine's scene loader opens a generated scene file by: a memory file's own name,
// a disk file's full path (written after the file locator scanned the data folders, it is
// found by no other name), or the resolved path where the full one cannot be formed.
std::string VehSceneLoadName(const std::string& sceneFile);

// What probing a car's archives opens, in order.
struct VehArchiveProbe
{
    std::vector<std::string> archives;    // time of day, ultra liveries, _TEX, TEAM
    std::vector<std::string> searchPaths; // the generation file's SEARCHPATH values, rewritten
    std::vector<std::string> masFiles;    // the generation file's MASFILE values
    bool generationFileOpened = false;
    // The paint job the car is probed for (empty: the model's default) and the suffix that
    // makes its material names the slot's own ("_%03d").
    std::string skin;
    std::string suffix;
};
// skin (null: none) is the livery asked for; a non-empty ownSkin, the car's own skin, wins.
VehArchiveProbe PlanVehicleArchiveProbe(const VehData& vehicle, const char* skin = nullptr,
                                        const std::string& ownSkin = {}, const char* suffix = "");
// Opens every archive and search path of the plan, then closes the archives and removes the
// search paths again.
void ProbeVehicleArchives(const VehData& vehicle, const char* skin = nullptr, const std::string& ownSkin = {},
                          const char* suffix = "");

} // namespace qorv
