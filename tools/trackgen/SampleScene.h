// The sample content's scene files: the circuit's track scene (the .trk beside its AI file, a
// scene file) with its archive of meshes and textures, and the sample car's scene with its box
// mesh. Each file comes as its path below content/ and its bytes, so that the generator writes
// them and its test compares them with the shipped ones.
#pragma once

#include "tools/trackgen/SampleCircuit.h"

#include <string>
#include <vector>

namespace tools
{

struct SampleFile
{
    std::string path;
    std::string bytes;
};

// The track scene's file and its archive (the meshes of the circuit's instances, their
// textures and the centre line).
inline constexpr const char* kSampleSceneFile = "GameData/Locations/Eastmoor/2006_Eastmoor.trk";
// The sample car's scene, its box mesh and its texture, beside the car's own files.
inline constexpr const char* kSampleCarSceneFile = "GameData/Teams/KVLS_2006/Aurel/Aurel_Works/AW_Touring.scn";
inline constexpr const char* kSampleCarInstance = "AW_TOURING";

std::vector<SampleFile> MakeSampleTrackFiles(const SampleCircuit& circuit);
std::vector<SampleFile> MakeSampleCarFiles();

} // namespace tools
