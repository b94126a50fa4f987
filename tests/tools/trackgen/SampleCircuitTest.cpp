// The sample circuit's shipped ground: the cache file in content/ and the centre line are what
// the generator makes today, and the circuit has what a player would expect of it.
#include "tools/trackgen/SampleCircuit.h"

#include "app/track/HTree.h"
#include "engine/graphics/zelkFileBuffer.h"
#include "engine/graphics/zelkMASFile.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkScene.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using qorv::gHTree;
using tools::SampleCircuit;

class SampleCircuitTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sCircuit = new SampleCircuit();
        sCircuit->BuildTree();
    }
    static void TearDownTestSuite()
    {
        gHTree.Clear();
        delete sCircuit;
    }
    // The main path's centre points in order round the lap.
    static std::vector<tools::CentrePoint> Lap()
    {
        std::vector<tools::CentrePoint> lap;
        for (const tools::CentrePoint& point : sCircuit->CentreLine())
            if (point.branch == 0)
                lap.push_back(point);
        return lap;
    }
    // The unit vector across the track at lap point i, from its neighbours.
    static void Across(const std::vector<tools::CentrePoint>& lap, size_t i, double& nx, double& nz)
    {
        const size_t n = lap.size();
        const tools::CentrePoint& previous = lap[(i + n - 1) % n];
        const tools::CentrePoint& next = lap[(i + 1) % n];
        const double tx = next.x - previous.x;
        const double tz = next.z - previous.z;
        const double length = std::hypot(tx, tz);
        nx = -tz / length;
        nz = tx / length;
    }
    static SampleCircuit* sCircuit;
};

SampleCircuit* SampleCircuitTest::sCircuit = nullptr;

TEST_F(SampleCircuitTest, ShippedCacheAndCentreLineAreWhatTheGeneratorMakes)
{
    const std::string root = std::string(CHICANE_SOURCE_DIR) + "/";
    qorv::HTree shipped;
    EXPECT_EQ(0, shipped.ReadCache(root + "content/" + SampleCircuit::kCacheFile))
        << "run scripts/make-sample-track";
    const std::vector<uint8_t>& built = gHTree.GetPackedCache();
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(gHTree.GetNumPolys(), shipped.GetNumPolys());
    EXPECT_EQ(gHTree.GetGeometryChecksum(), shipped.GetGeometryChecksum());
    EXPECT_EQ(sCircuit->CentreLineText(), test::TempDir::Read(root + SampleCircuit::kCentreLineFile))
        << "run scripts/make-sample-track";
    // The circuit's archive holds the centre line, compressed.
    zelkMASFile archive;
    ASSERT_EQ(0, archive.Open((root + "content/" + SampleCircuit::kArchiveFile).c_str()))
        << "run scripts/make-sample-track";
    std::unique_ptr<zelkFileBuffer> entry(archive.ReadEntry(SampleCircuit::kArchiveCentreLine));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(sCircuit->CentreLineText(),
              std::string(reinterpret_cast<const char*>(entry->data), static_cast<size_t>(entry->size)));
    // Every triangle as built, bit for bit.
    for (int32_t i = 0; i < gHTree.GetNumPolys() && i < shipped.GetNumPolys(); ++i)
        ASSERT_EQ(0, std::memcmp(gHTree.GetPoly(i).mSurface, shipped.GetPoly(i).mSurface, sizeof(double) * 6))
            << i;
}

TEST_F(SampleCircuitTest, TheLapIsDrivableGroundAllRound)
{
    EXPECT_NEAR(2910.0, sCircuit->Length(), 60.0);
    int32_t onBridge = 0;
    const qorv::HTreePoly* previous = nullptr;
    for (const tools::CentrePoint& point : sCircuit->CentreLine())
    {
        qorv::HTreeQuery query;
        query.x = point.x;
        query.y = point.y + 0.5;
        query.z = point.z;
        query.maxAbove = 3.0;
        query.hit = previous;
        const qorv::HTreePoly* poly = gHTree.FindPoly(query);
        ASSERT_NE(nullptr, poly) << point.x << " " << point.z;
        EXPECT_NEAR(point.y, query.height, 0.1) << point.x << " " << point.z;
        previous = poly;
        // Under the bridge deck a query from above finds the deck.
        qorv::HTreeQuery above = query;
        above.y = point.y + 6.5;
        above.maxAbove = 10.0;
        above.bestDist = 1e37;
        above.hit = nullptr;
        if (gHTree.FindPoly(above) != nullptr && above.height > point.y + 5.0)
            ++onBridge;
    }
    EXPECT_GT(onBridge, 0);
}

TEST_F(SampleCircuitTest, KerbsAreRaisedInCornersAndTheVergesAreGrass)
{
    const std::vector<tools::CentrePoint> lap = Lap();
    auto surfaceAt = [](double x, double y, double z, double& height)
    {
        qorv::HTreeQuery query;
        query.x = x;
        query.y = y;
        query.z = z;
        query.maxAbove = 1.0;
        const qorv::HTreePoly* poly = gHTree.FindPoly(query);
        height = query.height;
        return poly;
    };
    int32_t raisedKerbs = 0;
    for (size_t i = 0; i < lap.size(); ++i)
    {
        double nx;
        double nz;
        Across(lap, i, nx, nz);
        const tools::CentrePoint& p = lap[i];
        double road;
        double kerb;
        double verge;
        ASSERT_NE(nullptr, surfaceAt(p.x, p.y + 0.5, p.z, road));
        ASSERT_NE(nullptr, surfaceAt(p.x + 6.7 * nx, p.y + 0.5, p.z + 6.7 * nz, kerb));
        const qorv::HTreePoly* grass = surfaceAt(p.x + 11.0 * nx, p.y + 0.5, p.z + 11.0 * nz, verge);
        ASSERT_NE(nullptr, grass);
        EXPECT_EQ(0, grass->mTerrain->mLegal);
        EXPECT_FLOAT_EQ(0.6f, grass->mTerrain->mDryGrip);
        if (kerb > road + 0.05)
            ++raisedKerbs;
    }
    EXPECT_GT(raisedKerbs, 10);
}

// A car that spun off stops up to a few metres beyond the verge and turns back at full lock on
// a circle of about 7.5 m: there is grass or the pit lane to 29 m each side of the centre line
// all round.
TEST_F(SampleCircuitTest, AGrassRunOffLiesBesideTheTrackAllRound)
{
    const std::vector<tools::CentrePoint> lap = Lap();
    for (size_t i = 0; i < lap.size(); ++i)
    {
        double nx;
        double nz;
        Across(lap, i, nx, nz);
        for (const double offset : {-29.0, -22.0, 22.0, 29.0})
        {
            qorv::HTreeQuery query;
            query.x = lap[i].x + offset * nx;
            query.y = lap[i].y + 0.5;
            query.z = lap[i].z + offset * nz;
            query.maxAbove = 2.0;
            const qorv::HTreePoly* ground = gHTree.FindPoly(query);
            ASSERT_NE(nullptr, ground) << i << " " << offset;
            EXPECT_NEAR(lap[i].y, query.height, 1.0) << i << " " << offset;
        }
    }
}

// A wall stops only what crosses it from its front: every wall faces the track it runs beside
// (triangles standing over the other road where the lap crosses itself are left out).
TEST_F(SampleCircuitTest, EveryWallFacesTheTrack)
{
    const std::vector<tools::CentrePoint> lap = Lap();
    const zelkInstance* walls = sCircuit->Scene().FindInstance("EM_WALLS", nullptr);
    ASSERT_NE(nullptr, walls);
    const zelkMesh& mesh = *walls->GetMesh(0);
    int32_t checked = 0;
    for (int32_t t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        zelkVertexPosition a;
        zelkVertexPosition b;
        zelkVertexPosition c;
        zelkPlane plane;
        ASSERT_TRUE(mesh.GetTriangleVertices(t, a, b, c));
        ASSERT_TRUE(mesh.GetTrianglePlane(t, plane));
        const double x = (a.x + b.x + c.x) / 3.0;
        const double y = (a.y + b.y + c.y) / 3.0;
        const double z = (a.z + b.z + c.z) / 3.0;
        const tools::CentrePoint* nearest = nullptr;
        double best = 1e30;
        for (const tools::CentrePoint& point : lap)
        {
            const double d = std::hypot(point.x - x, point.y - y, point.z - z);
            if (d < best)
            {
                best = d;
                nearest = &point;
            }
        }
        const double towardX = nearest->x - x;
        const double towardZ = nearest->z - z;
        if (std::hypot(towardX, towardZ) < 25.0)
            continue;
        EXPECT_GT(plane.a * towardX + plane.c * towardZ, 0.0) << t << " at " << x << " " << z;
        ++checked;
    }
    EXPECT_GT(checked, mesh.GetTriangleCount() / 2);
}

} // namespace
