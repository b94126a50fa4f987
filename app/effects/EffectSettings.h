// The settings sections of the special-effects file: the windscreen's rain and dirt, its
// cracks and the stone chips. They start at these values when the program starts and keep
// what the last file read set across sessions; keywords a file leaves out keep theirs.
#pragma once

#include <cstdint>

class FileLine;

namespace qorv
{

constexpr int32_t kEffectTextureNameSize = 32;

// [RAINSCREEN]
struct RainScreenSettings
{
    // Divides the rain level into the drops' spawn interval.
    int32_t frequency = 100;
    int32_t maxRaindrops = 1000;
    float size = 0.04f;
    float sizeVariation = 0.3f;
    // Seconds fully visible, then seconds fading out.
    float stayTime = 3.0f;
    float fadeTime = 1.8f;

    void Read(FileLine& line);
};

// [DIRTSCREEN]
struct DirtScreenSettings
{
    // m/s above which dirt builds up.
    float minSpeed = 10.0f;
    // Spots per second.
    float frequencyMin = 0.01f;
    float frequencyMax = 0.02f;
    int32_t maxSpots = 100;
    int32_t minWiperPasses = 3;
    int32_t maxWiperPasses = 10;
    float size = 0.04f;
    float sizeVariation = 0.3f;
    char texture[kEffectTextureNameSize] = {};

    void Read(FileLine& line);
};

// The windscreen cracks of [STONECHIPS].
struct WindowCrackSettings
{
    char texture[kEffectTextureNameSize] = {};
    int32_t maxVisible = 3;
    float size = 0.1f;
    float sizeVariation = 0.3f;

    void Read(FileLine& line);
};

// The stone chips of [STONECHIPS].
struct StoneChipSettings
{
    float maxAngleInDegrees = 45.0f;
    float maxDistance = 50.0f;
    float probabilityMultiplier = 0.2f;
    float speedInfluence = 1.0f;
    float slipInfluence = 10.0f;
    float percentageBody = 80.0f;
    float percentageWindow = 18.0f;
    float percentageWindowCrack = 2.0f;

    void Read(FileLine& line);
};

extern RainScreenSettings gRainScreenSettings;
extern DirtScreenSettings gDirtScreenSettings;
extern WindowCrackSettings gWindowCrackSettings;

} // namespace qorv
