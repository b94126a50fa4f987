/*
 * Turns the keywords of a terrain block into the fields of one material and tests engine material
 * names against its patterns. ParseLine takes one line at a time and leaves the numeric fields it
 * reads through ReadValue alone when their keywords are absent, so a block builds up over several
 * lines. ReadValue resolves numbers and track variables, so a variable has to be added before the
 * line that refers to it. SetPatterns brings the pattern text into the form that Matches walks
 * through.
 */
#include "app/effects/TerrainMaterial.h"

#include "app/audio/VehSoundType.h"
#include "app/core/Trace.h"
#include "app/effects/TrackVariable.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qorv
{

// Compares case-sensitively, one prefix at a time, without copying the list. With "ASPHALT,KERB"
// the name "KERB_IN" fails on the first 7 characters, then matches on the 4 after the comma.
bool TerrainMaterial::Matches(const char* name) const
{
    if (name == nullptr)
        return false;
    const char* pattern = mPatterns.c_str();
    while (*pattern != '\0')
    {
        const char* end = std::strchr(pattern, ',');
        const size_t length = end != nullptr ? static_cast<size_t>(end - pattern) : std::strlen(pattern);
        // clang-format off
        DIALOG_ASSERT((length > 0) && "Empty string in terrain materials");
        // clang-format on
        if (length > 0 && std::strncmp(name, pattern, length) == 0)
            return true;
        // No comma after this pattern means it was the last one.
        if (end == nullptr)
            break;
        pattern = end + 1;
    }
    return false;
}

namespace
{

// BUMPWAVELEN values below this are read as this (metres).
constexpr float kShortestBumpWavelength = 0.4f;

// Each row gives the rolling, skidding and impact sounds of one SOUND value. The wall rows use a
// hit sound for all three.
constexpr struct
{
    const char* name;
    int32_t roadNoise;
    int32_t skid;
    int32_t impact;
} kSounds[] = {
    {"DRY", VS_ROADNOISE_DRY, VS_SKID_DRY, VS_HIT_WALL_1},
    {"WET", VS_ROADNOISE_WET, VS_SKID_WET, VS_HIT_WALL_1},
    {"DIRT", VS_ROADNOISE_DIRT, VS_SKID_DIRT, VS_HIT_OTHERCAR_1},
    {"GRASS", VS_ROADNOISE_GRASS, VS_SKID_GRASS, VS_HIT_OTHERCAR_1},
    {"GRAVEL", VS_ROADNOISE_GRAVEL, VS_SKID_GRAVEL, VS_HIT_OTHERCAR_1},
    {"RUMBLE", VS_ROADNOISE_RUMBLESTRIP, VS_SKID_DRY, VS_HIT_WALL_1},
    {"TIREWALL", VS_HIT_OTHERCAR_1, VS_HIT_OTHERCAR_1, VS_HIT_OTHERCAR_1},
    {"SOLIDWALL", VS_HIT_WALL_1, VS_HIT_WALL_1, VS_HIT_WALL_1},
    {"GUARDRAIL", VS_HIT_WALL_1, VS_HIT_WALL_1, VS_HIT_WALL_1},
};

} // namespace

// The value must equal a table name exactly, case included; the three sounds change together or
// not at all.
void TerrainMaterial::ReadSound(const FileLine& line, const char* value)
{
    for (const auto& sound : kSounds)
        if (std::strcmp(value, sound.name) == 0)
        {
            mRoadNoiseSound = sound.roadNoise;
            mSkidSound = sound.skid;
            mImpactSound = sound.impact;
            return;
        }
    line.SayFault(std::string("unrecognized terrain feedback sound \"") + value +
                  "\"; the material keeps its sounds (\"Unrecognized terrain feedback sound.\")");
}

void TerrainMaterial::SetPatterns(const char* text)
{
    std::string patterns;
    // Blanks go in a first pass so that commas separated only by blanks become neighbours for the
    // second. The casts are needed because isspace and toupper are undefined for negative char
    // values.
    for (const char* c = text; *c != '\0'; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            patterns += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    std::string cleaned;
    // In a run of commas only the last survives, and only if a pattern follows it.
    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i] != ',' || (i + 1 < patterns.size() && patterns[i + 1] != ','))
            cleaned += patterns[i];
    mPatterns = cleaned.c_str();
}

bool TerrainMaterial::ReadValue(FileLine& line, const char* keyword, float& out,
                                const TrackVariables& variables)
{
    char value[FileLine::kLineSize];
    if (!line.ReadNamePair(keyword, value))
        return false;
    // The first character alone decides between number and name, so a variable whose name starts
    // with a digit, a minus or a point cannot be referred to.
    if (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-' || value[0] == '.')
    {
        out = static_cast<float>(std::atof(value));
        return true;
    }
    if (value[0] == '(')
    {
        // Conversion starts after the bracket and stops at the closing one, so "(3)" gives 3.
        out = static_cast<float>(std::atof(value + 1));
        return true;
    }
    const TrackVariable* variable = variables.Find(value);
    if (variable == nullptr)
    {
        TRACE_LINE(TRACE_ERROR,
                   "Could not find track variable \"%s\" referenced with keyword \"%s\" in terrain.ini",
                   value, keyword);
        line.SayFault(std::string("could not find track variable \"") + value + "\" referenced with keyword \"" +
                      keyword + "\"; the value is left as it was (\"Could not find track variable\")");
        return false;
    }
    out = variable->mValue;
    return true;
}

void TerrainMaterial::ParseLine(FileLine& line, const TrackVariables& variables)
{
    char word[FileLine::kLineSize];
    // Any other value leaves the flag as it is; a line cannot clear it.
    if (line.ReadNamePair("LEGAL", word) && std::strcmp(word, "TRUE") == 0)
        mLegal = 1;
    // Until a WET value is read, the whole dry grip counts as lost in the wet.
    if (ReadValue(line, "DRY", mDryGrip, variables))
        mWetGripLoss = mDryGrip;
    float value = 0.0f;
    // WET gives the grip that remains, while the field holds the loss: DRY 1.0 and WET 0.8 store
    // 0.2. DRY must therefore be read first, on this line or an earlier one, and a later DRY line
    // overwrites the loss.
    if (ReadValue(line, "WET", value, variables))
        mWetGripLoss = mDryGrip - value;
    ReadValue(line, "RESISTANCE", mResistance, variables);
    // A quarter of the given value is stored, so 0.08 becomes 0.02.
    if (ReadValue(line, "BUMPAMP", value, variables))
        mBumpAmplitude = value * 0.25f;
    // Converts a wavelength into radians per metre: 2 m gives about 3.14. The lower bound also
    // keeps zero and negative lengths out of the division and caps the result near 15.7.
    if (ReadValue(line, "BUMPWAVELEN", value, variables))
        mBumpFrequency = static_cast<float>(6.283185307179586 / std::max(value, kShortestBumpWavelength));
    ReadValue(line, "SPRING", mSpring, variables);
    ReadValue(line, "DAMPER", mDamper, variables);
    ReadValue(line, "COLLFRICT", mCollisionFriction, variables);
    line.ReadBools("SPARKS", &mSparks);
    line.ReadBools("SCRAPING", &mScraping);
    line.ReadBools("WALLSKIDS", &mWallSkids);
    ReadValue(line, "SINK", mSink, variables);
    if (line.ReadNamePair("SOUND", word))
        ReadSound(line, word);
    char patterns[FileLine::kLineSize];
    if (line.ReadString("MATERIALS", patterns))
        SetPatterns(patterns);
    line.ReadFloats("STONECHIPFACTOR", &mStoneChipFactor);
}

} // namespace qorv
