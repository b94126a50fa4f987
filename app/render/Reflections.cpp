/*
 * Ties the wet track's mirror to the weather and the camera. Init hangs ApplyConstants on the
 * reflection shaders and then builds the render object with its views, surfaces and marked
 * tunnels. Each frame Update turns the wetness into a strength and an opacity, finds the height of
 * the mirror plane and places the two views. As the road sections draw, the shaders call
 * ApplyConstants, which reads the strength, the matrices and the views from the one global object,
 * so Update has to run before the scene renders. Without a render object the frame work still
 * runs, but places no views and sets no opacity.
 */
#include "app/render/Reflections.h"

#include "app/camera/CamMan.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/track/AIDatabase.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "engine/device/zelkGraphicsDevice.h"
#include "engine/device/zelkShader.h"
#include "engine/device/zelkShaderConstants.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkGameSide.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMath.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

// ApplyConstants is static, as a shader callback has to be, and reaches the frame's strength,
// texture matrices and views through this object.
Reflections gReflections;
GAME_GLOBAL(gReflections);

namespace
{

constexpr float kMostStrength = 0.45f;
// A road surface may lie this far above the point asked about.
constexpr double kRoadAbove = 2.0;

// The reference to an array of 16 fixes the source's size at compile time; the target is a bare
// pointer and must have room for 16 floats.
void SetRows(float* m, const float (&rows)[16])
{
    std::copy(std::begin(rows), std::end(rows), m);
}

// The reflection constants: strength, and the projections into the two textures.
constexpr int32_t kStrengthRegister = 11;
// Each projection takes four registers, so the first fills 16 to 19 and the second can start at 20
// at the earliest.
constexpr int32_t kTrackProjectionRegister = 16;
constexpr int32_t kCarProjectionRegister = 20;
// VIEWPROJ, WORLD, MATLIGHT and OMNILIGHT: the groups a reflection shader fills as usual.
constexpr uint32_t kReflectionGroups = 39;
constexpr int32_t kTunnelInstances = 64;
constexpr const char* kSurfacePrefix = "RREFLECT";

// Copies as many bytes as the matrix holds, so the 16 floats must be in the matrix's own row
// order.
zelkMatrix MatrixOf(const float (&rows)[16])
{
    zelkMatrix out;
    std::memcpy(out.m, rows, sizeof(out.m));
    return out;
}

// world x view-projection x texture matrix: a vertex to its texel in the view's texture.
void SendProjection(zelkShaderConstants& constants, int32_t first, const zelkMatrix& world,
                    const zelkView* view, const float (&texture)[16])
{
    zelkMatrix projected;
    // World comes first because vertices are row vectors here: the leftmost matrix acts first. A
    // missing view leaves the world matrix alone in the product.
    zelkMath::Multiply(world, view != nullptr ? view->GetViewProjection().matrix : zelkMatrix::Identity(),
                       projected);
    zelkMatrix out;
    zelkMath::Multiply(projected, MatrixOf(texture), out);
    constants.SetVertexShaderConstants(first, &out.m[0][0], 4);
}

} // namespace

bool Reflections::AreOff()
{
    return gPlrFile.RACECOND_weather[SETTING_CURRENT].Get() == 1 &&
           gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVINGSCHOOL;
}

// Falls in a straight line as the racing line dries: a drying of 0.5 gives 0.45 x 0.5 = 0.225. The
// NaN test comes before the clamp, since clamping a NaN would hand it on to the shader.
float Reflections::StrengthFor(float lineDrying)
{
    const float strength = kMostStrength * (1.0f - lineDrying);
    return std::isnan(strength) ? 0.0f : std::clamp(strength, 0.0f, kMostStrength);
}

// The square keeps a damp track's mirror faint: a wetness of 0.5 at scale 0.8 gives 0.2, a full
// wetness 0.8. The result is not clamped here, so a scale above 1 can take it past 1.
float Reflections::WetAlphaFor(float offPathWetness, float scale)
{
    return offPathWetness * offPathWetness * scale;
}

// Only the low five bits are replaced and the rest pass through: effects 1 on categories 0x3F
// gives 0x20 | 0x0C = 0x2C.
uint32_t Reflections::TrackCategories(int32_t effects, uint32_t categories)
{
    static constexpr uint32_t kByEffects[4] = {0x10, 0x4 | 0x8, 0x2 | 0x4 | 0x8, 0x1 | 0x2 | 0x4 | 0x8};
    if (effects < 0 || effects > 3)
        return categories;
    return (categories & ~0x1Fu) | kByEffects[effects];
}

// The comparison also fails for a NaN height, so that too keeps the last one. The height starts at
// 0 in Init, which holds until a road is first found.
float Reflections::NextMirrorHeight(float roadHeight)
{
    if (roadHeight > kNoRoad)
        mMirrorHeight = roadHeight;
    return mMirrorHeight;
}

float Reflections::RoadHeight(const Vector3& point)
{
    HTreeQuery query;
    query.Set(point.x, point.y, point.z, kRoadAbove, nullptr);
    if (gHTree.FindPoly(query) == nullptr)
        return kNoRoad;
    return static_cast<float>(query.height);
}

// The normal is the cross product of the two edges from p0, so the order of the points decides
// which side it faces. Points (0,1,0), (0,1,1) and (1,1,0) give the normal (0,1,0) and d = -1;
// with the last two swapped both change sign. On false, normal and d are left as they were.
bool Reflections::PlaneThrough(const Vector3& p0, const Vector3& p1, const Vector3& p2, Vector3& normal,
                               float& d)
{
    const Vector3 a = p1 - p0;
    const Vector3 b = p2 - p0;
    Vector3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(n.LengthSquared());
    // Written as a negated comparison so that a NaN length fails as well as zero; the division
    // below needs a finite length above zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    normal = n * (1.0f / length);
    d = -(normal.x * p0.x + normal.y * p0.y + normal.z * p0.z);
    return true;
}

void Reflections::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Reflections::Init()");
    // The old object goes before the new scene is fetched, and the early returns below then leave
    // none behind from an earlier session.
    mRenderObject.reset();
    mScene = gVidMan.GetTrackScene();
    mMirrorHeight = 0.0f;
    mSwitchedOff = false;
    BuildMatrices();
    if (AreOff())
        return;
    if (!HookShaders())
    {
        mSwitchedOff = true;
        HideSurfaces();
        return;
    }
    Create();
}

// Stops at the first set that fails, so a missing device fails on the first row of the table. Sets
// already passed keep the routine. The comparison by name catches a set that was found but runs
// another vertex shader.
bool Reflections::HookShaders()
{
    zelkGraphicsDevice* device = gZELK->mGDev;
    // A set is a reflection set only with its own vertex shader.
    for (const zelkReflectionShader* row = ZelkGetReflectionShaderTable(); row->shaderSet != nullptr; ++row)
    {
        zelkShader* set = device != nullptr ? device->FindShader(row->shaderSet, 0) : nullptr;
        zelkVertexShader* vs = set != nullptr ? set->VertexShader(0, 0) : nullptr;
        if (vs == nullptr || std::strcmp(vs->GetName(), row->vertexShader) != 0)
        {
            TRACE_LINE(TRACE_ERROR,
                       "Reflection shader %s is missing: the wet track reflects nothing this session",
                       row->vertexShader);
            return false;
        }
        // Shaders loaded again (a new device) lose the routine: it is hung on whichever lacks it.
        if (vs->GetCallback() != &Reflections::ApplyConstants)
            vs->SetConstantFlags(ZELK_VSC_USERDEFINED, &Reflections::ApplyConstants);
    }
    mShaderCallbacksSet = true;
    return true;
}

// Works on a local object and hands it to mRenderObject as the last step. If its views cannot be
// made, the local one is destroyed and mRenderObject stays null, which Update and ApplyConstants
// both check for.
void Reflections::Create()
{
    auto object = std::make_unique<ReflectionRenderObject>();
    if (!object->Create(mScene, gPlrFile.GRAPHIC_reflection_effects.Get()))
        return;
    zelkInstance* surfaces[kSurfaceInstances];
    mScene->FindNumberedInstances(kSurfacePrefix, kSurfaceInstances, surfaces);
    for (zelkInstance* surface : surfaces)
        object->CollectSurfaces(surface, gWeather.GetOnPathWetness());
    // The cars and the tunnels join the group the reflected car view draws.
    ReflectionRenderObject::MarkCars();
    zelkInstance* tunnels[kTunnelInstances];
    mScene->FindNumberedInstances("TUNNEL", kTunnelInstances, tunnels);
    for (zelkInstance* tunnel : tunnels)
    {
        // The group is added to those the tunnel already has, so it still draws in its other
        // views.
        if (tunnel != nullptr)
            tunnel->SetVisGroups(tunnel->GetVisGroups() | kReflectedGroup);
    }
    ZelkSetRenderFlags(kReflectedGroup, 1);
    mRenderObject = std::move(object);
}

void Reflections::DeleteRenderObject()
{
    mRenderObject.reset();
}

// Runs for each item drawn with a reflection shader. The usual constant groups go in first and the
// reflection's own registers after them.
int32_t Reflections::ApplyConstants(zelkVertexShader* shader, zelkView* view, zelkMeshSection* item)
{
    if (AreOff() || shader == nullptr)
        return 1;
    // The shader's flags are changed to the plain groups without a callback for this one nested
    // call, so that it fills them itself. They must be put back before any return below, or the
    // next item would no longer come through this routine.
    shader->SetConstantFlags(kReflectionGroups, nullptr);
    shader->ApplyConstants(view, item);
    shader->SetConstantFlags(ZELK_VSC_USERDEFINED, &Reflections::ApplyConstants);
    zelkShaderConstants* constants = zelkShaderConstants::Current();
    if (constants == nullptr)
        return 1;
    // Still geometry is stored in world space, as the view-projection group takes it.
    const zelkInstance* instance =
        item != nullptr && item->mesh != nullptr ? item->mesh->GetInstance() : nullptr;
    const bool moveable = item != nullptr && (item->flags & ZELK_SECTION_MOVEABLE) != 0;
    // Only a moveable section needs its instance's world matrix; applying it to still geometry
    // would place that twice.
    const zelkMatrix world =
        instance != nullptr && moveable ? instance->GetWorld().matrix : zelkMatrix::Identity();
    const ReflectionRenderObject* object = gReflections.mRenderObject.get();
    // Without a render object the view being drawn stands in, so the registers still get a defined
    // projection.
    SendProjection(*constants, kTrackProjectionRegister, world, object != nullptr ? object->mTrackView : view,
                   gReflections.mTrackTexMatrix);
    SendProjection(*constants, kCarProjectionRegister, world, object != nullptr ? object->mCarView : view,
                   gReflections.mScreenTexMatrix);
    // The strength travels in the fourth component of its register; the other three are zero.
    const float strength[4] = {0.0f, 0.0f, 0.0f, gReflections.mStrength};
    constants->SetVertexShaderConstants(kStrengthRegister, strength, 1);
    return 1;
}

// The scene is fetched again first because HideSurfaces searches mScene. The render object and the
// shader callbacks stay as Init left them.
void Reflections::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Reflections::Restart()");
    mScene = gVidMan.GetTrackScene();
    if (gPlrFile.RACECOND_weather[SETTING_CURRENT].Get() == 1 || mSwitchedOff)
        HideSurfaces();
}

// Numbers without an instance come back as null and are passed over.
void Reflections::HideSurfaces()
{
    if (mScene == nullptr)
        return;
    zelkInstance* surfaces[kSurfaceInstances];
    mScene->FindNumberedInstances(kSurfacePrefix, kSurfaceInstances, surfaces);
    for (zelkInstance* surface : surfaces)
    {
        if (surface != nullptr)
            surface->SetFlagBits(ZELK_INSTANCE_HIDDEN, true);
    }
}

void Reflections::Update()
{
    if (AreOff() || mSwitchedOff)
        return;
    mStrength = StrengthFor(gWeather.mLineDrying);
    const float wet = gWeather.GetOffPathWetness();
    // The opacity follows the wetness off the line, while the strength follows the line's drying,
    // so the road beside a dry line can stay glossy.
    mWetAlpha = WetAlphaFor(wet, gPlrFile.GRAPHIC_reflect_alpha_scale.Get());
    // The mirror plane lies on the road at the racing line nearest the camera; the grid walk
    // (and a track without a line) takes the road straight under the camera.
    if (const zelkView* view = gCamMan.GetActiveView())
    {
        const Vector3 camera = view->GetEye();
        const CameraDef* active = gCamMan.GetActiveCamera();
        const Waypoint* line = active != nullptr && active->GetName() != "GRIDWALK_CAM"
                                   ? gAIDatabase.FindNearestWaypointInList(camera, BID_MAIN)
                                   : nullptr;
        // The height is stored before PlaceViews reads it. Without an active view this block is
        // skipped, and the height and views stay as they were last frame.
        NextMirrorHeight(RoadHeight(line != nullptr ? line->mPathPoint : camera));
        if (mRenderObject != nullptr)
            mRenderObject->PlaceViews(*view, mMirrorHeight);
    }
    if (mRenderObject != nullptr)
        mRenderObject->SetOpacity(mWetAlpha);
    BuildMatrices();
}

void Reflections::BuildMatrices()
{
    // Each texture is sampled through its own square view's projection; a texture's first
    // row is the picture's top: clip y 1 is the texture's v 0.
    SetRows(mTrackTexMatrix, {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1});
    // Both textures share the same values despite their different sizes, since texture coordinates
    // are fractions: clip (1, 1) goes to (1, 0) and clip (-1, -1) to (0, 1). The halves in the
    // last row are scaled by w, so they hold after the perspective division.
    SetRows(mScreenTexMatrix, {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1});
    // Turns y to -y about the plane y = 0; the height of the road is not part of it.
    SetRows(mMirrorMatrix, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

} // namespace qorv
