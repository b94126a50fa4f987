// The session settings of a multiplayer game: the 196-byte application data of the session
// description, which the host writes from its options and every client reads to take over
// the host's rules. Held as the bytes that travel (little-endian fields, texts terminated in
// fixed arrays); the fields are read and written at their offsets.
#pragma once

#include "app/net/WireField.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qorv
{

class NetSessionInfo
{
public:
    static constexpr size_t kSize = 196;

    // Field offsets and text sizes.
    static constexpr size_t kGameName = 0; // char[26]
    static constexpr size_t kGameNameSize = 26;
    static constexpr size_t kScene = 26; // char[32]
    static constexpr size_t kSceneSize = 32;
    static constexpr size_t kGameDatabase = 58; // char[34], at most 31 characters
    static constexpr size_t kGameDatabaseSize = 34;
    static constexpr size_t kGameDatabaseLength = 31;
    static constexpr size_t kRaceLength = 92;        // float
    static constexpr size_t kSpeedCompensation = 96; // float
    static constexpr size_t kConnectionlessNodes = 100;
    static constexpr size_t kOpponents = 101;
    static constexpr size_t kClientNodes = 102;
    static constexpr size_t kMaxPlayers = 103;
    static constexpr size_t kFuelMultiplier = 104;
    static constexpr size_t kTireWearMultiplier = 105;
    static constexpr size_t kDamageMultiplier = 106;
    static constexpr size_t kFailureRate = 107;
    static constexpr size_t kServerDataRate = 108;
    static constexpr size_t kWeather = 109;
    static constexpr size_t kFlagRules = 110;
    static constexpr size_t kForceCockpitView = 111;
    static constexpr size_t kAllowAIControl = 112;
    static constexpr size_t kTimescaleDedicated = 113;
    static constexpr size_t kCollisions = 114;
    static constexpr size_t kPractice1Minutes = 116; // then practice 2, qualify, two session
    static constexpr size_t kRaceMinutes = 136;      // lengths, race minutes, race laps,
    static constexpr size_t kRaceLaps = 140;         // repair and results minutes: int32 each
    static constexpr size_t kRepairMinutes = 144;
    static constexpr size_t kResultsMinutes = 148;
    static constexpr size_t kSkipFormation = 152;
    static constexpr size_t kClassFilterIndex = 156;
    static constexpr size_t kCarFilterIndex = 160;
    static constexpr size_t kDifficultyType = 164;
    static constexpr size_t kSessionFlags = 165;
    static constexpr size_t kPing = 166; // uint16
    static constexpr size_t kPort = 168; // uint16
    static constexpr size_t kConnectionType = 170;
    static constexpr size_t kAllowedAids = 172;  // int16
    static constexpr size_t kRunPractice1 = 174; // five run-session bytes
    static constexpr size_t kStartHour = 180;
    static constexpr size_t kSessionType = 184;
    static constexpr size_t kRuleBits = 188;           // uint16
    static constexpr size_t kPitOpen = 190;            // int16
    static constexpr size_t kPitClosed = 192;          // int16
    static constexpr size_t kCollisionThreshold = 194; // uint16

    // Every field, in the order of the record; kFields gives each one's offset, size and kind.
    enum Field : int32_t
    {
        kFieldGameName,
        kFieldScene,
        kFieldGameDatabase,
        kFieldRaceLength,
        kFieldSpeedCompensation,
        kFieldConnectionlessNodes,
        kFieldOpponents,
        kFieldClientNodes,
        kFieldMaxPlayers,
        kFieldFuelMultiplier,
        kFieldTireWearMultiplier,
        kFieldDamageMultiplier,
        kFieldFailureRate,
        kFieldServerDataRate,
        kFieldWeather,
        kFieldFlagRules,
        kFieldForceCockpitView,
        kFieldAllowAIControl,
        kFieldTimescaleDedicated,
        kFieldCollisions,
        kFieldPractice1Minutes,
        kFieldPractice2Minutes,
        kFieldQualifyMinutes,
        kFieldSessionLength1,
        kFieldSessionLength2,
        kFieldRaceMinutes,
        kFieldRaceLaps,
        kFieldRepairMinutes,
        kFieldResultsMinutes,
        kFieldSkipFormation,
        kFieldClassFilterIndex,
        kFieldCarFilterIndex,
        kFieldDifficultyType,
        kFieldSessionFlags,
        kFieldPing,
        kFieldPort,
        kFieldConnectionType,
        kFieldAllowedAids,
        kFieldRunPractice1,
        kFieldRunPractice2,
        kFieldRunQualify,
        kFieldRunQualify2,
        kFieldRunWarmup,
        kFieldStartHour,
        kFieldSessionType,
        kFieldRuleBits,
        kFieldPitOpen,
        kFieldPitClosed,
        kFieldCollisionThreshold,
        kFieldCount,
    };
    static const WireField kFields[kFieldCount];

    // Rule bits: 0..5 the forced physics, then these.
    static constexpr uint16_t kRuleCollisionThreshold = 1u << 3;
    static constexpr uint16_t kRuleHalfRate = 1u << 8;
    static constexpr uint16_t kRuleReconnaissance = 1u << 9;
    static constexpr uint16_t kRuleGridWalkthrough = 1u << 10;
    static constexpr uint16_t kRuleStartMode = 1u << 11;

    // Session flag bits.
    static constexpr int32_t kFlagDedicated = 0;
    static constexpr int32_t kFlagDamageDynamics = 1;
    static constexpr int32_t kFlagPassword = 2;

    // Every byte zero, then Clear.
    NetSessionInfo();
    // The defaults of a new session; the fields it does not name keep their bytes.
    void Clear();

    void SetFlag(int32_t bit, bool on);
    bool TestFlag(int32_t bit) const;
    // The part of path after its last backslash (all of it without one), at most 31
    // characters.
    void SetGameDatabase(const char* path);
    // The text as the bytes hold it, never past its array.
    std::string GetGameDatabase() const;

    // The dedicated server's collision switch, which every slot's collision flag follows.
    bool GetCollisions() const { return mBytes[kCollisions] != 0; }
    void SetCollisions(bool on) { mBytes[kCollisions] = on ? 1 : 0; }

    // The race's laps; 0 when the session does not give them.
    int32_t GetRaceLaps() const
    {
        const uint8_t* b = mBytes + kRaceLaps;
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                    static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    }

    int64_t Get(Field field) const { return ReadWireNumber(mBytes, kFields[field]); }
    void Set(Field field, int64_t value) { WriteWireNumber(mBytes, kFields[field], value); }
    float GetFloat(Field field) const { return ReadWireFloat(mBytes, kFields[field]); }
    std::string GetText(Field field) const { return ReadWireText(mBytes, kFields[field]); }
    void SetText(Field field, const char* text) { WriteWireText(mBytes, kFields[field], text); }

    // "Net Data Rate" of a "Net Connection Type": 8, 12, 14 or 32 for 1 to 4, else 6.
    static int32_t DataRateForConnection(int32_t type);
    // The 16-bit collision threshold field of seconds: milliseconds, 0 when not above 0,
    // at most 65535.
    static uint16_t CollisionThresholdField(float seconds);
    // The host describes its game from its profile: the "Track File" scene (false, traced,
    // when no scene is current or its name is empty), the game database's file name, the
    // multiplayer rules and limits; "Net Data Rate" is set from the connection type first.
    // The game name and the fields the dedicated server sets are left as they are.
    bool FillFromPlayerFile();

    // A received description's data: exactly kSize bytes, else false with the record unchanged.
    bool Read(const uint8_t* bytes, size_t size);

    // A client takes the host's rules into the player profile, each value clamped to its
    // option's limits, and makes the multiplayer settings current. The scene and the game
    // database come from the host: each is taken only as a plain file name that names a scene
    // of this machine's list and a game database it can load; otherwise nothing of the
    // profile changes for the scene, the database is left as it was, and the result is false
    // (the join cannot go on with this machine's files).
    bool ApplyToPlayerFile() const;

    uint8_t* Bytes() { return mBytes; }
    const uint8_t* Bytes() const { return mBytes; }

private:
    uint8_t mBytes[kSize] = {};
};

} // namespace qorv
