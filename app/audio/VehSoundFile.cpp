// The vehicle sound file (*.AUD) and "default.aud": keyword lines naming each type's sound
// per view ("VS_INSIDE_<key>=<name>", "VS_OUTSIDE_<key>=<name>"), engine-speed entries in
// "{ }" blocks, transmission keys and the general keys of a car's sound parameters.
#include "app/audio/VehSound.h"

#include "app/audio/TonkSystem.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DialogAssert.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace qorv
{

namespace
{

constexpr float kAudBrakeSpeedScale = 10.0f / 3.0f;

// The player and non-player engine-volume triples of one read.
struct AudEngineVolume
{
    float mMinimum = 0.35f;
    float mThrottleFraction = 0.4f;
    float mRevFraction = 0.25f;
};

// The file keys in the order they are tried: the table's, with "ENGINE_1".."ENGINE_5" after
// "POWER_ENGINE_5" and "ENGINE_STARTING" before "ENGINE_STARTER".
struct AudTypeKey
{
    std::string_view mKey;
    int32_t mType;
};

std::vector<AudTypeKey> MakeAudTypeKeys()
{
    std::vector<AudTypeKey> keys;
    for (int32_t t = 0; t < VS_MAXIMUM; ++t)
    {
        if (t == VS_ENGINE_STARTER)
            keys.push_back({"ENGINE_STARTING", VS_ENGINE_STARTING});
        if (t == VS_ENGINE_STARTING)
            continue;
        keys.push_back({GetVehSoundTypeInfo(t).mKey, t});
        if (t == VS_POWER_ENGINE_5)
        {
            static const char* const kPlainEngine[] = {"ENGINE_1", "ENGINE_2", "ENGINE_3", "ENGINE_4", "ENGINE_5"};
            for (int32_t k = 0; k < 5; ++k)
                keys.push_back({kPlainEngine[k], VS_POWER_ENGINE_1 + k});
        }
    }
    return keys;
}

const std::vector<AudTypeKey>& AudTypeKeys()
{
    static const std::vector<AudTypeKey> sKeys = MakeAudTypeKeys();
    return sKeys;
}

// Which engine blocks an engine-speed key fills: bit 0 coast, 1 power, 2 free; for the inside
// view in the low three bits, the outside view in the next three.
struct AudRevKey
{
    const char* mKey;
    uint32_t mBlocks;
};

constexpr uint32_t kAudCoast = 1u;
constexpr uint32_t kAudPower = 2u;
constexpr uint32_t kAudFree = 4u;
constexpr uint32_t AudBoth(uint32_t blocks)
{
    return blocks | blocks << 3;
}
constexpr uint32_t AudOutside(uint32_t blocks)
{
    return blocks << 3;
}

constexpr AudRevKey kAudRevKeys[] = {
    {"EngineRPM", AudBoth(kAudCoast | kAudPower | kAudFree)},
    {"EngineRPMPower", AudBoth(kAudPower)},
    {"EngineRPMSound", AudBoth(kAudPower)},
    {"EngineRPMPowerInside", kAudPower},
    {"EngineRPMSoundInside", kAudPower},
    {"EngineRPMPowerOutside", AudOutside(kAudPower)},
    {"EngineRPMSoundOutside", AudOutside(kAudPower)},
    {"EngineRPMCoast", AudBoth(kAudCoast)},
    {"EngineRPMCoastInside", kAudCoast},
    {"EngineRPMCoastOutside", AudOutside(kAudCoast)},
    {"EngineRPMFree", AudBoth(kAudFree)},
    {"EngineRPMFreeInside", kAudFree},
    {"EngineRPMFreeOutside", AudOutside(kAudFree)},
    {"EngineRPMInside", kAudCoast | kAudPower},
    {"EngineRPMOutside", AudOutside(kAudCoast | kAudPower)},
};

// A file's lines, each whole however long: a line cut into pieces would have its rest read as
// a line of its own, so that the tail of a long comment could set a key.
void SplitAudLines(const char* text, size_t size, std::vector<std::string>& lines)
{
    size_t start = 0;
    while (start < size)
    {
        const void* feed = std::memchr(text + start, '\n', size - start);
        const size_t end = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - text) + 1 : size;
        lines.emplace_back(text + start, end - start);
        start = end;
    }
}

// Stores a brake speed pair (file units) when high lies above low; false, storing nothing,
// otherwise.
bool ReadBrakePair(float low, float high, float& storedLow, float& storedHigh, float& inverse)
{
    const float scaledLow = low * kAudBrakeSpeedScale;
    const float scaledHigh = high * kAudBrakeSpeedScale;
    const float width = 1.0f / (scaledHigh - scaledLow);
    if (!(high > low) || !(scaledHigh > scaledLow) || !std::isfinite(width))
        return false;
    storedLow = scaledLow;
    storedHigh = scaledHigh;
    inverse = width;
    return true;
}

class AudReader
{
public:
    AudReader(VehSound& sound, VehSoundNames& inside, VehSoundNames& outside)
        : mSound(sound), mInside(inside), mOutside(outside)
    {
    }

    void Read(const std::vector<std::string>& lines);

    AudEngineVolume mPlayer;
    AudEngineVolume mOther;

private:
    // Normalises raw into mLine; false for a line with no keys.
    bool Take(const std::string& raw);
    void ReadNameLine(const char* rest, VehSoundNames& names);
    // Reads the entry lines after index next - 1; next ends after the closing line.
    void ReadRevEntry(const std::vector<std::string>& lines, size_t& next, int32_t index, uint32_t blocks);
    void ReadTrannyLine();
    void ReadGeneralLine();
    // The line's keys, taken once for a line that many keywords are tried on: a keyword read
    // is made only for a key the line has, and finds what it would have found.
    void TakeKeys();
    bool HasKey(std::string_view name) const;

    VehSound& mSound;
    VehSoundNames& mInside;
    VehSoundNames& mOutside;
    FileLine mLine;
    std::vector<char> mKeyText;
    std::vector<const char*> mKeys;
    int32_t mNumKeys = 0;
};

void AudReader::TakeKeys()
{
    mNumKeys = mLine.SplitKeys(mKeyText, mKeys);
}

bool AudReader::HasKey(std::string_view name) const
{
    for (int32_t i = 0; i < mNumKeys; ++i)
    {
        if (platform::EqualsAsciiNoCase(mKeys[i], name))
            return true;
    }
    return false;
}

bool AudReader::Take(const std::string& raw)
{
    mLine.SetLine(raw);
    const int32_t kind = mLine.ProcessStr();
    return kind == FILELINE_DATA || kind == FILELINE_BRACE;
}

void AudReader::Read(const std::vector<std::string>& lines)
{
    size_t next = 0;
    while (next < lines.size())
    {
        if (!Take(lines[next++]))
            continue;
        const char* text = mLine.mLine;
        if (std::strncmp(text, "VS_INSIDE_", 10) == 0)
            ReadNameLine(text + 10, mInside);
        else if (std::strncmp(text, "VS_OUTSIDE_", 11) == 0)
            ReadNameLine(text + 11, mOutside);
        else if (std::strncmp(text, "ENGINERPM", 9) == 0)
        {
            for (const AudRevKey& key : kAudRevKeys)
            {
                int32_t index = -1;
                if (!mLine.ReadLongs(key.mKey, &index))
                    continue;
                if (index >= 0 && index < EngineRevBlock::kEntries)
                    ReadRevEntry(lines, next, index, key.mBlocks);
                break;
            }
        }
        else if (std::strncmp(text, "TRANNY", 6) == 0)
            ReadTrannyLine();
        else
            ReadGeneralLine();
    }
}

void AudReader::ReadNameLine(const char* rest, VehSoundNames& names)
{
    // The key runs to the first '=': the table's first key equal to it names the type.
    const char* equals = std::strchr(rest, '=');
    if (equals == nullptr)
        return;
    const std::string_view given(rest, static_cast<size_t>(equals - rest));
    for (const AudTypeKey& key : AudTypeKeys())
    {
        if (key.mKey != given)
            continue;
        const char* value = equals + 1;
        std::string name(value, std::strcspn(value, " \t"));
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        if (name.size() >= TonkSystem::kNameBufferSize - 4 || !TonkNameStaysBelow(name.c_str()))
        {
            DIALOG_ASSERT_TEXT(false, "Sound name '" << name << "' in *.AUD file must stay below the sound folders");
            return;
        }
        names[key.mType] = StreamFileEntry(name.c_str());
        return;
    }
}

void AudReader::ReadRevEntry(const std::vector<std::string>& lines, size_t& next, int32_t index, uint32_t blocks)
{
    float minimum = -1.0f;
    float maximum = -1.0f;
    float natural = 0.0f;
    bool anyMinimum = false;
    bool anyMaximum = false;
    bool anyNatural = false;
    while (next < lines.size())
    {
        const bool keys = Take(lines[next++]);
        if (keys)
        {
            anyMinimum = mLine.ReadFloats("MinimumRPM", &minimum) || anyMinimum;
            anyMaximum = mLine.ReadFloats("MaximumRPM", &maximum) || anyMaximum;
            anyNatural = mLine.ReadFloats("NaturalRPM", &natural) || anyNatural;
        }
        const size_t length = std::strlen(mLine.mLine);
        if (length > 0 && mLine.mLine[length - 1] == '}')
            break;
    }
    EngineSoundSet* sets[2] = {&mSound.GetEngineSet(VehSound::kInside), &mSound.GetEngineSet(VehSound::kOutside)};
    for (int32_t view = 0; view < 2; ++view)
    {
        EngineRevBlock* view_blocks[3] = {&sets[view]->mCoast, &sets[view]->mPower, &sets[view]->mFree};
        for (int32_t b = 0; b < 3; ++b)
        {
            if ((blocks >> (view * 3 + b) & 1u) == 0)
                continue;
            EngineRevEntry entry = view_blocks[b]->mEngineRevSound[index];
            if (anyMinimum)
                entry.mMinRPS = minimum * kVehSoundRpmToRps;
            if (anyMaximum)
                entry.mMaxRPS = maximum * kVehSoundRpmToRps;
            if (anyNatural)
                entry.mInvNaturalRPS = natural > 0.0f ? 1.0f / (natural * kVehSoundRpmToRps) : 0.0f;
            if (!(entry.mMaxRPS > entry.mMinRPS) || !std::isfinite(entry.mInvNaturalRPS))
            {
                DIALOG_ASSERT_TEXT(false, "Engine sound entry " << index
                                                                << " in *.AUD file needs MaximumRPM above MinimumRPM");
                return;
            }
            view_blocks[b]->mEngineRevSound[index] = entry;
        }
    }
}

void AudReader::ReadTrannyLine()
{
    float a = 0.0f;
    float b = 0.0f;
    EngineSoundSet& inside = mSound.GetEngineSet(VehSound::kInside);
    EngineSoundSet& outside = mSound.GetEngineSet(VehSound::kOutside);
    struct TrannyKey
    {
        const char* mKey;
        EngineSoundSet* mSet;
        // -1 coast blend, -2 power blend, else the pair's type.
        int32_t mTarget;
    };
    const TrannyKey keys[] = {
        {"TrannyCoastBlendRPMInside", &inside, -1},
        {"TrannyCoast1RPMTorqueInside", &inside, VS_COAST_TRANNY_1},
        {"TrannyCoast2RPMTorqueInside", &inside, VS_COAST_TRANNY_2},
        {"TrannyPowerBlendRPMInside", &inside, -2},
        {"TrannyPower1RPMTorqueInside", &inside, VS_POWER_TRANNY_1},
        {"TrannyPower2RPMTorqueInside", &inside, VS_POWER_TRANNY_2},
        {"TrannyCoastBlendRPMOutside", &outside, -1},
        {"TrannyCoast1RPMTorqueOutside", &outside, VS_COAST_TRANNY_1},
        {"TrannyCoast2RPMTorqueOutside", &outside, VS_COAST_TRANNY_2},
        {"TrannyPowerBlendRPMOutside", &outside, -2},
        {"TrannyPower1RPMTorqueOutside", &outside, VS_POWER_TRANNY_1},
        {"TrannyPower2RPMTorqueOutside", &outside, VS_POWER_TRANNY_2},
    };
    TakeKeys();
    for (const TrannyKey& key : keys)
    {
        if (!HasKey(key.mKey) || !mLine.ReadFloats(key.mKey, &a, &b))
            continue;
        if (key.mTarget == -1)
            key.mSet->SetCoastBlendRPM(a, b);
        else if (key.mTarget == -2)
            key.mSet->SetPowerBlendRPM(a, b);
        else
            key.mSet->SetTrannyRPMTorque(key.mTarget, a, b);
        return;
    }
    if (HasKey("TrannyInitialRampRPM") && mLine.ReadFloats("TrannyInitialRampRPM", &a) && !std::isnan(a))
        mSound.mInvTrannyRampSpeed = 1.0f / (std::max(a, 1.0f) * kVehSoundRpmToRps);
}

void AudReader::ReadGeneralLine()
{
    float a = 0.0f;
    float b = 0.0f;
    EngineSoundSet& inside = mSound.GetEngineSet(VehSound::kInside);
    EngineSoundSet& outside = mSound.GetEngineSet(VehSound::kOutside);
    TakeKeys();
    // A keyword the line has is read, in the order of the keywords below.
    const auto read = [this](const char* key, float* first, float* second = nullptr)
    { return HasKey(key) && mLine.ReadFloats(key, first, second); };
    if (read("EngineLoadBlendInside", &a, &b))
        inside.SetLoadBlend(a, b);
    if (read("EngineLoadBlendOutside", &a, &b))
        outside.SetLoadBlend(a, b);
    const struct
    {
        const char* mKey;
        float* mValue;
    } plain[] = {
        {"EnginePowerFreeBlendInside", &inside.mPowerFreeBlend},
        {"EnginePowerFreeBlendOutside", &outside.mPowerFreeBlend},
        {"playerEngineVolumeMinimum", &mPlayer.mMinimum},
        {"playerEngineVolumeThrottleFraction", &mPlayer.mThrottleFraction},
        {"playerEngineVolumeRevFraction", &mPlayer.mRevFraction},
        {"non-playerEngineVolumeMinimum", &mOther.mMinimum},
        {"non-playerEngineVolumeThrottleFraction", &mOther.mThrottleFraction},
        {"non-playerEngineVolumeRevFraction", &mOther.mRevFraction},
        {"EngineRange", &gVehSoundDistance[VSGROUP_ENGINE].mRange},
        {"EngineShape", &gVehSoundDistance[VSGROUP_ENGINE].mShape},
        {"EngineAmbient", &gVehSoundDistance[VSGROUP_ENGINE].mAmbient},
        {"ShiftRange", &gVehSoundDistance[VSGROUP_SHIFT].mRange},
        {"ShiftShape", &gVehSoundDistance[VSGROUP_SHIFT].mShape},
        {"ShiftAmbient", &gVehSoundDistance[VSGROUP_SHIFT].mAmbient},
        {"OtherRange", &gVehSoundDistance[VSGROUP_OTHER].mRange},
        {"OtherShape", &gVehSoundDistance[VSGROUP_OTHER].mShape},
        {"OtherAmbient", &gVehSoundDistance[VSGROUP_OTHER].mAmbient},
        {"SplutterAmount", &mSound.mSplutterAmount},
        {"BackfireAmount", &mSound.mBackfireAmount},
        {"RumbleVolume", &mSound.mRumbleVolume},
        {"DustSoundVolumeMultiplier", &mSound.mDustMultiplier},
        {"SpraySoundVolumeMultiplier", &mSound.mSprayMultiplier},
        {"StoneChipMinVolume", &mSound.mStoneChipMinVolume},
        {"StoneChipMaxVolume", &mSound.mStoneChipMaxVolume},
        {"StoneChipPitchVariation", &mSound.mStoneChipPitchVariation},
        {"RevLimitLength", &mSound.mRevLimitLength},
        {"SpeedLimitLength", &mSound.mSpeedLimitLength},
    };
    for (const auto& key : plain)
        read(key.mKey, key.mValue);
    if (read("BrakeRampSpeed", &a))
        mSound.mBrakeRamp = a * kAudBrakeSpeedScale;
    if (read("BrakeBlendSpeeds", &a, &b) &&
        !ReadBrakePair(a, b, mSound.mBrakeBlendLow, mSound.mBrakeBlendHigh, mSound.mInvBrakeBlend))
        DIALOG_ASSERT(!"BrakeBlendSpeeds out of order");
    if (read("BrakeFadeSpeeds", &a, &b) &&
        !ReadBrakePair(a, b, mSound.mBrakeFadeLow, mSound.mBrakeFadeHigh, mSound.mInvBrakeFade))
        DIALOG_ASSERT(!"BrakeFadeSpeeds out of order");
    if (read("BrakePressure", &a) && a > 0.0f && std::isfinite(1.0f / a))
        mSound.mInvBrakePressure = 1.0f / a;
}

} // namespace

void VehSound::ReadSoundText(const char* text, size_t size, VehSoundNames& inside, VehSoundNames& outside)
{
    std::vector<std::string> lines;
    SplitAudLines(text, size, lines);
    AudReader reader(*this, inside, outside);
    reader.Read(lines);

    if (mSlot == nullptr)
    {
        // A set without a slot keeps its volumes and priority.
        DIALOG_ASSERT(mSlot != 0);
        return;
    }
    const AudEngineVolume* volume = &reader.mOther;
    if (mSlot->IsPlayer())
    {
        mCarVolume = gPlrFile.SOUND_player_volume_ratio.Get();
        mEnginePriority = 3;
        volume = &reader.mPlayer;
    }
    else
    {
        mCarVolume = gPlrFile.SOUND_other_volume_ratio.Get();
        if (mSlot->mVehicle.GetControl() == CONTROL_TIMETRIAL)
            mCarVolume *= 0.5f;
        mEnginePriority = 2;
    }
    mEngineVolumeMinimum = volume->mMinimum;
    mThrottleFraction = volume->mThrottleFraction;
    mRevFraction = volume->mRevFraction;
}

bool VehSound::ReadSoundFileText(const char* path, std::string& text)
{
    text.clear();
    BlowFishFile file;
    if (path == nullptr || path[0] == '\0' || !file.ReadOpen(path, SFMODE_ASCII))
        return false;
    // The bytes as they stand: a zero byte ends its line's text when the line is read.
    char piece[4096];
    for (int32_t count; (count = file.Read(piece, static_cast<int32_t>(sizeof(piece)))) > 0;)
        text.append(piece, static_cast<size_t>(count));
    file.Close();
    return true;
}

int32_t VehSound::ReadSoundFile(const char* path, VehSoundNames& inside, VehSoundNames& outside)
{
    std::string text;
    const bool opened = ReadSoundFileText(path, text);
    ReadSoundText(text.data(), text.size(), inside, outside);
    return opened ? 0 : 1;
}

} // namespace qorv
