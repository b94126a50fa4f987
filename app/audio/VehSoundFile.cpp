// The vehicle sound file (*.AUD) and "default.aud": keyword lines naming each type's sound
// per view ("VS_INSIDE_<key>=<name>", "VS_OUTSIDE_<key>=<name>"), engine-speed entries in
// "{ }" blocks, transmission keys and the general keys of a car's sound parameters.
#include "app/audio/VehSound.h"

#include "app/audio/TonkSystem.h"
#include "app/player/PlayerFile.h"
#include "app/slots/Slot.h"
#include "engine/util/BlowFishFile.h"
#include "engine/util/FileLine.h"
#include "framework/DataReport.h"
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

// The same factor as the built-in brake values in VehSound.cpp use, so a file giving 18 and 21
// stores the same 60 and 70 as the defaults.
constexpr float kAudBrakeSpeedScale = 10.0f / 3.0f;

// The player and non-player engine-volume triples of one read.
struct AudEngineVolume
{
    // Each application of a script starts from these values; a key the script lacks leaves them as
    // they are.
    float mMinimum = 0.35f;
    float mThrottleFraction = 0.4f;
    float mRevFraction = 0.25f;
};

// The file keys in the order they are tried: the table's, with "ENGINE_1".."ENGINE_5" after
// "POWER_ENGINE_5" and "ENGINE_STARTING" before "ENGINE_STARTER".
struct AudTypeKey
{
    // Does not own its characters: they belong to string literals or to the sound type table.
    std::string_view mKey;
    int32_t mType;
};

std::vector<AudTypeKey> MakeAudTypeKeys()
{
    std::vector<AudTypeKey> keys;
    for (int32_t t = 0; t < VS_MAXIMUM; ++t)
    {
        // Entered at the starter's turn and skipped at its own, so the key moves in the order
        // without appearing twice.
        if (t == VS_ENGINE_STARTER)
            keys.push_back({"ENGINE_STARTING", VS_ENGINE_STARTING});
        if (t == VS_ENGINE_STARTING)
            continue;
        keys.push_back({GetVehSoundTypeInfo(t).mKey, t});
        if (t == VS_POWER_ENGINE_5)
        {
            static const char* const kPlainEngine[] = {"ENGINE_1", "ENGINE_2", "ENGINE_3", "ENGINE_4", "ENGINE_5"};
            // Plain engine keys are aliases of the power sounds: ENGINE_3 gives VS_POWER_ENGINE_1
            // + 2. This needs the five power engine types to be numbered consecutively.
            for (int32_t k = 0; k < 5; ++k)
                keys.push_back({kPlainEngine[k], VS_POWER_ENGINE_1 + k});
        }
    }
    return keys;
}

const std::vector<AudTypeKey>& AudTypeKeys()
{
    // Built at the first use and then shared by every read.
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
    // For power, 2 becomes 2 | 16 = 18: bit 1 for the inside view and bit 4 for the outside one.
    // ApplyRevEntry tests bit view * 3 + block, so the shift of 3 must match the number of blocks
    // there.
    return blocks | blocks << 3;
}
constexpr uint32_t AudOutside(uint32_t blocks)
{
    return blocks << 3;
}

// EngineRPM fills all six blocks, whereas EngineRPMInside and EngineRPMOutside fill coast and
// power only and leave the free block alone. Rows are tried from the top, and the first key read
// from the line ends the search.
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
        // Searches by length, not for a terminator, since the text may contain zero bytes. Each
        // line keeps its line feed, and a last line without one runs to the end of the text:
        // "a\nbc" gives "a\n" and "bc".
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
    // Written as negated comparisons so that NaN fails them. The scaled values are tested again
    // because scaling can round or overflow them to equal numbers, and the finite test rejects a
    // gap too small for its reciprocal. Values 18 and 21 pass and store 60, 70 and 0.1.
    if (!(high > low) || !(scaledHigh > scaledLow) || !std::isfinite(width))
        return false;
    storedLow = scaledLow;
    storedHigh = scaledHigh;
    inverse = width;
    return true;
}

// The general keys read straight into a value, in the order they are tried.
constexpr const char* kAudPlainKeys[] = {
    "EnginePowerFreeBlendInside",
    "EnginePowerFreeBlendOutside",
    "playerEngineVolumeMinimum",
    "playerEngineVolumeThrottleFraction",
    "playerEngineVolumeRevFraction",
    "non-playerEngineVolumeMinimum",
    "non-playerEngineVolumeThrottleFraction",
    "non-playerEngineVolumeRevFraction",
    "EngineRange",
    "EngineShape",
    "EngineAmbient",
    "ShiftRange",
    "ShiftShape",
    "ShiftAmbient",
    "OtherRange",
    "OtherShape",
    "OtherAmbient",
    "SplutterAmount",
    "BackfireAmount",
    "RumbleVolume",
    "DustSoundVolumeMultiplier",
    "SpraySoundVolumeMultiplier",
    "StoneChipMinVolume",
    "StoneChipMaxVolume",
    "StoneChipPitchVariation",
    "RevLimitLength",
    "SpeedLimitLength",
};

} // namespace

// One thing a sound file sets, as its text gave it: applied in the file's order to a car's
// sets, the effects do what reading the text over them did.
struct VehSoundEffect
{
    // Some kinds carry finished values and others raw ones. The transmission ramp, brake ramp and
    // brake pressure are converted while parsing and only copied when applied. Rev entries,
    // transmission pairs, load blends and brake pairs stay in file units, because they are checked
    // and converted against the car when applied.
    enum Kind : uint8_t
    {
        kName,     // view, target (type), name
        kBadName,  // name: reported
        kRevEntry, // target (entry), blocks, present (bit 0 minimum, 1 maximum, 2 natural), values
        kTranny,   // view, target (-1 coast blend, -2 power blend, else the pair's type), values 0-1
        kTrannyRamp,
        kLoadBlend, // view, values 0-1
        kPlain,     // target (kAudPlainKeys), value 0
        kBrakeRamp,
        kBrakeBlend,
        kBrakeFade,
        kBrakePressure,
    };
    Kind kind = kName;
    uint8_t view = 0;
    uint8_t present = 0;
    int32_t target = 0;
    // The view and block bits of AudRevKey; used by rev entries only.
    uint32_t blocks = 0;
    float values[3] = {};
    std::string name;
    // The line of the file (from 1) that set it.
    int32_t line = 0;
};

struct VehSoundScript
{
    // Kept in reading order, which matters: when two effects set the same thing, the later one
    // wins.
    std::vector<VehSoundEffect> effects;
    // The file read, for the reports of its faults; "" when none was named.
    std::string source;
};

namespace
{

// Turns lines into effects without touching a car. The methods share mLine, which Take overwrites,
// so whatever is needed from a line must be read before the next Take.
class AudReader
{
public:
    explicit AudReader(VehSoundScript& script) : mScript(script) {}

    void Read(const std::vector<std::string>& lines);

private:
    // Normalises raw into mLine; false for a line with no keys.
    bool Take(const std::string& raw);
    VehSoundEffect& Add(VehSoundEffect::Kind kind)
    {
        // The reference points into a growing vector: fill the effect in before adding another.
        VehSoundEffect& effect = mScript.effects.emplace_back();
        effect.kind = kind;
        effect.line = mLineNumber;
        return effect;
    }
    void ReadNameLine(const char* rest, uint8_t view);
    // Reads the entry lines after index next - 1; next ends after the closing line.
    void ReadRevEntry(const std::vector<std::string>& lines, size_t& next, int32_t index, uint32_t blocks);
    void ReadTrannyLine();
    void ReadGeneralLine();
    // The line's keys, taken once for a line that many keywords are tried on: a keyword read
    // is made only for a key the line has, and finds what it would have found.
    void TakeKeys();
    bool HasKey(std::string_view name) const;

    VehSoundScript& mScript;
    FileLine mLine;
    // The line being read, from 1.
    int32_t mLineNumber = 0;
    std::vector<char> mKeyText;
    std::vector<const char*> mKeys;
    // Describes the line TakeKeys last ran on, so TakeKeys must be called again after each Take
    // before HasKey is asked.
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
        // Ignores case, so the mixed-case keywords in the tables match whatever case the line's
        // keys have.
        if (platform::EqualsAsciiNoCase(mKeys[i], name))
            return true;
    }
    return false;
}

bool AudReader::Take(const std::string& raw)
{
    mLine.SetLine(raw);
    const int32_t kind = mLine.ProcessStr();
    // Other kinds of line count as having no keys, and Read passes over them.
    return kind == FILELINE_DATA || kind == FILELINE_BRACE;
}

// Walks the lines and hands each to one reader according to how it starts. The index is shared
// with ReadRevEntry, which moves it past the block it consumes, so those lines are not read a
// second time.
void AudReader::Read(const std::vector<std::string>& lines)
{
    size_t next = 0;
    while (next < lines.size())
    {
        // Set here only, not while a rev block is being read, so a fault in a block is reported at
        // the line that opened it.
        mLineNumber = static_cast<int32_t>(next) + 1;
        if (!Take(lines[next++]))
            continue;
        const char* text = mLine.mLine;
        // These comparisons heed case, unlike HasKey, and so rely on ProcessStr leaving the text
        // in capitals. Each length must equal its prefix, as the reader is handed what follows it.
        if (std::strncmp(text, "VS_INSIDE_", 10) == 0)
            ReadNameLine(text + 10, VehSound::kInside);
        else if (std::strncmp(text, "VS_OUTSIDE_", 11) == 0)
            ReadNameLine(text + 11, VehSound::kOutside);
        else if (std::strncmp(text, "ENGINERPM", 9) == 0)
        {
            for (const AudRevKey& key : kAudRevKeys)
            {
                int32_t index = -1;
                if (!mLine.ReadLongs(key.mKey, &index))
                    continue;
                // An index outside the block's entries must stop here, because ApplyRevEntry uses
                // it on the array unchecked.
                if (index >= 0 && index < EngineRevBlock::kEntries)
                    ReadRevEntry(lines, next, index, key.mBlocks);
                // Needed beyond speed: after ReadRevEntry mLine holds the block's last line, so
                // trying further keys would test the wrong line.
                break;
            }
        }
        else if (std::strncmp(text, "TRANNY", 6) == 0)
            ReadTrannyLine();
        else
            ReadGeneralLine();
    }
}

// Turns a line such as INSIDE's ENGINE_3=name into a name effect for its type and view. A line
// without '=' or with an unknown key is dropped without a report.
void AudReader::ReadNameLine(const char* rest, uint8_t view)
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
        // The name ends at the first space or tab, and quotes are removed afterwards, so
        // "idle.wav" in quotes followed by a blank and more text gives IDLE.WAV.
        std::string name(value, std::strcspn(value, " \t"));
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        // The cast matters: toupper is undefined for negative values, which a plain char above 127
        // may have.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        // At most 507 characters pass: with a four-character extension and the terminator they
        // fill the 512-byte name buffer exactly.
        const bool good = name.size() < TonkSystem::kNameBufferSize - 4 && TonkNameStaysBelow(name.c_str());
        // A refused name still becomes an effect, so that it is reported with its line when the
        // script is applied; parsing itself reports nothing.
        VehSoundEffect& effect = Add(good ? VehSoundEffect::kName : VehSoundEffect::kBadName);
        effect.view = view;
        effect.target = key.mType;
        effect.name = std::move(name);
        return;
    }
}

// Gathers the block's three speeds and adds one effect for all of them, ending at a line whose
// last character is '}' or when the lines run out. Values stay in RPM, and nothing is compared
// yet, since the limits a block leaves out are known only from the car's present entry.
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
        // Taken even if the line turns out to have no keys, because the test for the closing brace
        // below looks at mLine.
        const bool keys = Take(lines[next++]);
        if (keys)
        {
            // The read stands left of the ||, so it runs even when the key was seen before; a
            // repeated key thus replaces the earlier value.
            anyMinimum = mLine.ReadFloats("MinimumRPM", &minimum) || anyMinimum;
            anyMaximum = mLine.ReadFloats("MaximumRPM", &maximum) || anyMaximum;
            anyNatural = mLine.ReadFloats("NaturalRPM", &natural) || anyNatural;
        }
        // Tested after the keys, so values on the same line as the closing brace are still read.
        const size_t length = std::strlen(mLine.mLine);
        if (length > 0 && mLine.mLine[length - 1] == '}')
            break;
    }
    VehSoundEffect& effect = Add(VehSoundEffect::kRevEntry);
    effect.target = index;
    effect.blocks = blocks;
    // Records which values the block really gave: minimum and maximum alone make 3, and the
    // natural speed then stays as the car has it.
    effect.present = static_cast<uint8_t>((anyMinimum ? 1 : 0) | (anyMaximum ? 2 : 0) | (anyNatural ? 4 : 0));
    effect.values[0] = minimum;
    effect.values[1] = maximum;
    effect.values[2] = natural;
}

// Adds at most one effect per line: the first key found in the table, or failing that the initial
// ramp. The pair is kept as written, because the engine set checks it when the script is applied.
void AudReader::ReadTrannyLine()
{
    float a = 0.0f;
    float b = 0.0f;
    struct TrannyKey
    {
        const char* mKey;
        uint8_t mView;
        // -1 coast blend, -2 power blend, else the pair's type.
        int32_t mTarget;
    };
    constexpr uint8_t kIn = VehSound::kInside;
    constexpr uint8_t kOut = VehSound::kOutside;
    const TrannyKey keys[] = {
        {"TrannyCoastBlendRPMInside", kIn, -1},
        {"TrannyCoast1RPMTorqueInside", kIn, VS_COAST_TRANNY_1},
        {"TrannyCoast2RPMTorqueInside", kIn, VS_COAST_TRANNY_2},
        {"TrannyPowerBlendRPMInside", kIn, -2},
        {"TrannyPower1RPMTorqueInside", kIn, VS_POWER_TRANNY_1},
        {"TrannyPower2RPMTorqueInside", kIn, VS_POWER_TRANNY_2},
        {"TrannyCoastBlendRPMOutside", kOut, -1},
        {"TrannyCoast1RPMTorqueOutside", kOut, VS_COAST_TRANNY_1},
        {"TrannyCoast2RPMTorqueOutside", kOut, VS_COAST_TRANNY_2},
        {"TrannyPowerBlendRPMOutside", kOut, -2},
        {"TrannyPower1RPMTorqueOutside", kOut, VS_POWER_TRANNY_1},
        {"TrannyPower2RPMTorqueOutside", kOut, VS_POWER_TRANNY_2},
    };
    // Split once, so that the many keywords below cost a comparison each and a full read is made
    // only for a key that is there.
    TakeKeys();
    for (const TrannyKey& key : keys)
    {
        if (!HasKey(key.mKey) || !mLine.ReadFloats(key.mKey, &a, &b))
            continue;
        VehSoundEffect& effect = Add(VehSoundEffect::kTranny);
        effect.view = key.mView;
        effect.target = key.mTarget;
        effect.values[0] = a;
        effect.values[1] = b;
        return;
    }
    // NaN must be excluded first, as std::max(a, 1.0f) would return it. The lower bound of 1 then
    // keeps zero and negative speeds from dividing by zero; 1200 gives the same value as the
    // built-in default.
    if (HasKey("TrannyInitialRampRPM") && mLine.ReadFloats("TrannyInitialRampRPM", &a) && !std::isnan(a))
        Add(VehSoundEffect::kTrannyRamp).values[0] = 1.0f / (std::max(a, 1.0f) * kVehSoundRpmToRps);
}

// Unlike a transmission line, a general line is tried against every keyword, so several keys on
// one line each add their effect. They are added in the order of the keywords here, not in their
// order on the line.
void AudReader::ReadGeneralLine()
{
    float a = 0.0f;
    float b = 0.0f;
    TakeKeys();
    // A keyword the line has is read, in the order of the keywords below.
    const auto read = [this](const char* key, float* first, float* second = nullptr)
    { return HasKey(key) && mLine.ReadFloats(key, first, second); };
    // Takes a and b by reference, so it must be called straight after the read that filled them.
    const auto pair = [this, &a, &b](VehSoundEffect::Kind kind, uint8_t view)
    {
        VehSoundEffect& effect = Add(kind);
        effect.view = view;
        effect.values[0] = a;
        effect.values[1] = b;
    };
    if (read("EngineLoadBlendInside", &a, &b))
        pair(VehSoundEffect::kLoadBlend, VehSound::kInside);
    if (read("EngineLoadBlendOutside", &a, &b))
        pair(VehSoundEffect::kLoadBlend, VehSound::kOutside);
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(kAudPlainKeys)); ++k)
    {
        float value = 0.0f;
        if (!read(kAudPlainKeys[k], &value))
            continue;
        VehSoundEffect& effect = Add(VehSoundEffect::kPlain);
        // The position in kAudPlainKeys is all that identifies the value; ApplySoundScript uses it
        // to index its list of destinations.
        effect.target = k;
        effect.values[0] = value;
    }
    // Scaled here because it is only copied later. The two speed pairs below are left unscaled,
    // since ReadBrakePair scales them when they are applied.
    if (read("BrakeRampSpeed", &a))
        Add(VehSoundEffect::kBrakeRamp).values[0] = a * kAudBrakeSpeedScale;
    if (read("BrakeBlendSpeeds", &a, &b))
        pair(VehSoundEffect::kBrakeBlend, 0);
    if (read("BrakeFadeSpeeds", &a, &b))
        pair(VehSoundEffect::kBrakeFade, 0);
    // Drops zero, negative and NaN pressures, and those so small that their reciprocal overflows,
    // leaving the value already set. A pressure of 0.125 is stored as 8.
    if (read("BrakePressure", &a) && a > 0.0f && std::isfinite(1.0f / a))
        Add(VehSoundEffect::kBrakePressure).values[0] = 1.0f / a;
}

} // namespace

// Needs no car and reports no fault, so one result can be kept and applied to many cars; each
// fault surfaces in ApplySoundScript.
std::shared_ptr<const VehSoundScript> VehSound::ParseSoundText(const char* text, size_t size, const std::string& source)
{
    std::vector<std::string> lines;
    SplitAudLines(text, size, lines);
    auto script = std::make_shared<VehSoundScript>();
    script->source = source;
    AudReader reader(*script);
    reader.Read(lines);
    return script;
}

void VehSound::ReadSoundText(const char* text, size_t size, VehSoundNames& inside, VehSoundNames& outside,
                             const std::string& source)
{
    // The parsed script lives only for this call, as the effects copy what they need into the car
    // and the name tables.
    ApplySoundScript(*ParseSoundText(text, size, source), inside, outside);
}

namespace
{

// A fault of a sound file: said once, naming the file and its line.
void SaySoundFileFault(const std::string& source, const VehSoundEffect& effect, const std::string& text)
{
    const std::string file = source.empty() ? std::string("A sound file") : "\"" + source + "\"";
    SayDataErrorOnce(file + ", line " + std::to_string(effect.line) + ": " + text);
}

} // namespace

// Merges one rev entry into each block its bits select, converting RPM with kVehSoundRpmToRps on
// the way.
void VehSound::ApplyRevEntry(const VehSoundEffect& effect, const std::string& source)
{
    const int32_t index = effect.target;
    EngineSoundSet* sets[2] = {&mEngineSets[kInside], &mEngineSets[kOutside]};
    for (int32_t view = 0; view < 2; ++view)
    {
        // The order coast, power, free must match bits 0, 1 and 2 of AudRevKey.
        EngineRevBlock* view_blocks[3] = {&sets[view]->mCoast, &sets[view]->mPower, &sets[view]->mFree};
        for (int32_t b = 0; b < 3; ++b)
        {
            // The shift binds before the &. EngineRPMPowerOutside has blocks 16, so only view 1
            // with block 1 passes: 16 >> 4 is 1.
            if ((effect.blocks >> (view * 3 + b) & 1u) == 0)
                continue;
            // Works on a copy, so an entry that fails the test below leaves the block's own
            // untouched. Values the file did not give keep what was there, which lets a car's file
            // change just the maximum of a default entry.
            EngineRevEntry entry = view_blocks[b]->mEngineRevSound[index];
            if ((effect.present & 1u) != 0)
                entry.mMinRPS = effect.values[0] * kVehSoundRpmToRps;
            if ((effect.present & 2u) != 0)
                entry.mMaxRPS = effect.values[1] * kVehSoundRpmToRps;
            if ((effect.present & 4u) != 0)
            {
                const float natural = effect.values[2];
                // Zero, negative and NaN speeds store 0, which stands for no natural speed and
                // avoids the division.
                entry.mInvNaturalRPS = natural > 0.0f ? 1.0f / (natural * kVehSoundRpmToRps) : 0.0f;
            }
            // Tests the merged entry, not just the file's part: a new minimum of 5000 RPM fails
            // against a kept maximum of 4000.
            if (!(entry.mMaxRPS > entry.mMinRPS) || !std::isfinite(entry.mInvNaturalRPS))
            {
                SaySoundFileFault(source, effect,
                                  "Engine sound entry " + std::to_string(index) +
                                      " in *.AUD file needs MaximumRPM above MinimumRPM; the entry is left out");
                return;
            }
            view_blocks[b]->mEngineRevSound[index] = entry;
        }
    }
}

// Replays the effects in file order over the car's present values, then sets the car's volume,
// priority and engine-volume values from its slot. Load runs it for the defaults and again for the
// car's own file, so the later script wins wherever both set a value. A refused value is reported
// and the rest of the script still applies.
void VehSound::ApplySoundScript(const VehSoundScript& script, VehSoundNames& inside, VehSoundNames& outside)
{
    AudEngineVolume player;
    AudEngineVolume other;
    // Destinations in exactly the order of kAudPlainKeys, since an effect stores only its index.
    float* const plain[] = {
        &mEngineSets[kInside].mPowerFreeBlend,
        &mEngineSets[kOutside].mPowerFreeBlend,
        &player.mMinimum,
        &player.mThrottleFraction,
        &player.mRevFraction,
        &other.mMinimum,
        &other.mThrottleFraction,
        &other.mRevFraction,
        &gVehSoundDistance[VSGROUP_ENGINE].mRange,
        &gVehSoundDistance[VSGROUP_ENGINE].mShape,
        &gVehSoundDistance[VSGROUP_ENGINE].mAmbient,
        &gVehSoundDistance[VSGROUP_SHIFT].mRange,
        &gVehSoundDistance[VSGROUP_SHIFT].mShape,
        &gVehSoundDistance[VSGROUP_SHIFT].mAmbient,
        &gVehSoundDistance[VSGROUP_OTHER].mRange,
        &gVehSoundDistance[VSGROUP_OTHER].mShape,
        &gVehSoundDistance[VSGROUP_OTHER].mAmbient,
        &mSplutterAmount,
        &mBackfireAmount,
        &mRumbleVolume,
        &mDustMultiplier,
        &mSprayMultiplier,
        &mStoneChipMinVolume,
        &mStoneChipMaxVolume,
        &mStoneChipPitchVariation,
        &mRevLimitLength,
        &mSpeedLimitLength,
    };
    // Catches a key added to one list only; it cannot see two entries swapped, so the order must
    // be checked by hand.
    static_assert(std::size(plain) == std::size(kAudPlainKeys));
    for (const VehSoundEffect& effect : script.effects)
    {
        const float a = effect.values[0];
        const float b = effect.values[1];
        // Kinds without a view leave it at 0, so the index is valid for them too.
        EngineSoundSet& set = mEngineSets[effect.view];
        switch (effect.kind)
        {
        // Only the name table changes here; the sound itself is created by CreateTypeSounds once
        // all scripts have been applied.
        case VehSoundEffect::kName:
            (effect.view == kInside ? inside : outside)[effect.target] = StreamFileEntry(effect.name.c_str());
            break;
        case VehSoundEffect::kBadName:
            SaySoundFileFault(script.source, effect,
                              "Sound name '" + effect.name + "' in *.AUD file must stay below the sound folders; it is left out");
            break;
        case VehSoundEffect::kRevEntry:
            ApplyRevEntry(effect, script.source);
            break;
        case VehSoundEffect::kTranny:
        {
            // The negative targets choose a blend, and others are the sound type of the pair. Each
            // setter answers with null or with the text of the fault, which goes into the report.
            const char* fault = effect.target == -1   ? set.SetCoastBlendRPM(a, b)
                                : effect.target == -2 ? set.SetPowerBlendRPM(a, b)
                                                      : set.SetTrannyRPMTorque(effect.target, a, b);
            if (fault != nullptr)
                SaySoundFileFault(script.source, effect,
                                  "the transmission's values (" + std::to_string(a) + ", " + std::to_string(b) +
                                      ") cannot be used; they are left out (\"" + fault + "\")");
            break;
        }
        // Already a reciprocal in its final unit, as is the brake pressure below.
        case VehSoundEffect::kTrannyRamp:
            mInvTrannyRampSpeed = a;
            break;
        case VehSoundEffect::kLoadBlend:
            if (const char* fault = set.SetLoadBlend(a, b))
                SaySoundFileFault(script.source, effect, fault);
            break;
        // Targets 8 to 16 write to the roll-offs shared by all cars, the others to this car or to
        // the local volume triples.
        case VehSoundEffect::kPlain:
            *plain[effect.target] = a;
            break;
        case VehSoundEffect::kBrakeRamp:
            mBrakeRamp = a;
            break;
        case VehSoundEffect::kBrakeBlend:
            // A refused pair leaves all three stored values as they were, so the limits and their
            // reciprocal always belong together.
            if (!ReadBrakePair(a, b, mBrakeBlendLow, mBrakeBlendHigh, mInvBrakeBlend))
                SaySoundFileFault(script.source, effect, "BrakeBlendSpeeds out of order; they are left out");
            break;
        case VehSoundEffect::kBrakeFade:
            if (!ReadBrakePair(a, b, mBrakeFadeLow, mBrakeFadeHigh, mInvBrakeFade))
                SaySoundFileFault(script.source, effect, "BrakeFadeSpeeds out of order; they are left out");
            break;
        case VehSoundEffect::kBrakePressure:
            mInvBrakePressure = a;
            break;
        }
    }

    if (mSlot == nullptr)
    {
        // A set without a slot keeps its volumes and priority.
        DIALOG_ASSERT(mSlot != 0);
        return;
    }
    // Chosen after the loop because a file may give player and non-player values in any order, and
    // both triples must be complete first.
    const AudEngineVolume* volume = &other;
    if (mSlot->IsPlayer())
    {
        mCarVolume = gPlrFile.SOUND_player_volume_ratio.Get();
        mEnginePriority = 3;
        volume = &player;
    }
    else
    {
        mCarVolume = gPlrFile.SOUND_other_volume_ratio.Get();
        // A time-trial car plays at half volume: a ratio of 0.8 becomes 0.4.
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
    // Cleared first, so a file that does not open leaves an empty text, which parses to no
    // effects.
    text.clear();
    BlowFishFile file;
    if (path == nullptr || path[0] == '\0' || !file.ReadOpen(path, SFMODE_ASCII))
        return false;
    // The bytes as they stand: a zero byte ends its line's text when the line is read.
    char piece[4096];
    // Appends by count, so zero bytes in the file are kept; a count of zero or less ends the loop.
    for (int32_t count; (count = file.Read(piece, static_cast<int32_t>(sizeof(piece)))) > 0;)
        text.append(piece, static_cast<size_t>(count));
    file.Close();
    return true;
}

int32_t VehSound::ReadSoundFile(const char* path, VehSoundNames& inside, VehSoundNames& outside)
{
    std::string text;
    const bool opened = ReadSoundFileText(path, text);
    // Runs even when the file did not open: the empty script changes no names, but the car's
    // volume and priority are still set from its slot.
    ReadSoundText(text.data(), text.size(), inside, outside, path);
    return opened ? 0 : 1;
}

} // namespace qorv
