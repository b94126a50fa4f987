#include "tools/trackgen/SampleCarParts.h"

#include "tools/trackgen/SampleCircuit.h"
#include "tools/trackgen/SampleDriver.h"
#include "tools/trackgen/SampleGeometry.h"

#include "engine/graphics/zelkMaterialLibrary.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tools
{

namespace
{

// The body's box and its profile along the car.
constexpr double kHalfWidth = 0.88;
constexpr double kFloor = 0.12;
constexpr double kRoof = 1.36;
constexpr double kNose = -2.2;
constexpr double kTail = 2.2;
constexpr double kLength = kTail - kNose;
// The wheels' centres along the car, the arches' radius round them and how far in the body's
// side lies below an arch (inside the tyre's inner face, 0.62 m out).
constexpr double kWheelZ[2] = {-1.25, 1.25};
constexpr double kWheelY = 0.31;
constexpr double kArchRadius = 0.36;
constexpr double kUnderArch = 0.58;
// A little off the middle: the two sides' halves of the livery meet there.
constexpr double kMiddle = 0.001;

void Finish(zelkMesh& mesh)
{
    mesh.ComputeOrientedBox(true);
}

// Linear between the knots (z, value) along the car.
double Profile(const std::vector<std::pair<double, double>>& knots, double z)
{
    if (z <= knots.front().first)
        return knots.front().second;
    for (size_t i = 0; i + 1 < knots.size(); ++i)
        if (z <= knots[i + 1].first)
        {
            const double f = (z - knots[i].first) / (knots[i + 1].first - knots[i].first);
            return knots[i].second + (knots[i + 1].second - knots[i].second) * f;
        }
    return knots.back().second;
}

// The body's cross-section at z: from the floor's middle up the left side (+x), over the roof
// and down the right side, counter-clockwise as seen from behind (+z).
SampleRing BodyRing(double z)
{
    static const std::vector<std::pair<double, double>> kWidth = {
        {-2.2, 0.74}, {-2.1, 0.84}, {-1.9, 0.88}, {1.9, 0.88}, {2.1, 0.86}, {2.2, 0.8}};
    // The waist: the bumper's top at the nose, the bonnet rising to the screen, the boot.
    static const std::vector<std::pair<double, double>> kWaist = {
        {-2.2, 0.56}, {-2.1, 0.72}, {-1.9, 0.8}, {-0.95, 0.93}, {1.3, 0.96}, {2.05, 0.98}, {2.2, 0.9}};
    // The top: over the bonnet a little above the waist, the screen up to the roof, the rear
    // screen down to the boot.
    static const std::vector<std::pair<double, double>> kTop = {
        {-2.2, 0.6},  {-2.1, 0.77},  {-1.9, 0.85}, {-0.95, 0.97}, {-0.28, kRoof},
        {0.75, kRoof}, {1.35, 1.01}, {2.05, 1.02}, {2.2, 0.92}};
    // The cabin's half width at the top; over the bonnet and boot the top spans the body.
    static const std::vector<std::pair<double, double>> kCabin = {
        {-2.2, 0.68}, {-1.9, 0.82}, {-0.95, 0.8}, {-0.28, 0.68}, {0.75, 0.68}, {1.35, 0.8}, {2.2, 0.76}};
    const double w = Profile(kWidth, z);
    const double waist = Profile(kWaist, z);
    const double top = std::max(Profile(kTop, z), waist + 0.02);
    const double cabin = std::min(Profile(kCabin, z), w - 0.04);
    // The bumpers' valances rise beyond the wheels, so that the tyres show beneath them.
    static const std::vector<std::pair<double, double>> kUnderside = {
        {-2.2, 0.26}, {-1.7, kFloor}, {1.7, kFloor}, {2.2, 0.3}};
    const double floor = Profile(kUnderside, z);
    // Round a wheel the side below the arch's line lies in under the wheel's top.
    double arch = -1.0;
    for (const double wheel : kWheelZ)
        if (std::fabs(z - wheel) <= kArchRadius + 1e-9)
            arch = kWheelY + std::sqrt(std::max(0.0, kArchRadius * kArchRadius - (z - wheel) * (z - wheel)));
    SampleRing left;
    left.push_back({kMiddle, floor});
    if (arch > 0.0)
    {
        left.push_back({kUnderArch - 0.04, kFloor});
        left.push_back({kUnderArch, arch - 0.02});
        left.push_back({w, arch});
        left.push_back({w, std::max(arch + 0.02, waist - 0.06)});
    }
    else
    {
        left.push_back({w - 0.1, floor});
        left.push_back({w, floor + 0.1});
        left.push_back({w, 0.45});
        left.push_back({w, waist - 0.06});
    }
    left.push_back({w - 0.03, waist});
    left.push_back({cabin, std::max(top - 0.05, waist + 0.01)});
    left.push_back({cabin - 0.07, top - 0.012});
    left.push_back({kMiddle, top});
    SampleRing ring = left;
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        ring.push_back({-it->first, it->second});
    return ring;
}

// The gear stick's rod up from the tunnel to its knob.
void AddGearStick(zelkMesh& mesh)
{
    const Point3 axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    const Point3 knob{kSampleShiftStickPos[0], kSampleShiftStickPos[1], kSampleShiftStickPos[2]};
    const double rod[3] = {0.012, 0.12, 0.012};
    AddOrientedBox(mesh, knob + Point3{0.0, -0.12, 0.0}, axes, rod, 0.0);
    const double top[3] = {0.03, 0.03, 0.03};
    AddOrientedBox(mesh, knob, axes, top, 0.0);
}

// Whether the body's face between the sections at z0 and z1, from its rings' point p to p + 1,
// is glass. A ring's points (BodyRing) run from the floor's middle up the left side: the
// side's four, the waist (5), the cabin's shoulder (6) and the roof's edge (7), then the top's
// middle (8, 9) and down the right side in reverse, its shoulder 11 and waist 12. The side
// windows lie between the waist and the shoulder, in front of and behind the middle pillar;
// the windscreen and the rear screen across the top between the roof's edges, below the roof.
bool IsWindow(double z0, double z1, int32_t p)
{
    const auto within = [z0, z1](double from, double to) { return z0 >= from - 1e-9 && z1 <= to + 1e-9; };
    if (p == 5 || p == 11)
        return within(-0.6, 0.15) || within(0.5, 1.05);
    if (p >= 7 && p <= 9)
        return within(-0.87, -0.28) || within(0.75, 1.25);
    return false;
}

// The livery's side projection: each side's half of the texture from the nose, the right
// side's read from the tail, as that side is seen.
std::pair<double, double> LiveryUV(const Point3& p)
{
    const double along = std::clamp((p.z - kNose) / kLength, 0.0, 1.0);
    const double u = p.x >= 0.0 ? 0.5 * along : 0.5 + 0.5 * (1.0 - along);
    return {u, (kRoof - p.y) / (kRoof - kFloor)};
}

void AddRing(zelkMesh& mesh, double radius, double tube, double segmentsRound, int32_t segmentsTube)
{
    // A torus in the x-y plane about the origin: the steering wheel's rim.
    const int32_t first = mesh.GetVertexCount();
    const auto round = static_cast<int32_t>(segmentsRound);
    for (int32_t i = 0; i <= round; ++i)
    {
        const double a = 2.0 * std::numbers::pi * i / round;
        const Point3 centre{radius * std::cos(a), radius * std::sin(a), 0.0};
        const Point3 out{std::cos(a), std::sin(a), 0.0};
        for (int32_t j = 0; j <= segmentsTube; ++j)
        {
            const double b = 2.0 * std::numbers::pi * j / segmentsTube;
            const Point3 normal = out * std::cos(b) + Point3{0.0, 0.0, std::sin(b)};
            AddLitVertex(mesh, centre + normal * tube, normal, static_cast<double>(j) / segmentsTube,
                         static_cast<double>(i) / round);
        }
    }
    const int32_t row = segmentsTube + 1;
    for (int32_t i = 0; i < round; ++i)
        for (int32_t j = 0; j < segmentsTube; ++j)
        {
            const int32_t a = first + i * row + j;
            AddDrawnTriangle(mesh, a, a + 1, a + row + 1);
            AddDrawnTriangle(mesh, a, a + row + 1, a + row);
        }
}

} // namespace

std::unique_ptr<zelkMesh> SampleCarBody(const char* name, const char* material)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, material);
    std::vector<double> z = {-2.2, -2.12, -1.98};
    for (const double wheel : kWheelZ)
    {
        // Each arch from just outside its front edge, over the wheel, to just outside its back.
        for (const double d : {-0.38, -kArchRadius, -0.2, 0.0, 0.2, kArchRadius, 0.38})
            z.push_back(wheel + d);
        if (wheel < 0.0)
            for (const double cabin : {-0.6, -0.28, 0.15, 0.5, 0.75})
                z.push_back(cabin);
    }
    for (const double tail : {1.9, 2.1, 2.2})
        z.push_back(tail);
    std::sort(z.begin(), z.end());
    std::vector<SampleRing> rings;
    for (const double at : z)
        rings.push_back(BodyRing(at));
    const auto window = [&z](size_t i, int32_t p) { return IsWindow(z[i], z[i + 1], p); };
    AddSweep(*mesh, z, rings, LiveryUV, [&window](size_t i, int32_t p) { return !window(i, p); });
    AddSurfaceOfLastSection(*mesh);
    UseMaterial(*mesh, gMaterialLibrary.GetMaterial("GLASS"));
    AddSweep(*mesh, z, rings, LiveryUV, window, false);
    AddSurfaceOfLastSection(*mesh);
    Finish(*mesh);
    return mesh;
}

std::unique_ptr<zelkMesh> SampleTyre(const char* name, bool flat)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, "TYRE");
    const double half = flat ? 0.02 : 0.1;
    const double shoulder = flat ? 0.005 : 0.015;
    // Up the inner sidewall from the rim, across the tread, down the outer sidewall.
    AddLathe(*mesh, {{-half, 0.2}, {-half, 0.29}, {-half + shoulder, 0.31}, {half - shoulder, 0.31}, {half, 0.29},
                     {half, 0.2}},
             16, 0.0, 0.0);
    AddSurfaceOfLastSection(*mesh);
    if (flat)
    {
        // The flat wheel has no rim of its own: its faces are closed with the rim's discs.
        UseMaterial(*mesh, gMaterialLibrary.GetMaterial("RIM"));
        AddLathe(*mesh, {{-half, 0.0}, {-half, 0.2}}, 16, 0.0, 0.0);
        AddLathe(*mesh, {{half, 0.2}, {half, 0.0}}, 16, 0.0, 0.0);
        AddSurfaceOfLastSection(*mesh);
    }
    Finish(*mesh);
    return mesh;
}

std::unique_ptr<zelkMesh> SampleRim(const char* name)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, "RIM");
    // A closed drum inside the tyre: the hub's face out to the rim on one side, the rim's
    // barrel, and down the other face.
    AddLathe(*mesh, {{-0.098, 0.0}, {-0.098, 0.2}, {0.098, 0.2}, {0.098, 0.0}}, 16, 0.0, 0.0);
    AddSurfaceOfLastSection(*mesh);
    Finish(*mesh);
    return mesh;
}

std::unique_ptr<zelkMesh> SampleCockpit(const char* name, const char* bodyMaterial)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, "DASHBOARD");
    const Point3 back{0.0, 0.0, 1.0};
    const Point3 up{0.0, 1.0, 0.0};
    // The dashboard's face towards the driver, and the instruments' hump before the driver.
    AddQuadFacing(*mesh, {0.8, 0.6, -0.62}, {-0.8, 0.6, -0.62}, {-0.8, 0.82, -0.64}, {0.8, 0.82, -0.64}, back, 1.0,
                  1.0, 0.0, 0.0);
    AddQuadFacing(*mesh, {0.55, 0.82, -0.64}, {0.19, 0.82, -0.64}, {0.19, 0.9, -0.7}, {0.55, 0.9, -0.7}, back, 1.0,
                  0.5, 0.0, 0.0);
    AddSurfaceOfLastSection(*mesh);
    UseMaterial(*mesh, gMaterialLibrary.GetMaterial("TRIM"));
    // The dashboard's top down to the screen's foot (below the bonnet's line, which shows over
    // it), the hump's top, the door tops and panels, the screen's pillars, the roof's lining, the
    // sun strip across the screen's top and the bar of the cage behind it.
    AddQuadFacing(*mesh, {0.8, 0.82, -0.64}, {-0.8, 0.82, -0.64}, {-0.8, 0.88, -0.96}, {0.8, 0.88, -0.96}, up, 0.0,
                  0.0, 4.0, 1.0);
    AddQuadFacing(*mesh, {0.55, 0.9, -0.7}, {0.19, 0.9, -0.7}, {0.19, 0.89, -0.86}, {0.55, 0.89, -0.86}, up, 0.0,
                  0.0, 1.0, 1.0);
    for (const double side : {1.0, -1.0})
    {
        const Point3 inward{-side, 0.0, 0.0};
        AddQuadFacing(*mesh, {side * 0.84, 0.94, -0.96}, {side * 0.84, 0.94, 0.7}, {side * 0.8, 0.96, 0.7},
                      {side * 0.8, 0.96, -0.96}, up, 0.0, 0.0, 4.0, 0.2);
        AddQuadFacing(*mesh, {side * 0.82, 0.35, -0.96}, {side * 0.82, 0.35, 0.7}, {side * 0.82, 0.95, 0.7},
                      {side * 0.82, 0.95, -0.96}, inward, 0.0, 1.0, 4.0, 0.0);
        // The pillar from the screen's foot to the roof.
        const Point3 foot{side * 0.78, 0.9, -0.95};
        const Point3 head{side * 0.66, 1.34, -0.27};
        const Point3 width{-side * 0.09, 0.0, 0.02};
        AddQuadFacing(*mesh, foot, foot + width, head + width, head, back * 1.0 + inward, 0.0, 1.0, 0.2, 0.0);
    }
    AddQuadFacing(*mesh, {0.74, 1.22, -0.86}, {-0.74, 1.22, -0.86}, {-0.72, 1.3, -0.8}, {0.72, 1.3, -0.8}, back, 0.0,
                  0.0, 3.0, 0.1);
    AddQuadFacing(*mesh, {0.72, 1.33, -0.28}, {-0.72, 1.33, -0.28}, {-0.72, 1.33, 0.8}, {0.72, 1.33, 0.8}, up * -1.0,
                  0.0, 0.0, 3.0, 2.0);
    AddQuadFacing(*mesh, {0.7, 1.28, -0.3}, {-0.7, 1.28, -0.3}, {-0.7, 1.33, -0.28}, {0.7, 1.33, -0.28}, back, 0.0,
                  0.0, 3.0, 0.1);
    AddGearStick(*mesh);
    AddSurfaceOfLastSection(*mesh);
    // The bonnet ahead of the screen, in the car's paint, as the driver sees it: from the
    // dashboard's far edge, at its height along the middle (no slot between them to see the
    // road through), down to the nose less steeply than the driver's sight lines fall, so that
    // the whole of it shows in front of him. One that fell away faster hid behind its own crest
    // and showed only as a thin line of paint across the road.
    UseMaterial(*mesh, gMaterialLibrary.GetMaterial(bodyMaterial));
    const std::vector<double> along = {-0.96, -1.3, -1.7, -2.05};
    constexpr double kBonnetFoot = 0.88;
    constexpr double kBonnetDrop = 0.12;
    constexpr double kBonnetCamber = 0.04;
    // How much of the side's picture, from the nose back, the bonnet's paint spans, m.
    constexpr double kBonnetPaint = 0.3;
    const auto height = [&along](size_t i)
    { return kBonnetFoot - kBonnetDrop * (along[0] - along[i]) / (along[0] - along.back()); };
    for (size_t i = 0; i + 1 < along.size(); ++i)
    {
        const double y0 = height(i);
        const double y1 = height(i + 1);
        for (const double side : {1.0, -1.0})
        {
            const Point3 a{0.0, y0, along[i]};
            const Point3 b{side * 0.84, y0 - kBonnetCamber, along[i]};
            const Point3 c{side * 0.84, y1 - kBonnetCamber, along[i + 1]};
            const Point3 d{0.0, y1, along[i + 1]};
            // The paint of the body's nose, where the livery has no window: the side's picture
            // at the bonnet's own place is the screen's dark corner.
            const auto nosePaint = [&along](size_t k)
            { return 0.5 * (kBonnetPaint * (along[k] - along.back()) / (along[0] - along.back()) + along.back() - kNose) / kLength; };
            const auto [u0, v0] = std::pair{nosePaint(i), (kRoof - y0) / (kRoof - kFloor)};
            const auto [u1, v1] = std::pair{nosePaint(i + 1), (kRoof - y1) / (kRoof - kFloor)};
            AddQuadFacing(*mesh, a, b, c, d, up, u0, v0, u1, v1);
        }
    }
    AddSurfaceOfLastSection(*mesh);
    Finish(*mesh);
    return mesh;
}

std::unique_ptr<zelkMesh> SampleInterior(const char* name)
{
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, "TRIM");
    // The cabin's floor, its sides and its bulkhead up to the waist, and the back wall behind
    // the seats up to the roof, each facing inwards, so that from outside only the far ones
    // show through the glass; all of it inside the body.
    constexpr double kX = 0.7;
    constexpr double kFloorY = 0.15;
    constexpr double kWaistY = 0.9;
    constexpr double kRoofY = 1.3;
    constexpr double kFront = -0.9;
    constexpr double kBack = 0.7;
    const Point3 in[3] = {{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    AddQuadFacing(*mesh, {kX, kFloorY, kFront}, {-kX, kFloorY, kFront}, {-kX, kFloorY, kBack}, {kX, kFloorY, kBack},
                  in[0], 0.0, 0.0, 2.0, 3.0);
    for (const double side : {1.0, -1.0})
        AddQuadFacing(*mesh, {side * kX, kFloorY, kFront}, {side * kX, kFloorY, kBack}, {side * kX, kWaistY, kBack},
                      {side * kX, kWaistY, kFront}, in[1] * -side, 0.0, 0.0, 3.0, 1.0);
    AddQuadFacing(*mesh, {kX, kFloorY, kFront}, {-kX, kFloorY, kFront}, {-kX, kWaistY, kFront}, {kX, kWaistY, kFront},
                  in[2], 0.0, 0.0, 2.0, 1.0);
    AddQuadFacing(*mesh, {kX, kFloorY, kBack}, {-kX, kFloorY, kBack}, {-kX, kRoofY, kBack}, {kX, kRoofY, kBack},
                  in[2] * -1.0, 0.0, 0.0, 2.0, 2.0);
    // The two seats' backs behind the driver's and the passenger's hips, and the dashboard.
    for (const double side : {1.0, -1.0})
    {
        const double back[3] = {0.2, 0.32, 0.05};
        AddOrientedBox(*mesh, {side * kSampleDriverSeat[0], kSampleDriverSeat[1] + 0.3, kSampleDriverSeat[2] + 0.2}, in,
                       back, 0.0);
    }
    // The dashboard below the steering wheel's hub, so that the wheel and the driver's arms
    // show over it.
    const double dash[3] = {0.8, 0.09, 0.08};
    AddOrientedBox(*mesh, {0.0, 0.64, -0.7}, in, dash, 0.0);
    AddGearStick(*mesh);
    AddSurfaceOfLastSection(*mesh);
    Finish(*mesh);
    return mesh;
}

std::unique_ptr<zelkMesh> SampleSteeringWheel(const char* name)
{
    // The rim's grey grip stands out from the black dashboard behind it.
    std::unique_ptr<zelkMesh> mesh = NewSampleMesh(name, "TRIM");
    AddRing(*mesh, kSampleSteeringRimRadius, 0.017, 20, 6);
    // Three spokes from the hub, at the sides and below.
    const Point3 axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    for (const double angle : {0.0, std::numbers::pi, -std::numbers::pi / 2.0})
    {
        const Point3 along{std::cos(angle), std::sin(angle), 0.0};
        const Point3 across{-std::sin(angle), std::cos(angle), 0.0};
        const Point3 spokeAxes[3] = {along, across, axes[2]};
        const double half[3] = {0.075, 0.012, 0.008};
        AddOrientedBox(*mesh, along * 0.09 + Point3{0.0, 0.0, 0.01}, spokeAxes, half, 0.0);
    }
    const double hub[3] = {0.04, 0.04, 0.025};
    AddOrientedBox(*mesh, {0.0, 0.0, 0.02}, axes, hub, 0.0);
    AddSurfaceOfLastSection(*mesh);
    // The band at the top of the rim that shows the wheel turning.
    UseMaterial(*mesh, gMaterialLibrary.GetMaterial("KERB"));
    const double mark[3] = {0.006, 0.019, 0.019};
    AddOrientedBox(*mesh, {0.0, kSampleSteeringRimRadius, 0.0}, axes, mark, 0.0);
    AddSurfaceOfLastSection(*mesh);
    Finish(*mesh);
    return mesh;
}

} // namespace tools
