/*
 * Draws rain drops, dirt spots and stone cracks as particles lying on a car's windscreen mesh, and
 * lets the animated wipers clear the drops and dirt. Setup gives each drop and dirt particle a
 * fixed random place on the screen, then steps the wiper motion through one sweep and records
 * which of them each blade covers at each step. From then on the frame update only switches those
 * particles on and off and changes their colour and scale, and the wiping follows the recorded
 * lists as the sweep advances. The lists hold particle numbers, so they are valid only while the
 * particles keep their places. A car without a screen runs the wipers alone, by the rain level.
 */
#include "app/effects/Windscreen.h"

#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/effects/EffectSettings.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/SpecialFX.h"
#include "app/player/SceneList.h"
#include "app/player/VehData.h"
#include "app/render/InstanceBounds.h"
#include "app/render/VidMan.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "framework/GameRand.h"
#include "framework/RandomFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

// Drops are never spawned closer together than this, however small the rain level, so that
// one frame's spawning stays bounded.
constexpr float kMinDropInterval = 0.0001f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// Source alpha over inverse source alpha.
constexpr uint32_t kScreenBlend = 5u | (6u << 16);
// Half a turn: a normal facing +z gives yaw pi.
constexpr float kScreenHalfTurn = 3.14159265f;

// Reported once a run; as a global of the game it starts unreported with each test.
bool gWipeListReported = false;
GAME_GLOBAL(gWipeListReported);

// White with the alpha (0 to 255) in the top byte. The clamp comes before the cast because
// converting a negative float to an unsigned integer is undefined; the fraction is dropped, so
// 127.5 gives 0x7FFFFFFF.
uint32_t WhiteWithAlpha(float alpha)
{
    const float clamped = std::clamp(alpha, 0.0f, 255.0f);
    return (static_cast<uint32_t>(clamped) << 24) | 0x00FFFFFFu;
}

// Returns null without a track scene, for a count below 1 or when creation fails.
// CreateParticleSystems takes null as failure, so a setting of zero drops, spots or cracks fails
// the whole screen.
zelkParticleSystem* MakeScreenSystem(const char* name, int32_t count, const char* texture, float size)
{
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr || count < 1)
        return nullptr;
    zelkParticleParams params;
    params.flags = ZELK_PARTICLE_QUAD | ZELK_PARTICLE_SINGLE_SIDED;
    std::snprintf(params.name, sizeof params.name, "%s", name);
    std::snprintf(params.texName, sizeof params.texName, "%s", texture);
    params.count = count;
    params.width = params.height = params.size = size;
    params.color4 = 0xFF000000u;
    params.blend = kScreenBlend;
    zelkParticleSystem* system = nullptr;
    if (scene->CreateParticleSystem(&system, params, false) != 0)
    {
        TRACE_LINE(TRACE_PROGRESS, "Error creating particle system %s", name);
        return nullptr;
    }
    ReportUntexturedParticles(*system);
    return system;
}

// Takes the pointer by reference and clears it even when the track scene is already gone, so
// nothing keeps a stale system.
void DestroySystem(zelkParticleSystem*& system)
{
    if (system == nullptr)
        return;
    if (zelkScene* scene = gVidMan.GetTrackScene())
        scene->DestroyParticleSystem(system);
    system = nullptr;
}

// Activates particle n at the spot on the screen, then leaves it as asked.
void PlaceParticle(zelkParticleSystem& system, int32_t n, zelkInstance* screen, const Windscreen::CrackSpot& spot,
                   bool active)
{
    system.ActivateParticle(n);
    system.SetParticleParent(n, screen);
    system.SetParticlePosition(n, spot.position.x, spot.position.y, spot.position.z);
    system.SetParticleOrientation(n, spot.yaw, spot.pitch, 0.0f);
    if (!active)
        system.DeactivateParticle(n);
}

// A missing system or particle counts as inactive.
bool IsParticleActive(const zelkParticleSystem* system, int32_t n)
{
    const zelkParticle* particle = system != nullptr ? system->GetParticle(n) : nullptr;
    return particle != nullptr && (particle->flags & ZELK_PARTICLE_ACTIVE) != 0;
}

// The factor is built from 1, not from the particle's present scale, so reusing a particle does
// not compound it: a variation of 0.2 and a draw of -0.5 give 0.9.
void Scale(zelkParticleSystem& system, int32_t n, float variation)
{
    const float scale = 1.0f + variation * gRandomTable.NextSigned();
    system.SetParticleScale(n, scale, scale, scale);
}

// Whether a ray straight up from 2 m below point passes through the triangle.
bool UnderTriangle(const Vector3& point, const Vector3& a, const Vector3& b, const Vector3& c)
{
    // The ray test needs somewhere to put its distance and its place on the triangle; only hit or
    // miss matters here.
    double t = 0.0;
    double u = 0.0;
    double v = 0.0;
    return RayTriangleIntersect(point - Vector3{0.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, a, b, c, t, u, v, false);
}

// A particle's place on the screen, where it has one.
struct ScreenPoint
{
    Vector3 at;
    bool placed = false;
};

// The index in the result is the particle's number, which the wipe lists store later.
std::vector<ScreenPoint> ParticlePlaces(const zelkParticleSystem& system, size_t count)
{
    std::vector<ScreenPoint> places(count);
    for (size_t i = 0; i < count; ++i)
        places[i].placed = system.GetParticlePosition(static_cast<int32_t>(i), &places[i].at.x, &places[i].at.y,
                                                      &places[i].at.z);
    return places;
}

// The test straight up looks at the plan (x and z) alone: a point outside the triangle's plan
// box, with room for rounding, is not under it.
struct PlanBox
{
    // Index 0 is x and index 1 is z; the height is left out.
    float low[2];
    float high[2];

    PlanBox(const Vector3& a, const Vector3& b, const Vector3& c)
    {
        low[0] = std::min({a.x, b.x, c.x});
        high[0] = std::max({a.x, b.x, c.x});
        low[1] = std::min({a.z, b.z, c.z});
        high[1] = std::max({a.z, b.z, c.z});
        for (int32_t i = 0; i < 2; ++i)
        {
            // Grows with the box but is never zero: a side of 0.5 gets 0.0015 at each end, and a
            // box with no width still gets 0.001.
            const float room = 1e-3f * (1.0f + high[i] - low[i]);
            low[i] -= room;
            high[i] += room;
        }
    }

    // The edges count as inside. A NaN coordinate fails the comparisons and is not held.
    bool Holds(const Vector3& p) const
    {
        return p.x >= low[0] && p.x <= high[0] && p.z >= low[1] && p.z <= high[1];
    }
};

// A triangle of the screen mesh with its plan box, taken out of the mesh once for a run of
// searches.
struct ScreenTriangle
{
    Vector3 a;
    Vector3 b;
    Vector3 c;
    PlanBox box;
    // The turn a particle lying on the triangle takes (radians), worked out at the triangle's
    // first hit: every hit on it takes the same.
    bool faced = false;
    float pitch = 0.0f;
    float yaw = 0.0f;

    // Turns the triangle's normal into pitch and yaw. The order of the corners decides which way
    // the normal points. A normal of (0, 0.6, 0.8) gives a pitch of about 0.64 and a yaw of pi. A
    // triangle without area has a zero normal, so the division is skipped.
    void Face()
    {
        if (faced)
            return;
        Vector3 n = Vector3::Cross(b - a, c - a);
        const float length = std::sqrt(Vector3::Dot(n, n));
        if (length > 0.0f)
            n = n * (1.0f / length);
        pitch = std::atan2(n.y, std::sqrt(n.z * n.z + n.x * n.x));
        yaw = std::atan2(n.x, n.z) + kScreenHalfTurn;
        faced = true;
    }
};

std::vector<ScreenTriangle> ScreenTriangles(const zelkMesh& mesh)
{
    std::vector<ScreenTriangle> triangles;
    // A negative count would become a huge size in the cast, hence the floor of zero.
    triangles.reserve(static_cast<size_t>(std::max(mesh.GetTriangleCount(), 0)));
    for (int32_t t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        const zelkMeshTriangle& triangle = *mesh.GetTriangle(t);
        const Vector3 a = TriangleVertex(mesh, triangle, 0);
        const Vector3 b = TriangleVertex(mesh, triangle, 1);
        const Vector3 c = TriangleVertex(mesh, triangle, 2);
        // Mesh order is kept, and it matters: FindScreenPoint takes the first triangle hit, not
        // the nearest. The turn is left for Face.
        triangles.push_back({a, b, c, PlanBox(a, b, c)});
    }
    return triangles;
}

// The placed particles in the order of their x, so that a blade's plan box looks only at those
// within its run of x.
class PlacesAlongX
{
public:
    explicit PlacesAlongX(const std::vector<ScreenPoint>& places) : mPlaces(places)
    {
        // A NaN x is left out because it would break the ordering that the sort and the binary
        // search rely on.
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i].placed && !std::isnan(places[i].at.x))
                mOrder.push_back(static_cast<int32_t>(i));
        std::sort(mOrder.begin(), mOrder.end(),
                  [&places](int32_t a, int32_t b) { return places[a].at.x < places[b].at.x; });
    }

    // The particles the triangle abc covers (its plan box is box), in the order of their numbers.
    void Under(const PlanBox& box, const Vector3& a, const Vector3& b, const Vector3& c,
               std::vector<int32_t>& out) const
    {
        out.clear();
        // Jumps to the first particle at or beyond the box's low x; the walk then ends at the
        // first one past its high x. The exact triangle test runs only for those whose z fits too.
        auto at = std::lower_bound(mOrder.begin(), mOrder.end(), box.low[0],
                                   [this](int32_t i, float x) { return mPlaces[i].at.x < x; });
        for (; at != mOrder.end() && mPlaces[*at].at.x <= box.high[0]; ++at)
            if (box.Holds(mPlaces[*at].at) && UnderTriangle(mPlaces[*at].at, a, b, c))
                out.push_back(*at);
        // Back to the order of particle numbers: when a wipe list fills up in BuildWipeLists, the
        // lowest numbers are the ones kept.
        std::sort(out.begin(), out.end());
    }

private:
    // Held by reference, so the list of places must outlive this object and stay unchanged.
    const std::vector<ScreenPoint>& mPlaces;
    std::vector<int32_t> mOrder;
};

// FindSurfacePoint over the screen's triangles taken out once; hasMesh says whether the screen
// has a mesh at all (without one no random numbers are drawn).
bool FindScreenPoint(const float (&bounds)[6], std::vector<ScreenTriangle>& triangles, bool hasMesh,
                     float margin, Windscreen::CrackSpot& out)
{
    // Cleared first, so a failed search leaves a default spot and not the one from an earlier
    // call.
    out = Windscreen::CrackSpot{};
    for (int32_t attempt = 0; hasMesh && attempt < Windscreen::kSurfaceTries; ++attempt)
    {
        // Two numbers are drawn for each attempt, x before z, so the count of misses shifts the
        // random numbers that later callers get.
        const float fx = static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax);
        const float fz = static_cast<float>(GameRand()) / static_cast<float>(kGameRandMax);
        // The margin comes off both ends: bounds of -0.6 to 0.6 with a margin of 0.1 leave -0.5 to
        // 0.5, and a draw of 0.25 gives -0.25.
        const float x = bounds[0] + margin + fx * (bounds[3] - bounds[0] - 2.0f * margin);
        const float z = bounds[2] + margin + fz * (bounds[5] - bounds[2] - 2.0f * margin);
        // Starts half a unit below the lowest vertex, so the whole mesh lies above the ray's
        // origin.
        const Vector3 origin{x, bounds[1] - 0.5f, z};
        // Taken by reference so that the turn worked out by Face is kept in the caller's list for
        // the next search.
        for (ScreenTriangle& triangle : triangles)
        {
            const Vector3& a = triangle.a;
            const Vector3& b = triangle.b;
            const Vector3& c = triangle.c;
            double along = 0.0;
            double u = 0.0;
            double v = 0.0;
            // The ray goes straight up: it misses a triangle whose plan box does not hold it.
            if (!triangle.box.Holds(origin) ||
                !RayTriangleIntersect(origin, {0.0f, 1.0f, 0.0f}, a, b, c, along, u, v, false))
                continue;
            triangle.Face();
            out.position = origin + Vector3{0.0f, static_cast<float>(along), 0.0f};
            out.pitch = triangle.pitch;
            out.yaw = triangle.yaw;
            return true;
        }
    }
    // Reached after the last failed attempt, and also at once when the screen has no mesh.
    DIALOG_ASSERT(!"No windscreen intersection found");
    return false;
}

} // namespace

Windscreen::Windscreen(Vehicle* vehicle) : mVehicle(vehicle)
{
    DIALOG_ASSERT(mVehicle != nullptr && "m_vehicle");
    mDirtTimer = 1.0f / gDirtScreenSettings.frequencyMin;
}

Windscreen::~Windscreen()
{
    Release();
}

// Loads the wipers for any car and the screen for the player's alone. A missing actor still lets
// the player's screen be built, though the result is false; a missing motion or screen ends the
// setup at once. Wipers are added from the present mNumWipers, so it must be 0 on entry, as
// Release leaves it.
bool Windscreen::Init(const VehData& record, zelkInstance* parent, bool player)
{
    const std::string folder = record.GetFolder().c_str();
    const char* make = record.mManufacturer;
    bool ok = true;
    char name[512];
    std::snprintf(name, sizeof name, "%s%s_CPITWIPER.FXA", folder.c_str(), make);
    mWiperActor = gAnimMan.LoadActor(name, false);
    if (mWiperActor == nullptr)
        ok = false;
    else
    {
        std::snprintf(name, sizeof name, "%s%s_CPITWIPER.FXM", folder.c_str(), make);
        mWiperMotion = gAnimMan.LoadMotion(name);
        if (mWiperMotion == nullptr)
        {
            TRACE_LINE(TRACE_ERROR, "ERROR: Did not find motion %s", name);
            gAnimMan.UnloadActor(mWiperActor);
            return false;
        }
        zelkScene* scene = gVidMan.GetTrackScene();
        for (int32_t n = 1; n <= kMaxWipers && scene != nullptr; ++n)
        {
            std::snprintf(name, sizeof name, "CPITWIPER%d", n);
            zelkInstance* wiper = scene->FindInstance(name, parent);
            // The numbering must have no gap: with CPITWIPER1 and CPITWIPER3 but no CPITWIPER2,
            // only the first is used.
            if (wiper == nullptr)
                break;
            std::snprintf(name, sizeof name, "%s_CPITWIPER%d", make, n);
            mWiperActor->AttachNode(wiper, name);
            mWiperActor->RecentreOnRoot(mWiperMotion);
            mWiper[mNumWipers++] = wiper;
        }
    }
    // Other cars stop here with mScreen null, which sends Update down its wipers-only path.
    if (!player)
        return ok;
    zelkScene* scene = gVidMan.GetTrackScene();
    mScreen = scene != nullptr ? scene->FindInstance("RAINSCREEN", parent) : nullptr;
    if (mScreen == nullptr)
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "ERROR: Did not find zelkInstance 'RAINSCREEN'");
        return false;
    }
    if (!CreateParticleSystems())
        return false;
    // Must follow the particle setup, since the lists are made from the places given there.
    BuildWipeLists();
    return ok;
}

// Makes the three systems, measures the screen and gives each particle its place. The random
// places are drawn for drops, then dirt, then cracks; another order would move them all.
bool Windscreen::CreateParticleSystems()
{
    const RainScreenSettings& rain = gRainScreenSettings;
    const DirtScreenSettings& dirt = gDirtScreenSettings;
    const WindowCrackSettings& crack = gWindowCrackSettings;
    mDropBirth.assign(static_cast<size_t>(std::max(rain.maxRaindrops, 0)), 0.0f);
    mDirtOpacity.assign(static_cast<size_t>(std::max(dirt.maxSpots, 0)), 0.0f);
    // The drop, dirt and crack textures are particle textures: they are looked up where the
    // reactions' are.
    gSpecialFX.AddParticleFolder();
    mDrops = MakeScreenSystem("RAINDROPS", rain.maxRaindrops, "SE_RAINDROP_00", rain.size);
    // Each system is made only if the one before it was, so testing mCracks below covers all
    // three.
    mDirt = mDrops != nullptr ? MakeScreenSystem("DIRT", dirt.maxSpots, dirt.texture, dirt.size) : nullptr;
    mCracks = mDirt != nullptr ? MakeScreenSystem("STONECHIPS", crack.maxVisible, crack.texture, crack.size) : nullptr;
    // Comes before the failure test so that the folder is removed on both paths.
    gSpecialFX.RemoveParticleFolder();
    if (mCracks == nullptr)
    {
        DestroySystems();
        return false;
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        // Starts the box inside out (lows at 100, highs at -100) so that the vertices pull it into
        // shape. Entries 0 to 2 hold the lows of x, y and z, and 3 to 5 the highs. Without a mesh
        // it stays inside out, but then no point is drawn from it.
        mBounds[i] = 100.0f;
        mBounds[i + 3] = -100.0f;
    }
    const zelkMesh* mesh = mScreen->GetMeshCount() > 0 ? mScreen->GetMesh(0) : nullptr;
    if (mesh != nullptr)
        mesh->ForEachVertexPosition(
            [this](const Vector3& p)
            {
                const float xyz[3] = {p.x, p.y, p.z};
                for (int32_t i = 0; i < 3; ++i)
                {
                    mBounds[i] = std::min(mBounds[i], xyz[i]);
                    mBounds[i + 3] = std::max(mBounds[i + 3], xyz[i]);
                }
            });
    // Taken out once and shared by the searches below, which also share the turns already worked
    // out.
    std::vector<ScreenTriangle> triangles =
        mesh != nullptr ? ScreenTriangles(*mesh) : std::vector<ScreenTriangle>{};
    CrackSpot spot;
    for (int32_t i = 0; i < static_cast<int32_t>(mDropBirth.size()); ++i)
    {
        // The result is not looked at: a failed search puts the particle at the default spot.
        FindScreenPoint(mBounds, triangles, mesh != nullptr, 0.0f, spot);
        PlaceParticle(*mDrops, i, mScreen, spot, false);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(mDirtOpacity.size()); ++i)
    {
        FindScreenPoint(mBounds, triangles, mesh != nullptr, 0.0f, spot);
        PlaceParticle(*mDirt, i, mScreen, spot, false);
    }
    // The margin of 0.1 keeps cracks away from the edges of the screen's box; drops and dirt use
    // the full width.
    for (CrackSpot& crackSpot : mCrackSpots)
        FindScreenPoint(mBounds, triangles, mesh != nullptr, 0.1f, crackSpot);
    for (int32_t i = 0; i < crack.maxVisible; ++i)
        PlaceParticle(*mCracks, i, mScreen, mCrackSpots[i % kCrackSpots], false);

    // The race may carry its own dirt frequencies, written as "( least , most". They go into the
    // shared settings, so they hold for every screen and stay after this one is released. A value
    // that does not parse leaves the earlier number in place.
    const SceneEntry* entry = gSceneList.GetCurrentEntry();
    char value[64] = "";
    if (entry != nullptr &&
        gSceneList.GetSeasonRaceValue(value, sizeof value, "WindscreenDirtFrequency", entry->mDescription) == 0)
        std::sscanf(value, "( %f , %f", &gDirtScreenSettings.frequencyMin, &gDirtScreenSettings.frequencyMax);
    // Set again because the constructor used the frequency from before the race's value was read:
    // 0.2 a second makes the first wait 5 s.
    mDirtTimer = 1.0f / gDirtScreenSettings.frequencyMin;
    return true;
}

// Takes the triangles out of the mesh on every call, so it costs more than the shared searches of
// the setup. It needs mBounds as CreateParticleSystems fills it.
bool Windscreen::FindSurfacePoint(float margin, CrackSpot& out) const
{
    const zelkMesh* mesh = mScreen != nullptr && mScreen->GetMeshCount() > 0 ? mScreen->GetMesh(0) : nullptr;
    std::vector<ScreenTriangle> triangles = mesh != nullptr ? ScreenTriangles(*mesh) : std::vector<ScreenTriangle>{};
    return FindScreenPoint(mBounds, triangles, mesh != nullptr, margin, out);
}

bool Windscreen::AddWipeEntry(std::vector<int32_t>& list, int32_t index)
{
    // A list holds at most kMaxWipeEntries - 1 numbers. False tells the caller to stop filling
    // this list.
    if (static_cast<int32_t>(list.size()) >= kMaxWipeEntries - 1)
    {
        // One line for the whole run: every car's screen would repeat it.
        if (!gWipeListReported)
            TRACE_LINE(TRACE_ERROR, "Too small buffer for the wipers: some particles will not be wiped");
        gWipeListReported = true;
        return false;
    }
    list.push_back(index);
    return true;
}

// Plays the sweep at fixed steps and stores, for each wiper and step, the drops and dirt spots
// between one blade position and the next. ApplyWipes then needs no geometry while driving.
void Windscreen::BuildWipeLists()
{
    if (mWiperActor == nullptr || mWiperMotion == nullptr || mScreen == nullptr)
        return;
    PlaybackInfo info;
    // No blending, so that each step shows the motion's own pose and not a mix with the pose
    // before it.
    info.mBlendIn = info.mBlendOut = 0.0f;
    info.mNumLoops = -1;
    MotionInstance* sweep = mWiperActor->PlayMotion(mWiperMotion, info);
    const Vector3 screen = mScreen->GetPosition();
    // The particles stay where they are while the blades sweep: their places are taken once.
    const std::vector<ScreenPoint> dropPlaces = ParticlePlaces(*mDrops, mDropBirth.size());
    const std::vector<ScreenPoint> spotPlaces = ParticlePlaces(*mDirt, mDirtOpacity.size());
    const PlacesAlongX drops(dropPlaces);
    const PlacesAlongX spots(spotPlaces);
    std::vector<int32_t> under;
    for (int32_t w = 0; w < mNumWipers; ++w)
    {
        zelkInstance* wiper = mWiper[w];
        const zelkMesh* mesh = wiper->GetMeshCount() > 0 ? wiper->GetMesh(0) : nullptr;
        Vector3 tip;
        // Below any squared distance, so the first vertex is always taken; the tip ends up as the
        // vertex farthest from the mesh's origin.
        float farthest = -1.0f;
        if (mesh != nullptr)
            mesh->ForEachVertexPosition(
                [&tip, &farthest](const Vector3& at)
                {
                    if (Vector3::Dot(at, at) > farthest)
                    {
                        farthest = Vector3::Dot(at, at);
                        tip = at;
                    }
                });
        // One more pose than there are steps, because each step needs the blade at its start and
        // at its end.
        Vector3 pivot[kWiperSteps + 1];
        Vector3 tips[kWiperSteps + 1];
        for (int32_t k = 0; k <= kWiperSteps; ++k)
        {
            if (sweep != nullptr)
                sweep->mCurrentTime = mWiperMotion->mLength * static_cast<float>(k) / kWiperSteps;
            // No time passes: the call only poses the blades at the time just set.
            mWiperActor->Update(0.0, true);
            // The blade is placed in the car's frame, where the screen's particles lie too.
            pivot[k] = wiper->GetPosition() - screen;
            tips[k] = pivot[k] + tip;
        }
        for (int32_t k = 0; k < kWiperSteps; ++k)
        {
            WipeList& list = mWipes[w][k];
            list.drops.clear();
            list.spots.clear();
            // The triangle runs from the pivot to the tip at this step and at the next, so
            // neighbouring steps join without a gap at the tip.
            const PlanBox box(pivot[k], tips[k], tips[k + 1]);
            for (const auto& [places, entries] : {std::pair{&drops, &list.drops}, std::pair{&spots, &list.spots}})
            {
                places->Under(box, pivot[k], tips[k], tips[k + 1], under);
                for (const int32_t i : under)
                    if (!AddWipeEntry(*entries, i))
                        break;
            }
        }
    }
    // This sweep served only for measuring. It was never stored in mWiperPlayback, so Playback
    // does not report it as running wipers.
    mWiperActor->StopMotion(sweep, 0.0f);
}

// Drops the stored sweep once the actor no longer plays it. Other methods should ask here before
// reading the sweep, because the pointer may outlive what it points to.
MotionInstance* Windscreen::Playback()
{
    if (mWiperPlayback != nullptr &&
        (mWiperActor == nullptr || !mWiperActor->GetMotionSystem().IsPlaying(mWiperPlayback)))
        mWiperPlayback = nullptr;
    return mWiperPlayback;
}

// A sweep told to stop still counts as running until its last loop is done: stopped in loop 3, its
// limit is 4, so it runs while the loop count is below 4. The const_cast is there because Playback
// may clear the stored pointer.
bool Windscreen::AreWipersRunning() const
{
    MotionInstance* playback = const_cast<Windscreen*>(this)->Playback();
    return playback != nullptr && (playback->mMaxLoops == -1 || playback->mCurLoops < playback->mMaxLoops) &&
           playback->mFinished == 0;
}

// A sweep still under way is made endless again instead of being restarted, so the blades do not
// jump.
void Windscreen::StartWipers()
{
    if (mWiperActor == nullptr || mWiperMotion == nullptr)
        return;
    // A sweep finishing after the wipers were switched off runs on.
    MotionInstance* playback = Playback();
    if (playback != nullptr && playback->mFinished == 0)
    {
        playback->mMaxLoops = -1;
        return;
    }
    PlaybackInfo info;
    info.mNumLoops = -1;
    mWiperPlayback = mWiperActor->PlayMotion(mWiperMotion, info);
}

void Windscreen::StopWipers()
{
    // The sweep in progress is the last.
    if (MotionInstance* playback = Playback())
        playback->mMaxLoops = playback->mCurLoops + 1;
}

// Spawns and ages the drops, adds dirt while the car is moving, then wipes. With a screen present
// it never switches the wipers itself; that is left to StartWipers and StopWipers.
void Windscreen::Update(float rain)
{
    if (mScreen == nullptr)
    {
        const bool running = AreWipersRunning();
        if (rain > 0.1f && !running)
            StartWipers();
        else if (rain <= 0.1f && running)
            StopWipers();
        return;
    }
    if (mDrops == nullptr)
        return;
    const RainScreenSettings& settings = gRainScreenSettings;
    const float now = static_cast<float>(gSimClock.mTime);
    const int32_t pool = static_cast<int32_t>(mDropBirth.size());
    // While it is dry the schedule follows the clock, so no backlog of drops bursts out when rain
    // begins.
    if (rain <= 0.0f || pool == 0)
        mNextDropTime = now;
    else
    {
        const float interval = std::max(rain / static_cast<float>(settings.frequency), kMinDropInterval);
        for (int32_t spawned = 0; mNextDropTime < now; ++spawned)
        {
            // With a pool of 100 and 250 drops due, 100 are spawned and the other 150 are
            // forgotten.
            if (spawned == pool)
            {
                // A long frame fills the pool once; the schedule starts again from now.
                mNextDropTime = now;
                break;
            }
            mDrops->ActivateParticle(mNextDrop);
            mDrops->SetParticleColor(mNextDrop, kOpaqueWhite);
            Scale(*mDrops, mNextDrop, settings.sizeVariation);
            mDropBirth[static_cast<size_t>(mNextDrop)] = now;
            // The pool is used as a ring: when every drop is in use, the oldest is started afresh.
            mNextDrop = (mNextDrop + 1) % pool;
            mNextDropTime += interval;
        }
    }
    // A dry screen has no drop to age: the pass over the pool is skipped.
    for (int32_t i = 0; i < pool && mDrops->GetActiveCount() > 0; ++i)
    {
        if (!IsParticleActive(mDrops, i))
            continue;
        // Fully opaque through stayTime, then fading in a straight line: with a stay of 2 s and a
        // fade of 1 s, an age of 2.25 s gives an alpha of 191. A fade time of 0 never reaches the
        // division, because the first branch takes that case.
        const float age = now - mDropBirth[static_cast<size_t>(i)];
        if (age > settings.stayTime + settings.fadeTime)
            mDrops->DeactivateParticle(i);
        else if (age > settings.stayTime)
            mDrops->SetParticleColor(i, WhiteWithAlpha(255.0f * (1.0f - (age - settings.stayTime) / settings.fadeTime)));
    }

    const DirtScreenSettings& dirt = gDirtScreenSettings;
    const int32_t spots = static_cast<int32_t>(mDirtOpacity.size());
    if (mVehicle->GetSpeed() > dirt.minSpeed && spots > 0 && mDirt != nullptr)
    {
        // The timer stands still at or below the minimum speed and resumes where it was. At most
        // one spot appears in a call, however long the frame.
        mDirtTimer -= static_cast<float>(gSimClock.mFrameStep);
        if (mDirtTimer <= 0.0f)
        {
            mDirt->ActivateParticle(mNextSpot);
            mDirt->SetParticleColor(mNextSpot, kOpaqueWhite);
            Scale(*mDirt, mNextSpot, dirt.sizeVariation);
            mDirtOpacity[static_cast<size_t>(mNextSpot)] = 1.0f;
            mNextSpot = (mNextSpot + 1) % spots;
            // A frequency is drawn and turned into a wait: 0.5 a second gives 2 s.
            mDirtTimer = 1.0f / RandomFloat(dirt.frequencyMin, dirt.frequencyMax);
        }
    }
    // Last, so a particle that appeared in this call can be wiped in the same call.
    ApplyWipes();
}

// Applies the lists of every step the blade has passed since the last call. Nothing happens while
// the blade is still within the same step.
void Windscreen::ApplyWipes()
{
    MotionInstance* playback = Playback();
    if (playback == nullptr || mWiperMotion == nullptr || mWiperMotion->mLength <= 0.0f)
        return;
    // With 10 steps and a motion of 2 s, a time of 1.5 s is step 7. At the very end the division
    // gives 10, which the clamp brings back to 9.
    const int32_t step = std::clamp(
        static_cast<int32_t>(playback->mCurrentTime / mWiperMotion->mLength * kWiperSteps), 0, kWiperSteps - 1);
    if (step == mWiperStep)
        return;
    const DirtScreenSettings& dirt = gDirtScreenSettings;
    // A spot loses between 1/maxWiperPasses and 1/minWiperPasses of its opacity each time: limits
    // of 2 and 4 passes take 0.25 to 0.5. The floor of 1 avoids dividing by zero.
    const float least = 1.0f / static_cast<float>(std::max(dirt.maxWiperPasses, 1));
    const float most = 1.0f / static_cast<float>(std::max(dirt.minWiperPasses, 1));
    int32_t k = mWiperStep;
    do
    {
        // Steps forward with wrap-around, so a long frame skips no list: from step 8 to step 1 of
        // 10 it applies 9, 0 and 1.
        k = (k + 1) % kWiperSteps;
        for (int32_t w = 0; w < mNumWipers; ++w)
        {
            const WipeList& list = mWipes[w][k];
            for (int32_t drop : list.drops)
                if (mDrops != nullptr)
                    mDrops->DeactivateParticle(drop);
            for (int32_t spot : list.spots)
            {
                // A spot that is already gone must not lose more opacity or use up a random
                // number.
                if (mDirt == nullptr || !IsParticleActive(mDirt, spot))
                    continue;
                float& opacity = mDirtOpacity[static_cast<size_t>(spot)];
                // Taken for each list the spot is in, so a spot covered in two steps or by two
                // blades fades more than once in a sweep.
                opacity -= RandomFloat(least, most);
                if (opacity <= 0.0f)
                    mDirt->DeactivateParticle(spot);
                else
                    mDirt->SetParticleColor(spot, WhiteWithAlpha(std::trunc(opacity * 255.0f)));
            }
        }
    } while (k != step);
    mWiperStep = step;
}

// Mode 1 shows the screen, its particles and the wipers; 0 or below shows the wipers alone; above
// 1 hides them all. The particles are hidden by a flag on their system, so each one's own state is
// kept for when they are shown again.
void Windscreen::SetViewMode(int32_t mode)
{
    if (mScreen != nullptr)
        mScreen->SetVisible(mode == 1 ? 1 : 0, mode == 1 ? 1 : 0, 1);
    for (int32_t w = 0; w < mNumWipers; ++w)
        mWiper[w]->SetVisible(mode <= 1 ? 1 : 0, mode <= 1 ? 1 : 0, 1);
    for (zelkParticleSystem* system : {mDrops, mDirt, mCracks})
        if (system != nullptr)
            system->mFlags = mode == 1 ? system->mFlags & ~uint32_t{ZELK_PARTICLE_HIDDEN}
                                       : system->mFlags | ZELK_PARTICLE_HIDDEN;
}

// Clears the screen for a fresh start but keeps the particles and wipe lists. Birth times may stay
// as they are, since each drop gets a new one when it is next spawned.
void Windscreen::Reset()
{
    // The sweep in progress is the last and nearly over: the wipers park.
    if (MotionInstance* playback = Playback())
    {
        playback->mMaxLoops = playback->mCurLoops + 1;
        playback->mCurrentTime = 0.99 * mWiperMotion->mLength;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(mDropBirth.size()) && mDrops != nullptr; ++i)
        mDrops->DeactivateParticle(i);
    for (int32_t i = 0; i < static_cast<int32_t>(mDirtOpacity.size()) && mDirt != nullptr; ++i)
    {
        mDirt->DeactivateParticle(i);
        mDirtOpacity[static_cast<size_t>(i)] = 0.0f;
    }
    for (int32_t i = 0; i < gWindowCrackSettings.maxVisible && mCracks != nullptr; ++i)
        mCracks->DeactivateParticle(i);
    mNextDrop = mNextSpot = mNextCrack = mNumCracks = 0;
    mWiperStep = 0;
    mDirtTimer = 1.0f / gDirtScreenSettings.frequencyMin;
}

// Shows one more crack, which stays until Reset. False means there is no screen or the limit is
// reached. The limit is the smaller of the setting and the number of particles the system holds.
bool Windscreen::AddCrack()
{
    if (mScreen == nullptr || mCracks == nullptr || mNumCracks >= gWindowCrackSettings.maxVisible ||
        mNumCracks >= mCracks->mCapacity)
        return false;
    // Spots are used in turn, so once there are more cracks than kCrackSpots, later ones lie over
    // earlier ones.
    const CrackSpot& spot = mCrackSpots[mNextCrack];
    PlaceParticle(*mCracks, mNumCracks, mScreen, spot, true);
    mCracks->SetParticleColor(mNumCracks, kOpaqueWhite);
    Scale(*mCracks, mNumCracks, gWindowCrackSettings.sizeVariation);
    ++mNumCracks;
    mNextCrack = (mNextCrack + 1) % kCrackSpots;
    return true;
}

// Also used when the setup fails halfway, as systems not yet made are passed over.
void Windscreen::DestroySystems()
{
    DestroySystem(mDrops);
    DestroySystem(mDirt);
    DestroySystem(mCracks);
}

// The sweep is dropped before the actor that plays it is unloaded. The screen and the wipers
// belong to the scene, so they are only forgotten; with the count at 0, SetViewMode no longer
// touches the wipers.
void Windscreen::Release()
{
    mWiperPlayback = nullptr;
    gAnimMan.UnloadMotion(mWiperMotion);
    gAnimMan.UnloadActor(mWiperActor);
    DestroySystems();
    mDropBirth.clear();
    mDirtOpacity.clear();
    mScreen = nullptr;
    mNumWipers = 0;
}

} // namespace qorv
