#include "app/render/Reflections.h"

#include "app/camera/CamMan.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/render/VidMan.h"
#include "app/track/HTree.h"
#include "app/track/HTreeQuery.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

Reflections gReflections;
GAME_GLOBAL(gReflections);

namespace
{

constexpr float kMostStrength = 0.45f;
// A road surface may lie this far above the point asked about.
constexpr double kRoadAbove = 2.0;

void SetRows(float* m, const float (&rows)[16])
{
    std::copy(std::begin(rows), std::end(rows), m);
}

} // namespace

bool Reflections::AreOff()
{
    return gPlrFile.RACECOND_weather[SETTING_CURRENT].Get() == 1 &&
           gPlrFile.GAMEOPT_settings_type.Get() != SETTING_DRIVINGSCHOOL;
}

float Reflections::StrengthFor(float lineDrying)
{
    const float strength = kMostStrength * (1.0f - lineDrying);
    return std::isnan(strength) ? 0.0f : std::clamp(strength, 0.0f, kMostStrength);
}

float Reflections::WetAlphaFor(float offPathWetness, float scale)
{
    return offPathWetness * offPathWetness * scale;
}

uint32_t Reflections::TrackCategories(int32_t effects, uint32_t categories)
{
    static constexpr uint32_t kByEffects[4] = {0x10, 0x4 | 0x8, 0x2 | 0x4 | 0x8, 0x1 | 0x2 | 0x4 | 0x8};
    if (effects < 0 || effects > 3)
        return categories;
    return (categories & ~0x1Fu) | kByEffects[effects];
}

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

bool Reflections::PlaneThrough(const Vector3& p0, const Vector3& p1, const Vector3& p2, Vector3& normal, float& d)
{
    const Vector3 a = p1 - p0;
    const Vector3 b = p2 - p0;
    Vector3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    const float length = std::sqrt(n.LengthSquared());
    if (!(length > 0.0f) || !std::isfinite(length))
        return false;
    normal = n * (1.0f / length);
    d = -(normal.x * p0.x + normal.y * p0.y + normal.z * p0.z);
    return true;
}

void Reflections::Init()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Reflections::Init()");
    mScene = gVidMan.GetTrackScene();
    mMirrorHeight = 0.0f;
    BuildMatrices();
}

void Reflections::Restart()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered Reflections::Restart()");
    mScene = gVidMan.GetTrackScene();
    if (mScene == nullptr || gPlrFile.RACECOND_weather[SETTING_CURRENT].Get() != 1)
        return;
    for (int32_t i = 0; i < kSurfaceInstances; ++i)
    {
        char name[16];
        FormatOut(name, sizeof(name), "RREFLECT%2.2d", i);
        if (zelkInstance* surface = mScene->FindInstance(name, nullptr))
            surface->SetFlagBits(ZELK_INSTANCE_HIDDEN, true);
    }
}

void Reflections::Update()
{
    if (AreOff())
        return;
    mStrength = StrengthFor(gWeather.mLineDrying);
    const float wet = gWeather.GetOffPathWetness();
    mWetAlpha = WetAlphaFor(wet, gPlrFile.GRAPHIC_reflect_alpha_scale.Get());
    // The mirror plane lies on the road under the camera.
    if (const zelkView* view = gCamMan.GetActiveView())
    {
        Vector3 camera;
        view->GetPosition(&camera.x, &camera.y, &camera.z);
        NextMirrorHeight(RoadHeight(camera));
    }
    BuildMatrices();
}

void Reflections::BuildMatrices()
{
    const float w = static_cast<float>(std::max(gVidMan.GetScreenWidth(), 1));
    const float h = static_cast<float>(gVidMan.GetScreenHeight());
    SetRows(mTrackTexMatrix, {0.5f, 0, 0, 0, 0, -0.5f * h / w, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1});
    SetRows(mScreenTexMatrix, {0.5f, 0, 0, 0, 0, 0.5f * h / w, 0, 0, 0, 0, 1, 0, 0.5f, -0.5f, 0, 1});
    SetRows(mMirrorMatrix, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

} // namespace qorv
