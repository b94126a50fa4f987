// The sample circuit's ground, Eastmoor Park: a closed loop of about 2.9 km with a straight
// start and finish and a pit lane beside it, kerbs in the corners (a crease sharper than the
// surface smoothing keeps), grass verges and run-offs, and an access-road bridge over the
// track. The surface is made as track-scene meshes in code over two terrains, asphalt and grass,
// one instance of one mesh per piece (a section per run of one material): the road with its
// kerbs, the run-offs, the pit lane, the paddock and the bridge deck, which the height tree
// collects in that order. The track furniture follows them: the walls round the run-offs, the
// trigger polygons of race control (the finish and sector lines, the pit-lane entry and exit)
// and the start and pit light pairs (SampleCircuitFurniture.cpp).
//
// The centre line file (CentreLineText) is plain text for tools that need the racing surface,
// such as the writer of the sample AI file:
//   - lines starting with '#' are comments;
//   - every other line is "branch x y z left right": branch 0 is the circuit, 1 the pit lane;
//     x, y, z the point in metres in the track's world (y up); left and right the drivable
//     width to each side of the direction of travel, in metres;
//   - points are 5 m apart in driving order; branch 0 starts on the start and finish line and
//     closes back to its first point; branch 1 runs from the pit entry to the pit exit.
#pragma once

#include "app/effects/TerrainMaterial.h"
#include "engine/graphics/zelkScene.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools
{

struct CentrePoint
{
    int32_t branch;
    float x;
    float y;
    float z;
    float left;
    float right;
};

// The circuit's flag marshal posts: one in each sixth of the lap, beside the track on alternate
// sides (the first on the left of travel), this far beyond its edge, m.
inline constexpr size_t kSampleMarshalPosts = 6;
inline constexpr double kSampleMarshalSetBack = 6.0;
// The point of a lap of lapPoints centre-line points that a post stands beside.
size_t SampleMarshalPostPoint(size_t post, size_t lapPoints);

// Code-built meshes for files: the mesh's last section takes the material, or a new section
// does when the material differs, its file index the material's place in MeshMaterials.
void UseMaterial(zelkMesh& mesh, const zelkMaterial* material);
// A named triangle-list mesh of one section of the library's material of that name.
std::unique_ptr<zelkMesh> NewSampleMesh(const char* name, const char* material);
// The mesh's materials in order of first use.
std::vector<const zelkMaterial*> MeshMaterials(const zelkMesh& mesh);
// A triangle over three vertices of the mesh's last section (mesh-wide indices), facing
// (b - a) x (c - a), with its indices in the section's triangle list.
void AddFacingTriangle(zelkMesh& mesh, int32_t a, int32_t b, int32_t c);
// Only its indices in the section's triangle list: drawn, facing (b - a) x (c - a), but no
// triangle of the mesh's surface.
void AddDrawnTriangle(zelkMesh& mesh, int32_t a, int32_t b, int32_t c);

class SampleCircuit
{
public:
    // Where the game reads the cache below the content folder (LOGDIR "USERDATA\LOG\", then
    // "HAT\" and the scene's name), and the scene's own file.
    static constexpr const char* kCacheFile = "UserData/Log/HAT/2006_Eastmoor.hat";
    static constexpr const char* kCentreLineFile = "tools/trackgen/2006_Eastmoor_centreline.txt";
    // The circuit's archive below the content folder, and the compressed centre line in it.
    static constexpr const char* kArchiveFile = "GameData/Locations/Eastmoor/2006_Eastmoor.QVF";
    static constexpr const char* kArchiveCentreLine = "2006_EASTMOOR_CENTRELINE.TXT";

    // Lateral offsets (metres to the left of travel) of the run-offs' outer edge and of the
    // paddock's beyond the pit lane.
    static constexpr double kRunOffEdge = 30.0;
    static constexpr double kPaddockEdge = -56.0;

    SampleCircuit();

    const zelkScene& Scene() const { return *mScene; }
    // The frame counts of the light pairs' materials: the start lights (off, five red, out),
    // the pit-entry light (off, green, red) and the pit-exit light (off, green, red, blue,
    // green and blue).
    static constexpr int32_t kStartLightFrames = 7;
    static constexpr int32_t kPitEntryLightFrames = 3;
    static constexpr int32_t kPitExitLightFrames = 5;
    // The frames of the marbles' texture: rubber gathering off the racing line over a session.
    static constexpr int32_t kMarbleFrames = 4;
    // Asphalt (legal, full grip) and grass, in table order.
    static std::vector<qorv::TerrainMaterial> Terrains();
    const std::vector<CentrePoint>& CentreLine() const { return mCentreLine; }
    std::string CentreLineText() const;
    // The lap length along the centre line, metres.
    double Length() const { return mLength; }

    // Installs the terrains and builds the height tree (gHTree) from the circuit as a session
    // does.
    void BuildTree() const;

    // A lamp over the start and finish straight: its glow instance and its light share the
    // name "NIGHTLIGHTnn"; the light stands at the glow.
    struct Lamp
    {
        std::string name;
        double x, y, z;
    };
    const std::vector<Lamp>& NightLamps() const { return mNightLamps; }

private:
    struct Station
    {
        double x, y, z; // centre line point
        double nx, nz;  // unit vector to the left of travel
        double kerb;    // kerb height (metres) at this station
        bool pitSide;   // the grass to the right is level with the pit lane beside it
    };

    // The height of a strip's edge: the road's, the kerb's top, the grass verge's edge beyond
    // the kerb or the run-off's beyond that.
    enum class Edge
    {
        Road,
        Kerb,
        Verge,
        RunOff,
    };

    void MakeStations();
    // A new instance of one empty mesh, both named name, the mesh with flags and triangle lists.
    zelkMesh& AddPiece(const char* name, uint32_t meshFlags);
    // Quads between two lateral offsets from station first to station last (wrapping).
    void AddStrip(zelkMesh& mesh, const char* material, double inner, Edge innerEdge, double outer,
                  Edge outerEdge, size_t first, size_t last);
    void AddBridge(zelkMesh& mesh);
    void MakeCentreLine();
    // The furniture (SampleCircuitFurniture.cpp): the walls, the trigger polygons, the lights,
    // the trees and the cones.
    void AddFurniture();
    // The start and finish straight's night lamps and the reflective road surface over it
    // (SampleCircuitNight.cpp).
    void AddStraightLampsAndMirror();
    // The scenery (SampleCircuitScenery.cpp): the land beyond the walls out to the horizon, its
    // woods, the grandstands with their crowd, the pit building, the gantry of the start lights
    // and the bridge's sides; drawn only, no surface of the height tree.
    void AddScenery();
    void AddLand();
    void AddWoods();
    void AddGrandstand(const char* name, size_t first, size_t last, double offset);
    void AddPitBuilding();
    void AddGantryAndBridge();
    // The height of the land under (x, z) and the station nearest it with the lateral offset of
    // (x, z) from it.
    double LandHeight(double x, double z) const;
    size_t NearestStation(double x, double z, double* offset) const;
    // The centre line's extent on the ground: its least and greatest x and z.
    void StationBounds(double& lowX, double& highX, double& lowZ, double& highZ) const;
    // An upright wall of quads at a lateral offset from station first to station last.
    void AddWall(zelkMesh& mesh, double offset, size_t first, size_t last);
    // An upright quad named name across the track at a point: from centre + across x from to
    // centre + across x to, from below to above metres up, facing the cars that drive along
    // up x across.
    void AddUprightQuad(const char* name, const char* material, uint32_t meshFlags, const double centre[3],
                        double acrossX, double acrossZ, double from, double to, double below, double above);

    std::unique_ptr<zelkScene> mScene;
    std::vector<Station> mStations;
    // The stations where the pit lane's side of the track begins and ends (it wraps round the
    // start and finish line).
    size_t mPitFirst = 0;
    size_t mPitLast = 0;
    std::vector<CentrePoint> mCentreLine;
    double mLength = 0.0;
    std::vector<Lamp> mNightLamps;
    // Meshes whose normals are given as they are built, which the smoothing leaves alone.
    std::vector<const zelkMesh*> mOwnNormals;
};

} // namespace tools
