#include "app/net/DedicatedServerSettings.h"

#include "app/core/FailedSave.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/FileUtil.h"
#include "framework/DataReport.h"
#include "platform/AsciiCase.h"
#include "platform/File.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace qorv
{

namespace
{

enum class SettingKind
{
    Integer, // a number; a value without digits leaves the setting
    Minutes, // a number; a value without digits reads as 0
    Flag,    // written 0 or 1; any non-zero number is on
    Real,
    Text,    // written in double quotes
};

using Settings = DedicatedServerSettings;

constexpr int32_t kAnyNumber = std::numeric_limits<int32_t>::max();

struct SettingKey
{
    const char* key;
    SettingKind kind;
    int32_t Settings::*number = nullptr;
    bool Settings::*flag = nullptr;
    float Settings::*real = nullptr;
    std::string Settings::*text = nullptr;
    // The range a number is kept within (the whole range for a key nothing bounds).
    int32_t low = -kAnyNumber - 1;
    int32_t high = kAnyNumber;
};

constexpr SettingKey Integer(const char* key, int32_t Settings::*member, int32_t low = -kAnyNumber - 1,
                             int32_t high = kAnyNumber)
{
    return {key, SettingKind::Integer, member, nullptr, nullptr, nullptr, low, high};
}
constexpr SettingKey Minutes(const char* key, int32_t Settings::*member, int32_t low, int32_t high)
{
    return {key, SettingKind::Minutes, member, nullptr, nullptr, nullptr, low, high};
}
constexpr SettingKey Flag(const char* key, bool Settings::*member)
{
    return {key, SettingKind::Flag, nullptr, member};
}
constexpr SettingKey Text(const char* key, std::string Settings::*member)
{
    return {key, SettingKind::Text, nullptr, nullptr, nullptr, member};
}

// The longest session, minutes: what a race's length in time holds (the player file's "Race
// Time"), which also keeps every session's clock far inside the physics tick count's range.
constexpr int32_t kLongestSession = 32767;

// In file order. The repair and results lengths come last, so that older files, which do not
// have them, read as before. A value that becomes a player-file option is kept within that
// option's range ("Throttle Upstream Override", "Max MP Players", "Flag Rules", "Damage
// Multiplier", "Race Start Hour", "Difficulty Type"); the kept keys are written back as read.
constexpr SettingKey kKeys[] = {
    Integer("DSFM", &Settings::mDSFM),
    Text("GameDatabase", &Settings::mGameDatabase),
    Integer("ConnectionType", &Settings::mConnectionType),
    Integer("UploadSpeed", &Settings::mUploadSpeed, -kAnyNumber - 1, 100000000),
    Integer("MaxPlayers", &Settings::mMaxPlayers, 2, 105),
    Integer("MaxAiPlayers", &Settings::mMaxAiPlayers),
    Text("RaceName", &Settings::mRaceName),
    Text("Password", &Settings::mPassword),
    Integer("FlagRules", &Settings::mFlagRules, 0, 2),
    Integer("FuelUsage", &Settings::mFuelUsage),
    Integer("TireUsage", &Settings::mTireUsage),
    Integer("MechFailures", &Settings::mMechFailures),
    Integer("Weather", &Settings::mWeather),
    {"RainAmount", SettingKind::Real, nullptr, nullptr, &Settings::mRainAmount},
    Flag("AllowDupVehicles", &Settings::mAllowDupVehicles),
    Flag("ForceCockpit", &Settings::mForceCockpit),
    Flag("AllowAIControl", &Settings::mAllowAIControl),
    Integer("DamageMultiplier", &Settings::mDamageMultiplier, 0, 200),
    Integer("StartHour", &Settings::mStartHour, 0, 23),
    Flag("LobbyBroadcast", &Settings::mLobbyBroadcast),
    Flag("LiveReporting", &Settings::mLiveReporting),
    Text("LivePeriod", &Settings::mLivePeriod),
    Flag("LiveUpdates", &Settings::mLiveUpdates),
    Text("LiveUpdatePeriod", &Settings::mLiveUpdatePeriod),
    Flag("SessionPractice1", &Settings::mSessionPractice1),
    Flag("SessionPractice2", &Settings::mSessionPractice2),
    Flag("SessionQualify1", &Settings::mSessionQualify1),
    Flag("SessionRace", &Settings::mSessionRace),
    Flag("SessionSecondRace", &Settings::mSessionSecondRace),
    Minutes("SessionPractice1Mins", &Settings::mSessionPractice1Mins, 0, kLongestSession),
    Minutes("SessionPractice2Mins", &Settings::mSessionPractice2Mins, 0, kLongestSession),
    Minutes("SessionQualify1Mins", &Settings::mSessionQualify1Mins, 0, kLongestSession),
    Minutes("SessionRaceMins", &Settings::mSessionRaceMins, 0, kLongestSession),
    Minutes("SessionRaceLaps", &Settings::mSessionRaceLaps, 0, kLongestSession),
    Minutes("SkipFormation", &Settings::mSkipFormation, -kAnyNumber - 1, kAnyNumber),
    Minutes("DifficultyMode", &Settings::mDifficultyMode, 0, 2),
    Flag("EnableCollisions", &Settings::mEnableCollisions),
    Minutes("SessionRepairMins", &Settings::mSessionRepairMins, 0, kLongestSession),
    Minutes("SessionResultsMins", &Settings::mSessionResultsMins, 0, kLongestSession),
};

constexpr std::string_view kTracksTag = "[TRACKS]";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view CutComment(std::string_view text)
{
    const size_t comment = text.find("//");
    return comment == std::string_view::npos ? text : text.substr(0, comment);
}

// A decimal number at the start of text (blanks and a sign allowed), saturated at the
// ends of the range; false without digits.
bool ScanInteger(std::string_view text, int32_t& value)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int64_t wide = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), wide);
    if (end == text.data())
        return false;
    if (error == std::errc::result_out_of_range)
        wide = !text.empty() && text.front() == '-' ? std::numeric_limits<int64_t>::min()
                                                    : std::numeric_limits<int64_t>::max();
    if (wide > std::numeric_limits<int32_t>::max())
        wide = std::numeric_limits<int32_t>::max();
    if (wide < std::numeric_limits<int32_t>::min())
        wide = std::numeric_limits<int32_t>::min();
    value = static_cast<int32_t>(wide);
    return true;
}

bool ScanReal(std::string_view text, float& value)
{
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float read = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (end == text.data() || error != std::errc())
        return false;
    value = read;
    return true;
}

// A text value: quoted, everything up to the closing quote, which is the first quote
// followed by nothing but blanks or a comment, so that quotes and "//" inside stay; without
// an opening quote, up to a quote or a comment.
std::string ReadText(std::string_view value)
{
    if (value.empty() || value.front() != '"')
    {
        value = CutComment(value);
        const size_t quote = value.find('"');
        return std::string(TrimBlanks(value.substr(0, quote)));
    }
    value.remove_prefix(1);
    for (size_t quote = value.find('"'); quote != std::string_view::npos; quote = value.find('"', quote + 1))
    {
        const std::string_view rest = TrimBlanks(value.substr(quote + 1));
        if (rest.empty() || rest.starts_with("//"))
            return std::string(value.substr(0, quote));
    }
    return std::string(value);
}

// A number of the key kept within its range; the change is noted.
void KeepInRange(const SettingKey& key, Settings& settings, std::vector<std::string>* notes)
{
    int32_t& number = settings.*key.number;
    const int32_t kept = std::clamp(number, key.low, key.high);
    if (kept == number)
        return;
    if (notes != nullptr)
        notes->push_back(std::string(key.key) + "=" + std::to_string(number) + " lies outside " +
                         std::to_string(key.low) + " to " + std::to_string(key.high) + ": " + std::to_string(kept) +
                         " is used");
    number = kept;
}

void ReadKey(const SettingKey& key, std::string_view value, Settings& settings, std::vector<std::string>* notes)
{
    switch (key.kind)
    {
    case SettingKind::Integer:
        if (ScanInteger(CutComment(value), settings.*key.number))
            KeepInRange(key, settings, notes);
        break;
    case SettingKind::Minutes:
        if (!ScanInteger(CutComment(value), settings.*key.number))
            settings.*key.number = 0;
        KeepInRange(key, settings, notes);
        break;
    case SettingKind::Flag:
    {
        int32_t number = 0;
        if (ScanInteger(CutComment(value), number))
            settings.*key.flag = number != 0;
        break;
    }
    case SettingKind::Real:
        ScanReal(CutComment(value), settings.*key.real);
        break;
    case SettingKind::Text:
        // No longer than its line can hold when it is written back, quotes included.
        settings.*key.text = ReadText(value).substr(0, Settings::kMaxLine - std::strlen(key.key) - 3);
        break;
    }
}

// One settings line: the key stands first, directly before its "=".
void ReadSettingLine(std::string_view line, Settings& settings, std::vector<std::string>* notes)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    std::string_view name = line.substr(0, equals);
    while (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    for (const SettingKey& key : kKeys)
    {
        if (platform::EqualsAsciiNoCase(name, key.key))
        {
            ReadKey(key, line.substr(equals + 1), settings, notes);
            return;
        }
    }
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...)
{
    char buffer[64];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0)
        out.append(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

} // namespace

void ParseDedicatedSettings(std::string_view text, DedicatedServerSettings& settings, std::vector<std::string>& tracks,
                            std::vector<std::string>* notes)
{
    bool trackMode = false;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = line.substr(0, std::min(line.size(), Settings::kMaxLine));
        line = line.substr(0, line.find('\r'));
        if (line.empty())
            continue;
        if (!trackMode && line.starts_with(kTracksTag))
        {
            trackMode = true;
            continue;
        }
        if (trackMode)
        {
            line = CutComment(line);
            if (!line.empty())
                tracks.emplace_back(line);
            continue;
        }
        ReadSettingLine(line, settings, notes);
    }
    // Below 1 the upload speed stands for a modem's.
    if (settings.mUploadSpeed < 1)
        settings.mUploadSpeed = DedicatedServerSettings::kDefaultUploadSpeed;
}

bool FitsDedicatedSettingsLine(std::string_view line)
{
    return line.size() <= Settings::kMaxLine && line.find_first_of("\r\n") == std::string_view::npos;
}

bool FitsDedicatedTrackLine(std::string_view line)
{
    return FitsDedicatedSettingsLine(line) && line.find("//") == std::string_view::npos;
}

std::string FormatDedicatedSettings(const DedicatedServerSettings& settings, const std::vector<std::string>& tracks)
{
    std::string out = "//\n// Dedicated Server configuration file\n//\n\n[SETTINGS]\n";
    for (const SettingKey& key : kKeys)
    {
        out += key.key;
        out += '=';
        switch (key.kind)
        {
        case SettingKind::Integer:
        case SettingKind::Minutes:
            Append(out, "%d", settings.*key.number);
            break;
        case SettingKind::Flag:
            out += settings.*key.flag ? '1' : '0';
            break;
        case SettingKind::Real:
            Append(out, "%f", static_cast<double>(settings.*key.real));
            break;
        case SettingKind::Text:
            out += '"';
            out += settings.*key.text;
            out += '"';
            break;
        }
        out += '\n';
    }
    out += "\n[TRACKS]\n";
    for (const std::string& track : tracks)
    {
        out += track;
        out += '\n';
    }
    return out;
}

bool ReadDedicatedSettings(const std::string& path, DedicatedServerSettings& settings, std::vector<std::string>& tracks)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path.c_str(), bytes))
        return false;
    std::vector<std::string> notes;
    ParseDedicatedSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), settings,
                           tracks, &notes);
    for (const std::string& note : notes)
        SayDataErrorOnce("\"" + path + "\": " + note);
    return true;
}

bool WriteDedicatedSettings(const std::string& path, const DedicatedServerSettings& settings,
                            const std::vector<std::string>& tracks)
{
    // The file holds the join password: it is its owner's alone. A new file is made so
    // before anything is written into it, an old one is narrowed, and the save keeps the
    // target's permissions.
    constexpr unsigned kOwnerOnly = 0600;
    std::error_code error;
    if (std::filesystem::exists(path, error))
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     error);
    else
    {
        const platform::FileDescriptor file = platform::CreateNewFile(path, kOwnerOnly);
        if (file != platform::INVALID_FILE)
            platform::CloseFile(file);
    }
    const std::string text = FormatDedicatedSettings(settings, tracks);
    if (!AtomicFile::Save(path.c_str(), text.data(), text.size()))
    {
        ReportFailedSave(path.c_str());
        return false;
    }
    return true;
}

int32_t NetConnectionType(int32_t connectionType, int32_t uploadSpeed)
{
    switch (connectionType)
    {
    case 0:
        return 1;
    case 1:
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 4;
    case 5:
        // Between the reference speeds 22 (modem), 51 (ISDN), 102 and 205 kbit/s.
        if (uploadSpeed < 51)
            return 1;
        if (uploadSpeed < (102 + 205) / 2)
            return 2;
        return uploadSpeed < 10000 ? 3 : 4;
    default:
        return 1;
    }
}

} // namespace qorv
