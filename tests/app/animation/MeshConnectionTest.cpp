// The vertex maps of a connection: the grid search gives the map a plain search of every actor
// vertex gives (the first exact match, else the strictly nearest, else none).
#include "app/animation/MeshConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace qorv
{
namespace
{

// The search as written: each engine vertex against every actor vertex in order.
std::vector<int32_t> LinearMatch(const std::vector<Vector3>& engine, const std::vector<Vector3>& kit,
                                 const Vector3& o)
{
    std::vector<int32_t> map;
    for (const Vector3& v : engine)
    {
        int32_t found = -1;
        for (size_t i = 0; i < kit.size() && found < 0; ++i)
        {
            const Vector3& p = kit[i];
            if (std::fabs(v.x - p.x - o.x) < 0.001f && std::fabs(v.y - p.y - o.y) < 0.001f &&
                std::fabs(v.z - p.z - o.z) < 0.001f)
                found = static_cast<int32_t>(i);
        }
        if (found < 0)
        {
            float best = 1e10f;
            for (size_t i = 0; i < kit.size(); ++i)
            {
                const Vector3& p = kit[i];
                const float dx = v.x - o.x - p.x;
                const float dy = v.y - o.y - p.y;
                const float dz = v.z - o.z - p.z;
                const float d = dx * dx + dy * dy + dz * dz;
                if (d < best)
                {
                    best = d;
                    found = static_cast<int32_t>(i);
                }
            }
        }
        map.push_back(found);
    }
    return map;
}

TEST(MeshConnectionTest, TheGridSearchGivesThePlainSearchsMap)
{
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> across(-0.4f, 0.4f);
    std::uniform_real_distribution<float> up(0.0f, 1.9f);
    std::uniform_real_distribution<float> nudge(-0.0015f, 0.0015f);
    // A figure's worth of vertices, a grid of them with twins and a flat sheet; the engine's
    // are the same moved by the offset, some nudged off, some far outside, some repeated.
    for (const Vector3& offset : {Vector3{}, Vector3{10.0f, -2.0f, 0.5f}})
    {
        std::vector<Vector3> kit;
        for (int32_t i = 0; i < 3000; ++i)
            kit.push_back({across(random), up(random), across(random)});
        for (int32_t i = 0; i < 1000; ++i)
            kit.push_back({0.1f * static_cast<float>(i % 10), 0.1f * static_cast<float>(i / 100), 0.0f});
        for (int32_t i = 0; i < 1000; ++i)
            kit.push_back({0.05f * static_cast<float>(i % 40), 2.0f, 0.05f * static_cast<float>(i / 40)});
        std::vector<Vector3> engine;
        for (size_t i = 0; i < kit.size(); i += 2)
        {
            Vector3 v = kit[i] + offset;
            if (i % 6 == 0)
                v = v + Vector3{nudge(random), nudge(random), nudge(random)};
            engine.push_back(v);
        }
        for (int32_t i = 0; i < 50; ++i)
            engine.push_back(Vector3{across(random) * 20.0f, up(random) * 10.0f, across(random) * 20.0f} +
                             offset);
        engine.push_back(kit[5] + offset);
        engine.push_back(kit[5] + offset);
        EXPECT_EQ(LinearMatch(engine, kit, offset),
                  MatchVertices(engine, kit.data(), static_cast<int32_t>(kit.size()), offset))
            << offset.x;
    }
}

TEST(MeshConnectionTest, EqualDistancesTakeTheFirstAndNoActorVertexGivesNone)
{
    const std::vector<Vector3> kit = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const std::vector<Vector3> engine = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1}), MatchVertices(engine, kit.data(), 3, {}));
    EXPECT_EQ(LinearMatch(engine, kit, {}), MatchVertices(engine, kit.data(), 3, {}));
    EXPECT_EQ((std::vector<int32_t>{-1, -1, -1}), MatchVertices(engine, nullptr, 0, {}));
}

} // namespace
} // namespace qorv
