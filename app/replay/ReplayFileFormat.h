// What a replay file's header is made of beyond its records: the magic and versions of each
// kind, the layout of the session settings by version, and the limits a reader holds lengths
// and counts to. Little-endian throughout, no padding.
#pragma once

#include <cstdint>

namespace qorv
{

namespace ReplayFormat
{

// "KWRB" for replays and instructor replays, "DVNB" for ghosts.
constexpr char kReplayMagic[4] = {'K', 'W', 'R', 'B'};
constexpr char kGhostMagic[4] = {'D', 'V', 'N', 'B'};
// The versions written: every replay as 1.05, every ghost as 1.0.
constexpr float kReplayVersion = 1.05f;
constexpr float kGhostVersion = 1.0f;

// What follows the start time of day in a replay (kind 0) of each version read.
enum SettingsLayout : int32_t
{
    SETTINGS_NONE,         // 1.02: nothing; the settings type reads as 1
    SETTINGS_TYPE,         // 1.03: the settings type byte
    SETTINGS_LEGACY_BLOCK, // 1.04: the byte, then a block of old settings holding the weather
    SETTINGS_WEATHER,      // 1.05: the byte, then the weather as an int32
};

struct VersionLayout
{
    float mVersion;
    SettingsLayout mSettings;
};

// The replay versions read, exactly these single-precision values.
constexpr VersionLayout kReplayVersions[] = {
    {1.02f, SETTINGS_NONE},
    {1.03f, SETTINGS_TYPE},
    {1.04f, SETTINGS_LEGACY_BLOCK},
    {1.05f, SETTINGS_WEATHER},
};

// The 1.04 block: 72 bytes whose word at byte 20 is the weather, then 288 bytes more when its
// words at bytes 0 and 36 are equal, else 328.
constexpr int32_t kLegacyBlockSize = 72;
constexpr int32_t kLegacyWeatherAt = 20;
constexpr int32_t kLegacyCompareAt = 36;
constexpr int32_t kLegacyShortRest = 288;
constexpr int32_t kLegacyLongRest = 328;

// The scene and AI database names: an int32 length, then up to this many characters.
constexpr int32_t kMaxHeaderName = 255;
// The fixed fields of the records, and the fewest bytes each record takes in a file.
constexpr int32_t kFileNameField = 64;
constexpr int32_t kParticipantMinBytes = 1 + 1 + 1 + 2 * kFileNameField + 4 + 4;
constexpr int32_t kBookmarkMinBytes = 4 + 1;
constexpr int32_t kHotLapBytes = 248;
constexpr int32_t kPathPointBytes = 24;
constexpr int32_t kSliceHeaderBytes = 6;
constexpr int32_t kMinEventBytes = 8;
// A participant's slot byte: the slot ID in bits 0-6, the slot's ghost flag in bit 7.
constexpr uint8_t kParticipantSlotMask = 0x7F;
constexpr uint8_t kParticipantGhostBit = 0x80;

} // namespace ReplayFormat

} // namespace qorv
