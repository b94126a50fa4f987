#include "tools/aiwgen/SampleAIW.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tools
{
namespace
{

// Every this many centre-line points (5 m apart) make one waypoint: the AI drivers aim a
// few waypoints ahead, so the waypoints lie about a car length or two apart.
constexpr int32_t kStride = 2;
// The driving line keeps this far inside the road's 6 m half width.
constexpr double kMaxLateral = 4.5;
// A main-path waypoint's corridor reaches across the verge and the run-off the track
// generator lays beside the circuit, this far from its centre line.
constexpr double kCorridor = 30.0;
// Pit boxes from this pit-lane point on, this many points apart; the box 2.5 m to the right
// of the lane's centre, the garages 6.5 m. A car in its garage faces the lane, its nose some
// 2 m nearer: 4 m keeps it clear of a car in the box in front of it (whose side lies 1 m out
// from the box) and of a car driving into a box beside it.
constexpr int32_t kFirstBox = 14;
constexpr int32_t kBoxStride = 4;
constexpr double kBoxOffset = 2.5;
constexpr double kGarageOffset = 6.5;
constexpr double kGarageCorridor = kGarageOffset + 3.0;
// The closer boxes end at this pit-lane point, before the lane turns back to the track; their
// garages lie this far apart along the lane and their approaches this far before them.
constexpr int32_t kLastTightBox = 111;
constexpr double kTightGarageStep = 3.5;
constexpr double kApproachStep = 5.0;
// Branch id of team 0's pit-box approach: after the main path, one pit lane and 104 grid ids.
constexpr int32_t kFirstPitSpotBranch = 2 + 104;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    std::string out = text;
    while (!out.empty() && out.back() == '0')
        out.pop_back();
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}

std::string Tuple(std::initializer_list<double> values)
{
    std::string out(1, '(');
    for (const double v : values)
    {
        if (out.size() > 1)
            out += ',';
        out += Number(v);
    }
    out += ')';
    return out;
}

// The heading angle of a car placed facing (dx, dz): its forward axis is -z.
double Heading(double dx, double dz)
{
    return std::atan2(-dx, -dz);
}

struct Waypoint
{
    double x, y, z;
    double px, pz;
    int32_t branchID;
    int32_t sector;
    double lapDist;
    double dry, wet;
    double width[4];
    double dwidth[4];
    double alpha, grooveLat;
    int32_t zone;
    int32_t prev, next, branch;
};

// The pit lane's zone value: the AI takes 10/13 of it as the speed ahead, here about 22.3 m/s,
// the 80 km/h pit limit. Without it the cars brake for a standstill two waypoints ahead.
constexpr int32_t kPitZoneValue = 29;

} // namespace

bool SampleAIW::ReadCentreLine(const std::string& text)
{
    mPoints.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        CentreLinePoint point;
        if (!(fields >> point.branch >> point.x >> point.y >> point.z >> point.left >> point.right))
            return false;
        mPoints.push_back(point);
    }
    return !mPoints.empty();
}

std::vector<SampleAIW::Station> SampleAIW::Stations(int32_t branch, bool closed) const
{
    std::vector<Station> stations;
    for (const CentreLinePoint& p : mPoints)
        if (p.branch == branch)
            stations.push_back({p.x, p.y, p.z, 0.0, 0.0, p.left, p.right, 0.0});
    const size_t n = stations.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (i > 0)
            stations[i].s = stations[i - 1].s +
                            std::hypot(stations[i].x - stations[i - 1].x, stations[i].z - stations[i - 1].z);
        const Station& before = closed ? stations[(i + n - 1) % n] : stations[i > 0 ? i - 1 : 0];
        const Station& after = closed ? stations[(i + 1) % n] : stations[std::min(i + 1, n - 1)];
        const double tx = after.x - before.x;
        const double tz = after.z - before.z;
        const double length = std::hypot(tx, tz);
        stations[i].px = length > 0.0 ? tz / length : 1.0;
        stations[i].pz = length > 0.0 ? -tx / length : 0.0;
    }
    return stations;
}

std::string SampleAIW::Write() const
{
    const std::vector<Station> main = Stations(0, true);
    const std::vector<Station> lane = Stations(1, false);
    const int32_t n = static_cast<int32_t>(main.size());
    const double length =
        main.back().s + std::hypot(main.front().x - main.back().x, main.front().z - main.back().z);
    const double step = length / n;
    const auto at = [&](int32_t i) -> const Station& { return main[static_cast<size_t>(((i % n) + n) % n)]; };

    // Signed curvature (positive turning left), smoothed over 40 m each way.
    std::vector<double> turn(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        const double ax = at(i).x - at(i - 1).x, az = at(i).z - at(i - 1).z;
        const double bx = at(i + 1).x - at(i).x, bz = at(i + 1).z - at(i).z;
        turn[static_cast<size_t>(i)] = std::atan2(ax * bz - az * bx, ax * bx + az * bz) / step;
    }
    std::vector<double> smooth(static_cast<size_t>(n), 0.0);
    for (int32_t i = 0; i < n; ++i)
    {
        for (int32_t k = -8; k <= 8; ++k)
            smooth[static_cast<size_t>(i)] += turn[static_cast<size_t>(((i + k) % n + n) % n)];
        smooth[static_cast<size_t>(i)] /= 17.0;
    }
    const auto curve = [&](int32_t i) { return smooth[static_cast<size_t>(((i % n) + n) % n)]; };

    // A waypoint on a station of the centre line or the pit lane, with its lap distance.
    const auto placed = [&](const Station& st, int32_t branchID, double lapDist)
    {
        Waypoint w{};
        w.x = st.x;
        w.y = st.y;
        w.z = st.z;
        w.px = st.px;
        w.pz = st.pz;
        w.branchID = branchID;
        w.lapDist = lapDist;
        w.sector = lapDist < length / 3.0 ? 0 : (lapDist < 2.0 * length / 3.0 ? 1 : 2);
        return w;
    };
    std::vector<Waypoint> waypoints;
    const int32_t count = static_cast<int32_t>(std::lround(static_cast<double>(n) / kStride));
    std::vector<int32_t> stationOf;
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t i = static_cast<int32_t>(std::lround(static_cast<double>(k) * n / count));
        stationOf.push_back(i);
        const Station& st = at(i);
        Waypoint w = placed(st, 0, i * step);
        // Inside at the apex, outside before and after; the wet line keeps off the rubber.
        const double apex = curve(i) - 0.5 * (curve(i - 12) + curve(i + 12));
        w.dry = std::round(std::clamp(-250.0 * apex, -kMaxLateral, kMaxLateral) * 100.0) / 100.0;
        w.wet = std::round(std::clamp(-0.6 * w.dry, -kMaxLateral, kMaxLateral) * 100.0) / 100.0;
        w.alpha = std::round((0.3 + 0.6 * std::min(1.0, std::fabs(curve(i)) * 60.0)) * 100.0) / 100.0;
        w.grooveLat = std::fabs(curve(i)) > 0.004 ? (curve(i) > 0.0 ? -0.3 : 0.3) : 0.0;
        const double width[4] = {st.left, st.right, st.left + 1.0, st.right - 1.0};
        const double dwidth[4] = {kCorridor, kCorridor, 1.0, 1.0};
        std::copy(std::begin(width), std::end(width), w.width);
        std::copy(std::begin(dwidth), std::end(dwidth), w.dwidth);
        w.prev = (k + count - 1) % count;
        w.next = (k + 1) % count;
        w.branch = -1;
        waypoints.push_back(w);
    }

    // The pit lane: every second point and its last; in the speed limit from its entry to where
    // it runs back to the track.
    const auto nearestMain = [&](double x, double z)
    {
        int32_t best = 0;
        double bestDist = 1e300;
        for (int32_t i = 0; i < n; ++i)
        {
            const double d = std::hypot(at(i).x - x, at(i).z - z);
            if (d < bestDist)
            {
                bestDist = d;
                best = i;
            }
        }
        return best;
    };
    const auto nearestWaypoint = [&](double x, double z)
    {
        size_t best = 0;
        for (size_t k = 0; k < stationOf.size(); ++k)
            if (std::hypot(waypoints[k].x - x, waypoints[k].z - z) <
                std::hypot(waypoints[best].x - x, waypoints[best].z - z))
                best = k;
        return static_cast<int32_t>(best);
    };
    std::vector<size_t> lanePoints;
    for (size_t i = 0; i < lane.size(); i += kStride)
        lanePoints.push_back(i);
    if (lane.size() - 1 - lanePoints.back() < 2)
        lanePoints.back() = lane.size() - 1;
    else
        lanePoints.push_back(lane.size() - 1);
    const auto apartOf = [&](const Station& st)
    {
        const int32_t m = nearestMain(st.x, st.z);
        return std::fabs((st.x - at(m).x) * at(m).px + (st.z - at(m).z) * at(m).pz);
    };
    // The limit holds from the lane's entry: a car that reached the fork at racing speed turned
    // into the lane at full lock and spun. It ends where the lane runs back to the track.
    size_t limitEnd = 0;
    for (size_t k = 0; k < lanePoints.size(); ++k)
        if (apartOf(lane[lanePoints[k]]) > 15.0)
            limitEnd = k;
    const int32_t firstLane = static_cast<int32_t>(waypoints.size());
    for (size_t k = 0; k < lanePoints.size(); ++k)
    {
        const Station& st = lane[lanePoints[k]];
        const int32_t m = nearestMain(st.x, st.z);
        Waypoint w = placed(st, 1, m * step);
        const double width[4] = {st.left, st.right, st.left, st.right - 1.0};
        // The corridor reaches over the garages on the right: a car standing in its garage is in
        // the lane, not beside the track, whose corridor reaches that far too.
        const double dwidth[4] = {5.5, kGarageCorridor, 0.5, 0.5};
        std::copy(std::begin(width), std::end(width), w.width);
        std::copy(std::begin(dwidth), std::end(dwidth), w.dwidth);
        w.zone = k <= limitEnd ? 1 : 0;
        const int32_t index = firstLane + static_cast<int32_t>(k);
        w.prev = k > 0 ? index - 1 : -1;
        w.next = k + 1 < lanePoints.size() ? index + 1 : -1;
        w.branch = -1;
        waypoints.push_back(w);
    }
    const int32_t lastLane = static_cast<int32_t>(waypoints.size()) - 1;
    const int32_t entry = nearestWaypoint(waypoints[static_cast<size_t>(firstLane)].x,
                                          waypoints[static_cast<size_t>(firstLane)].z);
    const int32_t exit = nearestWaypoint(waypoints[static_cast<size_t>(lastLane)].x,
                                         waypoints[static_cast<size_t>(lastLane)].z);
    waypoints[static_cast<size_t>(entry)].branch = firstLane;
    waypoints[static_cast<size_t>(firstLane)].branch = entry;
    waypoints[static_cast<size_t>(lastLane)].branch = exit;

    // Pit boxes, their approaches and garages along the lane, on its right: the first teams' 20 m
    // apart, the rest closer from there to where the lane turns back to the track, the safety
    // car's last.
    struct Spot
    {
        double x, y, z, heading;
    };
    struct Box
    {
        int32_t team;
        Spot box;
        std::vector<Spot> garages;
    };
    // The lane's point s metres from its entry, lateral metres to the right of travel.
    const auto laneAt = [&](double s, double lateral)
    {
        size_t i = 0;
        while (i + 2 < lane.size() && lane[i + 1].s <= s)
            ++i;
        const Station& a = lane[i];
        const Station& b = lane[i + 1];
        const double f = (s - a.s) / (b.s - a.s);
        const double px = a.px + f * (b.px - a.px), pz = a.pz + f * (b.pz - a.pz);
        return Station{a.x + f * (b.x - a.x) + lateral * px, a.y + f * (b.y - a.y), a.z + f * (b.z - a.z) + lateral * pz,
                       px, pz, a.left, a.right, s};
    };
    const double tightFirst = lane[static_cast<size_t>(kFirstBox + kBoxStride * kSpaciousTeams)].s;
    const double tightLast = lane[static_cast<size_t>(kLastTightBox)].s;
    const double tightStep = (tightLast - tightFirst) / (kTeams - kSpaciousTeams);
    std::vector<Box> boxes;
    for (int32_t t = 0; t <= kTeams; ++t)
    {
        const bool spacious = t < kSpaciousTeams;
        const bool safetyCar = t == kTeams;
        const double boxAt = spacious ? lane[static_cast<size_t>(kFirstBox + kBoxStride * t)].s
                                      : tightFirst + tightStep * (t - kSpaciousTeams);
        const Station st = laneAt(boxAt, kBoxOffset);
        Box box{safetyCar ? kSafetyCarTeam : t, {st.x, st.y, st.z, Heading(-st.pz, st.px)}, {}};
        // The safety car's one garage stands beside its box.
        for (int32_t g = 0; g < (safetyCar ? 1 : 3); ++g)
        {
            const double garageAt = safetyCar ? boxAt
                                    : spacious ? lane[static_cast<size_t>(kFirstBox + kBoxStride * t + g - 1)].s
                                               : boxAt + kTightGarageStep * (g - 1);
            const Station gs = laneAt(garageAt, kGarageOffset);
            box.garages.push_back({gs.x, gs.y, gs.z, Heading(-gs.px, -gs.pz)});
        }
        boxes.push_back(box);
        const double approachAt =
            spacious ? lane[static_cast<size_t>(kFirstBox + kBoxStride * t - 1)].s : boxAt - kApproachStep;
        const Station before = laneAt(approachAt, kBoxOffset);
        Waypoint w{};
        w.x = before.x;
        w.y = before.y;
        w.z = before.z;
        w.px = before.px;
        w.pz = before.pz;
        w.branchID = kFirstPitSpotBranch + box.team;
        w.lapDist = nearestMain(w.x, w.z) * step;
        w.sector = 0;
        const double width[4] = {2.0, 2.0, 2.0, 2.0};
        const double dwidth[4] = {2.5, 2.5, 0.5, 0.5};
        std::copy(std::begin(width), std::end(width), w.width);
        std::copy(std::begin(dwidth), std::end(dwidth), w.dwidth);
        w.zone = 1;
        w.prev = w.next = w.branch = -1;
        waypoints.push_back(w);
    }

    // The grid behind the line, 8 m a place, pole on the left; the teleport spots of a rolling
    // start further back along the track.
    const auto along = [&](double s, double lateral)
    {
        const double u = s / step;
        const int32_t i = static_cast<int32_t>(std::floor(u));
        const double f = u - i;
        const Station& a = at(i);
        const Station& b = at(i + 1);
        const double x = a.x + f * (b.x - a.x), y = a.y + f * (b.y - a.y), z = a.z + f * (b.z - a.z);
        const double px = a.px + f * (b.px - a.px), pz = a.pz + f * (b.pz - a.pz);
        return Spot{x + lateral * px, y, z + lateral * pz, Heading(-pz, px)};
    };

    std::ostringstream out;
    out << "// Eastmoor Park: the AI's knowledge of the track, written by chicane_aiwgen from the\n"
           "// circuit's centre line. "
        << count
        << " waypoints round the lap, the pit lane outside the start and\n"
           "// finish straight with the approaches of the teams' and the safety car's pit boxes; the\n"
           "// grid leaves spot "
        << kGridGap << " to the game.\n\n";
    out << "[Features]\npitlanes=1\nstartinggrid=104\npitspots=52\ngaragespots=3\n\n";
    out << "[GRID]\n";
    for (int32_t i = 0; i < kGridSpots; ++i)
    {
        if (i == kGridGap)
            continue;
        const Spot spot = along(length - 6.0 - 8.0 * i, i % 2 == 0 ? -2.5 : 2.5);
        out << "GridIndex=" << i << "\nPos=" << Tuple({spot.x, spot.y, spot.z})
            << "\nOri=" << Tuple({0.0, spot.heading, 0.0}) << "\n";
    }
    out << "\n[TELEPORT]\n";
    for (int32_t i = 0; i < kTeleportSpots; ++i)
    {
        const Spot spot = along(length - 100.0 - 10.0 * i, i % 2 == 0 ? -2.5 : 2.5);
        out << "GridIndex=" << i << "\nPos=" << Tuple({spot.x, spot.y, spot.z})
            << "\nOri=" << Tuple({0.0, spot.heading, 0.0}) << "\n";
    }
    out << "\n[PITS]\n";
    for (const Box& box : boxes)
    {
        out << "TeamIndex=" << box.team << "\nPitPos=" << Tuple({box.box.x, box.box.y, box.box.z})
            << "\nPitOri=" << Tuple({0.0, box.box.heading, 0.0}) << "\n";
        for (size_t g = 0; g < box.garages.size(); ++g)
        {
            const Spot& garage = box.garages[g];
            out << "GarPos=" << Tuple({static_cast<double>(g), garage.x, garage.y, garage.z})
                << "\nGarOri=" << Tuple({static_cast<double>(g), 0.0, garage.heading, 0.0}) << "\n";
        }
    }
    out << "\nlap_length=" << Number(length) << "\nsector_1_length=" << Number(length / 3.0)
        << "\nsector_2_length=" << Number(2.0 * length / 3.0) << "\n";
    // FuelUse times a car's FuelEstimate is the litres a lap a computer driver plans by: 2.6 L for
    // the sample cars' 12.4, to the bit.
    out << "LeftHandedPits=0\nGarageDepth=1.5\nWorstAdjust=0.92\nMidAdjust=1\nBestAdjust=1.08\n"
           "QualRatio=1.004\nRaceRatio=0.992\nFuelUse=0.20967742\nGrooveWidth=5.5\nGrooveWidthWet=4\n\n";
    out << "number_waypoints=" << waypoints.size() << "\n";
    for (const Waypoint& w : waypoints)
    {
        out << "wp_pos=" << Tuple({w.x, w.y, w.z}) << "\nwp_perp=" << Tuple({w.px, 0.0, w.pz})
            << "\nwp_branchID=" << w.branchID
            << "\nwp_score=" << Tuple({static_cast<double>(w.sector), w.lapDist})
            << "\nwp_path=" << Tuple({w.dry, w.wet})
            << "\nwp_width=" << Tuple({w.width[0], w.width[1], w.width[2], w.width[3]})
            << "\nwp_dwidth=" << Tuple({w.dwidth[0], w.dwidth[1], w.dwidth[2], w.dwidth[3]})
            << "\nwp_galpha=" << Number(w.alpha) << "\nwp_groove_lat=" << Number(w.grooveLat) << "\nwp_wpse=("
            << w.zone << "," << (w.zone != 0 ? kPitZoneValue : 0) << ")\nwp_bitfields=0\nwp_ptrs=(" << w.prev
            << "," << w.next << "," << w.branch << ")\n";
    }
    return out.str();
}

} // namespace tools
