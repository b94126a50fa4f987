#include "tools/trackgen/SampleCameras.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace tools
{

namespace
{

// Where the cameras stand: a fraction of the lap, and the height above the track. A tracking
// camera reaches 150 m of the track either side of its point (0.052 of the 2910 m lap), and
// the tracking cameras after the first three close the gaps between those reaches, so that the
// car is always within some camera's reach: outside every reach the director takes the nearest
// camera, a stand facing empty track as often as not. A stand does not turn: it reaches only
// as far as its picture shows (kStandReach), and the last three tracking cameras share its
// stretch.
constexpr double kStaticStations[] = {0.05, 0.40, 0.72};
constexpr double kTrackingStations[] = {0.22, 0.55, 0.88, 0.125, 0.32, 0.465, 0.645, 0.79, 0.975, 0.05, 0.40, 0.72};
// A stand's field of view, degrees, and the share of its narrower half that its reach's
// sphere may take as seen from it, so that a car within the reach stays in the picture.
constexpr double kStandFov[2] = {55.0, 40.0};
constexpr double kStandReach = 0.9;
constexpr double kCameraHeight = 6.0;
// How far beyond the drivable edge a camera stands, m.
constexpr double kCameraSetback = 15.0;
// The first marshal post's camera: how far past the post it stands, how much further from the
// track than the marshal and how high, and how far before the post the stretch it covers is
// centred, m.
constexpr double kPostCameraAhead = 30.0;
constexpr double kPostCameraSetback = 2.0;
constexpr double kPostCameraHeight = 2.5;
constexpr double kPostCameraLead = 40.0;

struct CameraSpot
{
    double x, y, z; // world
    double cx, cy, cz; // the centre line point it covers, world
};

// A camera beside point i of the lap, side metres from the centre line on the cameras' side
// and height above the track, covering that point.
CameraSpot SpotBeside(const std::vector<CentrePoint>& lap, size_t i, double side, double height)
{
    const CentrePoint& p = lap[i];
    const CentrePoint& q = lap[(i + 1) % lap.size()];
    double dx = q.x - p.x;
    double dz = q.z - p.z;
    const double length = std::sqrt(dx * dx + dz * dz);
    dx /= length;
    dz /= length;
    // The right of travel with y up and travel along (dx, dz) is (-dz, dx) turned: (dz, -dx)
    // points left, so the right is its negation.
    return {p.x - dz * side, p.y + height, p.z + dx * side, p.x, p.y, p.z};
}

// The point of the lap at fraction f, with the camera beside it on the right of travel.
CameraSpot SpotAt(const std::vector<CentrePoint>& lap, double fraction)
{
    const size_t i = static_cast<size_t>(fraction * static_cast<double>(lap.size())) % lap.size();
    return SpotBeside(lap, i, lap[i].right + kCameraSetback, kCameraHeight);
}

void Line(std::string& text, const char* format, double a, double b, double c)
{
    char line[160];
    std::snprintf(line, sizeof(line), format, a, b, c);
    text += line;
}

} // namespace

std::string SampleCameraText(const std::vector<CentrePoint>& centreLine)
{
    std::vector<CentrePoint> lap;
    for (const CentrePoint& p : centreLine)
    {
        if (p.branch == 0)
            lap.push_back(p);
    }
    std::string text = "// Eastmoor Park's trackside cameras, written by chicane_trackgen: do not edit.\n"
                       "// Positions and activation centres are negated world points (view convention).\n";
    int number = 1;
    for (const double fraction : kStaticStations)
    {
        const CameraSpot spot = SpotAt(lap, fraction);
        text += "StaticCam=Stand" + std::to_string(number++) + "\n{\n";
        Line(text, "  Position=(%.3f, %.3f, %.3f)\n", -spot.x, -spot.y, -spot.z);
        // A stand does not turn: it faces the point of the track it covers, pitch and heading
        // as a tracking camera turned towards that point would have them.
        double dx = spot.cx - spot.x;
        double dy = spot.cy - spot.y;
        double dz = spot.cz - spot.z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        dx /= length;
        dy /= length;
        dz /= length;
        Line(text, "  Orientation=(%.4f, %.4f, %.4f)\n", std::asin(dy), std::numbers::pi - std::atan2(-dx, -dz), 0.0);
        Line(text, "  ActivationLocation=(%.3f, %.3f, %.3f)\n", -spot.cx, -spot.cy, -spot.cz);
        const double halfView = 0.5 * std::min(kStandFov[0], kStandFov[1]) * std::numbers::pi / 180.0;
        char look[96];
        std::snprintf(look, sizeof(look), "  ActivationRadius=(%.1f)\n  Fov=(%g, %g)\n", length * std::sin(halfView) * kStandReach,
                      kStandFov[0], kStandFov[1]);
        text += std::string(look) + "  ClipPlanes=(1, 1500)\n}\n";
    }
    number = 1;
    for (const double fraction : kTrackingStations)
    {
        const CameraSpot spot = SpotAt(lap, fraction);
        text += "TrackingCam=Follow" + std::to_string(number) + "\n{\n";
        Line(text, "  Position=(%.3f, %.3f, %.3f)\n", -spot.x, -spot.y, -spot.z);
        Line(text, "  ActivationLocation=(%.3f, %.3f, %.3f)\n", -spot.cx, -spot.cy, -spot.cz);
        text += "  ActivationRadius=(150)\n  Fov=(40, 30)\n  ClipPlanes=(1, 1500)\n  TrackingRate=(4)\n";
        // Every one zooms with distance; the first also travels.
        text += number == 1 ? "  Flags1=(3)\n" : "  Flags1=(1)\n";
        if (number == 1)
        {
            // A dolly beside the track: six points 20 m apart along it, travelled at half the
            // car's speed from the end nearer the car.
            text += "  MovementRate=(0.5)\n  MovementPath\n  {\n";
            const size_t start = static_cast<size_t>(kTrackingStations[0] * static_cast<double>(lap.size()));
            for (size_t k = 0; k < 6; ++k)
            {
                const CameraSpot point = SpotAt(lap, static_cast<double>(start + k * 4) / static_cast<double>(lap.size()));
                Line(text, "    ControlPoint=(%.3f, %.3f, %.3f)\n", -point.x, -point.y, -point.z);
            }
            text += "  }\n";
        }
        text += "}\n";
        ++number;
    }
    // The first marshal post's camera: past the post, a little further from the track than its
    // marshal and at a man's height, it looks back at the cars coming up to the post with the
    // marshal in the near side of the picture, waving the post's flag (the yellow of a car
    // stopped beyond the post, or on the grid on the opening lap). It takes over from the
    // stations either side while the car is nearer the point kPostCameraLead before the post
    // than theirs; it does not zoom, so the marshal stays in the picture.
    if (lap.size() > 2)
    {
        const size_t post = SampleMarshalPostPoint(0, lap.size());
        double lapLength = 0.0;
        for (size_t i = 0; i < lap.size(); ++i)
            lapLength += std::hypot(lap[(i + 1) % lap.size()].x - lap[i].x, lap[(i + 1) % lap.size()].z - lap[i].z);
        const double spacing = lapLength / static_cast<double>(lap.size());
        const size_t ahead = (post + static_cast<size_t>(kPostCameraAhead / spacing)) % lap.size();
        const size_t lead = (post + lap.size() - static_cast<size_t>(kPostCameraLead / spacing)) % lap.size();
        // On the marshal's side, the side of the trackside cameras, beyond the edge there by
        // the marshal's own rule.
        const CameraSpot spot =
            SpotBeside(lap, ahead, lap[ahead].left + kSampleMarshalSetBack + kPostCameraSetback, kPostCameraHeight);
        const CentrePoint& covered = lap[lead];
        text += "TrackingCam=Post1\n{\n";
        Line(text, "  Position=(%.3f, %.3f, %.3f)\n", -spot.x, -spot.y, -spot.z);
        Line(text, "  ActivationLocation=(%.3f, %.3f, %.3f)\n", -covered.x, -covered.y, -covered.z);
        text += "  ActivationRadius=(150)\n  Fov=(55, 40)\n  ClipPlanes=(1, 1500)\n  TrackingRate=(4)\n"
                "  Flags1=(0)\n}\n";
    }
    return text;
}

} // namespace tools
