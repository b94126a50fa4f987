#include "tools/trackgen/SampleCircuit.h"

#include "tools/trackgen/SampleGeometry.h"
#include "tools/trackgen/SampleMaterials.h"

#include "app/effects/SpecialFX.h"
#include "app/track/HTree.h"
#include "engine/graphics/zelkMaterialLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tools
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Centre line points are this far apart; the meshes use every second one.
constexpr double kSpacing = 5.0;
constexpr size_t kMeshStep = 2;
// The control points of the loop (metres, scaled by kScale): a straight along +x at z = 0 from
// x = -100 to 700, then round clockwise back to it.
constexpr double kScale = 0.9;
constexpr double kControl[][2] = {{-300, 0},   {-100, 0},   {100, 0},    {300, 0},    {500, 0},
                                  {700, 0},    {850, 60},   {900, 200},  {820, 330},  {660, 360},
                                  {540, 300},  {440, 380},  {330, 520},  {170, 560},  {20, 500},
                                  {-100, 420}, {-250, 330}, {-380, 230}, {-430, 110}, {-400, 20}};
constexpr size_t kNumControl = sizeof(kControl) / sizeof(kControl[0]);
// The start and finish line, on the straight.
constexpr double kStartX = 90.0;
// Cross-section (metres to the left of travel): road to 6, kerb ramp to 6.3, kerb top to 7,
// grass falling 3% to 15 and on as a run-off to 30 (level beside the pit lane, which takes
// the run-off's place along the straight): the pit lane from -15 to -26, its centre line at
// -21, with grass beyond it to -56 level with it, where the garages stand. A computer car that
// spun to a stop facing away from the track turns back at full lock on a circle of about
// 7.5 m: the run-off holds that turn from anywhere on the verge.
constexpr double kRoadHalf = 6.0;
constexpr double kKerbRamp = 6.3;
constexpr double kKerbOuter = 7.0;
constexpr double kGrassOuter = 15.0;
// The marbles lie between these offsets on either side, off the racing line.
constexpr double kMarblesInner = 4.2;
constexpr double kMarblesOuter = 5.8;
constexpr double kRunOffOuter = SampleCircuit::kRunOffEdge;
// The run-off's edge falls this many times as far as the verge's, the 3% carried on.
constexpr double kRunOffFall = (kRunOffOuter - kKerbOuter) / (kGrassOuter - kKerbOuter);
constexpr double kGrassFall = -0.24;
constexpr double kKerbHeight = 0.08;
// Kerbs lie where the radius is below this.
constexpr double kKerbRadius = 120.0;
constexpr double kPitOuter = -26.0;
constexpr double kPaddockOuter = SampleCircuit::kPaddockEdge;
constexpr double kPitCentre = -21.0;
// Lap distances (metres from the line, negative before it) of the pit lane.
constexpr double kPitStart = -120.0;
constexpr double kPitEnd = 380.0;
constexpr double kPitBlend = 60.0;
// The bridge: a deck 6 m above the track, 40 m long across it and 6 m wide, at half distance.
constexpr double kBridgeHeight = 6.0;
constexpr double kBridgeHalfLength = 20.0;
constexpr double kBridgeHalfWidth = 3.0;

struct Point2
{
    double x, z;
};

Point2 CatmullRom(const double* p0, const double* p1, const double* p2, const double* p3, double t)
{
    auto axis = [&](int i)
    {
        return 0.5 * (2.0 * p1[i] + (-p0[i] + p2[i]) * t +
                      (2.0 * p0[i] - 5.0 * p1[i] + 4.0 * p2[i] - p3[i]) * t * t +
                      (-p0[i] + 3.0 * p1[i] - 3.0 * p2[i] + p3[i]) * t * t * t);
    };
    return {axis(0) * kScale, axis(1) * kScale};
}

double Elevation(double s, double length)
{
    return 3.0 * std::sin(2.0 * kPi * s / length) + 1.5 * std::sin(6.0 * kPi * s / length + 1.0);
}

// The section of the mesh's last run of one material: a new one when the material changes. Its
// index into the mesh's own list of materials (in order of first use) is what its file names.
int32_t AddPoint(zelkMesh& mesh, const double p[3])
{
    return mesh.AddVertex(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

// Adds a triangle of the last section over three of its vertices (mesh-wide indices, at the
// points given), turned to face up, with its indices in the section's list. The height tree
// takes a triangle (a, b, c) as facing (a - b) x (c - b), as the engine draws it.
void AddUpTriangle(zelkMesh& mesh, const double a[3], const double b[3], const double c[3], int32_t ia,
                   int32_t ib, int32_t ic)
{
    const double ux = a[0] - b[0], uz = a[2] - b[2];
    const double vx = c[0] - b[0], vz = c[2] - b[2];
    const bool up = uz * vx - ux * vz > 0.0;
    AddDrawnTriangle(mesh, ia, up ? ic : ib, up ? ib : ic);
    mesh.AddTriangle(ia, up ? ib : ic, up ? ic : ib, nullptr);
}

} // namespace

void UseMaterial(zelkMesh& mesh, const zelkMaterial* material)
{
    const int32_t count = mesh.GetSectionCount();
    if (count > 0 && mesh.GetSection(count - 1)->material == material)
        return;
    std::vector<const zelkMaterial*> used = MeshMaterials(mesh);
    const auto found = std::find(used.begin(), used.end(), material);
    mesh.AddSection(material)->materialIndex = static_cast<int32_t>(found - used.begin());
}

std::unique_ptr<zelkMesh> NewSampleMesh(const char* name, const char* material)
{
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetName(name);
    mesh->SetFlags(ZELK_MESH_TRIANGLE_LIST);
    UseMaterial(*mesh, gMaterialLibrary.GetMaterial(material));
    return mesh;
}

std::vector<const zelkMaterial*> MeshMaterials(const zelkMesh& mesh)
{
    std::vector<const zelkMaterial*> used;
    for (int32_t s = 0; s < mesh.GetSectionCount(); ++s)
        if (std::find(used.begin(), used.end(), mesh.GetSection(s)->material) == used.end())
            used.push_back(mesh.GetSection(s)->material);
    return used;
}

void AddDrawnTriangle(zelkMesh& mesh, int32_t a, int32_t b, int32_t c)
{
    zelkMeshSection& section = *mesh.GetSection(mesh.GetSectionCount() - 1);
    const int32_t first = mesh.GetVertexCount() - section.vertexCount;
    // The engine culls what is clockwise on the screen in its views (counter-clockwise in
    // mirrored ones): a face is listed counter-clockwise as seen from the side it faces.
    for (int32_t index : {a, c, b})
        section.indices.push_back(static_cast<uint16_t>(index - first));
    section.indexCount = static_cast<int32_t>(section.indices.size());
    section.SetPrimitives(true);
}

void AddFacingTriangle(zelkMesh& mesh, int32_t a, int32_t b, int32_t c)
{
    AddDrawnTriangle(mesh, a, b, c);
    mesh.AddTriangle(a, b, c, nullptr);
}

SampleCircuit::SampleCircuit() : mScene(std::make_unique<zelkScene>())
{
    MakeStations();
    const size_t n = mStations.size();
    const size_t pitFirst = n - static_cast<size_t>(-(kPitStart - kPitBlend) / kSpacing);
    const size_t pitLast = static_cast<size_t>((kPitEnd + kPitBlend) / kSpacing);
    mPitFirst = pitFirst;
    mPitLast = pitLast;
    for (size_t i = 0; i < n; ++i)
        mStations[i].pitSide = i >= pitFirst || i <= pitLast;
    constexpr uint32_t kGround = ZELK_MESH_HATTARGET | ZELK_MESH_COLLTARGET;
    zelkMesh& road = AddPiece("EM_ROAD", kGround);
    AddStrip(road, "ASPHALT", -kRoadHalf, Edge::Road, kRoadHalf, Edge::Road, 0, n);
    AddStrip(road, "KERB", kRoadHalf, Edge::Road, kKerbRamp, Edge::Kerb, 0, n);
    AddStrip(road, "KERB", kKerbRamp, Edge::Kerb, kKerbOuter, Edge::Kerb, 0, n);
    AddStrip(road, "KERB", -kKerbRamp, Edge::Kerb, -kRoadHalf, Edge::Road, 0, n);
    AddStrip(road, "KERB", -kKerbOuter, Edge::Kerb, -kKerbRamp, Edge::Kerb, 0, n);
    zelkMesh& runOff = AddPiece("EM_RUNOFF", ZELK_MESH_HATTARGET);
    AddStrip(runOff, "GRASS", kKerbOuter, Edge::Kerb, kGrassOuter, Edge::Verge, 0, n);
    AddStrip(runOff, "GRASS", -kGrassOuter, Edge::Verge, -kKerbOuter, Edge::Kerb, 0, n);
    AddStrip(runOff, "GRASS", kGrassOuter, Edge::Verge, kRunOffOuter, Edge::RunOff, 0, n);
    AddStrip(runOff, "GRASS", -kRunOffOuter, Edge::RunOff, -kGrassOuter, Edge::Verge, pitLast, pitFirst);
    // The pit lane along the straight, from before the line to after it, joined to the grass
    // beside the track wherever the way into and out of it crosses.
    zelkMesh& pitLane = AddPiece("EM_PITLANE", kGround);
    AddStrip(pitLane, "ASPHALT", kPitOuter, Edge::Road, -kGrassOuter, Edge::Verge, pitFirst, n);
    AddStrip(pitLane, "ASPHALT", kPitOuter, Edge::Road, -kGrassOuter, Edge::Verge, 0, pitLast);
    zelkMesh& paddock = AddPiece("EM_PADDOCK", ZELK_MESH_HATTARGET);
    AddStrip(paddock, "GRASS", kPaddockOuter, Edge::Road, kPitOuter, Edge::Road, pitFirst, n);
    AddStrip(paddock, "GRASS", kPaddockOuter, Edge::Road, kPitOuter, Edge::Road, 0, pitLast);
    AddBridge(AddPiece("EM_BRIDGE", kGround));
    // Rubber marbles off the racing line on both sides of the road, on two stretches of the lap.
    for (int32_t k = 0; k < 2; ++k)
    {
        zelkMesh& marbles = AddPiece(k == 0 ? "MARBLES00" : "MARBLES01", 0);
        const size_t first = n * (1 + 3 * k) / 6;
        AddStrip(marbles, "MARBLES", kMarblesInner, Edge::Road, kMarblesOuter, Edge::Road, first, first + n / 6);
        AddStrip(marbles, "MARBLES", -kMarblesOuter, Edge::Road, -kMarblesInner, Edge::Road, first, first + n / 6);
    }
    MakeCentreLine();
    AddFurniture();
    AddStraightLampsAndMirror();
    AddScenery();
    for (int32_t i = 0; i < mScene->GetInstanceCount(); ++i)
    {
        zelkInstance& instance = *mScene->GetInstance(i);
        zelkMesh& mesh = *instance.GetMesh(0);
        // The trees' crowns take the light as the ground does, whichever way a quad faces.
        if (std::strncmp(instance.GetName(), "LPTREE", 6) == 0)
            for (int32_t v = 0; v < mesh.GetVertexCount(); ++v)
                SetVertexNormal(mesh, v, {0.0, 1.0, 0.0});
        else if (std::find(mOwnNormals.begin(), mOwnNormals.end(), &mesh) == mOwnNormals.end())
            SmoothNormals(mesh);
        mesh.ComputeOrientedBox(true);
    }
}

zelkMesh& SampleCircuit::AddPiece(const char* name, uint32_t meshFlags)
{
    auto instance = std::make_unique<zelkInstance>(name);
    auto mesh = std::make_unique<zelkMesh>();
    mesh->SetName(name);
    mesh->SetFlags(meshFlags | ZELK_MESH_TRIANGLE_LIST);
    zelkMesh& added = *instance->AddMesh(std::move(mesh));
    mScene->AddInstance(std::move(instance));
    return added;
}

void SampleCircuit::MakeStations()
{
    // A dense walk along the spline, then stations at equal distances from the line.
    std::vector<Point2> dense;
    for (size_t i = 0; i < kNumControl; ++i)
        for (int32_t k = 0; k < 400; ++k)
            dense.push_back(CatmullRom(kControl[(i + kNumControl - 1) % kNumControl], kControl[i],
                                       kControl[(i + 1) % kNumControl], kControl[(i + 2) % kNumControl],
                                       k / 400.0));
    size_t start = 0;
    for (size_t i = 0; i < dense.size(); ++i)
        if (std::fabs(dense[i].z) < 1e-9 &&
            std::fabs(dense[i].x - kStartX) < std::fabs(dense[start].x - kStartX))
            start = i;
    std::vector<Point2> loop(dense.begin() + static_cast<std::ptrdiff_t>(start), dense.end());
    loop.insert(loop.end(), dense.begin(), dense.begin() + static_cast<std::ptrdiff_t>(start) + 1);
    std::vector<double> distance(loop.size(), 0.0);
    for (size_t i = 1; i < loop.size(); ++i)
        distance[i] = distance[i - 1] + std::hypot(loop[i].x - loop[i - 1].x, loop[i].z - loop[i - 1].z);
    mLength = distance.back();
    // An even count, so that the meshes' every second station closes the loop.
    const size_t count = 2 * static_cast<size_t>(std::lround(mLength / (2.0 * kSpacing)));
    const double step = mLength / static_cast<double>(count);
    size_t j = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const double s = static_cast<double>(i) * step;
        while (j + 2 < loop.size() && distance[j + 1] < s)
            ++j;
        const double f = (s - distance[j]) / (distance[j + 1] - distance[j]);
        Station station;
        station.x = loop[j].x + f * (loop[j + 1].x - loop[j].x);
        station.z = loop[j].z + f * (loop[j + 1].z - loop[j].z);
        station.y = Elevation(s, mLength);
        mStations.push_back(station);
    }
    const size_t n = mStations.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Station& previous = mStations[(i + n - 1) % n];
        const Station& next = mStations[(i + 1) % n];
        const double tx = next.x - previous.x;
        const double tz = next.z - previous.z;
        const double length = std::hypot(tx, tz);
        mStations[i].nx = -tz / length;
        mStations[i].nz = tx / length;
    }
    for (size_t i = 0; i < n; ++i)
    {
        // Turning angle over two spacings gives the curvature.
        const Station& previous = mStations[(i + n - 1) % n];
        const Station& next = mStations[(i + 1) % n];
        const double turn = std::fabs(std::atan2(previous.nx * next.nz - previous.nz * next.nx,
                                                 previous.nx * next.nx + previous.nz * next.nz));
        mStations[i].kerb = turn / (2.0 * step) > 1.0 / kKerbRadius ? kKerbHeight : 0.0;
    }
}

void SampleCircuit::AddStrip(zelkMesh& mesh, const char* material, double inner, Edge innerEdge, double outer,
                             Edge outerEdge, size_t first, size_t last)
{
    if (first >= last)
        return;
    UseMaterial(mesh, gMaterialLibrary.GetMaterial(material));
    const size_t n = mStations.size();
    auto point = [&](size_t i, double offset, Edge edge, double out[3])
    {
        const Station& station = mStations[i % n];
        const double fall = offset < 0.0 && station.pitSide ? 0.0 : kGrassFall;
        const double rise = edge == Edge::Road    ? 0.0
                            : edge == Edge::Kerb  ? station.kerb
                            : edge == Edge::Verge ? station.kerb + fall
                                                  : station.kerb + fall * kRunOffFall;
        out[0] = station.x + offset * station.nx;
        out[1] = station.y + rise;
        out[2] = station.z + offset * station.nz;
    };
    // The texture runs along the lap and across the strip; a kerb's shows its red and white
    // blocks where it is raised and the white edge line elsewhere.
    const double metres = SampleTextureMetres(material);
    const bool kerb = std::strcmp(material, "KERB") == 0;
    const double step = mLength / static_cast<double>(n);
    const auto texture = [&](size_t i, double offset, int32_t index)
    {
        const double along = static_cast<double>(i) * step / metres;
        const double across = kerb ? (mStations[i % n].kerb > 0.0 ? 0.25 : 0.75) : offset / metres;
        SetVertexUV(mesh, index, across, along);
    };
    // Every second station and the last, each with its inner and outer vertex.
    struct Cut
    {
        double inner[3];
        double outer[3];
        int32_t innerIndex;
        int32_t outerIndex;
    };
    std::vector<Cut> cuts;
    for (size_t i = first;; i = std::min(i + kMeshStep, last))
    {
        Cut cut;
        point(i, inner, innerEdge, cut.inner);
        point(i, outer, outerEdge, cut.outer);
        cut.innerIndex = AddPoint(mesh, cut.inner);
        cut.outerIndex = AddPoint(mesh, cut.outer);
        texture(i, inner, cut.innerIndex);
        texture(i, outer, cut.outerIndex);
        cuts.push_back(cut);
        if (i >= last)
            break;
    }
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
    {
        const Cut& a = cuts[k];
        const Cut& b = cuts[k + 1];
        AddUpTriangle(mesh, a.inner, a.outer, b.inner, a.innerIndex, a.outerIndex, b.innerIndex);
        AddUpTriangle(mesh, a.outer, b.outer, b.inner, a.outerIndex, b.outerIndex, b.innerIndex);
    }
}

void SampleCircuit::AddBridge(zelkMesh& mesh)
{
    UseMaterial(mesh, gMaterialLibrary.GetMaterial("ASPHALT"));
    const Station& centre = mStations[mStations.size() / 2];
    const double tx = centre.nz;
    const double tz = -centre.nx;
    const double y = centre.y + kBridgeHeight;
    for (int32_t piece = 0; piece < 4; ++piece)
    {
        const double l0 = -kBridgeHalfLength + piece * kBridgeHalfLength / 2.0;
        const double l1 = l0 + kBridgeHalfLength / 2.0;
        auto corner = [&](double across, double along, double out[3])
        {
            out[0] = centre.x + across * centre.nx + along * tx;
            out[1] = y;
            out[2] = centre.z + across * centre.nz + along * tz;
        };
        double a[3], b[3], c[3], d[3];
        corner(l0, -kBridgeHalfWidth, a);
        corner(l1, -kBridgeHalfWidth, b);
        corner(l0, kBridgeHalfWidth, c);
        corner(l1, kBridgeHalfWidth, d);
        const int32_t ia = AddPoint(mesh, a);
        const int32_t ib = AddPoint(mesh, b);
        const int32_t ic = AddPoint(mesh, c);
        const int32_t id = AddPoint(mesh, d);
        const double metres = SampleTextureMetres("ASPHALT");
        for (const auto& [index, p] : {std::pair{ia, a}, std::pair{ib, b}, std::pair{ic, c}, std::pair{id, d}})
            SetVertexUV(mesh, index, p[0] / metres, p[2] / metres);
        AddUpTriangle(mesh, a, b, c, ia, ib, ic);
        AddUpTriangle(mesh, b, d, c, ib, id, ic);
    }
}

void SampleCircuit::MakeCentreLine()
{
    const size_t n = mStations.size();
    const double step = mLength / static_cast<double>(n);
    for (const Station& station : mStations)
        mCentreLine.push_back({0, static_cast<float>(station.x), static_cast<float>(station.y),
                               static_cast<float>(station.z), static_cast<float>(kKerbOuter),
                               static_cast<float>(kKerbOuter)});
    // The pit lane: across the grass from the track's edge, along the lane, and back.
    const int32_t firstStation = static_cast<int32_t>(std::lround((kPitStart - kPitBlend) / step));
    const int32_t lastStation = static_cast<int32_t>(std::lround((kPitEnd + kPitBlend) / step));
    for (int32_t k = firstStation; k <= lastStation; ++k)
    {
        const Station& station =
            mStations[static_cast<size_t>((k + static_cast<int32_t>(n)) % static_cast<int32_t>(n))];
        const double s = k * step;
        double lateral = kPitCentre;
        if (s < kPitStart)
            lateral =
                -kRoadHalf / 2.0 + (kPitCentre + kRoadHalf / 2.0) * (s - (kPitStart - kPitBlend)) / kPitBlend;
        else if (s > kPitEnd)
            lateral = kPitCentre + (-kRoadHalf / 2.0 - kPitCentre) * (s - kPitEnd) / kPitBlend;
        mCentreLine.push_back({1, static_cast<float>(station.x + lateral * station.nx),
                               static_cast<float>(station.y),
                               static_cast<float>(station.z + lateral * station.nz), 5.0f, 5.0f});
    }
}

std::string SampleCircuit::CentreLineText() const
{
    std::string text = "# Eastmoor Park centre line, written by chicane_trackgen: do not edit.\n"
                       "# branch x y z left right (branch 0 the circuit from the line, 1 the pit lane;\n"
                       "# metres, y up; left and right the drivable width each side of travel)\n";
    char line[160];
    for (const CentrePoint& point : mCentreLine)
    {
        std::snprintf(line, sizeof(line), "%d %.3f %.3f %.3f %.2f %.2f\n", point.branch, point.x, point.y,
                      point.z, point.left, point.right);
        text += line;
    }
    return text;
}

std::vector<qorv::TerrainMaterial> SampleCircuit::Terrains()
{
    std::vector<qorv::TerrainMaterial> terrains(2);
    terrains[0].mPatterns = "ASPHALT,KERB";
    terrains[0].mDryGrip = 1.0f;
    terrains[0].mWetGripLoss = 0.2f;
    terrains[0].mLegal = 1;
    terrains[1].mPatterns = "GRASS";
    terrains[1].mDryGrip = 0.6f;
    terrains[1].mWetGripLoss = 0.3f;
    terrains[1].mResistance = 0.3f;
    return terrains;
}

void SampleCircuit::BuildTree() const
{
    qorv::gSpecialFX.SetTerrains(Terrains());
    qorv::gHTree.BuildFromScene(*mScene, 2);
}

} // namespace tools
