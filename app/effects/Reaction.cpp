// Reading a REACTION line, the duplicate test, the blend names and the material's set.
#include "app/effects/Reaction.h"

#include "app/core/Trace.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/ReactionType.h"
#include "app/render/VidMan.h"
#include "app/track/AIDatabase.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qorv
{

// Zero until a SPRAY2 line gives a positive spacing. ResetNumbers does not touch it, so a later
// SPRAY2 line without the key goes on with the value of the earlier one.
float gDistBetweenParticles = 0.0f;
GAME_GLOBAL(gDistBetweenParticles);

namespace
{

// SPRAY envelopes are shortened on displays of fewer bits per pixel than this.
constexpr int32_t kFullColourBits = 24;
constexpr float kShallowDisplaySprayScale = 0.3f;

// The values fit in 16 bits, because ReadFlagsAndColours packs two of them into one word: source
// in the low half, destination in the high half.
constexpr struct
{
    const char* name;
    int32_t value;
} kBlendNames[] = {
    {"ZERO", 1},      {"ONE", 2},         {"SRCCOLOR", 3},  {"INVSRCCOLOR", 4},  {"SRCALPHA", 5},
    {"INVSRCALPHA", 6}, {"DSTALPHA", 7}, {"INVDSTALPHA", 8}, {"DSTCOLOR", 9}, {"INVDSTCOLOR", 10},
};

struct ReactionFlagWord
{
    const char* word;
    uint32_t bit;
};

// ReadReactionFlags looks for these words as substrings, so no word of a table may be contained in
// another word of the same table. The order of the entries does not matter.
constexpr ReactionFlagWord kVertexWords[] = {
    {"NOSHADE", RVF_NOSHADE},       {"FLATSHADE", RVF_FLATSHADE}, {"GOURAUDSHADE", RVF_GOURAUDSHADE},
    {"ALPHACHANNEL", RVF_ALPHACHANNEL}, {"SPECULAR", RVF_SPECULAR}, {"ENVIRMAP", RVF_ENVIRMAP},
    {"GLOBALSHADOW", RVF_GLOBALSHADOW},
};
constexpr ReactionFlagWord kPixelWords[] = {
    {"NOREDUCEDETAIL", RXF_NOREDUCEDETAIL},
    {"CHROMAKEY", RXF_CHROMAKEY},
};
constexpr ReactionFlagWord kShapeWords[] = {
    {"PLANE", RPF_PLANE},         {"BOX", RPF_BOX},           {"CROSS", RPF_CROSS},
    {"MTSFILE", RPF_MTSFILE},     {"STAMPS", RPF_STAMPS},     {"BILLBOARDS", RPF_BILLBOARDS},
    {"DEFORMABLE", RPF_DEFORMABLE}, {"SINGLESIDED", RPF_SINGLESIDED},
};

// The bits of every flag word found in the keyword's value (up to its first comma); false,
// leaving flags, when the keyword is absent.
template <size_t N> bool ReadReactionFlags(FileLine& line, const char* keyword, const ReactionFlagWord (&words)[N],
                                           uint32_t& flags)
{
    char value[FileLine::kLineSize];
    if (!line.ReadNamePair(keyword, value))
        return false;
    // Cleared only once the keyword is found, so a value replaces the defaults instead of adding
    // to them: PARTICLE with only BOX gives 0x2 and drops the default PLANE, STAMPS and
    // SINGLESIDED. A value with no known word gives 0. The search is case-sensitive, and unknown
    // words pass without a report.
    flags = 0;
    for (const ReactionFlagWord& entry : words)
        if (std::strstr(value, entry.word) != nullptr)
            flags |= entry.bit;
    return true;
}

bool ReadReactionHex(FileLine& line, const char* keyword, uint32_t& out)
{
    char value[FileLine::kLineSize];
    if (!line.ReadNamePair(keyword, value))
        return false;
    // Written only when the keyword is there; otherwise the default set by ReadNames stands.
    out = ParseHexTail(value);
    return true;
}

// A file name of the line into a field of fieldSize bytes, with extension appended when the
// name has no ".". A name that would not fit whole is reported and left out: the field is
// emptied and the reaction goes on without it.
bool ReadReactionFileName(FileLine& line, const char* keyword, const char* extension, size_t fieldSize,
                          std::string& out)
{
    char value[FileLine::kLineSize];
    if (!line.ReadNamePair(keyword, value))
        return false;
    // Built in a string, so the length is tested on the whole name with its extension before
    // anything is cut. A "." anywhere in the value counts as an extension.
    std::string name = value;
    if (std::strchr(value, '.') == nullptr)
        name += extension;
    // The test is >= because the field also needs its terminating zero: a field of 256 bytes takes
    // 255 characters.
    if (name.size() >= fieldSize)
    {
        TRACE_LINE(TRACE_ERROR, "%s name \"%s\" is too long: at most %d characters with its extension", keyword,
                   name.c_str(), static_cast<int32_t>(fieldSize - 1));
        line.SayFault(std::string(keyword) + " name \"" + name + "\" is too long for its field; it is left out (\"" +
                      keyword + " name too long for its field\")");
        out.clear();
        return false;
    }
    out = name;
    return true;
}

void CopyReactionName(const std::string& name, char (&field)[ZELK_PARTICLE_NAME_SIZE])
{
    // Clearing the whole field first and copying at most its size less one leaves the name
    // terminated, which the strcmp calls in IsSame depend on.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
}

// The bits per pixel of the display the SPRAY envelopes are made for.
int32_t ReactionDisplayBits()
{
    return gVidMan.GetDisplayBitDepth();
}

} // namespace

// The line is needed only to report the fault. The name is compared without case, unlike the flag
// words.
int32_t ParseBlendMode(const FileLine& line, const char* name)
{
    for (const auto& entry : kBlendNames)
        if (platform::EqualsNoCase(name, entry.name))
            return entry.value;
    TRACE_LINE(TRACE_ERROR, "Unknown blend mode %s in terrain.ini", name);
    line.SayFault(std::string("unknown blend mode \"") + name + "\"; mode 1 is taken (\"Unknown blend mode\")");
    return 1;
}

// Covers what a REACTION line can set as a number. The index, the shift and the particle system
// keep their values, and the type of -1 is what a failed Parse leaves behind.
void Reaction::ResetNumbers()
{
    mType = -1;
    mScale = {1.0f, 1.0f, 1.0f};
    mGrowth = {};
    mGrowthVel = {};
    mDuration = 10.0f;
    mAttack = 3.0f;
    mSustain = 3.0f;
    mDecay = 3.0f;
    mDistribProbability = 0.0f;
    mDistribFactor = 1.0f;
    mPower = 0.25f;
    mRampSpeed = 16.0f;
    mOffsetVel = 0.0f;
    mNumEffects = 0;
}

bool Reaction::Parse(FileLine& line)
{
    ResetNumbers();
    // Starts as an empty string because the report below prints it even when the keyword is
    // missing.
    char value[FileLine::kLineSize] = {};
    const bool hasType = line.ReadNamePair("REACTION", value);
    const int32_t type = hasType ? FindReactionType(value) : -1;
    if (type < 0)
    {
        // The line is dropped: a reaction without a type has nothing to draw.
        TRACE_LINE(TRACE_ERROR, "Unrecognized reaction \"%s\"", value);
        line.SayFault(std::string("unrecognized reaction \"") + value +
                      "\"; the line is left out (\"Unrecognized reaction.  See log file.\")");
        return false;
    }
    mType = type;

    float number = 0.0f;
    // Keys of the second spray only; on another reaction they mean nothing.
    const auto spray2Only = [&](const char* keyword)
    {
        if (mType != RT_SPRAY2)
            line.SayFault(std::string(keyword) + " belongs to a SPRAY2 reaction only; it is ignored (\"mType == RT_SPRAY2\")");
    };
    if (line.ReadFloats("AlphaVariability", &number))
        spray2Only("AlphaVariability");
    if (line.ReadFloats("DISTBETWEENPARTICLES", &number))
    {
        spray2Only("DISTBETWEENPARTICLES");
        // Zero or a negative number is refused with a trace and the earlier spacing stays. On
        // another type the value is dropped after the report.
        if (mType == RT_SPRAY2 && number > 0.0f)
            gDistBetweenParticles = number;
        else if (mType == RT_SPRAY2)
            TRACE_LINE(TRACE_ERROR, "DISTBETWEENPARTICLES=%g is not a distance: %g kept", number,
                       gDistBetweenParticles);
    }
    line.ReadFloats("SCALE", &mScale.x, &mScale.y, &mScale.z);
    line.ReadFloats("GROWTH", &mGrowth.x, &mGrowth.y, &mGrowth.z);
    line.ReadFloats("GROWTHVEL", &mGrowthVel.x, &mGrowthVel.y, &mGrowthVel.z);
    line.ReadFloats("DURATION", &mDuration);
    // Read after DURATION, so an envelope wins over it: DURATION 10 with an envelope of 1, 2, 1
    // ends as 4. Without an envelope the duration is independent of the three times.
    if (line.ReadFloats("ASDENVELOPE", &mAttack, &mSustain, &mDecay))
    {
        // Only an envelope given on the line is shortened, not the defaults: 3, 3, 3 on a 16-bit
        // display becomes 0.9 each, and the duration 2.7.
        if (mType == RT_SPRAY && ReactionDisplayBits() < kFullColourBits)
        {
            mAttack *= kShallowDisplaySprayScale;
            mSustain *= kShallowDisplaySprayScale;
            mDecay *= kShallowDisplaySprayScale;
        }
        mDuration = mAttack + mSustain + mDecay;
    }
    if (line.ReadFloats("DISTRIB", &mDistribProbability, &mDistribFactor))
    {
        mDistribProbability = std::clamp(mDistribProbability, 0.0f, 1.0f);
        mDistribFactor = std::clamp(mDistribFactor, 0.0f, 1.0f);
    }
    line.ReadFloats("POWER", &mPower);
    // At the lower bound of 1 the speed fade in EmitSpray never applies, since it emits nothing
    // below 1 m/s.
    if (line.ReadFloats("RAMPSPEED", &mRampSpeed))
        mRampSpeed = std::clamp(mRampSpeed, 1.0f, FLT_MAX);
    line.ReadFloats("OFFSETVEL", &mOffsetVel);
    // NUMWAYPOINTS, in capitals, takes the waypoint count as it stands now, so the AI database
    // must be filled before this line is read. Anything else is read as a decimal number: negative
    // values and text without digits give 0, which means no particles.
    if (line.ReadNamePair("MAX", value))
        mNumEffects = std::strcmp(value, "NUMWAYPOINTS") == 0
                          ? gAIDatabase.mNumWaypoints
                          : static_cast<int32_t>(std::clamp(std::strtol(value, nullptr, 10), 0L, 0x7FFFFFFFL));

    // ReadNames must run first: it makes the description that ReadFlagsAndColours writes into.
    ReadNames(line);
    ReadFlagsAndColours(line);
    return true;
}

void Reaction::ReadNames(FileLine& line)
{
    mParticleData = std::make_unique<zelkParticleParams>();
    zelkParticleParams& data = *mParticleData;
    data.flags = RPF_PLANE | RPF_STAMPS | RPF_SINGLESIDED;
    data.materialFlags = RVF_GOURAUDSHADE | RVF_ALPHACHANNEL | RVF_GLOBALSHADOW;
    data.stageFlags = 0;
    data.color = 0x80FFFFFF;
    data.color4 = 0xFF000000;
    // Source 2 (ONE) in the low half and destination 4 (INVSRCCOLOR) in the high half.
    data.blend = 0x40002;

    std::string name;
    if (ReadReactionFileName(line, "TEX", ".BMP", sizeof data.texName, name))
        CopyReactionName(name, data.texName);
    // The mesh name goes into a string without a size of its own, so its limit is set here.
    constexpr size_t kMeshNameSize = 256;
    if (ReadReactionFileName(line, "MTS", ".HVX", kMeshNameSize, name))
        data.meshFile = name;
    if (ReadReactionFileName(line, "EMAP", ".BMP", sizeof data.emapName, name))
        CopyReactionName(name, data.emapName);
}

void Reaction::ReadFlagsAndColours(FileLine& line)
{
    zelkParticleParams& data = *mParticleData;
    ReadReactionFlags(line, "VERTEX", kVertexWords, data.materialFlags);
    ReadReactionFlags(line, "PIXEL", kPixelWords, data.stageFlags);
    ReadReactionHex(line, "CHROMA", data.stageColorKey);
    ReadReactionHex(line, "COLOR", data.color);
    ReadReactionHex(line, "EMISSIVE", data.color4);
    ReadReactionFlags(line, "PARTICLE", kShapeWords, data.flags);
    char value[FileLine::kLineSize];
    // Each keyword replaces its own half and keeps the other: DESTBLEND ONE turns 0x40002 into
    // 0x20002, and SRCBLEND SRCALPHA then makes it 0x20005.
    if (line.ReadNamePair("DESTBLEND", value))
        data.blend = (data.blend & 0xFFFFu) | static_cast<uint32_t>(ParseBlendMode(line, value)) << 16;
    if (line.ReadNamePair("SRCBLEND", value))
        data.blend = (data.blend & 0xFFFF0000u) | (static_cast<uint32_t>(ParseBlendMode(line, value)) & 0xFFFFu);
}

bool Reaction::IsSame(const Reaction& compare) const
{
    // clang-format off
    DIALOG_ASSERT((mParticleData != 0) && (compare.mParticleData != 0));
    // clang-format on
    if (mParticleData == nullptr || compare.mParticleData == nullptr)
        return false;
    const zelkParticleParams& a = *mParticleData;
    const zelkParticleParams& b = *compare.mParticleData;
    // Numbers are compared as Parse left them, after clamping and shortening. File names are
    // compared with case, so the same texture written in capitals and in small letters makes two
    // reactions.
    return mType == compare.mType && !mScale.NotEqual(compare.mScale) && !mGrowth.NotEqual(compare.mGrowth) &&
           !mGrowthVel.NotEqual(compare.mGrowthVel) && mPower == compare.mPower &&
           mRampSpeed == compare.mRampSpeed && mOffsetVel == compare.mOffsetVel && mDuration == compare.mDuration &&
           mAttack == compare.mAttack && mSustain == compare.mSustain && mDecay == compare.mDecay &&
           a.flags == b.flags && a.meshFile == b.meshFile && a.materialFlags == b.materialFlags &&
           a.stageFlags == b.stageFlags && a.color == b.color && a.blend == b.blend &&
           a.stageColorKey == b.stageColorKey && std::strcmp(a.texName, b.texName) == 0 &&
           std::strcmp(a.emapName, b.emapName) == 0;
}

bool ReactionSet::AddReaction(Reaction* reaction)
{
    // The set only stores the pointer. It does not look for duplicates, and a null reaction would
    // take a slot too.
    if (mNumReactions >= kMaxReactions)
    {
        TRACE_LINE(TRACE_ERROR, "A terrain material has more than %d reactions: the reaction of type %d is left out",
                   kMaxReactions, reaction != nullptr ? reaction->mType : -1);
        return false;
    }
    mReactions[mNumReactions++] = reaction;
    return true;
}

bool ReactionSet::Has(int32_t type) const
{
    // Empty slots are skipped, as AddReaction does not refuse null.
    for (int32_t i = 0; i < mNumReactions; ++i)
        if (mReactions[i] != nullptr && mReactions[i]->mType == type)
            return true;
    return false;
}

} // namespace qorv
