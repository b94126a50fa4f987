// The weather's lighting: the track's lighting keys, the sky objects of the track scene, and
// every frame the sun, the sky layers, the light, the shadows and the fog.
#include "app/effects/WeatherLighting.h"

#include "app/core/Trace.h"
#include "app/effects/LensFlare.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/render/VidMan.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkLight.h"
#include "engine/graphics/zelkMaterial.h"
#include "engine/graphics/zelkMaterialLibrary.h"
#include "engine/graphics/zelkScene.h"
#include "engine/graphics/zelkView.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <utility>

namespace qorv
{

namespace
{

constexpr float kLightingDegrees = 0.017453292f;
// Middle parts of the key names in the track's entry; ReadLayer builds "DayFogIn" and
// "RainDayFogIn" from them, for example. The name arrays are indexed by layer and must keep one
// order.
constexpr const char* kLayerNames[SKY_LAYERS] = {"Sunrise", "Day", "Sunset", "Night"};
constexpr const char* kDomeNames[SKY_LAYERS] = {"SUNRISE", "DAY", "SUNSET", "NIGHT"};
constexpr const char* kRainDomeNames[SKY_LAYERS] = {"SUNRISER", "DAYR", "SUNSETR", "NIGHTR"};
// The material's blending bit in its level's state word.
constexpr int32_t kBlendStateBit = 0x800;

const char* const kSkyBlendMessage =
    "Could not read all four SkyBlendRange parameters in GDB or values were out of order";

// A key of the track's race entry; false when missing.
bool LightingKey(const char* key, char* out, size_t size)
{
    return gSceneList.GetSeasonRaceValue(out, size, key, nullptr) == 0;
}

// A missing or unreadable key leaves value alone, so callers set their default first.
void ReadLightingFloat(const char* key, float& value)
{
    char text[64];
    if (!LightingKey(key, text, sizeof(text)))
        return;
    char* end = nullptr;
    const float read = std::strtof(text, &end);
    if (end != text && std::isfinite(read))
        value = read;
}

// All three numbers must be read and finite, or colour stays as it was. Spaces are optional and
// the closing bracket is not checked.
void ReadLightingColour(const char* key, Vector3& colour)
{
    char text[96];
    float r = 0.0f, g = 0.0f, b = 0.0f;
    if (LightingKey(key, text, sizeof(text)) && std::sscanf(text, " ( %f , %f , %f", &r, &g, &b) == 3 &&
        std::isfinite(r) && std::isfinite(g) && std::isfinite(b))
        colour = {r, g, b};
}

// A rain scale, stored as its reciprocal; 0 or less keeps the default.
void ReadRainScale(const char* key, float& reciprocal)
{
    float scale = 0.0f;
    ReadLightingFloat(key, scale);
    // A scale of 0.5 is stored as 2, so the effect in UpdateLighting is full once its input
    // reaches 0.5.
    if (scale > 0.0f)
        reciprocal = 1.0f / scale;
}

void ReadLayer(const char* prefix, const char* layer, SkyLayerLight& light)
{
    char key[64];
    std::snprintf(key, sizeof(key), "%s%sAmbientColour", prefix, layer);
    ReadLightingColour(key, light.ambient);
    std::snprintf(key, sizeof(key), "%s%sDirectionalColour", prefix, layer);
    ReadLightingColour(key, light.directional);
    std::snprintf(key, sizeof(key), "%s%sFogColour", prefix, layer);
    ReadLightingColour(key, light.fogColour);
    std::snprintf(key, sizeof(key), "%s%sFogIn", prefix, layer);
    ReadLightingFloat(key, light.fogIn);
    std::snprintf(key, sizeof(key), "%s%sFogOut", prefix, layer);
    ReadLightingFloat(key, light.fogOut);
    std::snprintf(key, sizeof(key), "%s%sFogDensity", prefix, layer);
    ReadLightingFloat(key, light.fogDensity);
}

int32_t RoundColour(float value)
{
    return static_cast<int32_t>(std::rint(value));
}

// A layer's share of the sky at the sun's height y, with the blend sines b.
float RiseOrSetWeight(float y, const float* b)
{
    // Rises from 0 at b[0] to 1 at b[1], stays at 1 up to b[2] and falls to 0 at b[3].
    // UpdateLighting calls it only between b[0] and b[3], where the result lies within 0 to 1.
    // With b[2] = 0.2 and b[3] = 0.4, y = 0.25 gives 0.75.
    if (y <= b[1])
        return (y - b[0]) / (b[1] - b[0]);
    if (y <= b[2])
        return 1.0f;
    return 1.0f - (y - b[2]) / (b[3] - b[2]);
}

// Reads the whole state word back and changes one bit, so that the level's other state survives.
void SetBlending(zelkMaterial& material, bool blended)
{
    int32_t state = material.GetLevelShader(0);
    state = blended ? state | kBlendStateBit : state & ~kBlendStateBit;
    material.SetLevelShader(state, 0);
}

void SetSkyVisible(zelkInstance* instance, int32_t visible, int32_t rendered, int32_t children)
{
    if (instance != nullptr)
        instance->SetVisible(visible, rendered, children);
}

} // namespace

WeatherLighting::WeatherLighting()
{
    struct Defaults
    {
        Vector3 ambient, directional, fog;
        float in, out, density;
    };
    // Each row is ambient, directional and fog colour, then fog in, fog out and density, in the
    // layer order of kLayerNames. These values stand wherever ReadKeys finds no key.
    static constexpr Defaults kDry[SKY_LAYERS] = {
        {{165, 185, 195}, {120, 110, 105}, {30, 35, 60}, 0, 3250, 0},
        {{200, 205, 220}, {245, 250, 255}, {130, 140, 155}, 90, 3000, 0},
        {{166, 160, 200}, {120, 90, 55}, {60, 63, 75}, 200, 2800, 0},
        {{25, 27, 30}, {19, 20, 24}, {4, 7, 10}, 220, 1750, 0}};
    static constexpr Defaults kRain[SKY_LAYERS] = {{{85, 85, 85}, {45, 45, 45}, {50, 51, 55}, 0, 2550, 0},
                                                   {{105, 105, 105}, {45, 45, 45}, {100, 104, 103}, 0, 2400, 0},
                                                   {{72, 70, 70}, {35, 32, 32}, {42, 40, 40}, 0, 2400, 0},
                                                   {{25, 25, 25}, {15, 15, 15}, {23, 25, 24}, 0, 850, 0}};
    for (int32_t layer = 0; layer < SKY_LAYERS; ++layer)
    {
        for (auto [light, defaults] : {std::pair{&mDry[layer], &kDry[layer]}, std::pair{&mRain[layer], &kRain[layer]}})
            *light = {defaults->ambient, defaults->directional, defaults->fog, defaults->in, defaults->out,
                      defaults->density};
    }
    const float angles[4] = {-20.5f, -1.0f, 11.5f, 25.5f};
    // Kept as sines because the y of the unit vector to the sun is the sine of its height: 11.5
    // degrees becomes 0.199.
    for (int32_t i = 0; i < 4; ++i)
        mBlendSines[i] = std::sin(angles[i] * kLightingDegrees);
    mMinShadowDirectionalY = std::sin(10.0f * kLightingDegrees);
    mDate = DateFraction("July 1");
}

// Gives a date as a share of the year: "July 1" is day 1 plus 180.75, divided by 365.25, or 0.498.
// The first three letters name the month in upper or lower case, a missing day counts as 0, and an
// unknown month gives 0.22.
float WeatherLighting::DateFraction(const char* text)
{
    static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static constexpr float kOffsets[12] = {0.5f,    31.5f,   59.75f,  89.75f,  119.75f, 150.75f,
                                           180.75f, 211.75f, 242.75f, 272.75f, 303.75f, 333.75f};
    char month[32] = {};
    int32_t day = 0;
    if (std::sscanf(text, "%31s %d", month, &day) < 1)
        return 0.22f;
    for (int32_t m = 0; m < 12; ++m)
        if (strncasecmp(month, kMonths[m], 3) == 0)
            return std::clamp((static_cast<float>(day) + kOffsets[m]) * 0.0027378509f, 0.0f, 1.0f);
    return 0.22f;
}

// Keys that are missing keep the present values, so this is meant for a freshly built object, as
// InitLighting has it.
void WeatherLighting::ReadKeys()
{
    for (int32_t layer = 0; layer < SKY_LAYERS; ++layer)
    {
        ReadLayer("", kLayerNames[layer], mDry[layer]);
        ReadLayer("Rain", kLayerNames[layer], mRain[layer]);
    }
    ReadLightingFloat("Latitude", mLatitude);
    ReadLightingFloat("NorthDir", mNorthDir);
    char text[96];
    if (LightingKey("RaceDate", text, sizeof(text)))
        mDate = DateFraction(text);
    ReadRainScale("RainLightScale", mRainLightScale);
    ReadRainScale("RainFogScale", mRainFogScale);
    ReadRainScale("RainFogColourScale", mRainFogColourScale);
    ReadRainScale("RainCloudScale", mRainCloudScale);
    if (LightingKey("SkyBlendSunAngles", text, sizeof(text)))
    {
        float b[4] = {};
        // The outer pairs must rise strictly because the weights divide by b[1] - b[0] and b[3] -
        // b[2]; the middle pair may be equal, as nothing divides by its difference. A refused set
        // leaves all four defaults in place.
        if (std::sscanf(text, " ( %f , %f , %f , %f", &b[0], &b[1], &b[2], &b[3]) == 4 && b[0] < b[1] &&
            b[1] <= b[2] && b[2] < b[3])
            for (int32_t i = 0; i < 4; ++i)
                mBlendSines[i] = std::sin(b[i] * kLightingDegrees);
        else
        {
            TRACE_LINE(TRACE_ERROR, "%s", kSkyBlendMessage);
            DIALOG_ASSERT(!"Could not read all four SkyBlendRange parameters in GDB or values were out of order");
        }
    }
    float minimum = 10.0f;
    ReadLightingFloat("ShadowMinSunAngle", minimum);
    // Clamping to 0 to 90 degrees keeps the sine within 0 to 1, which the square root and the
    // assertion in UpdateLighting need.
    mMinShadowDirectionalY = std::sin(std::clamp(minimum, 0.0f, 90.0f) * kLightingDegrees);
}

void Weather::InitLighting()
{
    // A fresh object drops the keys and scene pointers of the last track.
    mLighting = WeatherLighting();
    mLighting.ReadKeys();
    // Needs the latitude, north direction and date that ReadKeys has just read.
    mSunPath.Compute(mLighting.mLatitude, mLighting.mNorthDir, mLighting.mDate);
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr)
        return;
    for (int32_t layer = 0; layer < SKY_LAYERS; ++layer)
    {
        mLighting.mDome[layer] = scene->FindInstance(kDomeNames[layer], nullptr);
        mLighting.mRainDome[layer] = scene->FindInstance(kRainDomeNames[layer], nullptr);
        mLighting.mDomeMaterial[layer] = gMaterialLibrary.FindMaterial(kDomeNames[layer], nullptr, false);
        mLighting.mRainDomeMaterial[layer] = gMaterialLibrary.FindMaterial(kRainDomeNames[layer], nullptr, false);
    }
    mLighting.mSun = scene->FindInstance("SUN", nullptr);
    mLighting.mMoon = scene->FindInstance("MOON", nullptr);
    mLighting.mSkyBox = scene->FindInstance("SKYBOXI", nullptr);
    if (zelkInstance* cloudy = scene->FindInstance("CLOUDY", nullptr))
        cloudy->Hide();
}

void Weather::UpdateLighting(float timeOfDay, float frameTime, const zelkView* cameraView)
{
    const WeatherLighting& l = mLighting;
    // One call in 151 is a refresh: it sets the tick to 150, and the next 150 calls count it down
    // to 0.
    const bool refresh = mShadowTick == 0;
    mShadowTick = refresh ? 150 : mShadowTick - 1;
    const float rain = mConditions.rain;
    // The root makes the fog react early to light rain: with reciprocals of 1, rain of 0.25 leaves
    // 0.75 of the dry light but only 0.5 of the dry fog.
    const float rainRoot = std::sqrt(std::max(rain, 0.0f));
    const float rainLight = 1.0f - std::clamp(rain * l.mRainLightScale, 0.0f, 1.0f);
    const float rainFog = 1.0f - std::clamp(rainRoot * l.mRainFogScale, 0.0f, 1.0f);
    const float rainFogColour = 1.0f - std::clamp(rainRoot * l.mRainFogColourScale, 0.0f, 1.0f);
    // Takes the smoothed cloud, so the rain domes do not jump at each weather step.
    const float cloudBlend = std::clamp(mSmoothedCloud * l.mRainCloudScale, 0.0f, 1.0f);

    // The factor is 2 pi / 86400, so noon at 43200 seconds becomes pi.
    Vector3 sun = mSunPath.At(timeOfDay * 7.2722054e-5f);
    if (sun.LengthSquared() > 0.0f)
        sun.Normalize();
    // Without a sun in the scene the flare is off and keeps its last direction.
    if (l.mSun != nullptr)
        gLensFlare.SetSunDirection(sun);
    gLensFlare.SetSunStrength(l.mSun != nullptr ? rainFog : 0.0f);

    SkyLayerLight sum;
    // A track without sky domes keeps the light, ambient and fog its scene file gives.
    bool lit = false;
    const float* b = l.mBlendSines;
    const float y = sun.y;
    // Each active layer sets the sun and moon again and the last one wins. Night comes last, so
    // while it overlaps with sunset the moon is drawn and the sun is not.
    for (const int32_t layer : {SKY_SUNSET, SKY_DAY, SKY_SUNRISE, SKY_NIGHT})
    {
        bool active = false;
        float w = 0.0f;
        switch (layer)
        {
        case SKY_SUNSET:
        case SKY_SUNRISE:
            // The same height occurs both in the morning and in the afternoon, so the clock picks
            // between sunrise and sunset.
            active = b[0] < y && y < b[3] && (layer == SKY_SUNSET ? timeOfDay > 43200.0f : timeOfDay < 43200.0f);
            w = active ? RiseOrSetWeight(y, b) : 0.0f;
            break;
        case SKY_DAY:
            active = y > b[2];
            // Between b[2] and b[3] this is what RiseOrSetWeight leaves, so the two add up to 1: a
            // quarter of the way up, day has 0.25 and sunrise 0.75. Below b[2] the value is
            // negative, but the layer is then inactive and w goes unused.
            w = y <= b[3] ? (y - b[2]) / (b[3] - b[2]) : 1.0f;
            break;
        default:
            active = y < b[1];
            w = y < b[0] ? 1.0f : 1.0f - (y - b[0]) / (b[1] - b[0]);
            break;
        }
        zelkMaterial* material = l.mDomeMaterial[layer];
        // A layer without its dome or material adds no light or fog either, since the sums below
        // are skipped.
        if (!active || l.mDome[layer] == nullptr || material == nullptr)
        {
            SetSkyVisible(l.mDome[layer], 0, 0, 0);
            SetSkyVisible(l.mRainDome[layer], 0, 0, 0);
            continue;
        }
        DIALOG_ASSERT_TEXT((w >= 0.0f) && (w <= 1.0f), "(fract >= 0.0f) && (fract <= 1.0f)");
        w = std::clamp(w, 0.0f, 1.0f);
        const SkyLayerLight& dry = l.mDry[layer];
        const SkyLayerLight& wet = l.mRain[layer];
        lit = true;
        // rainLight is the dry share: for the default day, ambient red is 105 wet and 200 dry, so
        // 0.75 gives 176.25, which w then weights.
        sum.ambient = sum.ambient + w * (wet.ambient + (dry.ambient - wet.ambient) * rainLight);
        sum.directional = sum.directional + w * (wet.directional + (dry.directional - wet.directional) * rainLight);
        sum.fogColour = sum.fogColour + w * (wet.fogColour + (dry.fogColour - wet.fogColour) * rainFogColour);
        sum.fogIn += w * (wet.fogIn + (dry.fogIn - wet.fogIn) * rainFog);
        sum.fogOut += w * (wet.fogOut + (dry.fogOut - wet.fogOut) * rainFog);
        sum.fogDensity += w * (wet.fogDensity + (dry.fogDensity - wet.fogDensity) * rainFog);
        const auto alpha = static_cast<uint8_t>(std::rint(w * 255.0f));
        material->SetColorComponent(ZELK_COLOR_DIFFUSE, alpha);
        // A layer at full weight reaches 255 and is drawn without blending; w = 0.5 gives 128.
        SetBlending(*material, alpha < 255);
        SetSkyVisible(l.mDome[layer], 1, 1, 1);
        SetSkyVisible(l.mRainDome[layer], 1, 1, 1);
        // The sun is drawn by day; the moon only in the night layer.
        const bool night = layer == SKY_NIGHT;
        SetSkyVisible(l.mSun, 1, night ? 0 : 1, layer == SKY_SUNSET ? 0 : 1);
        SetSkyVisible(l.mMoon, 1, night ? 1 : 0, 0);
        if (zelkMaterial* rainMaterial = l.mRainDomeMaterial[layer])
        {
            // The rain dome fades with both the cloud and its layer: a cloudBlend of 0.4 at a
            // weight of 0.5 gives an alpha of 51. Blending therefore stays on even at full layer
            // weight.
            SetBlending(*rainMaterial, true);
            rainMaterial->SetColorComponent(ZELK_COLOR_DIFFUSE,
                                            static_cast<uint8_t>(std::rint(cloudBlend * 255.0f * w)));
        }
    }

    // A flash lasts one call, since it is cleared here even when the effects setting leaves it
    // undrawn. A flash of 1 takes a light value of 100 to 199.
    if (mFlash != 0.0f)
    {
        if (gPlrFile.GRAPHIC_special_fx.Get() > 1)
            sum.directional = sum.directional + (sum.directional - Vector3{1.0f, 1.0f, 1.0f}) * mFlash;
        mFlash = 0.0f;
    }
    // A flash almost doubles the light; the light's colour stays a colour.
    sum.directional = {std::clamp(sum.directional.x, 0.0f, 255.0f), std::clamp(sum.directional.y, 0.0f, 255.0f),
                       std::clamp(sum.directional.z, 0.0f, 255.0f)};

    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr)
        return;
    if (lit)
        scene->SetAmbientColor(RoundColour(sum.ambient.x), RoundColour(sum.ambient.y), RoundColour(sum.ambient.z));
    PtrList<zelkLight>* lights = scene->GetLights(ZELK_LIGHT_DIRECTIONAL);
    // Everything down to the shadow direction hangs on the scene's first directional light;
    // without one, the domes, sun and moon are not moved.
    if (zelkLight* light = lights != nullptr ? lights->GetAt(0) : nullptr)
    {
        // The light always points down, from the sun or (at night) towards it.
        Vector3 direction = sun.y > 0.0f ? Vector3{sun.x, -sun.y, sun.z} : sun;
        light->SetDirection(direction.x, direction.y, direction.z);
        // Outside refresh calls the flag is taken off again right after SetDirection, though the
        // direction itself is set every time.
        if (!refresh)
            light->SetFlags(light->GetFlags() & ~static_cast<uint32_t>(ZELK_LIGHT_DIRECTION_SET));
        if (lit)
        {
            light->SetColor(ZELK_COLOR_DIFFUSE, RoundColour(sum.directional.x), RoundColour(sum.directional.y),
                            RoundColour(sum.directional.z));
            mLightLevel = sum.directional.Length() / 255.0f;
        }

        DIALOG_ASSERT((direction.y <= 0.0f) && "Expect weirdness in divide below");
        DIALOG_ASSERT((mLighting.mMinShadowDirectionalY >= 0.0f) && "ShadowMinSunAngle in GDB should be >=0 and <=90");
        const float minY = l.mMinShadowDirectionalY;
        const float horizontal = std::sqrt(direction.x * direction.x + direction.z * direction.z);
        // Raises a low light for the shadows: y becomes -minY and the horizontal part is scaled so
        // that the length stays 1. At 10 degrees that is 0.174 down and 0.985 across. The test on
        // horizontal avoids a division by zero.
        if (-direction.y < minY && horizontal > 0.0f)
        {
            const float scale = std::sqrt(1.0f - minY * minY) / horizontal;
            direction = {direction.x * scale, -minY, direction.z * scale};
        }

        Vector3 camera;
        if (cameraView != nullptr)
            camera = cameraView->GetEye();
        // The sky box follows the camera across the ground, while the domes below take only its
        // height.
        if (l.mSkyBox != nullptr)
            l.mSkyBox->SetPosition(camera.x, 0.0f, camera.z);
        for (int32_t layer = 0; layer < SKY_LAYERS; ++layer)
            for (zelkInstance* dome : {l.mDome[layer], l.mRainDome[layer]})
            {
                if (dome == nullptr)
                    continue;
                dome->SetPosition(0.0f, camera.y + 1.0f, 0.0f);
                // The day's clouds drift.
                if (layer == SKY_DAY)
                    dome->Rotate(0.0f, frameTime * 0.001f, 0.0f);
            }
        Vector3 stored;
        // Read back from the light because direction may have been raised for the shadows, and the
        // sun and moon must line up with the light itself.
        light->GetDirection(&stored.x, &stored.y, &stored.z);
        for (zelkInstance* body : {l.mSun, l.mMoon})
            if (body != nullptr)
            {
                body->SetOrientation(std::asin(std::clamp(stored.y, -1.0f, 1.0f)), std::atan2(-stored.x, -stored.z), 0.0f);
                body->SetPosition(0.0f, camera.y, 0.0f);
            }
        scene->SetShadowDirection(direction);
    }
    for (zelkInstance* dome : l.mRainDome)
        if (dome != nullptr)
            dome->SetScale(1.2f, 1.2f, 1.2f);

    // Without an active layer the sums hold nothing, and going on would overwrite the scene's own
    // fog.
    if (!lit)
        return;
    const int32_t drawDistance = std::clamp(static_cast<int32_t>(gPlrFile.GRAPHIC_track_draw_distance.Get()), 0, 3);
    static constexpr float kDrawDistanceFog[4] = {-250.0f, 0.0f, 250.0f, 500.0f};
    const float fogIn = std::clamp(sum.fogIn, -1000.0f, 100000.0f);
    // The setting moves only the far end of the fog: 3000 becomes 2750 at setting 0 and 3500 at
    // setting 3.
    const float fogOut = std::clamp(sum.fogOut + kDrawDistanceFog[drawDistance], 0.0f, 100000.0f);
    scene->SetFogColor(RoundColour(std::clamp(sum.fogColour.x, 0.0f, 255.0f)),
                       RoundColour(std::clamp(sum.fogColour.y, 0.0f, 255.0f)),
                       RoundColour(std::clamp(sum.fogColour.z, 0.0f, 255.0f)));
    scene->SetFogStart(fogIn);
    scene->SetFogEnd(fogOut);
    scene->SetFogDensity(std::clamp(sum.fogDensity, 0.0f, 1.0f));
}

} // namespace qorv
