// The pit set-up of one car for a session: the crew archive and folder, the car's own tyre
// meshes for the crew's wheel discs, the car's livery archives and scene folders for the
// crew's load, the crew itself, the pit marshal, and the pit-menu enables of the game
// database.
#pragma once

#include "app/race/PitCrewScript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class PitModel;
class Slot;

// One tyre mesh of a wheel, for the crew's discs.
struct TireMesh
{
    std::string mName;
    uint8_t mShadow = 0;
};

class PitAction
{
public:
    // Sets up the pit model of its slot from the car's generated scene (null: none).
    static void Init(PitModel& pit, const char* scenePath);
    // Whether the slot gets a crew at that "Pitcrew Detail": race cars simulated here; below
    // 2 the player's car only.
    static bool WantsCrew(const Slot& slot, int32_t detail);
    // "PITCREW" + pit side ("L" left-handed pits, else "R") + fuel side ("B" both fillers,
    // "L" only the left, else "R") + ".ANI".
    static std::string CrewListName(bool leftPits, const Vector3& fillerL, const Vector3& fillerR);
    // "%03d_TEX.QVF", or "%03d_ULTRA_TEX.QVF".
    static std::string LiveryArchiveName(int32_t number, bool ultra);
    // The tyre meshes of the generated scene by wheel (LF, RF, LR, RR), each list in the
    // reverse order of the file: meshes whose detail range holds 0; shadow objects only at
    // detail 2 or more. Its "SEARCHPATH" folders (at most 9) and "MASfile" archives (at most
    // 10) go to folders and archives. False when the file cannot be read.
    static bool ReadTireMeshes(const char* path, int32_t detail, std::vector<TireMesh> lists[4],
                               std::vector<std::string>* folders, std::vector<std::string>* archives);

private:
    // The crew of the slot's car with its tyre meshes, livery archives and scene folders,
    // all closed again afterwards.
    static void LoadCrew(PitModel& pit, Slot& slot, const char* scenePath, int32_t detail,
                         const std::string& pitFolder);
};

} // namespace qorv
