// Pit-crew scripts: a list file names script files; each script declares actors (mesh,
// skeleton, placement) and their animations, each tagged with the coordinated moment that
// starts it. The reader fills a crew's actors and their animation entries.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

class PitCrew;

// What the scripts take from the car: its fillers, filler class and mesh variant.
struct CrewScriptVehicle
{
    // The fillers in the car's body frame (all 0: none) and their angles in degrees.
    Vector3 mFillerL;
    Vector3 mFillerR;
    float mFillerAngleL = 0.0f;
    float mFillerAngleR = 0.0f;
    // 0 = from the filler position.
    int32_t mFillerClass = 0;
    int32_t mMeshVariant = 0;
    // The car's wheel meshes (LF, RF, LR, RR) for the wheel discs.
    std::vector<std::string> mWheelMeshes[4];
};

// The coordination id of a keyword: 0..34, 36 for "CHAIN", 35 for anything else.
int32_t CrewCoordFromKeyword(const char* keyword);
// The delay kind of a "TIMER" value: 1..6, 7 for anything else.
int32_t CrewDelayFromKeyword(const char* keyword);
// The motion file of a "MOVE" name: "#" becomes "R", "$" the filler-class digit of the side
// named two places on ("L" left, else right), ".FXM" appended.
std::string CrewMotionFileName(const char* name, const CrewScriptVehicle& vehicle);
// The mesh file of a "MESH" name: "$" becomes "R" for mesh variant 0 or 1, else "F".
std::string CrewMeshFileName(const char* name, const CrewScriptVehicle& vehicle);

// Reads one script (text, zero-terminated) into the crew's actors.
void ReadCrewScript(PitCrew& crew, const char* text, const CrewScriptVehicle& vehicle, const std::string& name = "");
// Reads the list file and its scripts (all, or the first that opens at reduced detail); -1
// when the list cannot be read.
int32_t ReadCrewList(PitCrew& crew, const char* listFile, const CrewScriptVehicle& vehicle);

} // namespace qorv
