// The height tree's cache file: a read gives the very tree that was built, the file is
// trusted only while newer than its sources and matching the scene, every fault in it means
// "no cache", and the cache's name and place are safe.
#include "app/support/LifeCycleTrace.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeBytes.h"
#include "app/track/HTreePackContext.h"
#include "app/track/HTreePolyList.h"
#include "engine/util/SmartFile.h"
#include "platform/MappedFile.h"
#include "support/FailingWrite.h"
#include "support/FuzzSeeds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using qorv::HTree;
using qorv::HTreeBuildSources;
using qorv::HTreeQuery;
using qorv::HTreeSection;

// A surface with curves, kerbs and a bridge, so the file holds every kind of node.
test::TrackSurface Sample(float bump = 0.08f, const char* verge = "GRASS")
{
    test::TrackSurface surface;
    surface.AddGrid(-30.0f, -8.0f, 30.0f, 8.0f, 12, 4,
                    [bump](float x, float z) { return bump * std::cos(x / 5.0f) + 0.03f * z; });
    surface.AddGrid(-6.0f, -30.0f, 6.0f, 30.0f, 3, 12, [](float, float) { return 6.0f; });
    surface.AddGrid(
        -30.0f, 8.0f, 30.0f, 12.0f, 6, 1, [](float, float) { return 0.4f; }, verge);
    return surface;
}

void SetTime(const std::string& path, int seconds)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

fs::file_time_type TimeOf(const std::string& path)
{
    return fs::last_write_time(path);
}

// The same triangles bit for bit, the same section tree and the same section for every cell.
void ExpectSameTree(const HTree& expected, const HTree& actual)
{
    ASSERT_EQ(expected.GetNumPolys(), actual.GetNumPolys());
    ASSERT_EQ(expected.GetNumSections(), actual.GetNumSections());
    for (int32_t i = 0; i < expected.GetNumPolys(); ++i)
    {
        const qorv::HTreePoly& a = expected.GetPoly(i);
        const qorv::HTreePoly& b = actual.GetPoly(i);
        EXPECT_EQ(0, std::memcmp(a.mSurface, b.mSurface, sizeof(a.mSurface))) << i;
        EXPECT_EQ(0, std::memcmp(a.mEdge, b.mEdge, sizeof(a.mEdge))) << i;
        EXPECT_EQ(a.mTerrain, b.mTerrain) << i;
        EXPECT_EQ(a.mOverlaps, b.mOverlaps) << i;
    }
    for (int32_t i = 0; i < expected.GetNumSections(); ++i)
    {
        const qorv::HTreeSection& a = expected.GetSection(i);
        const qorv::HTreeSection& b = actual.GetSection(i);
        EXPECT_EQ(0, std::memcmp(&a.mMin, &b.mMin, sizeof(float))) << i;
        EXPECT_EQ(0, std::memcmp(&a.mMax, &b.mMax, sizeof(float))) << i;
        EXPECT_EQ(a.mFlags, b.mFlags) << i;
        EXPECT_EQ(a.mLookupXAngle, b.mLookupXAngle) << i;
        EXPECT_EQ(a.mLookupZAngle, b.mLookupZAngle) << i;
        EXPECT_EQ(a.mChildren, b.mChildren) << i;
    }
    auto index = [](const HTree& tree, int32_t cell)
    {
        const qorv::HTreeSection* section = tree.GetCellSection(cell);
        return section == nullptr ? -1 : static_cast<int32_t>(section - &tree.GetSection(0));
    };
    for (int32_t cell = 0; cell < HTree::kCells; ++cell)
        EXPECT_EQ(index(expected, cell), index(actual, cell)) << cell;
}

class HTreeCacheTest : public testing::Test
{
public:
    void SetUp() override
    {
        test::InstallSurfaceTerrains();
        mSources.cachePath = mDir / "Log/HAT/Track.hat";
        // The track's files beside it: their times tell the cache nothing.
        mSceneFile = mDir.Write("Locations/Track.TRK", "scene");
        mDir.Write("Locations/specialfx.tec", "effects");
        mDir.Write("Locations/TRACK.QVF", "archive");
        for (const char* old : {"Locations/Track.TRK", "Locations/specialfx.tec", "Locations/TRACK.QVF"})
            SetTime(mDir / old, -3600);
    }

    // Builds from the scene with the sources; true when the cache was (re)written.
    bool BuildAndWasWritten(HTree& tree, const test::TrackSurface& surface)
    {
        const bool existed = fs::exists(mSources.cachePath);
        if (existed)
            SetTime(mSources.cachePath, -60);
        const auto before = existed ? TimeOf(mSources.cachePath) : fs::file_time_type::min();
        mSources.scene = &surface.Scene();
        EXPECT_EQ(0, tree.Build(mSources, 2));
        return !existed || TimeOf(mSources.cachePath) != before;
    }

    test::TempDir mDir;
    HTreeBuildSources mSources;
    std::string mSceneFile;
};

TEST_F(HTreeCacheTest, AReadGivesTheBuiltTreeBitForBit)
{
    ASSERT_TRUE(test::TraceCapture::Start());
    const test::TrackSurface surface = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, surface));
    const std::string builtTrace = test::TraceCapture::Take();
    HTree read;
    ASSERT_FALSE(BuildAndWasWritten(read, surface));
    const std::string readTrace = test::TraceCapture::Take();
    ASSERT_EQ(built.GetNumPolys(), read.GetNumPolys());
    ASSERT_GT(read.GetNumPolys(), 100);
    EXPECT_EQ(built.GetGeometryChecksum(), read.GetGeometryChecksum());
    // The log says which way the tree came, with the checksum of the geometry it stands for.
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "geometry checksum 0x%08X", built.GetGeometryChecksum());
    const std::string place = " \"" + mSources.cachePath + "\", " + checksum;
    EXPECT_NE(builtTrace.find("triangles built from the track scene into" + place), std::string::npos)
        << builtTrace;
    EXPECT_NE(readTrace.find("triangles read from" + place), std::string::npos) << readTrace;
    ExpectSameTree(built, read);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(-31.0, 31.0);
    std::uniform_real_distribution<double> y(-1.0, 8.0);
    for (int32_t i = 0; i < 100000; ++i)
    {
        HTreeQuery a;
        a.x = x(random);
        a.y = y(random);
        a.z = x(random);
        HTreeQuery b = a;
        const qorv::HTreePoly* hitA = built.FindPoly(a);
        const qorv::HTreePoly* hitB = read.FindPoly(b);
        ASSERT_EQ(hitA == nullptr, hitB == nullptr) << i;
        if (hitA == nullptr)
            continue;
        ASSERT_EQ(hitA - &built.GetPoly(0), hitB - &read.GetPoly(0)) << i;
        ASSERT_EQ(0, std::memcmp(&a.height, &b.height, sizeof(double))) << i;
    }
}

// The cache is written as its bytes stand; one in a gzip stream, as earlier versions wrote
// it, reads to the same tree.
TEST_F(HTreeCacheTest, TheFileHoldsThePackedBytesAndAGzipStreamReadsTheSame)
{
    const test::TrackSurface surface = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, surface));
    const std::vector<uint8_t> packed = built.GetPackedCache();
    std::ifstream in(mSources.cachePath, std::ios::binary);
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(packed, stored);

    const std::string gzipped = mDir / "Log/HAT/Gzipped.hat";
    {
        SmartFile file;
        ASSERT_TRUE(file.WriteOpen(gzipped.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, true, true));
        file.Write(packed.data(), static_cast<int32_t>(packed.size()));
        ASSERT_TRUE(file.Close());
    }
    ASSERT_LT(fs::file_size(gzipped), packed.size());
    HTree read;
    ASSERT_EQ(0, read.ReadCache(gzipped));
    ASSERT_EQ(built.GetNumPolys(), read.GetNumPolys());
    for (int32_t i = 0; i < built.GetNumPolys(); ++i)
        EXPECT_EQ(0, std::memcmp(built.GetPoly(i).mSurface, read.GetPoly(i).mSurface, sizeof(double) * 6))
            << i;
}

// What the cache holds decides, never the files' times: a checkout keeps none, and a copy or
// a pull may write the scene after its unchanged cache.
TEST_F(HTreeCacheTest, WhatForcesARebuild)
{
    struct Case
    {
        std::string name;
        std::function<void(HTreeCacheTest&)> change;
        bool rebuilt;
    };
    const Case cases[] = {
        {"nothing changed", [](HTreeCacheTest&) {}, false},
        {"an unrelated file touched", [](HTreeCacheTest& t) { t.mDir.Write("Locations/other.txt", "x"); },
         false},
        {"the track's files newer than the cache",
         [](HTreeCacheTest& t)
         {
             for (const char* source : {"Locations/Track.TRK", "Locations/specialfx.tec", "Locations/TRACK.QVF"})
                 SetTime(t.mDir / source, 0);
         },
         false},
        {"the cache damaged",
         [](HTreeCacheTest& t)
         {
             std::string bytes = test::TempDir::Read(t.mSources.cachePath);
             bytes.resize(bytes.size() - 10);
             t.mDir.Write("Log/HAT/Track.hat", bytes);
         },
         true},
        {"a cache of the previous version",
         [](HTreeCacheTest& t)
         {
             std::string bytes = test::TempDir::Read(t.mSources.cachePath);
             std::memcpy(bytes.data(), HTree::kFittingCacheHeader, HTree::kCacheHeaderSize);
             t.mDir.Write("Log/HAT/Track.hat", bytes);
         },
         true},
        {"forced", [](HTreeCacheTest& t) { t.mSources.forceRebuild = true; }, true},
    };
    const test::TrackSurface surface = Sample();
    for (const Case& c : cases)
    {
        SetUp();
        fs::remove(mSources.cachePath);
        HTree first;
        ASSERT_TRUE(BuildAndWasWritten(first, surface)) << c.name;
        const std::string written = test::TempDir::Read(mSources.cachePath);
        c.change(*this);
        SetTime(mSources.cachePath, -60);
        const auto before = TimeOf(mSources.cachePath);
        mSources.scene = &surface.Scene();
        HTree second;
        EXPECT_EQ(0, second.Build(mSources, 2));
        EXPECT_EQ(c.rebuilt, TimeOf(mSources.cachePath) != before) << c.name;
        EXPECT_EQ(written, test::TempDir::Read(mSources.cachePath)) << c.name;
        ExpectSameTree(first, second);
        mSources = HTreeBuildSources();
    }
}

TEST_F(HTreeCacheTest, AMovedVertexChangesTheChecksumAndForcesARebuild)
{
    const test::TrackSurface surface = Sample();
    HTree first;
    ASSERT_TRUE(BuildAndWasWritten(first, surface));
    const test::TrackSurface moved = Sample(0.081f);
    HTree second;
    EXPECT_TRUE(BuildAndWasWritten(second, moved));
    EXPECT_NE(first.GetGeometryChecksum(), second.GetGeometryChecksum());
}

// The checksum covers only the legal triangles; the digest covers every one and its terrain,
// so a verge that changes its terrain builds again too.
TEST_F(HTreeCacheTest, AVergeOfOtherTerrainForcesARebuild)
{
    const test::TrackSurface surface = Sample();
    HTree first;
    ASSERT_TRUE(BuildAndWasWritten(first, surface));
    const struct
    {
        const char* name;
        test::TrackSurface changed;
    } cases[] = {
        {"gravel for grass", Sample(0.08f, "GRAVEL")},
        {"concrete for grass", Sample(0.08f, "CONCRETE")},
    };
    for (const auto& c : cases)
    {
        HTree second;
        EXPECT_TRUE(BuildAndWasWritten(second, c.changed)) << c.name;
        EXPECT_EQ(first.GetGeometryChecksum(), second.GetGeometryChecksum()) << c.name;
        EXPECT_NE(first.GetSceneDigest(), second.GetSceneDigest()) << c.name;
        HTree again;
        EXPECT_FALSE(BuildAndWasWritten(again, c.changed)) << c.name;
        ExpectSameTree(second, again);
    }
}

TEST_F(HTreeCacheTest, AnEmptySceneGivesAnEmptyCache)
{
    const test::TrackSurface empty;
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, empty));
    EXPECT_EQ(0, built.GetNumPolys());
    // The head and the grid's cells, every one empty.
    EXPECT_EQ(98u + 4u * HTree::kCells, built.GetPackedCache().size());
    HTree read;
    EXPECT_FALSE(BuildAndWasWritten(read, empty));
    EXPECT_EQ(0, read.GetNumPolys());
    EXPECT_EQ(nullptr, read.GetCellSection(0));
}

TEST_F(HTreeCacheTest, WithoutASceneTheCacheIsTheOnlySourceAndIsNeverReplaced)
{
    const test::TrackSurface surface = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, surface));
    const std::string bytes = test::TempDir::Read(mSources.cachePath);
    // Even with every source newer than the cache.
    SetTime(mSceneFile, 60);
    mSources.scene = nullptr;
    HTree read;
    EXPECT_EQ(0, read.Build(mSources, 2));
    EXPECT_EQ(built.GetNumPolys(), read.GetNumPolys());
    EXPECT_EQ(built.GetGeometryChecksum(), read.GetGeometryChecksum());
    EXPECT_EQ(bytes, test::TempDir::Read(mSources.cachePath));
}

// Without a scene and without a usable cache there is no ground: the tree stays empty, no
// session runs on it (every car would fall), and nothing is written.
TEST_F(HTreeCacheTest, WithoutASceneOrAUsableCacheTheTreeStaysEmpty)
{
    const test::TrackSurface surface = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, surface));
    std::string damaged = test::TempDir::Read(mSources.cachePath);
    damaged.resize(damaged.size() / 2);
    const std::string damagedPath = mDir.Write("Log/HAT/Damaged.hat", damaged);
    const struct
    {
        const char* name;
        std::string path;
        bool dedicated;
    } cases[] = {
        {"missing", mDir / "Log/HAT/Missing.hat", false},
        {"damaged", damagedPath, false},
        {"missing on the dedicated server", mDir / "Log/HAT/Missing.hat", true},
        {"damaged on the dedicated server", damagedPath, true},
    };
    for (const auto& c : cases)
    {
        mSources.scene = nullptr;
        mSources.cachePath = c.path;
        mSources.dedicated = c.dedicated;
        HTree tree;
        EXPECT_EQ(-1, tree.Build(mSources, 2)) << c.name;
        EXPECT_EQ(0, tree.GetNumPolys()) << c.name;
    }
    EXPECT_FALSE(fs::exists(mDir / "Log/HAT/Missing.hat"));
    EXPECT_EQ(damaged, test::TempDir::Read(damagedPath));
}

void PutI32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

int32_t GetI32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The first leaf record in a file whose section tree starts at firstNode (root, then child 0
// first, down to a leaf): where its first triangle record starts.
size_t FirstTriangleRecord(const std::vector<uint8_t>& bytes, size_t firstNode)
{
    size_t node = firstNode;
    while (static_cast<int8_t>(bytes[node + 8]) >= 0)
        node += 10;
    return node + 9;
}

struct FileFault
{
    std::string name;
    std::function<void(std::vector<uint8_t>&)> change;
};

// Every fault is refused whole, read against the scene when one is given.
void ExpectRefused(const std::vector<uint8_t>& good, const std::vector<FileFault>& faults,
                   const test::TrackSurface* surface)
{
    for (const FileFault& fault : faults)
    {
        std::vector<uint8_t> bad = good;
        fault.change(bad);
        HTree tree;
        if (surface != nullptr)
            tree.CollectScene(surface->Scene(), nullptr);
        EXPECT_EQ(-1, tree.DecodeCache(bad.data(), bad.size())) << fault.name;
    }
    HTree tree;
    if (surface != nullptr)
        tree.CollectScene(surface->Scene(), nullptr);
    EXPECT_EQ(0, tree.DecodeCache(good.data(), good.size()));
}

// Faults of the head and the section tree, which both versions share; firstNode is where the
// section tree starts.
std::vector<FileFault> SharedFaults(const HTree& tree, size_t firstNode)
{
    const int32_t n = tree.GetNumPolys();
    return {
        {"header text", [](std::vector<uint8_t>& b) { b[0] = 'v'; }},
        {"grid value not finite", [](std::vector<uint8_t>& b) { b[57] = 0x7F, b[56] = 0xF0; }},
        {"negative triangle count", [](std::vector<uint8_t>& b) { PutI32(b, 82, -1); }},
        {"node count not N(n)", [&tree](std::vector<uint8_t>& b) { PutI32(b, 86, tree.GetNumSections() + 2); }},
        {"one triangle more than the file holds",
         [n](std::vector<uint8_t>& b)
         { PutI32(b, 82, n + 1), PutI32(b, 86, static_cast<int32_t>(HTree::CountSections(n + 1))); }},
        {"huge counts",
         [](std::vector<uint8_t>& b)
         { PutI32(b, 82, 1000000000), PutI32(b, 86, static_cast<int32_t>(HTree::CountSections(1000000000))); }},
        {"flags outside -2..1", [firstNode](std::vector<uint8_t>& b) { b[firstNode + 8] = 2; }},
        {"angle nibble 15", [firstNode](std::vector<uint8_t>& b) { b[firstNode + 9] = 0x0F; }},
        {"short file", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"cut after the head", [](std::vector<uint8_t>& b) { b.resize(90); }},
        {"a byte beyond the last record", [](std::vector<uint8_t>& b) { b.push_back(0); }},
    };
}

TEST_F(HTreeCacheTest, FaultsInTheFileMeanNoCache)
{
    const test::TrackSurface surface = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, surface));
    const std::vector<uint8_t> good = built.GetPackedCache();
    const size_t firstNode = 98;
    const size_t record = FirstTriangleRecord(good, firstNode);
    const size_t cells = good.size() - 4 * HTree::kCells;
    // A record: the surface (six doubles), the edge lines (nine floats), terrain, overlap mark.
    std::vector<FileFault> faults = SharedFaults(built, firstNode);
    const std::vector<FileFault> own = {
        {"checksum", [](std::vector<uint8_t>& b) { b[46] ^= 1; }},
        {"scene digest", [](std::vector<uint8_t>& b) { b[90] ^= 1; }},
        {"surface not finite", [&](std::vector<uint8_t>& b) { b[record + 7] = 0x7F, b[record + 6] = 0xF0; }},
        {"edge not finite", [&](std::vector<uint8_t>& b) { b[record + 51] = 0x7F, b[record + 50] = 0x80; }},
        {"parallel edge lines",
         [&](std::vector<uint8_t>& b) { std::copy_n(b.begin() + record + 48, 12, b.begin() + record + 60); }},
        {"unknown terrain", [&](std::vector<uint8_t>& b) { b[record + 84] = 9; }},
        {"overlap mark 2", [&](std::vector<uint8_t>& b) { b[record + 86] = 2; }},
        {"cell beyond the sections", [&](std::vector<uint8_t>& b) { PutI32(b, cells, built.GetNumSections()); }},
        {"cell below -1", [&](std::vector<uint8_t>& b) { PutI32(b, cells + 8, -2); }},
        {"cells cut short", [&](std::vector<uint8_t>& b) { b.resize(cells + 4 * HTree::kCells - 4); }},
    };
    faults.insert(faults.end(), own.begin(), own.end());
    // The checksum taken without collecting the triangles is the one the build wrote.
    ExpectRefused(good, faults, &surface);
}

// A cache of the version before still reads, refitting its triangles, and its own faults are
// refused as they were.
TEST(HTreeCacheFittingVersion, ItsFaultsMeanNoCache)
{
    test::InstallSurfaceTerrains();
    std::vector<uint8_t> good;
    for (const std::string& seed : test::LoadFuzzSeeds("htree"))
        if (seed.compare(0, HTree::kCacheHeaderSize, HTree::kFittingCacheHeader, HTree::kCacheHeaderSize) == 0 &&
            seed.size() > good.size())
            good.assign(seed.begin(), seed.end());
    ASSERT_GT(good.size(), 1000u);
    HTree read;
    ASSERT_EQ(0, read.DecodeCache(good.data(), good.size()));
    ASSERT_GT(read.GetNumPolys(), 4);
    // The grid's cells are found and the overlap marks made again.
    int32_t covered = 0;
    for (int32_t cell = 0; cell < HTree::kCells; ++cell)
        covered += read.GetCellSection(cell) != nullptr ? 1 : 0;
    EXPECT_GT(covered, 0);

    const int32_t numVertices = GetI32(good, 90);
    const size_t firstNode = 94 + 16 * static_cast<size_t>(numVertices);
    const size_t record = FirstTriangleRecord(good, firstNode);
    std::vector<FileFault> faults = SharedFaults(read, firstNode);
    const std::vector<FileFault> own = {
        {"huge vertex count", [](std::vector<uint8_t>& b) { PutI32(b, 90, 2000000000); }},
        {"negative vertex count", [](std::vector<uint8_t>& b) { PutI32(b, 90, -1); }},
        {"corner index V",
         [&](std::vector<uint8_t>& b)
         {
             const uint32_t v = static_cast<uint32_t>(numVertices);
             b[record + 24] = static_cast<uint8_t>(v), b[record + 25] = static_cast<uint8_t>(v >> 8);
             b[record + 26] = static_cast<uint8_t>((b[record + 26] & 0xE0) | ((v >> 16) & 0x1F));
         }},
        {"unknown terrain", [&](std::vector<uint8_t>& b) { b[record + 32] = 9; }},
    };
    faults.insert(faults.end(), own.begin(), own.end());
    ExpectRefused(good, faults, nullptr);
}

// A cache of the version before, which the triangles are fitted from: one triangle over three
// vertices (x, z) at height 0, read without a scene.
std::vector<uint8_t> OneTriangleCache(const float (&corner)[3][2])
{
    std::vector<uint8_t> bytes;
    qorv::HTreeByteWriter out(bytes);
    out.PutBytes(HTree::kFittingCacheHeader, HTree::kCacheHeaderSize);
    out.PutU32(0);
    for (const double grid : {-10.0, 1.0, -10.0, 1.0})
        out.PutDouble(grid);
    out.PutI32(1);
    out.PutI32(static_cast<int32_t>(HTree::CountSections(1)));
    out.PutI32(3);
    for (const auto& c : corner)
    {
        out.PutFloat(c[0]);
        out.PutDouble(0.0);
        out.PutFloat(c[1]);
    }
    out.PutFloat(0.0f);
    out.PutFloat(0.0f);
    out.PutU8(static_cast<uint8_t>(-1));
    for (int i = 0; i < 3; ++i)
        out.PutDouble(0.0);
    out.PutU64(0 | uint64_t(1) << 21 | uint64_t(2) << 42);
    out.PutU16(0);
    return bytes;
}

// Corners on one line in plan fit a flat surface, but their edge lines are parallel and meet
// in no corner: a tree holding such a triangle cannot say what it covers, so the file is
// refused whole.
TEST(HTreeCacheTriangles, ATriangleWhoseEdgesAreParallelMeansNoCache)
{
    test::InstallSurfaceTerrains();
    const struct
    {
        const char* name;
        float corner[3][2];
        int32_t result;
    } cases[] = {
        {"a triangle", {{0.0f, 0.0f}, {4.0f, 0.0f}, {0.0f, 4.0f}}, 0},
        {"corners on one line", {{0.0f, 0.0f}, {4.0f, 0.0f}, {8.0f, 0.0f}}, -1},
        {"corners on a slanting line", {{0.0f, 0.0f}, {2.0f, 3.0f}, {4.0f, 6.0f}}, -1},
        {"two corners in one place", {{0.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 4.0f}}, -1},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> bytes = OneTriangleCache(c.corner);
        HTree tree;
        EXPECT_EQ(c.result, tree.DecodeCache(bytes.data(), bytes.size())) << c.name;
    }
}

// A cache of this version whose section tree is a chain levels deep: each inner node's child 0
// the next inner node and child 1 a leaf, the last inner node's child 0 a leaf too, so every
// level keeps a leaf waiting while the chain below it is read. The leaves hold polys
// triangles, two each but for the last ones, and no cell points into the tree.
std::vector<uint8_t> ChainCache(int32_t levels, int32_t polys)
{
    std::vector<uint8_t> bytes;
    qorv::HTreeByteWriter out(bytes);
    qorv::HTreeFieldWriter fields(out);
    qorv::HTreeCacheHead head;
    std::memcpy(head.text, HTree::kCacheHeader, sizeof(head.text));
    head.grid[1] = head.grid[3] = 1.0;
    head.polys = polys;
    head.sections = 2 * levels + 1;
    qorv::HTreeCacheHead::Fields(fields, head);
    qorv::HTreePoly triangle;
    const float edges[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, -10.0f}};
    std::memcpy(triangle.mEdge, edges, sizeof(edges));
    uint16_t terrain = 0;
    int32_t left = polys;
    int32_t leavesLeft = levels + 1;
    const auto leaf = [&]
    {
        // Two while the leaves after this one still have one each.
        const int32_t count = left - 2 >= leavesLeft - 1 ? 2 : 1;
        left -= count;
        --leavesLeft;
        out.PutFloat(0.0f);
        out.PutFloat(1.0f);
        out.PutU8(static_cast<uint8_t>(count == 2 ? -2 : -1));
        for (int32_t i = 0; i < count; ++i)
            qorv::HTreeFittedFields(fields, triangle, terrain);
    };
    for (int32_t level = 0; level < levels; ++level)
    {
        out.PutFloat(0.0f);
        out.PutFloat(1.0f);
        out.PutU8(0);
        out.PutU8(0x10);
    }
    // The file's order: the deepest leaf first, then the waiting leaves from the bottom up.
    for (int32_t i = 0; i <= levels; ++i)
        leaf();
    for (int32_t cell = 0; cell < HTree::kCells; ++cell)
        out.PutI32(-1);
    return bytes;
}

// The section tree may nest 64 levels below its root: such a tree reads whole, its nodes and
// triangles handed out in the file's order, and one level more is refused as a fault of the
// file.
TEST(HTreeCacheSections, A64LevelTreeReadsAndADeeperOneIsRefused)
{
    test::InstallSurfaceTerrains();
    ASSERT_EQ(129, HTree::CountSections(129));
    ASSERT_EQ(131, HTree::CountSections(130));
    const std::vector<uint8_t> deepest = ChainCache(64, 129);
    HTree tree;
    ASSERT_EQ(0, tree.DecodeCache(deepest.data(), deepest.size()));
    ASSERT_EQ(129, tree.GetNumSections());
    // Node k of the chain is section 2k - 1 (the root 0), its children 2k + 1 and 2k + 2.
    int32_t node = 0;
    for (int32_t level = 0; level < 64; ++level)
    {
        const qorv::HTreeSection& inner = tree.GetSection(node);
        ASSERT_FALSE(inner.IsLeaf()) << level;
        EXPECT_EQ(2 * level + 1, inner.mChildren) << level;
        EXPECT_EQ(0, inner.mLookupXAngle);
        EXPECT_EQ(1, inner.mLookupZAngle);
        node = inner.mChildren;
    }
    // The deepest leaf is read first and takes the first triangles; the root's own leaf,
    // read last, the last one.
    EXPECT_EQ(0, tree.GetSection(node).mChildren);
    EXPECT_EQ(HTreeSection::SECTION_LEAF_TWO, tree.GetSection(node).mFlags);
    EXPECT_EQ(128, tree.GetSection(2).mChildren);
    EXPECT_EQ(HTreeSection::SECTION_LEAF_ONE, tree.GetSection(2).mFlags);
    EXPECT_NE(nullptr, tree.GetPoly(128).mTerrain);

    const std::vector<uint8_t> deeper = ChainCache(65, 130);
    HTree refused;
    EXPECT_EQ(-1, refused.DecodeCache(deeper.data(), deeper.size()));
}

// A small file that inflates to far more than its counts need is refused: a valid head with
// no triangles, then 8 MB of zeros in a few kilobytes of gzip.
TEST_F(HTreeCacheTest, AStreamInflatingBeyondItsCountsIsRefused)
{
    const test::TrackSurface empty;
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, empty));
    const std::vector<uint8_t> head = built.GetPackedCache();
    const std::string bomb = mDir / "Log/HAT/Bomb.hat";
    {
        SmartFile file;
        ASSERT_TRUE(file.WriteOpen(bomb.c_str(), SFCOMPRESS_LEVEL9, SFMODE_BINARY, true, true));
        file.Write(head.data(), static_cast<int32_t>(head.size()));
        const std::vector<uint8_t> zeros(1 << 20);
        for (int i = 0; i < 8; ++i)
            file.Write(zeros.data(), static_cast<int32_t>(zeros.size()));
        ASSERT_TRUE(file.Close());
    }
    ASSERT_LT(fs::file_size(bomb), 100000u);
    HTree tree;
    EXPECT_EQ(-1, tree.ReadCache(bomb));
    HTree good;
    EXPECT_EQ(0, good.ReadCache(mSources.cachePath));
}

TEST(HTreeCachePath, NamesASingleFileBelowTheLogFolder)
{
    const struct
    {
        const char* scene;
        const char* path;
    } cases[] = {
        {"Locations\\Track1\\Track1.TRK", "UserData\\Log\\HAT\\Track1.hat"},
        {"GameData/Locations/Eastmoor/2006_Eastmoor.trk", "UserData\\Log\\HAT\\2006_Eastmoor.hat"},
        {"Track.v2.TRK", "UserData\\Log\\HAT\\Track.v2.hat"},
        {"NoExtension", "UserData\\Log\\HAT\\NoExtension.hat"},
        {"..\\..\\etc\\passwd.TRK", "UserData\\Log\\HAT\\passwd.hat"},
        {"Locations\\..", nullptr},
        {"Locations\\...TRK", nullptr},
        {"Locations\\", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
    {
        std::string path;
        EXPECT_EQ(c.path != nullptr, HTree::MakeCachePath("UserData\\Log\\", c.scene, path)) << c.scene;
        EXPECT_EQ(c.path != nullptr ? c.path : "", path) << c.scene;
    }
    std::string path;
    EXPECT_TRUE(HTree::MakeCachePath("", (std::string(250, 'a') + ".TRK").c_str(), path));
    EXPECT_FALSE(HTree::MakeCachePath("", (std::string(252, 'a') + ".TRK").c_str(), path));
    EXPECT_EQ("", path);
}

// Another instance in the same folder may hold the cache mapped while this one writes a new
// cache: the file is replaced, never written in place, so the mapped bytes stay the old ones
// (a file cut short under a mapping would end its reader), and a write that fails leaves the
// old cache whole.
TEST_F(HTreeCacheTest, ReplacingTheCacheLeavesAMappedReaderItsBytes)
{
    const auto bytesOf = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const test::TrackSurface first = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, first));
    const std::vector<uint8_t> old = bytesOf(mSources.cachePath);
    platform::MappedFile mapped;
    ASSERT_TRUE(mapped.Open(mSources.cachePath, old.size()));

    const test::TrackSurface second = Sample(0.2f);
    HTree rebuilt;
    ASSERT_TRUE(BuildAndWasWritten(rebuilt, second));
    const std::vector<uint8_t> replaced = bytesOf(mSources.cachePath);
    ASSERT_NE(old, replaced);
    ASSERT_EQ(old.size(), mapped.Size());
    EXPECT_TRUE(std::equal(old.begin(), old.end(), mapped.Data()));

    {
        ASSERT_TRUE(test::TraceCapture::Start());
        const test::FailingWrite failing(1);
        const test::TrackSurface third = Sample(0.3f);
        HTree failed;
        mSources.scene = &third.Scene();
        EXPECT_EQ(0, failed.Build(mSources, 2));
        const std::string trace = test::TraceCapture::Take();
        EXPECT_NE(trace.find("the cache \"" + mSources.cachePath + "\" could not be written"), std::string::npos)
            << trace;
    }
    EXPECT_EQ(replaced, bytesOf(mSources.cachePath));
    // Nothing of the failed write is left beside the cache.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(mDir / "Log/HAT"), fs::directory_iterator()));
    EXPECT_TRUE(std::equal(old.begin(), old.end(), mapped.Data()));
}

// Another writer of the same cache (a second session, a server beside a game) may be writing
// its own new file beside it: the write neither removes nor replaces it.
TEST_F(HTreeCacheTest, WritingReplacesALinkAndLeavesAnotherWritersFileAlone)
{
    const std::string outside = mDir.Write("outside.txt", "keep");
    const std::string otherWriters = mDir.Write("Log/HAT/Track.hat.tmp", "half written");
    fs::create_symlink(outside, mSources.cachePath);
    const test::TrackSurface surface = Sample();
    HTree built;
    mSources.scene = &surface.Scene();
    ASSERT_EQ(0, built.Build(mSources, 2));
    EXPECT_EQ("keep", test::TempDir::Read(outside));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mSources.cachePath)));
    EXPECT_EQ("half written", test::TempDir::Read(otherWriters));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(mDir / "Log/HAT"), fs::directory_iterator()));
    HTree read;
    EXPECT_FALSE(BuildAndWasWritten(read, surface));
}

} // namespace
