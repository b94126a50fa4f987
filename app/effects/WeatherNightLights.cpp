// The track's night lights, switched by the weather's light level: each glow after its own delay,
// and switching on with the flicker of a fluorescent tube.
#include "app/effects/Weather.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkScene.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace qorv
{

namespace
{

constexpr const char* kNightLightPrefix = "NIGHTLIGHT";
constexpr size_t kNightLightPrefixLength = 10;
// Seconds each glow waits, by a counter that runs 1..7, 0, 1, ...
constexpr float kNightLightDelays[8] = {0.0f, 20.3f, 10.3f, 8.4f, 0.8f, 2.6f, 16.0f, 2.0f};
// The flicker of a tube switching on: on after p0, off from p1, on from p2, off from p3, on from p4.
constexpr float kFlickerPatterns[3][5] = {
    {0.6f, 0.5f, 0.4f, 0.1f, 0.0f},
    {0.65f, 0.5f, 0.35f, 0.05f, 0.0f},
    {0.55f, 0.5f, 0.3f, 0.15f, 0.0f},
};

// Whether a glow e seconds past its delay shows, and whether it has settled, under a pattern.
bool FlickerShows(const float (&p)[5], float e, bool& settled)
{
    settled = e > p[0];
    if (settled)
        return true;
    if (e > p[1])
        return false;
    if (e > p[2])
        return true;
    if (e > p[3])
        return false;
    return e > p[4];
}

zelkLight* FindSceneLight(zelkScene& scene, const char* name)
{
    for (int32_t type = ZELK_LIGHT_DIRECTIONAL; type <= ZELK_LIGHT_SPOT; ++type)
    {
        PtrList<zelkLight>* lights = scene.GetLights(type);
        if (lights == nullptr)
            continue;
        if (zelkLight* light = lights->Find([name](const zelkLight& l) { return std::strcmp(l.GetName(), name) == 0; }))
            return light;
    }
    return nullptr;
}

} // namespace

void Weather::CollectNightLights()
{
    DIALOG_ASSERT(mNightLightGlows.empty() && "NightLights not released!");
    mNightLightGlows.clear();
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr)
        return;
    for (const zelkInstanceList* list : {&scene->GetMoveableList(), &scene->GetStaticList()})
        for (const std::unique_ptr<zelkInstance>& instance : *list)
            if (strncasecmp(instance->GetName(), kNightLightPrefix, kNightLightPrefixLength) == 0)
                mNightLightGlows.push_back(instance.get());
}

void Weather::UpdateNightLights(float t)
{
    const int32_t on = mLightLevel < 0.3f ? 1 : 0;
    if (on == mNightLightState)
    {
        mNightLightChangeTime = t;
        return;
    }
    const float elapsed = std::fabs(t - mNightLightChangeTime);
    zelkScene* scene = gVidMan.GetTrackScene();
    bool allFinal = true;
    int32_t delayCounter = 0;
    int32_t patternCounter = 0;
    for (zelkInstance* glow : mNightLightGlows)
    {
        DIALOG_ASSERT(glow != nullptr && "glow");
        if (glow == nullptr)
            continue;
        delayCounter = (delayCounter + 1) % 8;
        const float delay = kNightLightDelays[delayCounter];
        bool shows = false;
        bool settled = false;
        if (on)
        {
            patternCounter = (patternCounter + 1) % 3;
            shows = FlickerShows(kFlickerPatterns[patternCounter], elapsed - delay, settled);
        }
        else
        {
            settled = elapsed > delay;
            shows = !settled;
        }
        allFinal = allFinal && settled;
        const int32_t v = shows ? 1 : 0;
        glow->SetVisible(v, v, v);
        if (scene == nullptr)
            continue;
        char lightName[96];
        const char* suffix = glow->GetName();
        suffix += strnlen(suffix, kNightLightPrefixLength);
        FormatOut(lightName, sizeof(lightName), "%s%s", kNightLightPrefix, suffix);
        if (zelkLight* light = FindSceneLight(*scene, lightName))
            light->SetActive(v);
    }
    if (allFinal)
        mNightLightState = on;
}

} // namespace qorv
