// The sample content's scene files: the circuit's track scene (the .trk beside its AI file, a
// scene file) with its archive of meshes and textures, and the sample cars' generation files
// with their archives. Each file comes as its path below content/ and its bytes, so that the generator writes
// them and its test compares them with the shipped ones.
#pragma once

#include "tools/trackgen/SampleCircuit.h"

#include <memory>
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

std::vector<SampleFile> MakeSampleTrackFiles(const SampleCircuit& circuit);
// Each sample car model's generation files ("*.CAS", one "_2DW.CAS"), its TEAM.QVF archive
// of meshes and textures and a "%s_TEX.QVF" livery archive per car number; the showroom's
// spin.set (plain) and expo.set (gzip-compressed) in the vehicles folder.
std::vector<SampleFile> MakeSampleCarFiles();

// A cockpit's wiper rig: "<prefix>_CPITWIPER.FXA", a skeleton with a node per wiper named
// after the make ("Aurel_CPITWIPER1"), and "<prefix>_CPITWIPER.FXM", their sweep up the rain
// screen and back in a second.
std::vector<SampleFile> SampleWiperRigFiles(const std::string& prefix);
// The circuit's track-side figures: the scene's objects file ("2006_Eastmoor.ani") placing
// spectators beside the start and finish straight and six flag marshals round the lap, and in
// the animations' objects folder the spectator's skeleton, idle and watching motions and mesh,
// and the flag marshal's skeleton ("FLAGMARSHAL.FXA") and mesh with its idle motion and its
// waving ones for a post on the track's left and on its right ("FLAGMARSHAL_IDLE.FXM",
// "FLAGMARSHAL_WAVE_LEFT.FXM", "FLAGMARSHAL_WAVE_RIGHT.FXM"); each figure's actor carries its
// mesh skinned to its bones, vertex for vertex the mesh file's; and the cars' driver
// (SampleDriver.h).
std::vector<SampleFile> MakeSampleAnimationFiles(const SampleCircuit& circuit);

// A closed box of the material about centre with the given half sizes.
std::unique_ptr<zelkMesh> SampleBox(const char* name, const char* materialName, const float centre[3],
                                    const float half[3]);

// The file of a mesh whose materials are sample materials, and a sample material's textures.
std::string SampleMeshBytes(const zelkMesh& mesh);
std::vector<SampleFile> SampleMaterialTextures(const char* material);

} // namespace tools
