/*
 * Loads the tuning values of the windscreen effects and the stone chips from a settings file. Each
 * Read offers its line to one keyword query after another, every query bound to its own field, so
 * a record can fill up over repeated calls with the keywords in any order. The spawn frequency and
 * the pool sizes go through ReadPositive, which turns down values below 1; the other numbers are
 * handed straight to the line reader.
 */
#include "app/effects/EffectSettings.h"

#include "engine/util/FileLine.h"
#include "framework/GameGlobal.h"

namespace qorv
{
namespace
{

// A count the drops' spawning divides by, or a pool's size, only takes a value of at least 1:
// anything less keeps what the setting had.
void ReadPositive(FileLine& line, const char* key, int32_t& value)
{
    // Seeded with the present value, so a line without the keyword passes the test below and
    // writes back what was there. With maxSpots at 100, a read 0 leaves 100 and a read 1 is taken.
    int32_t read = value;
    line.ReadLongs(key, &read);
    if (read >= 1)
        value = read;
}

} // namespace

RainScreenSettings gRainScreenSettings;
GAME_GLOBAL(gRainScreenSettings);
DirtScreenSettings gDirtScreenSettings;
GAME_GLOBAL(gDirtScreenSettings);
WindowCrackSettings gWindowCrackSettings;
GAME_GLOBAL(gWindowCrackSettings);

void RainScreenSettings::Read(FileLine& line)
{
    ReadPositive(line, "Frequency", frequency);
    ReadPositive(line, "MaxRaindrops", maxRaindrops);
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
    ReadPositive(line, "MaxSpots", maxSpots);
    line.ReadLongs("MinWiperPasses", &minWiperPasses);
    line.ReadLongs("MaxWiperPasses", &maxWiperPasses);
    line.ReadFloats("Size", &size);
    line.ReadFloats("SizeVariation", &sizeVariation);
    line.ReadString("DirtTexture", texture);
}

void WindowCrackSettings::Read(FileLine& line)
{
    line.ReadString("WindowCrackTexture", texture);
    ReadPositive(line, "WindowCrackMaxVisible", maxVisible);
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
