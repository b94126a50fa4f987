// The weather's lighting of the track scene: the colours and fog of the four sky layers
// (sunrise, day, sunset, night), dry and in rain, from the track's race entry with built-in
// defaults, and the sky objects of the track scene that the lighting moves and blends.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

class zelkInstance;
class zelkMaterial;

namespace qorv
{

enum WeatherSkyLayer : int32_t
{
    SKY_SUNRISE = 0,
    SKY_DAY = 1,
    SKY_SUNSET = 2,
    SKY_NIGHT = 3,
    SKY_LAYERS = 4,
};

// One layer's light: colours on a 0..255 scale, fog distances in metres, density 0..1.
struct SkyLayerLight
{
    Vector3 ambient;
    Vector3 directional;
    Vector3 fogColour;
    float fogIn = 0.0f;
    float fogOut = 0.0f;
    float fogDensity = 0.0f;
};

struct WeatherLighting
{
    // The built-in settings.
    WeatherLighting();
    // Overrides the settings from the current track's race entry; "RaceDate" gives the date
    // fraction of the sun path (0.22 for a month not known).
    void ReadKeys();
    // The fraction of the year of a "RaceDate" text ("July 1": month by its first three
    // letters, any case); 0.22 when the month is not known.
    static float DateFraction(const char* text);

    SkyLayerLight mDry[SKY_LAYERS];
    SkyLayerLight mRain[SKY_LAYERS];
    // Reciprocals of the rain at which light, fog and fog colour reach their rain settings,
    // and of the cloud at which the rain domes are fully shown.
    float mRainLightScale = 1.0f / 0.6f;
    float mRainFogScale = 1.0f / 0.95f;
    float mRainFogColourScale = 1.0f / 0.1f;
    float mRainCloudScale = 1.0f;
    // Sines of the sun's elevations b0 < b1 <= b2 < b3 at which the layers cross-fade.
    float mBlendSines[4] = {};
    // The sine of the lowest elevation from which shadows are cast.
    float mMinShadowDirectionalY = 0.0f;
    float mLatitude = 0.0f;
    float mNorthDir = 245.0f;
    float mDate = 0.0f;

    // The track scene's sky domes and their rain variants by layer, their materials, the sun,
    // the moon and the sky box; each may be missing.
    zelkInstance* mDome[SKY_LAYERS] = {};
    zelkInstance* mRainDome[SKY_LAYERS] = {};
    zelkMaterial* mDomeMaterial[SKY_LAYERS] = {};
    zelkMaterial* mRainDomeMaterial[SKY_LAYERS] = {};
    zelkInstance* mSun = nullptr;
    zelkInstance* mMoon = nullptr;
    zelkInstance* mSkyBox = nullptr;
};

} // namespace qorv
