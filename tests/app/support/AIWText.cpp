/*
 * Makes waypoint lists in memory, writes them as AIW text and parses such text into the global AI
 * database. A test can build its list with CircleLoop and StraightChain, pass it through
 * WaypointBlocks and hand the result to LoadAIW. The links are indices into the whole list, so
 * joined lists must keep the numbering they were built with.
 */
#include "app/support/AIWText.h"

#include "app/track/AIDatabase.h"
#include "engine/util/SmartFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace test
{

std::string WaypointBlocks(const std::vector<AIWWaypoint>& waypoints)
{
    std::ostringstream out;
    // Nine significant digits bring a float back unchanged from text; the default six could shift
    // it slightly.
    out.precision(9);
    out << "number_waypoints=" << waypoints.size() << "\n";
    for (const AIWWaypoint& w : waypoints)
    {
        out << "wp_pos=(" << w.pos.x << "," << w.pos.y << "," << w.pos.z << ")\n"
            << "wp_perp=(" << w.perp.x << "," << w.perp.y << "," << w.perp.z << ")\n"
            << "wp_score=(0," << w.lapDist << ")\n"
            << "wp_path=(" << w.pathDry << "," << w.pathWet << ")\n"
            << "wp_galpha=" << w.grooveAlpha << "\n"
            << "wp_width=(" << w.width[0] << "," << w.width[1] << ",2,2)\n"
            << "wp_dwidth=(" << w.dwidth[0] << "," << w.dwidth[1] << ",1,1)\n"
            << "wp_branchID=" << w.branchID << "\n"
            << "wp_ptrs=(" << w.prev << "," << w.next << "," << w.branch << ")\n";
    }
    return out.str();
}

std::vector<AIWWaypoint> CircleLoop(int32_t count, float radius, bool clockwise)
{
    std::vector<AIWWaypoint> loop(static_cast<size_t>(count));
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const float angle = (clockwise ? -step : step) * static_cast<float>(i);
        AIWWaypoint& w = loop[static_cast<size_t>(i)];
        w.pos = {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
        w.perp = {std::cos(angle), 0.0f, std::sin(angle)};
        w.lapDist = radius * step * static_cast<float>(i);
        // Adding count keeps the first link from going negative: of 4 waypoints, 0 has prev 3 and
        // 3 has next 0. Indices start at 0, so a loop must head the list.
        w.prev = (i + count - 1) % count;
        w.next = (i + 1) % count;
    }
    return loop;
}

std::vector<AIWWaypoint> StraightChain(int32_t count, float spacing, const Vector3& start, int32_t branchID,
                                       int32_t firstIndex)
{
    std::vector<AIWWaypoint> chain(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        AIWWaypoint& w = chain[static_cast<size_t>(i)];
        w.pos = {start.x, start.y, start.z + spacing * static_cast<float>(i)};
        w.lapDist = spacing * static_cast<float>(i);
        w.branchID = branchID;
        // The ends stay open at -1: with count 3 and firstIndex 10, prev runs -1, 10, 11 and next
        // 11, 12, -1.
        w.prev = i > 0 ? firstIndex + i - 1 : -1;
        w.next = i + 1 < count ? firstIndex + i + 1 : -1;
    }
    return chain;
}

void ExpectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

void LoadAIW(const std::string& text)
{
    TempDir dir;
    const std::string path = dir.Write("track.AIW", text);
    SmartFile file;
    // A failed open leaves only this function, before the parse; the calling test goes on.
    ASSERT_TRUE(file.ReadOpen(path.c_str(), SFMODE_ASCII));
    qorv::gAIDatabase.ParseAIW(&file);
    file.Close();
}

} // namespace test
