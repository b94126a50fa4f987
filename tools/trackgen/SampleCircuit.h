// The sample circuit's ground, Eastmoor Park: a closed loop of about 2.9 km with a straight
// start and finish and a pit lane beside it, kerbs in the corners (a crease sharper than the
// surface smoothing keeps), grass verges and run-offs, and an access-road bridge over the
// track. The surface is made as track-scene meshes in code over two terrains, asphalt and grass.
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

class SampleCircuit
{
public:
    // Where the game reads the cache below the content folder (LOGDIR "USERDATA\LOG\", then
    // "HAT\" and the scene's name), and the scene's own file.
    static constexpr const char* kCacheFile = "UserData/Log/HAT/2006_Eastmoor.hat";
    static constexpr const char* kCentreLineFile = "tools/trackgen/2006_Eastmoor_centreline.txt";
    // The circuit's archive below the content folder, and the compressed centre line in it.
    static constexpr const char* kArchiveFile = "GameData/Locations/Eastmoor/2006_Eastmoor.mas";
    static constexpr const char* kArchiveCentreLine = "2006_EASTMOOR_CENTRELINE.TXT";

    SampleCircuit();

    const zelkScene& Scene() const { return *mScene; }
    // Asphalt (legal, full grip) and grass, in table order.
    static std::vector<qorv::TerrainMaterial> Terrains();
    const std::vector<CentrePoint>& CentreLine() const { return mCentreLine; }
    std::string CentreLineText() const;
    // The lap length along the centre line, metres.
    double Length() const { return mLength; }

    // Installs the terrains and builds the height tree (gHTree) from the circuit as a session
    // does.
    void BuildTree() const;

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
    // Quads between two lateral offsets from station first to station last (wrapping).
    void AddStrip(zelkMesh& mesh, const char* material, double inner, Edge innerEdge, double outer,
                  Edge outerEdge, size_t first, size_t last);
    void AddBridge(zelkMesh& mesh);
    void MakeCentreLine();

    std::unique_ptr<zelkScene> mScene;
    std::vector<Station> mStations;
    std::vector<CentrePoint> mCentreLine;
    double mLength = 0.0;
};

} // namespace tools
