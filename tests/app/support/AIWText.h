// AIW files for the AI database's tests: waypoint blocks written from a short description,
// circular loops, and loading a text into the global database through a file of its own.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

// One waypoint block. The lateral vector defaults to +x, the widths to a 12 m track with a
// corridor of 8 m each side.
struct AIWWaypoint
{
    Vector3 pos;
    Vector3 perp = {1.0f, 0.0f, 0.0f};
    float lapDist = 0.0f;
    int32_t branchID = 0;
    int32_t prev = -1;
    int32_t next = -1;
    int32_t branch = -1;
    float width[2] = {6.0f, 6.0f};
    float dwidth[2] = {8.0f, 8.0f};
    float pathDry = 0.0f;
    float pathWet = 0.0f;
    float grooveAlpha = 0.0f;
};

// "number_waypoints" and one block per waypoint.
std::string WaypointBlocks(const std::vector<AIWWaypoint>& waypoints);

// A closed main-path loop of count waypoints on a circle about the origin, counter-clockwise
// seen from above (+y) unless clockwise, starting on the +x axis, lap distances along the arc;
// each lateral vector points away from the centre.
std::vector<AIWWaypoint> CircleLoop(int32_t count, float radius, bool clockwise = false);

// A straight open chain along +z from start, spacing metres apart, of one branch.
std::vector<AIWWaypoint> StraightChain(int32_t count, float spacing, const Vector3& start, int32_t branchID,
                                       int32_t firstIndex);

// The three components of a vector, each as a float expectation.
void ExpectVector(const Vector3& actual, const Vector3& expected);

// Parses text as the AIW file of gAIDatabase (a file in a temporary folder).
void LoadAIW(const std::string& text);

} // namespace test
