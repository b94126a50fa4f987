// The sample circuit's scenery, drawn only (nothing here is ground the cars drive on or a wall
// they hit): the land beyond the walls out to the horizon in tiles of a kilometre, rising into
// low hills away from the track, with woods on it and swaying trees near the walls; the
// grandstands with their crowd along the start and finish straight and at the far hairpin; the
// pit building behind the garages with its canopy and the race control tower; the gantry that
// carries the start lights, the pit lights' posts and the bridge's parapets and abutments.
#include "tools/trackgen/SampleCircuit.h"

#include "tools/trackgen/SampleGeometry.h"
#include "tools/trackgen/SampleMaterials.h"
#include "tools/trackgen/SampleTextures.h"

#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tools
{

namespace
{

// The land reaches this far beyond the circuit's bounds, in cells of this side and tiles of
// this many cells a side.
constexpr double kLandReach = 2600.0;
constexpr double kLandCell = 100.0;
constexpr int32_t kTileCells = 10;
// Within the walls the land lies this far below the track (under the run-offs), beyond them
// this far, and from kHillsFrom metres away it rises into hills up to kHillsHeight.
constexpr double kUnderRunOff = 1.6;
constexpr double kBeyondWalls = 0.9;
constexpr double kWallMargin = 3.0;
constexpr double kHillsFrom = 250.0;
constexpr double kHillsRamp = 1500.0;
constexpr double kHillsHeight = 45.0;
// The woods: tree sites on a jittered grid of this spacing, kept beyond the walls and within
// this distance of the track; each tree this tall and half as wide.
constexpr double kWoodSpacing = 42.0;
constexpr double kWoodNearest = 45.0;
constexpr double kWoodFarthest = 1400.0;
constexpr double kWoodTreeHeight = 13.0;
// The swaying trees beyond the walls, at these fractions of the lap, this far out.
constexpr double kSwayingOffset = 38.0;
constexpr int32_t kSwayingTrees = 24;
// A grandstand: its front this far beyond the wall, rows of seats rising over its depth, a
// roof on posts above the back.
constexpr double kStandSetback = 3.0;
constexpr double kStandDepth = 13.0;
constexpr double kStandRise = 7.0;
constexpr double kStandRoof = 11.5;
// The pit building: its front behind the garages, its back, its storeys and the canopy over
// the garages' fronts; lap distances of its ends (metres from the line).
constexpr double kPitFront = -30.5;
constexpr double kPitBack = -44.0;
constexpr double kPitDoors = 4.5;
constexpr double kPitTop = 8.0;
constexpr double kCanopyFront = -25.2;
constexpr double kPitFrom = -115.0;
constexpr double kPitTo = 380.0;

Point3 At(double x, double y, double z)
{
    return {x, y, z};
}

} // namespace

size_t SampleCircuit::NearestStation(double x, double z, double* offset) const
{
    size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < mStations.size(); ++i)
    {
        const double d = (mStations[i].x - x) * (mStations[i].x - x) + (mStations[i].z - z) * (mStations[i].z - z);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    if (offset != nullptr)
        *offset = (x - mStations[best].x) * mStations[best].nx + (z - mStations[best].z) * mStations[best].nz;
    return best;
}

double SampleCircuit::LandHeight(double x, double z) const
{
    double offset = 0.0;
    const size_t i = NearestStation(x, z, &offset);
    const Station& station = mStations[i];
    const double near = station.pitSide ? kPaddockEdge - kWallMargin : -kRunOffEdge - kWallMargin;
    if (offset > near && offset < kRunOffEdge + kWallMargin)
        return station.y - kUnderRunOff;
    const double distance = std::hypot(x - station.x, z - station.z);
    const double ramp = std::clamp((distance - kHillsFrom) / kHillsRamp, 0.0, 1.0);
    const double hills = SampleNoise(201, x + 20000.0, z + 20000.0, 8000, 10);
    return station.y - kBeyondWalls + ramp * ramp * kHillsHeight * (0.3 + 0.7 * hills);
}

void SampleCircuit::AddScenery()
{
    AddLand();
    AddWoods();
    const size_t n = mStations.size();
    const double step = mLength / static_cast<double>(n);
    // Along the straight from 60 m before the line to 250 m after it, and round the hairpin
    // at the far end of the lap.
    AddGrandstand("EM_STAND1", n - static_cast<size_t>(60.0 / step), n + static_cast<size_t>(250.0 / step),
                  kRunOffEdge + kStandSetback);
    AddGrandstand("EM_STAND2", n * 40 / 100, n * 46 / 100, kRunOffEdge + kStandSetback);
    AddPitBuilding();
    AddGantryAndBridge();
}

void SampleCircuit::StationBounds(double& lowX, double& highX, double& lowZ, double& highZ) const
{
    lowX = lowZ = std::numeric_limits<double>::max();
    highX = highZ = -lowX;
    for (const Station& station : mStations)
    {
        lowX = std::min(lowX, station.x);
        highX = std::max(highX, station.x);
        lowZ = std::min(lowZ, station.z);
        highZ = std::max(highZ, station.z);
    }
}

void SampleCircuit::AddLand()
{
    double lowX = 0.0, highX = 0.0, lowZ = 0.0, highZ = 0.0;
    StationBounds(lowX, highX, lowZ, highZ);
    const double tile = kLandCell * kTileCells;
    const auto tilesX = static_cast<int32_t>(std::ceil((highX - lowX + 2.0 * kLandReach) / tile));
    const auto tilesZ = static_cast<int32_t>(std::ceil((highZ - lowZ + 2.0 * kLandReach) / tile));
    const double originX = (lowX + highX) / 2.0 - tilesX * tile / 2.0;
    const double originZ = (lowZ + highZ) / 2.0 - tilesZ * tile / 2.0;
    const double metres = SampleTextureMetres("LAND");
    // The heights of the whole grid once: the tiles share their edges.
    const int32_t columns = tilesX * kTileCells + 1;
    const int32_t rows = tilesZ * kTileCells + 1;
    std::vector<double> height(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            height[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
                LandHeight(originX + c * kLandCell, originZ + r * kLandCell);
    const auto heightAt = [&](int32_t c, int32_t r)
    {
        c = std::clamp(c, 0, columns - 1);
        r = std::clamp(r, 0, rows - 1);
        return height[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)];
    };
    for (int32_t tz = 0; tz < tilesZ; ++tz)
        for (int32_t tx = 0; tx < tilesX; ++tx)
        {
            char name[16];
            FormatOut(name, sizeof name, "EM_LAND%02d", tz * tilesX + tx);
            zelkMesh& mesh = AddPiece(name, 0);
            UseMaterial(mesh, gMaterialLibrary.GetMaterial("LAND"));
            const int32_t first = mesh.GetVertexCount();
            for (int32_t r = 0; r <= kTileCells; ++r)
                for (int32_t c = 0; c <= kTileCells; ++c)
                {
                    const int32_t gc = tx * kTileCells + c;
                    const int32_t gr = tz * kTileCells + r;
                    const double x = originX + gc * kLandCell;
                    const double z = originZ + gr * kLandCell;
                    const Point3 normal = Normalised({heightAt(gc - 1, gr) - heightAt(gc + 1, gr), 2.0 * kLandCell,
                                                      heightAt(gc, gr - 1) - heightAt(gc, gr + 1)});
                    AddLitVertex(mesh, {x, heightAt(gc, gr), z}, normal, x / metres, z / metres);
                }
            const int32_t row = kTileCells + 1;
            for (int32_t r = 0; r < kTileCells; ++r)
                for (int32_t c = 0; c < kTileCells; ++c)
                {
                    const int32_t a = first + r * row + c;
                    AddDrawnTriangle(mesh, a, a + row, a + row + 1);
                    AddDrawnTriangle(mesh, a, a + row + 1, a + 1);
                }
            mOwnNormals.push_back(&mesh);
        }
}

void SampleCircuit::AddWoods()
{
    // One mesh of woods per square kilometre that has trees, each tree two crossed quads.
    struct Wood
    {
        int32_t key;
        zelkMesh* mesh;
    };
    std::vector<Wood> woods;
    double lowX = 0.0, highX = 0.0, lowZ = 0.0, highZ = 0.0;
    StationBounds(lowX, highX, lowZ, highZ);
    for (double z = lowZ - kWoodFarthest; z <= highZ + kWoodFarthest; z += kWoodSpacing)
        for (double x = lowX - kWoodFarthest; x <= highX + kWoodFarthest; x += kWoodSpacing)
        {
            const auto gx = static_cast<int32_t>(std::lround(x / kWoodSpacing));
            const auto gz = static_cast<int32_t>(std::lround(z / kWoodSpacing));
            // Woods come in patches: the coarse noise says where, the hash how thick.
            const double patch = SampleNoise(211, x + 20000.0, z + 20000.0, 6000, 24);
            if (patch < 0.58 || SampleHash(212, gx, gz) > (patch - 0.58) * 3.0)
                continue;
            const double tx = x + (SampleHash(213, gx, gz) - 0.5) * kWoodSpacing;
            const double tz = z + (SampleHash(214, gx, gz) - 0.5) * kWoodSpacing;
            double offset = 0.0;
            const Station& nearest = mStations[NearestStation(tx, tz, &offset)];
            const double distance = std::hypot(tx - nearest.x, tz - nearest.z);
            const double inner = nearest.pitSide ? kPaddockEdge : -kRunOffEdge;
            if (distance > kWoodFarthest || (offset > inner - kWoodNearest + kRunOffEdge && offset < kWoodNearest))
                continue;
            const int32_t key = static_cast<int32_t>(std::floor((tx + 20000.0) / 1000.0)) * 1000 +
                                static_cast<int32_t>(std::floor((tz + 20000.0) / 1000.0));
            auto found = std::find_if(woods.begin(), woods.end(), [key](const Wood& w) { return w.key == key; });
            if (found == woods.end())
            {
                char name[16];
                FormatOut(name, sizeof name, "EM_WOODS%02d", static_cast<int32_t>(woods.size()));
                zelkMesh& mesh = AddPiece(name, 0);
                UseMaterial(mesh, gMaterialLibrary.GetMaterial("FOLIAGE"));
                mOwnNormals.push_back(&mesh);
                woods.push_back({key, &mesh});
                found = woods.end() - 1;
            }
            zelkMesh& mesh = *found->mesh;
            const double size = kWoodTreeHeight * (0.7 + 0.6 * SampleHash(215, gx, gz));
            const double ground = LandHeight(tx, tz) - 0.5;
            const double turn = SampleHash(216, gx, gz) * 3.14159265;
            for (const double angle : {turn, turn + 3.14159265 / 2.0})
            {
                const Point3 across{std::cos(angle) * size / 4.0, 0.0, std::sin(angle) * size / 4.0};
                const Point3 foot{tx, ground, tz};
                const Point3 up{0.0, size, 0.0};
                // One quad a way: the foliage is drawn from both sides.
                const Point3 normal{0.0, 1.0, 0.0};
                const int32_t ia = AddLitVertex(mesh, foot - across, normal, 0.0, 1.0);
                const int32_t ib = AddLitVertex(mesh, foot + across, normal, 1.0, 1.0);
                const int32_t ic = AddLitVertex(mesh, foot + across + up, normal, 1.0, 0.0);
                const int32_t id = AddLitVertex(mesh, foot - across + up, normal, 0.0, 0.0);
                AddDrawnTriangle(mesh, ia, ib, ic);
                AddDrawnTriangle(mesh, ia, ic, id);
            }
        }

    // Swaying trees beyond the walls on the outside of the lap, near enough to the track to
    // bend when the camera passes.
    const size_t n = mStations.size();
    for (int32_t k = 0; k < kSwayingTrees; ++k)
    {
        const Station& station = mStations[(n * static_cast<size_t>(2 * k + 1) / (2 * kSwayingTrees) + n / 7) % n];
        const double side = (k % 3 == 0) ? -1.0 : 1.0;
        if (side < 0.0 && station.pitSide)
            continue;
        const double out = side * (kSwayingOffset + 8.0 * SampleHash(221, k, 0));
        const double x = station.x + out * station.nx;
        const double z = station.z + out * station.nz;
        char name[16];
        FormatOut(name, sizeof name, "LPTREE%02d", 5 + k);
        zelkMesh& tree = AddPiece(name, 0);
        UseMaterial(tree, gMaterialLibrary.GetMaterial("FOLIAGE"));
        const double ground = LandHeight(x, z) - 0.5;
        const double height = 9.0 + 5.0 * SampleHash(222, k, 0);
        for (const auto& [ax, az] : {std::pair{station.nx, station.nz}, std::pair{-station.nz, station.nx}})
        {
            const Point3 a{x - ax * height / 4.0, ground, z - az * height / 4.0};
            const Point3 b{x + ax * height / 4.0, ground, z + az * height / 4.0};
            AddFlatQuad(tree, a, b, b + Point3{0.0, height, 0.0}, a + Point3{0.0, height, 0.0}, 0.0, 1.0, 1.0, 0.0);
        }
    }
}

void SampleCircuit::AddGrandstand(const char* name, size_t first, size_t last, double offset)
{
    zelkMesh& mesh = AddPiece(name, 0);
    const size_t n = mStations.size();
    const double step = mLength / static_cast<double>(n);
    const auto point = [&](size_t i, double lateral, double up)
    {
        const Station& s = mStations[i % n];
        return At(s.x + lateral * s.nx, s.y + up, s.z + lateral * s.nz);
    };
    const auto towardsTrack = [&](size_t i) { return Point3{-mStations[i % n].nx, 0.0, -mStations[i % n].nz}; };
    const Point3 up{0.0, 1.0, 0.0};
    // The seats with their crowd, rows rising from above the wall's top to the back.
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("CROWD"));
    const double crowdMetres = SampleTextureMetres("CROWD");
    for (size_t i = first; i < last; i += 2)
    {
        const double u0 = static_cast<double>(i - first) * step / crowdMetres;
        const double u1 = static_cast<double>(i + 2 - first) * step / crowdMetres;
        AddQuadFacing(mesh, point(i, offset, 1.4), point(i + 2, offset, 1.4), point(i + 2, offset + kStandDepth, kStandRise),
                      point(i, offset + kStandDepth, kStandRise), towardsTrack(i) + up, u0, 2.0, u1, 0.0);
    }
    // The structure: the front below the seats, the back, the ends and the roof on its posts.
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("CONCRETE"));
    const double wallMetres = SampleTextureMetres("CONCRETE");
    for (size_t i = first; i < last; i += 2)
    {
        const double u0 = static_cast<double>(i - first) * step / wallMetres;
        const double u1 = static_cast<double>(i + 2 - first) * step / wallMetres;
        AddQuadFacing(mesh, point(i, offset, -1.0), point(i + 2, offset, -1.0), point(i + 2, offset, 1.4),
                      point(i, offset, 1.4), towardsTrack(i), u0, 1.0, u1, 0.0);
        AddQuadFacing(mesh, point(i, offset + kStandDepth, -1.0), point(i + 2, offset + kStandDepth, -1.0),
                      point(i + 2, offset + kStandDepth, kStandRoof), point(i, offset + kStandDepth, kStandRoof),
                      towardsTrack(i) * -1.0, u0, 3.0, u1, 0.0);
        if ((i - first) % 8 == 0)
        {
            const Station& s = mStations[i % n];
            const Point3 axes[3] = {{s.nx, 0.0, s.nz}, up, {s.nz, 0.0, -s.nx}};
            const double half[3] = {0.15, (kStandRoof - kStandRise) / 2.0 + 2.0, 0.15};
            AddOrientedBox(mesh, point(i, offset + kStandDepth * 0.35, kStandRise * 0.35 + half[1]), axes, half, 0.0);
        }
    }
    for (const size_t end : {first, last})
    {
        const Station& s = mStations[end % n];
        const Point3 along{s.nz, 0.0, -s.nx};
        const Point3 outward = end == first ? along * -1.0 : along;
        AddQuadFacing(mesh, point(end, offset, -1.0), point(end, offset + kStandDepth, -1.0),
                      point(end, offset + kStandDepth, kStandRoof), point(end, offset, 1.4), outward, 0.0, 2.0, 3.0, 0.0);
    }
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("ROOF"));
    for (size_t i = first; i < last; i += 2)
    {
        const double u0 = static_cast<double>(i - first) * step / 4.0;
        const double u1 = static_cast<double>(i + 2 - first) * step / 4.0;
        const Point3 a = point(i, offset - 1.0, kStandRoof - 0.8);
        const Point3 b = point(i + 2, offset - 1.0, kStandRoof - 0.8);
        const Point3 c = point(i + 2, offset + kStandDepth, kStandRoof);
        const Point3 d = point(i, offset + kStandDepth, kStandRoof);
        AddQuadFacing(mesh, a, b, c, d, up, u0, 0.0, u1, 4.0);
        AddQuadFacing(mesh, a, b, c, d, up * -1.0, u0, 0.0, u1, 4.0);
    }
}

void SampleCircuit::AddPitBuilding()
{
    zelkMesh& mesh = AddPiece("EM_PITS", 0);
    const size_t n = mStations.size();
    const double step = mLength / static_cast<double>(n);
    const auto first = static_cast<size_t>(static_cast<double>(n) + kPitFrom / step);
    const auto last = static_cast<size_t>(static_cast<double>(n) + kPitTo / step);
    const auto point = [&](size_t i, double lateral, double up)
    {
        const Station& s = mStations[i % n];
        return At(s.x + lateral * s.nx, s.y + up, s.z + lateral * s.nz);
    };
    const auto towardsLane = [&](size_t i) { return Point3{mStations[i % n].nx, 0.0, mStations[i % n].nz}; };
    const Point3 up{0.0, 1.0, 0.0};
    const double doors = SampleTextureMetres("GARAGES");
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("GARAGES"));
    for (size_t i = first; i < last; i += 2)
    {
        const double u0 = static_cast<double>(i - first) * step / doors;
        const double u1 = static_cast<double>(i + 2 - first) * step / doors;
        AddQuadFacing(mesh, point(i, kPitFront, 0.0), point(i + 2, kPitFront, 0.0), point(i + 2, kPitFront, kPitDoors),
                      point(i, kPitFront, kPitDoors), towardsLane(i), u0, 1.0, u1, 0.0);
    }
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("CONCRETE"));
    const double wall = SampleTextureMetres("CONCRETE");
    for (size_t i = first; i < last; i += 2)
    {
        const double u0 = static_cast<double>(i - first) * step / wall;
        const double u1 = static_cast<double>(i + 2 - first) * step / wall;
        AddQuadFacing(mesh, point(i, kPitFront, kPitDoors), point(i + 2, kPitFront, kPitDoors),
                      point(i + 2, kPitFront, kPitTop), point(i, kPitFront, kPitTop), towardsLane(i), u0, 1.0, u1, 0.0);
        AddQuadFacing(mesh, point(i, kPitBack, 0.0), point(i + 2, kPitBack, 0.0), point(i + 2, kPitBack, kPitTop),
                      point(i, kPitBack, kPitTop), towardsLane(i) * -1.0, u0, 2.0, u1, 0.0);
        // The canopy's underside over the garages' fronts.
        AddQuadFacing(mesh, point(i, kCanopyFront, kPitDoors), point(i + 2, kCanopyFront, kPitDoors),
                      point(i + 2, kPitFront, kPitDoors), point(i, kPitFront, kPitDoors), up * -1.0, u0, 0.0, u1, 1.0);
        AddQuadFacing(mesh, point(i, kCanopyFront, kPitDoors - 0.4), point(i + 2, kCanopyFront, kPitDoors - 0.4),
                      point(i + 2, kCanopyFront, kPitDoors), point(i, kCanopyFront, kPitDoors), towardsLane(i), u0,
                      0.1, u1, 0.0);
    }
    for (const size_t end : {first, last})
    {
        const Station& s = mStations[end % n];
        const Point3 along{s.nz, 0.0, -s.nx};
        AddQuadFacing(mesh, point(end, kPitFront, 0.0), point(end, kPitBack, 0.0), point(end, kPitBack, kPitTop),
                      point(end, kPitFront, kPitTop), end == first ? along * -1.0 : along, 0.0, 2.0, 3.0, 0.0);
    }
    // Race control's tower over the line.
    const Station& line = mStations[0];
    const Point3 axes[3] = {{line.nx, 0.0, line.nz}, up, {line.nz, 0.0, -line.nx}};
    const double half[3] = {5.0, 4.0, 9.0};
    AddOrientedBox(mesh, point(0, (kPitFront + kPitBack) / 2.0, kPitTop + half[1]), axes, half, 4.0);
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("ROOF"));
    for (size_t i = first; i < last; i += 2)
    {
        const double u0 = static_cast<double>(i - first) * step / 4.0;
        const double u1 = static_cast<double>(i + 2 - first) * step / 4.0;
        AddQuadFacing(mesh, point(i, kPitFront, kPitTop), point(i + 2, kPitFront, kPitTop),
                      point(i + 2, kPitBack, kPitTop), point(i, kPitBack, kPitTop), up, u0, 0.0, u1, 3.0);
        AddQuadFacing(mesh, point(i, kCanopyFront, kPitDoors), point(i + 2, kCanopyFront, kPitDoors),
                      point(i + 2, kPitFront, kPitDoors + 0.3), point(i, kPitFront, kPitDoors + 0.3), up, u0, 0.0, u1,
                      1.5);
    }
}

void SampleCircuit::AddGantryAndBridge()
{
    zelkMesh& mesh = AddPiece("EM_GANTRY", 0);
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("STEEL"));
    const size_t n = mStations.size();
    const Point3 up{0.0, 1.0, 0.0};
    const auto frame = [&](const Station& s, Point3 axes[3])
    {
        axes[0] = {s.nx, 0.0, s.nz};
        axes[1] = up;
        axes[2] = {s.nz, 0.0, -s.nx};
    };
    // The start lights hang from a beam 10 m past the line, on posts beyond the kerbs.
    const auto startStation = static_cast<size_t>(std::lround(10.0 * static_cast<double>(n) / mLength));
    const Station& start = mStations[startStation];
    Point3 axes[3];
    frame(start, axes);
    const Point3 foot{start.x, start.y, start.z};
    const double beam[3] = {8.5, 0.3, 0.25};
    AddOrientedBox(mesh, foot + up * 6.95 + axes[2] * 0.2, axes, beam, 2.0);
    for (const double side : {-8.2, 8.2})
    {
        const double post[3] = {0.2, 3.6, 0.2};
        AddOrientedBox(mesh, foot + axes[0] * side + up * 3.6, axes, post, 2.0);
    }
    // The bridge's parapets along both edges of its deck and its abutments on the run-offs.
    const Station& middle = mStations[n / 2];
    frame(middle, axes);
    const Point3 deck{middle.x, middle.y + 6.0, middle.z};
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("CONCRETE"));
    for (const double edge : {-3.1, 3.1})
    {
        const double parapet[3] = {20.0, 0.5, 0.15};
        AddOrientedBox(mesh, deck + axes[2] * edge + up * 0.5, axes, parapet, 4.0);
        // The deck's edge below it.
        AddQuadFacing(mesh, deck + axes[2] * edge + axes[0] * -20.0 + up * -0.6, deck + axes[2] * edge + axes[0] * 20.0 + up * -0.6,
                      deck + axes[2] * edge + axes[0] * 20.0, deck + axes[2] * edge + axes[0] * -20.0,
                      axes[2] * edge, 0.0, 0.15, 10.0, 0.0);
    }
    // Its underside, seen by the cars passing below.
    const Point3 low = deck + up * -0.6;
    AddQuadFacing(mesh, low + axes[0] * -20.0 + axes[2] * -3.1, low + axes[0] * 20.0 + axes[2] * -3.1,
                  low + axes[0] * 20.0 + axes[2] * 3.1, low + axes[0] * -20.0 + axes[2] * 3.1, up * -1.0, 0.0, 0.0,
                  10.0, 1.5);
    // The abutments in the plain wall material, which the track-side figures wear too: the
    // scene loads it, so that they find it.
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("WALL"));
    for (const double end : {-19.0, 19.0})
    {
        const double abutment[3] = {1.0, 4.0, 3.2};
        AddOrientedBox(mesh, deck + axes[0] * end + up * -4.0, axes, abutment, 4.0);
    }
}

} // namespace tools
