// The height tree's cache file: a read gives the very tree that was built, the file is
// trusted only while newer than its sources and matching the scene, every fault in it means
// "no cache", and the cache's name and place are safe.
#include "app/support/LifeCycleTrace.h"
#include "app/support/TrackSurface.h"
#include "app/track/HTree.h"
#include "app/track/HTreeBytes.h"
#include "app/track/HTreePolyList.h"
#include "engine/util/SmartFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

// A surface with curves, kerbs and a bridge, so the file holds every kind of node.
test::TrackSurface Sample(float bump = 0.08f)
{
    test::TrackSurface surface;
    surface.AddGrid(-30.0f, -8.0f, 30.0f, 8.0f, 12, 4,
                    [bump](float x, float z) { return bump * std::cos(x / 5.0f) + 0.03f * z; });
    surface.AddGrid(-6.0f, -30.0f, 6.0f, 30.0f, 3, 12, [](float, float) { return 6.0f; });
    surface.AddGrid(
        -30.0f, 8.0f, 30.0f, 12.0f, 6, 1, [](float, float) { return 0.4f; }, "GRASS");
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

class HTreeCacheTest : public testing::Test
{
public:
    void SetUp() override
    {
        test::InstallSurfaceTerrains();
        mSources.cachePath = mDir / "Log/HAT/Track.hat";
        mSources.sceneFile = mDir.Write("Locations/Track.TRK", "scene");
        mSources.effectsFile = mDir.Write("Locations/specialfx.tec", "effects");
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
    for (int32_t i = 0; i < built.GetNumPolys(); ++i)
    {
        EXPECT_EQ(0, std::memcmp(built.GetPoly(i).mSurface, read.GetPoly(i).mSurface, sizeof(double) * 6))
            << i;
        EXPECT_EQ(built.GetPoly(i).mOverlaps, read.GetPoly(i).mOverlaps) << i;
    }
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
        {"newer effects file", [](HTreeCacheTest& t) { SetTime(t.mSources.effectsFile, 0); }, true},
        {"newer archive", [](HTreeCacheTest& t) { SetTime(t.mDir / "Locations/TRACK.QVF", 0); }, true},
        {"scene file as old as the cache",
         [](HTreeCacheTest& t) { fs::last_write_time(t.mSources.sceneFile, TimeOf(t.mSources.cachePath)); },
         true},
        // Copies and checkouts write a track's files within one second: a cache written after
        // its sources in that second is still the newer.
        {"sources written earlier in the cache's second",
         [](HTreeCacheTest& t)
         {
             const auto second = std::chrono::floor<std::chrono::seconds>(TimeOf(t.mSources.cachePath));
             for (const std::string& source :
                  {t.mSources.sceneFile, t.mSources.effectsFile, (t.mDir / "Locations/TRACK.QVF")})
                 fs::last_write_time(source, second);
         },
         false},
        {"scene name without .TRK",
         [](HTreeCacheTest& t) { t.mSources.sceneFile = t.mDir.Write("Locations/Track.scn", "scene"); },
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
        SetTime(mSources.cachePath, -60);
        const auto before = TimeOf(mSources.cachePath);
        c.change(*this);
        mSources.scene = &surface.Scene();
        HTree second;
        EXPECT_EQ(0, second.Build(mSources, 2));
        EXPECT_EQ(c.rebuilt, TimeOf(mSources.cachePath) != before) << c.name;
        EXPECT_EQ(first.GetNumPolys(), second.GetNumPolys()) << c.name;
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

TEST_F(HTreeCacheTest, AnEmptySceneGivesAnEmptyCache)
{
    const test::TrackSurface empty;
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, empty));
    EXPECT_EQ(0, built.GetNumPolys());
    EXPECT_EQ(94u, built.GetPackedCache().size());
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
    SetTime(mSources.sceneFile, 60);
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

TEST_F(HTreeCacheTest, FaultsInTheFileMeanNoCache)
{
    const test::TrackSurface surface = Sample();
    HTree built;
    ASSERT_TRUE(BuildAndWasWritten(built, surface));
    const std::vector<uint8_t> good = built.GetPackedCache();
    const int32_t numVertices =
        static_cast<int32_t>(good[90] | good[91] << 8 | good[92] << 16 | good[93] << 24);
    const size_t firstNode = 94 + 16 * static_cast<size_t>(numVertices);
    auto putI32 = [](std::vector<uint8_t>& bytes, size_t at, int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    };
    // The first leaf record in the file (root, then child 0 first, down to a leaf).
    size_t leaf = firstNode;
    while (static_cast<int8_t>(good[leaf + 8]) >= 0)
        leaf += 10;
    const size_t record = leaf + 9;
    struct Case
    {
        std::string name;
        std::function<void(std::vector<uint8_t>&)> change;
    };
    const Case cases[] = {
        {"header text", [](std::vector<uint8_t>& b) { b[0] = 'v'; }},
        {"checksum", [](std::vector<uint8_t>& b) { b[46] ^= 1; }},
        {"grid value not finite", [](std::vector<uint8_t>& b) { b[57] = 0x7F, b[56] = 0xF0; }},
        {"negative triangle count", [&](std::vector<uint8_t>& b) { putI32(b, 82, -1); }},
        {"node count not N(n)", [&](std::vector<uint8_t>& b) { putI32(b, 86, built.GetNumSections() + 2); }},
        {"huge counts",
         [&](std::vector<uint8_t>& b) {
             putI32(b, 82, 1000000000), putI32(b, 86, static_cast<int32_t>(HTree::CountSections(1000000000)));
         }},
        {"huge vertex count", [&](std::vector<uint8_t>& b) { putI32(b, 90, 2000000000); }},
        {"flags outside -2..1", [&](std::vector<uint8_t>& b) { b[firstNode + 8] = 2; }},
        {"angle nibble 15", [&](std::vector<uint8_t>& b) { b[firstNode + 9] = 0x0F; }},
        {"corner index V",
         [&](std::vector<uint8_t>& b)
         {
             const uint32_t v = static_cast<uint32_t>(numVertices);
             b[record + 24] = static_cast<uint8_t>(v), b[record + 25] = static_cast<uint8_t>(v >> 8);
             b[record + 26] = static_cast<uint8_t>((b[record + 26] & 0xE0) | ((v >> 16) & 0x1F));
         }},
        {"unknown terrain", [&](std::vector<uint8_t>& b) { b[record + 32] = 9; }},
        {"short file", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
        {"a byte beyond the last record", [](std::vector<uint8_t>& b) { b.push_back(0); }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = good;
        c.change(bad);
        HTree tree;
        tree.CollectScene(surface.Scene(), nullptr);
        EXPECT_EQ(-1, tree.DecodeCache(bad.data(), bad.size())) << c.name;
    }
    // The checksum taken without collecting the triangles is the one the build wrote.
    HTree tree;
    tree.CollectScene(surface.Scene(), nullptr);
    EXPECT_EQ(0, tree.DecodeCache(good.data(), good.size()));
}

// A cache of one triangle over three vertices (x, z) at height 0, read without a scene.
std::vector<uint8_t> OneTriangleCache(const float (&corner)[3][2])
{
    std::vector<uint8_t> bytes;
    qorv::HTreeByteWriter out(bytes);
    out.PutBytes(HTree::kCacheHeader, HTree::kCacheHeaderSize);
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

TEST_F(HTreeCacheTest, WritingReplacesALinkInsteadOfFollowingIt)
{
    const std::string outside = mDir.Write("outside.txt", "keep");
    fs::create_directories(mDir / "Log/HAT");
    fs::create_symlink(outside, mSources.cachePath);
    fs::create_symlink(outside, mSources.cachePath + ".tmp");
    const test::TrackSurface surface = Sample();
    HTree built;
    mSources.scene = &surface.Scene();
    ASSERT_EQ(0, built.Build(mSources, 2));
    EXPECT_EQ("keep", test::TempDir::Read(outside));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(mSources.cachePath)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(mSources.cachePath + ".tmp")));
}

} // namespace
