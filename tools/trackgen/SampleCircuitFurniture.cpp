// The sample circuit's furniture: walls round the run-offs and the paddock, the trigger
// polygons race control times the cars with, the start and pit light pairs, the trees and the
// loose cones on the verge.
#include "tools/trackgen/SampleCircuit.h"

#include "tools/trackgen/SampleGeometry.h"
#include "tools/trackgen/SampleMaterials.h"

#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/util/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tools
{

namespace
{

// The walls stand from this far below the track's height at their station to this far above.
constexpr double kWallBelow = 2.0;
constexpr double kWallAbove = 1.0;
// Trigger polygons reach from 2 m below the road to 4 m above it.
constexpr double kTriggerBelow = -2.0;
constexpr double kTriggerAbove = 4.0;
// The finish line reaches across the pit lane beside the straight; the sector lines cross the
// track and its verges.
constexpr double kFinishFrom = -29.0;
constexpr double kFinishTo = 15.0;
constexpr double kSectorHalf = 15.0;
// The pit-lane lines stand this far (metres along the lane) after its fork and before its end.
constexpr double kPitLineInset = 40.0;
constexpr double kPitLineHalf = 8.0;
// The start lights hang over the road 10 m past the line; the pit lights stand beside the lane.
constexpr double kStartLightDistance = 10.0;
constexpr double kStartLightHeight = 6.0;
constexpr double kPitLightHeight = 3.0;
// The housings' half widths (each a quarter as tall as wide), and how far nearer the cars a
// light's glow stands than its lamps.
constexpr double kStartLightHalf = 1.2;
constexpr double kPitLightHalf = 0.6;
constexpr double kGlowAhead = 0.05;
// The trees stand on the grass across the lap from the trackside cameras (SampleCameras.cpp),
// this far out, at these fractions of the lap: behind the cars a camera follows, never between.
constexpr double kTreeOffset = 12.0;
constexpr double kTreeHeight = 7.0;
constexpr double kTreeHalf = 2.0;
constexpr double kTreeFractions[] = {0.2, 0.4, 0.55, 0.8};
// The cones stand on the grass to the left of the lap, this far out, a station (5 m) apart
// from this fraction of the lap on: square pyramids a car knocks loose. The grass falls from
// the kerb's outer edge 7 m out by 0.24 m over 8 m.
constexpr double kConeOffset = 11.0;
constexpr double kConeFraction = 0.05;
constexpr int32_t kNumCones = 4;
constexpr float kConeHalf = 0.18f;
constexpr float kConeHeight = 0.7f;
constexpr double kConeGroundFall = -0.24 * (kConeOffset - 7.0) / 8.0;

} // namespace

void SampleCircuit::AddFurniture()
{
    const size_t n = mStations.size();
    zelkMesh& walls = AddPiece("EM_WALLS", ZELK_MESH_COLLTARGET);
    UseMaterial(walls, gMaterialLibrary.GetMaterial("BARRIER"));
    AddWall(walls, kRunOffEdge, 0, n);
    AddWall(walls, -kRunOffEdge, mPitLast, mPitFirst);
    AddWall(walls, kPaddockEdge, mPitFirst, n);
    AddWall(walls, kPaddockEdge, 0, mPitLast);

    const auto atStation = [this](size_t i, double out[3])
    {
        out[0] = mStations[i].x;
        out[1] = mStations[i].y;
        out[2] = mStations[i].z;
    };
    double centre[3];
    atStation(0, centre);
    AddUprightQuad("XFINISH", "TRIGGER", ZELK_MESH_COLLTARGET, centre, mStations[0].nx, mStations[0].nz, kFinishFrom,
                   kFinishTo, kTriggerBelow, kTriggerAbove);
    for (size_t k = 1; k <= 2; ++k)
    {
        const size_t i = n * k / 3;
        atStation(i, centre);
        AddUprightQuad(k == 1 ? "XSECTOR1" : "XSECTOR2", "TRIGGER", ZELK_MESH_COLLTARGET, centre, mStations[i].nx,
                       mStations[i].nz, -kSectorHalf, kSectorHalf, kTriggerBelow, kTriggerAbove);
    }

    // The pit lane's points in driving order, each with the unit vector to the left of travel.
    std::vector<CentrePoint> lane;
    std::vector<CentrePoint> lap;
    for (const CentrePoint& point : mCentreLine)
        (point.branch == 1 ? lane : lap).push_back(point);
    const auto laneAcross = [&lane](size_t k, double& nx, double& nz)
    {
        const CentrePoint& previous = lane[k > 0 ? k - 1 : 0];
        const CentrePoint& next = lane[std::min(k + 1, lane.size() - 1)];
        const double tx = next.x - previous.x;
        const double tz = next.z - previous.z;
        const double length = std::hypot(tx, tz);
        nx = -tz / length;
        nz = tx / length;
    };
    // Across the lane only: up to a little under half the way to the track's centre.
    const auto pitLine = [&](const char* name, size_t k)
    {
        double nearest = std::numeric_limits<double>::max();
        for (const CentrePoint& point : lap)
            nearest = std::min(nearest, std::hypot(static_cast<double>(point.x) - lane[k].x,
                                                          static_cast<double>(point.z) - lane[k].z));
        const double half = std::min(kPitLineHalf, 0.45 * nearest);
        double nx, nz;
        laneAcross(k, nx, nz);
        const double at[3] = {lane[k].x, lane[k].y, lane[k].z};
        AddUprightQuad(name, "TRIGGER", ZELK_MESH_COLLTARGET, at, nx, nz, -half, half, kTriggerBelow, kTriggerAbove);
    };
    const auto inset = static_cast<size_t>(std::lround(kPitLineInset / 5.0));
    pitLine("XPITIN", inset);
    pitLine("XPITOUT", lane.size() - 1 - inset);

    // Each light a housing of lamps facing the cars, its glow a little nearer them, each on
    // its own material of frames: the start lights' five lamps across the road, a pit light's
    // pair beside the lane.
    const auto light = [&](const char* lit, const char* glow, const char* material, const char* glowMaterial,
                           const double at[3], double nx, double nz, double height, double halfWidth)
    {
        AddUprightQuad(lit, material, 0, at, nx, nz, -halfWidth, halfWidth, height - halfWidth / 4.0,
                       height + halfWidth / 4.0);
        const double nearer[3] = {at[0] - kGlowAhead * nz, at[1], at[2] + kGlowAhead * nx};
        AddUprightQuad(glow, glowMaterial, 0, nearer, nx, nz, -1.4 * halfWidth, 1.4 * halfWidth,
                       height - 0.7 * halfWidth, height + 0.7 * halfWidth);
    };
    const auto startStation = static_cast<size_t>(std::lround(kStartLightDistance * n / mLength));
    atStation(startStation, centre);
    light("STLITE", "STGLOW", "STARTLIGHT", "STARTGLOW", centre, mStations[startStation].nx,
          mStations[startStation].nz, kStartLightHeight, kStartLightHalf);
    double nx, nz;
    laneAcross(0, nx, nz);
    const double entry[3] = {lane.front().x, lane.front().y, lane.front().z};
    light("PTLIT02", "PTGLOW02", "PITENTRYLIGHT", "PITENTRYGLOW", entry, nx, nz, kPitLightHeight, kPitLightHalf);
    laneAcross(lane.size() - 1, nx, nz);
    const double exit[3] = {lane.back().x, lane.back().y, lane.back().z};
    light("PTLIT01", "PTGLOW01", "PITEXITLIGHT", "PITEXITGLOW", exit, nx, nz, kPitLightHeight, kPitLightHalf);

    // Each tree two crossed upright quads of foliage, sunk a metre into the ground.
    int32_t number = 1;
    for (const double fraction : kTreeFractions)
    {
        char name[16];
        FormatOut(name, sizeof name, "LPTREE%02d", number++);
        zelkMesh& tree = AddPiece(name, 0);
        UseMaterial(tree, gMaterialLibrary.GetMaterial("FOLIAGE"));
        const Station& station = mStations[static_cast<size_t>(fraction * static_cast<double>(n)) % n];
        const double x = station.x - kTreeOffset * station.nx;
        const double z = station.z - kTreeOffset * station.nz;
        const auto low = static_cast<float>(station.y - 1.0);
        const auto high = static_cast<float>(station.y + kTreeHeight);
        for (const auto& [ax, az] : {std::pair{station.nx, station.nz}, std::pair{-station.nz, station.nx}})
        {
            const auto fromX = static_cast<float>(x - kTreeHalf * ax);
            const auto fromZ = static_cast<float>(z - kTreeHalf * az);
            const auto toX = static_cast<float>(x + kTreeHalf * ax);
            const auto toZ = static_cast<float>(z + kTreeHalf * az);
            const int32_t a = tree.AddVertex(fromX, low, fromZ);
            const int32_t b = tree.AddVertex(toX, low, toZ);
            const int32_t c = tree.AddVertex(toX, high, toZ);
            const int32_t d = tree.AddVertex(fromX, high, fromZ);
            SetVertexUV(tree, a, 0.0, 1.0);
            SetVertexUV(tree, b, 1.0, 1.0);
            SetVertexUV(tree, c, 1.0, 0.0);
            SetVertexUV(tree, d, 0.0, 0.0);
            AddDrawnTriangle(tree, a, b, c);
            AddDrawnTriangle(tree, a, c, d);
        }
    }

    // The cones, each an instance at its foot with its own mesh about it.
    const auto first = static_cast<size_t>(kConeFraction * static_cast<double>(n));
    for (int32_t k = 0; k < kNumCones; ++k)
    {
        char name[16];
        FormatOut(name, sizeof name, "CONE%02d", k + 1);
        zelkMesh& cone = AddPiece(name, 0);
        UseMaterial(cone, gMaterialLibrary.GetMaterial("CONE"));
        const int32_t base[4] = {cone.AddVertex(-kConeHalf, 0.0f, -kConeHalf), cone.AddVertex(kConeHalf, 0.0f, -kConeHalf),
                                 cone.AddVertex(kConeHalf, 0.0f, kConeHalf), cone.AddVertex(-kConeHalf, 0.0f, kConeHalf)};
        const int32_t tip = cone.AddVertex(0.0f, kConeHeight, 0.0f);
        for (int32_t side = 0; side < 4; ++side)
            AddFacingTriangle(cone, base[side], tip, base[(side + 1) % 4]);
        AddFacingTriangle(cone, base[0], base[1], base[2]);
        AddFacingTriangle(cone, base[0], base[2], base[3]);
        const Station& station = mStations[(first + static_cast<size_t>(k)) % n];
        const double x = station.x + kConeOffset * station.nx;
        const double z = station.z + kConeOffset * station.nz;
        mScene->GetInstance(mScene->GetInstanceCount() - 1)
            ->SetPosition(static_cast<float>(x), static_cast<float>(station.y + kConeGroundFall), static_cast<float>(z));
    }
}

void SampleCircuit::AddWall(zelkMesh& mesh, double offset, size_t first, size_t last)
{
    if (first >= last)
        return;
    const size_t n = mStations.size();
    int32_t previousLow = -1;
    int32_t previousHigh = -1;
    // The texture along the wall, its top at the wall's top.
    const double metres = SampleTextureMetres("BARRIER");
    const double step = mLength / static_cast<double>(n);
    for (size_t i = first;; i = std::min(i + 2, last))
    {
        const Station& station = mStations[i % n];
        const auto x = static_cast<float>(station.x + offset * station.nx);
        const auto z = static_cast<float>(station.z + offset * station.nz);
        const int32_t low = mesh.AddVertex(x, static_cast<float>(station.y - kWallBelow), z);
        const int32_t high = mesh.AddVertex(x, static_cast<float>(station.y + kWallAbove), z);
        const double along = static_cast<double>(i) * step / metres;
        SetVertexUV(mesh, low, along, 1.0);
        SetVertexUV(mesh, high, along, 0.0);
        // A wall stops what crosses it from its front, so each faces the track: those to the
        // left of travel are wound the other way round from those to the right.
        const bool left = offset > 0.0;
        if (previousLow >= 0)
        {
            AddFacingTriangle(mesh, previousLow, left ? high : low, left ? low : high);
            AddFacingTriangle(mesh, previousLow, left ? previousHigh : high, left ? high : previousHigh);
        }
        previousLow = low;
        previousHigh = high;
        if (i >= last)
            break;
    }
}

void SampleCircuit::AddUprightQuad(const char* name, const char* material, uint32_t meshFlags,
                                   const double centre[3], double acrossX, double acrossZ, double from, double to,
                                   double below, double above)
{
    zelkMesh& mesh = AddPiece(name, meshFlags);
    UseMaterial(mesh, gMaterialLibrary.GetMaterial(material));
    const double ax = centre[0] + acrossX * from;
    const double az = centre[2] + acrossZ * from;
    const double bx = centre[0] + acrossX * to;
    const double bz = centre[2] + acrossZ * to;
    const auto low = static_cast<float>(centre[1] + below);
    const auto high = static_cast<float>(centre[1] + above);
    const int32_t a = mesh.AddVertex(static_cast<float>(ax), low, static_cast<float>(az));
    const int32_t b = mesh.AddVertex(static_cast<float>(bx), low, static_cast<float>(bz));
    const int32_t c = mesh.AddVertex(static_cast<float>(bx), high, static_cast<float>(bz));
    const int32_t d = mesh.AddVertex(static_cast<float>(ax), high, static_cast<float>(az));
    SetVertexUV(mesh, a, 0.0, 1.0);
    SetVertexUV(mesh, b, 1.0, 1.0);
    SetVertexUV(mesh, c, 1.0, 0.0);
    SetVertexUV(mesh, d, 0.0, 0.0);
    AddFacingTriangle(mesh, a, b, c);
    AddFacingTriangle(mesh, a, c, d);
}

} // namespace tools
