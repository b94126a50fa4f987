// Building the height tree: the scene's surface triangles are collected, cut down, joined into
// a mesh with shared vertices, smoothed and refined, cleaned, marked where they overlap, packed
// into the section tree and cached; or the cache is read back when it is still valid.
#include "app/core/Config.h"
#include "app/core/Trace.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/TerrainMaterial.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/track/HTree.h"
#include "app/track/HTreePolyList.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/FPUPrecision.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstring>
#include <string>

namespace qorv
{

namespace
{

// Triangles longer than this (metres, any edge) are cut in two at their longest edge.
constexpr double kMaxEdgeSquared = 150.0 * 150.0;
// Triangles whose unit normal points up less than this are not drivable.
constexpr double kHTreeBuildMinNormalY = 0.001;

// The geometry checksum. Machines that compare checksums, and the cache files, depend on
// these values: never change them.
constexpr uint32_t kChecksumSeed = 0x48415431u;
constexpr uint32_t kChecksumTriangle = 7u;
constexpr uint32_t kChecksumFirstWeight = 1u;
constexpr uint32_t kChecksumWeightBound = 100000u;
constexpr uint32_t kChecksumWeightPullBack = 99000u;

// The scene digest: FNV-1a over 32-bit words.
constexpr uint64_t kDigestSeed = 0xCBF29CE484222325ull;
constexpr uint64_t kDigestPrime = 0x100000001B3ull;

uint64_t MixDigest(uint64_t digest, uint32_t word)
{
    return (digest ^ word) * kDigestPrime;
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool HasSurfaceMeshes(const zelkScene* scene)
{
    for (int32_t i = 0; scene != nullptr && i < scene->GetInstanceCount(); ++i)
    {
        const zelkInstance* instance = scene->GetInstance(i);
        for (int32_t m = 0; instance != nullptr && m < instance->GetMeshCount(); ++m)
            if (instance->GetMesh(m) != nullptr && instance->GetMesh(m)->HasFlag(ZELK_MESH_HATTARGET))
                return true;
    }
    return false;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool HTree::MakeCachePath(const char* logDir, const char* sceneFile, std::string& out)
{
    out.clear();
    if (sceneFile == nullptr || std::strlen(sceneFile) > kMaxSceneName)
        return false;
    std::string name = sceneFile;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (name.empty() || name == "." || name == "..")
        return false;
    out = std::string(logDir != nullptr ? logDir : "") + "HAT\\" + name + ".hat";
    return true;
}

void HTree::SubdivideAndAdd(const HTreeVertexRecord& v0, const HTreeVertexRecord& v1,
                            const HTreeVertexRecord& v2, uint32_t attribute, HTreePolyList& list)
{
    auto lengthSquared = [](const HTreeVertexRecord& a, const HTreeVertexRecord& b)
    {
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = a.y - b.y;
        const double dz = static_cast<double>(a.z) - b.z;
        return dx * dx + dy * dy + dz * dz;
    };
    const double l01 = lengthSquared(v0, v1);
    const double l12 = lengthSquared(v1, v2);
    const double l20 = lengthSquared(v2, v0);
    if (l01 >= l12 && l01 >= l20 && l01 > kMaxEdgeSquared)
    {
        const HTreeVertexRecord m = HTreeMidpoint(v0, v1);
        SubdivideAndAdd(v0, m, v2, attribute, list);
        SubdivideAndAdd(m, v1, v2, attribute, list);
    }
    else if (l12 >= l01 && l12 >= l20 && l12 > kMaxEdgeSquared)
    {
        const HTreeVertexRecord m = HTreeMidpoint(v1, v2);
        SubdivideAndAdd(v0, v1, m, attribute, list);
        SubdivideAndAdd(v0, m, v2, attribute, list);
    }
    else if (l20 >= l01 && l20 >= l12 && l20 > kMaxEdgeSquared)
    {
        const HTreeVertexRecord m = HTreeMidpoint(v2, v0);
        SubdivideAndAdd(v0, v1, m, attribute, list);
        SubdivideAndAdd(m, v1, v2, attribute, list);
    }
    else
        list.AddPoly(v0, v1, v2, attribute, nullptr);
}

void HTree::CollectScene(const zelkScene& scene, HTreePolyList* list)
{
    mGeometryChecksum = kChecksumSeed;
    mSceneDigest = kDigestSeed;
    mSceneCollected = true;
    uint32_t weight = kChecksumFirstWeight;
    std::string previousName;
    // Runs of triangles share a material: its name is compared only where the material changes.
    const zelkMaterial* previousMaterial = nullptr;
    bool anyMaterial = false;
    int32_t terrainID = -1;
    const TerrainMaterial* terrain = nullptr;
    for (int32_t i = 0; i < scene.GetInstanceCount(); ++i)
    {
        const zelkInstance* instance = scene.GetInstance(i);
        if (instance == nullptr)
            continue;
        for (int32_t m = 0; m < instance->GetMeshCount(); ++m)
        {
            const zelkMesh* mesh = instance->GetMesh(m);
            if (mesh == nullptr || !mesh->HasFlag(ZELK_MESH_HATTARGET))
                continue;
            for (int32_t t = 0; t < mesh->GetTriangleCount(); ++t)
            {
                const zelkMaterial* material = mesh->GetTriangleMaterial(t);
                if (!anyMaterial || material != previousMaterial)
                {
                    anyMaterial = true;
                    previousMaterial = material;
                    const char* name = material != nullptr ? material->GetName() : "";
                    if (previousName != name)
                    {
                        previousName = name;
                        terrainID = gSpecialFX.FindTerrain(name);
                        terrain = gSpecialFX.GetTerrain(terrainID);
                    }
                }
                if (terrain == nullptr || terrain->mDryGrip == 0.0f)
                    continue;
                DIALOG_ASSERT((terrainID >= 0) && (terrainID <= 0xffff));
                if (terrainID < 0 || terrainID > 0xFFFF)
                    continue;
                zelkVertexPosition a;
                zelkVertexPosition b;
                zelkVertexPosition c;
                mesh->GetTriangleVertices(t, a, b, c);
                const double ux = static_cast<double>(a.x) - b.x;
                const double uy = static_cast<double>(a.y) - b.y;
                const double uz = static_cast<double>(a.z) - b.z;
                const double vx = static_cast<double>(c.x) - b.x;
                const double vy = static_cast<double>(c.y) - b.y;
                const double vz = static_cast<double>(c.z) - b.z;
                const double nx = uy * vz - uz * vy;
                const double ny = uz * vx - ux * vz;
                const double nz = ux * vy - uy * vx;
                const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
                // Also refuses positions that are not finite: their normal is not a number.
                if (!(length > 0.0) || !(static_cast<float>(ny / length) >= kHTreeBuildMinNormalY))
                    continue;
                if (list != nullptr)
                    SubdivideAndAdd({a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z},
                                    MakeHTreeAttribute(kHTreeSceneGroup, static_cast<uint16_t>(terrainID)), *list);
                const float words[9] = {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
                for (const float word : words)
                    mSceneDigest = MixDigest(mSceneDigest, FloatBits(word));
                mSceneDigest = MixDigest(mSceneDigest, static_cast<uint32_t>(terrainID));
                if (terrain->mLegal != 0)
                {
                    uint32_t sum = kChecksumTriangle;
                    for (float word : words)
                        sum += FloatBits(word) * weight++;
                    mGeometryChecksum += sum;
                    if (weight > kChecksumWeightBound)
                        weight -= kChecksumWeightPullBack;
                }
            }
        }
    }
}

void HTree::ApplyFilters(int32_t passes, HTreePolyList& list)
{
    if (passes == 1)
        list.Smooth();
    else if (passes == 2)
    {
        HTreePolyList start;
        start.TakeFrom(list);
        start.Smooth();
        Refine(start, list);
    }
    else if (passes != 0)
        DIALOG_ASSERT(!"We only support 0-2 filters");
    list.RemoveDegenerate();
    list.RemoveUnfittable();
    list.MarkOverlaps();
}

int32_t HTree::Build(const HTreeBuildSources& sources, int32_t filterPasses)
{
    const uint16_t precision = SetFPUPrecision(kFPUPrecisionDouble);
    Clear();
    FillDirectionTable();
    mGeometryChecksum = kNoChecksum;
    mSceneDigest = 0;
    mSceneCollected = false;
    const bool cacheOnly = sources.dedicated || sources.scene == nullptr;
    // The cache is tried whenever there is one: its digest says whether it was built from
    // what was collected. File times would not: a checkout keeps none, so a scene pulled
    // with an unchanged cache would look newer and rebuild at every start.
    const bool cacheFirst = !cacheOnly && !sources.forceRebuild && !sources.cachePath.empty();
    // The scene's triangles go into the build list only when they are built from; a cache
    // read needs only their checksum and digest.
    HTreePolyList list;
    if (sources.scene != nullptr)
        CollectScene(*sources.scene, cacheOnly || cacheFirst ? nullptr : &list);

    int32_t result = 0;
    bool building = true;
    // Without a scene there is nothing to build from: the cache is the only source, as on
    // the dedicated server, and a good cache is never replaced by an empty one.
    if (cacheOnly)
    {
        building = false;
        // Without it the session has no ground and every car would fall: the log says so in
        // plain words, once a load, and the session does not run.
        if (ReadCache(sources.cachePath) != 0)
        {
            Clear();
            TRACE_LINE(
                TRACE_ERROR,
                "The track's surface cannot be loaded: its cache file \"%s\" is missing or damaged, and "
                "without the track's scene it cannot be made again",
                sources.cachePath.c_str());
            result = -1;
        }
    }
    else if (cacheFirst)
    {
        if (ReadCache(sources.cachePath) == 0)
            building = false;
        else
        {
            Clear();
            CollectScene(*sources.scene, &list);
        }
    }

    if (building)
    {
        if (!sources.cachePath.empty())
            MakeDirectoryPath(Folder(sources.cachePath).c_str());
        ApplyFilters(filterPasses, list);
        SetGrid(list);
        Pack(list);
        // The tree is whole without its cache; the next start builds it again.
        if (!sources.cachePath.empty() && !WriteCache(sources.cachePath))
            TRACE_LINE(TRACE_ERROR, "Height tree: the cache \"%s\" could not be written", sources.cachePath.c_str());
    }
    RestoreFPUPrecision(precision);
    if (!sources.cachePath.empty() && GetNumPolys() > 0)
        TRACE_LINE(TRACE_PROGRESS, "Height tree: %d triangles %s \"%s\", geometry checksum 0x%08X", GetNumPolys(),
                   building ? "built from the track scene into" : "read from", sources.cachePath.c_str(),
                   mGeometryChecksum);
    return result;
}

void HTree::BuildFromScene(const zelkScene& scene, int32_t filterPasses)
{
    HTreeBuildSources sources;
    sources.scene = &scene;
    Build(sources, filterPasses);
}

int32_t HTree::Build(int32_t filterPasses)
{
    HTreeBuildSources sources;
    // A track scene without surface meshes (a scene file that names none) is no source: the
    // tree then comes from the cache alone, which such a scene never replaces.
    sources.scene = HasSurfaceMeshes(gVidMan.GetTrackScene()) ? gVidMan.GetTrackScene() : nullptr;
    MakeCachePath(gConfig.GetFolder(CONFIG_LOGDIR), gPlrFile.SCENE_file.Get().c_str(), sources.cachePath);
    sources.dedicated = gNetComm.IsDedicated();
    // The menus' force-rebuild switch comes with the menu pages; it is off by default.
    sources.forceRebuild = false;
    const int32_t result = Build(sources, filterPasses);
    if (result == 0 && mCacheDigestKnown)
        mSessionCachePath = sources.cachePath;
    return result;
}

} // namespace qorv
