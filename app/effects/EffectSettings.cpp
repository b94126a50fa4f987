#include "app/effects/EffectSettings.h"

#include "engine/util/FileLine.h"
#include "framework/GameGlobal.h"

namespace qorv
{

RainScreenSettings gRainScreenSettings;
GAME_GLOBAL(gRainScreenSettings);
DirtScreenSettings gDirtScreenSettings;
GAME_GLOBAL(gDirtScreenSettings);
WindowCrackSettings gWindowCrackSettings;
GAME_GLOBAL(gWindowCrackSettings);

void RainScreenSettings::Read(FileLine& line)
{
    line.ReadLongs("Frequency", &frequency);
    line.ReadLongs("MaxRaindrops", &maxRaindrops);
    line.ReadFloats("Size", &size);
    line.ReadFloats("SizeVariation", &sizeVariation);
    line.ReadFloats("StayTime", &stayTime);
    line.ReadFloats("FadeTime", &fadeTime);
}

void DirtScreenSettings::Read(FileLine& line)
{
    line.ReadFloats("MinSpeed", &minSpeed);
    line.ReadFloats("DefaultFrequencyMin", &frequencyMin);
    line.ReadFloats("DefaultFrequencyMax", &frequencyMax);
    line.ReadLongs("MaxSpots", &maxSpots);
    line.ReadLongs("MinWiperPasses", &minWiperPasses);
    line.ReadLongs("MaxWiperPasses", &maxWiperPasses);
    line.ReadFloats("Size", &size);
    line.ReadFloats("SizeVariation", &sizeVariation);
    line.ReadString("DirtTexture", texture);
}

void WindowCrackSettings::Read(FileLine& line)
{
    line.ReadString("WindowCrackTexture", texture);
    line.ReadLongs("WindowCrackMaxVisible", &maxVisible);
    line.ReadFloats("WindowCrackSize", &size);
    line.ReadFloats("WindowCrackSizeVariation", &sizeVariation);
}

void StoneChipSettings::Read(FileLine& line)
{
    line.ReadFloats("MaxAngleInDegrees", &maxAngleInDegrees);
    line.ReadFloats("MaxDistance", &maxDistance);
    line.ReadFloats("ProbabilityMultiplier", &probabilityMultiplier);
    line.ReadFloats("SpeedInfluence", &speedInfluence);
    line.ReadFloats("SlipInfluence", &slipInfluence);
    line.ReadFloats("PercentageBody", &percentageBody);
    line.ReadFloats("PercentageWindow", &percentageWindow);
    line.ReadFloats("PercentageWindowCrack", &percentageWindowCrack);
}

} // namespace qorv
