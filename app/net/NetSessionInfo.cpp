/*
 * Moves a multiplayer game's settings between the player profile and a fixed byte record that
 * travels over the network. On the host, FillFromPlayerFile copies profile options into the
 * record; on a client, Read takes the received bytes and ApplyToPlayerFile checks the scene and
 * database names, then stores the rules in the profile. The numbered field accessors find offset,
 * size and kind in one table, while the defaults and flags work on the same bytes directly. Both
 * directions use the global profile and scene list and select a scene there.
 */
#include "app/net/NetSessionInfo.h"

#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/net/NetComm.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

// Rows must stay in the order of the Field enum, since Get and Set use the enum value as the
// index. A row too many does not compile, but a missing one may, and would shift the fields after
// it. Bytes 115, 153 to 155, 171 and 179 belong to no row.
const WireField NetSessionInfo::kFields[kFieldCount] = {
    {kGameName, kGameNameSize, WireKind::Text},
    {kScene, kSceneSize, WireKind::Text},
    {kGameDatabase, kGameDatabaseSize, WireKind::Text},
    {kRaceLength, 4, WireKind::F32},
    {kSpeedCompensation, 4, WireKind::F32},
    {kConnectionlessNodes, 1, WireKind::U8},
    {kOpponents, 1, WireKind::S8},
    {kClientNodes, 1, WireKind::U8},
    {kMaxPlayers, 1, WireKind::S8},
    {kFuelMultiplier, 1, WireKind::S8},
    {kTireWearMultiplier, 1, WireKind::S8},
    {kDamageMultiplier, 1, WireKind::S8},
    {kFailureRate, 1, WireKind::S8},
    {kServerDataRate, 1, WireKind::S8},
    {kWeather, 1, WireKind::S8},
    {kFlagRules, 1, WireKind::S8},
    {kForceCockpitView, 1, WireKind::U8},
    {kAllowAIControl, 1, WireKind::U8},
    {kTimescaleDedicated, 1, WireKind::U8},
    {kCollisions, 1, WireKind::U8},
    {kPractice1Minutes, 4, WireKind::S32},
    {kPractice1Minutes + 4, 4, WireKind::S32},
    {kPractice1Minutes + 8, 4, WireKind::S32},
    {kPractice1Minutes + 12, 4, WireKind::S32},
    {kPractice1Minutes + 16, 4, WireKind::S32},
    {kRaceMinutes, 4, WireKind::S32},
    {kRaceLaps, 4, WireKind::S32},
    {kRepairMinutes, 4, WireKind::S32},
    {kResultsMinutes, 4, WireKind::S32},
    {kSkipFormation, 1, WireKind::U8},
    {kClassFilterIndex, 4, WireKind::S32},
    {kCarFilterIndex, 4, WireKind::U32},
    {kDifficultyType, 1, WireKind::U8},
    {kSessionFlags, 1, WireKind::U8},
    {kPing, 2, WireKind::U16},
    {kPort, 2, WireKind::U16},
    {kConnectionType, 1, WireKind::U8},
    {kAllowedAids, 2, WireKind::S16},
    {kRunPractice1, 1, WireKind::U8},
    {kRunPractice1 + 1, 1, WireKind::U8},
    {kRunPractice1 + 2, 1, WireKind::U8},
    {kRunPractice1 + 3, 1, WireKind::U8},
    {kRunPractice1 + 4, 1, WireKind::U8},
    {kStartHour, 4, WireKind::S32},
    {kSessionType, 4, WireKind::S32},
    {kRuleBits, 2, WireKind::U16},
    {kPitOpen, 2, WireKind::S16},
    {kPitClosed, 2, WireKind::S16},
    {kCollisionThreshold, 2, WireKind::U16},
};

NetSessionInfo::NetSessionInfo()
{
    Clear();
}

// Zeroing the first byte of a text empties it for a reader that stops at the terminator, as
// GetGameDatabase does; older characters may remain behind it.
void NetSessionInfo::Clear()
{
    mBytes[kGameName] = 0;
    mBytes[kScene] = 0;
    mBytes[kGameDatabase] = 0;
    PutFloat(mBytes, kRaceLength, 0.0f);
    mBytes[kConnectionlessNodes] = 0;
    mBytes[kClientNodes] = 0;
    mBytes[kMaxPlayers] = 16;
    mBytes[kFuelMultiplier] = 1;
    mBytes[kTireWearMultiplier] = 1;
    mBytes[kDamageMultiplier] = 100;
    mBytes[kFailureRate] = 1;
    mBytes[kServerDataRate] = 0;
    mBytes[kWeather] = 0;
    mBytes[kFlagRules] = 0;
    mBytes[kForceCockpitView] = 0;
    mBytes[kAllowAIControl] = 1;
    mBytes[kTimescaleDedicated] = 0;
    PutInt(mBytes, kRepairMinutes, 0);
    PutInt(mBytes, kResultsMinutes, 0);
    mBytes[kSkipFormation] = 1;
    mBytes[kSessionFlags] = 0;
    PutU16(mBytes, kPing, 0);
    PutU16(mBytes, kPort, 0);
    PutU16(mBytes, kAllowedAids, 0);
    for (size_t run = 0; run < 5; ++run)
        mBytes[kRunPractice1 + run] = 1;
    PutU16(mBytes, kRuleBits, 0);
    PutU16(mBytes, kPitOpen, 0);
    PutU16(mBytes, kPitClosed, 0);
    // In milliseconds, the unit CollisionThresholdField produces, so the default is 0.2 seconds.
    PutU16(mBytes, kCollisionThreshold, 200);
}

// Bits outside 0 to 7 are ignored, as the flags are one byte. With flags 0x03, switching bit 0 off
// gives 0x03 & ~0x01 = 0x02, so the other bits keep their state.
void NetSessionInfo::SetFlag(int32_t bit, bool on)
{
    if (bit < 0 || bit > 7)
        return;
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    mBytes[kSessionFlags] = on ? (mBytes[kSessionFlags] | mask) : (mBytes[kSessionFlags] & ~mask);
}

bool NetSessionInfo::TestFlag(int32_t bit) const
{
    return bit >= 0 && bit <= 7 && (mBytes[kSessionFlags] & (1u << bit)) != 0;
}

void NetSessionInfo::SetGameDatabase(const char* path)
{
    CopyOut(reinterpret_cast<char*>(mBytes + kGameDatabase), kGameDatabaseLength + 1,
            path != nullptr ? PathFileName(path) : "");
}

// Only the length is checked here. The contents are copied as they came, so whoever uses a value
// has to check it, as ApplyToPlayerFile does for the names and for numbers it limits.
bool NetSessionInfo::Read(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size != kSize)
        return false;
    std::memcpy(mBytes, bytes, kSize);
    return true;
}

namespace
{

// Stores a received number into an option within the option's own limits.
template <class Option> void StoreWithinLimits(Option& option, int64_t value)
{
    using T = typename Option::ValueType;
    // The comparison is made in 64 bits before the cast to the option's type, so a wide value is
    // limited first and cannot wrap into the range: 300 against limits 0 to 100 gives 100.
    const int64_t low = static_cast<int64_t>(option.mMin);
    const int64_t high = static_cast<int64_t>(option.mMax);
    option.Set(static_cast<T>(value < low ? low : (value > high ? high : value)));
}

} // namespace

bool NetSessionInfo::ApplyToPlayerFile() const
{
    const std::string scene = GetText(kFieldScene);
    const std::string database = GetGameDatabase();
    const int32_t sceneIndex =
        platform::IsBareFileName(scene) ? gSceneList.FindIndexByFile(scene.c_str()) : -1;
    // Both names are tested before the first write, so a refusal here leaves the profile and the
    // current scene as they were. The scene is looked up only once it has passed as a bare file
    // name.
    if (sceneIndex < 0 || !platform::IsBareFileName(database))
    {
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "The host's scene \"%s\" or game database \"%s\" is not one of this machine's",
                       WithoutControls(scene).c_str(), WithoutControls(database).c_str());
        return false;
    }
    PlayerFile& file = gPlrFile;
    // The scene has to be made current first, because StoreCurrentInPlayerFile is given no index.
    gSceneList.SetCurrent(sceneIndex);
    gSceneList.StoreCurrentInPlayerFile(&file);
    StoreWithinLimits(file.MULTI_class_filter_index, Get(kFieldClassFilterIndex));
    StoreWithinLimits(file.MULTI_car_filter_index, Get(kFieldCarFilterIndex));
    file.SetDifficultyType(static_cast<int32_t>(Get(kFieldDifficultyType)));
    // Compared before SetGDB is called, while the option still holds this machine's own name; an
    // equal name counts as taken even if SetGDB returns false. When neither holds, the rules below
    // are still stored and the result reports the failure.
    const bool sameDatabase = platform::EqualsNoCase(database, file.GAMEOPT_gdb.Get().c_str());
    const bool databaseTaken = file.SetGDB(database.c_str()) || sameDatabase;

    const int32_t multi = SETTING_MULTIPLAYER;
    StoreWithinLimits(file.GAMEOPT_opponents[multi], Get(kFieldOpponents));
    StoreWithinLimits(file.MULTI_max_multi_opponents, Get(kFieldMaxPlayers));
    StoreWithinLimits(file.GAMEOPT_fuel_mult[multi], Get(kFieldFuelMultiplier));
    StoreWithinLimits(file.GAMEOPT_tire_mult[multi], Get(kFieldTireWearMultiplier));
    StoreWithinLimits(file.GAMEOPT_damage_multiplier, Get(kFieldDamageMultiplier));
    StoreWithinLimits(file.MECHFAIL_rate[multi], Get(kFieldFailureRate));
    // The host's rate becomes this machine's upper limit, not its own rate, which
    // FillFromPlayerFile sets from the connection type.
    StoreWithinLimits(file.MULTI_net_data_rate_max, Get(kFieldServerDataRate));
    StoreWithinLimits(file.RACECOND_weather[multi], Get(kFieldWeather));
    StoreWithinLimits(file.RACECOND_flag_rules[multi], Get(kFieldFlagRules));
    file.GAMEOPT_race_length[multi].Set(GetFloat(kFieldRaceLength));
    StoreWithinLimits(file.MULTI_multi_allowed_aids, Get(kFieldAllowedAids));
    StoreWithinLimits(file.MULTI_force_cockpit_view, Get(kFieldForceCockpitView));
    StoreWithinLimits(file.MULTI_allow_ai_control, Get(kFieldAllowAIControl));
    StoreWithinLimits(file.MULTI_timescale_ded_sessions, Get(kFieldTimescaleDedicated));
    const uint16_t rules = static_cast<uint16_t>(Get(kFieldRuleBits));
    StoreWithinLimits(file.DRIVEAIDS_half_rate, (rules & kRuleHalfRate) != 0 ? 1 : 0);
    // Bit 3 is one of the six force_physics bits the host copies into the rules; without it this
    // machine keeps its own threshold. A field of 200 becomes 0.2 seconds.
    if ((rules & kRuleCollisionThreshold) != 0)
        file.MULTI_collision_threshold.Set(static_cast<float>(Get(kFieldCollisionThreshold)) * 0.001f);
    StoreWithinLimits(file.RACECOND_reconnaissance[multi], (rules & kRuleReconnaissance) != 0 ? 1 : 0);
    StoreWithinLimits(file.RACECOND_walkthrough[multi], (rules & kRuleGridWalkthrough) != 0 ? 1 : 0);
    StoreWithinLimits(file.RACECOND_start_mode, (rules & kRuleStartMode) != 0 ? 1 : 0);
    StoreWithinLimits(file.RACECOND_recon_pit_open, Get(kFieldPitOpen));
    StoreWithinLimits(file.RACECOND_recon_pit_closed, Get(kFieldPitClosed));
    StoreWithinLimits(file.GAMEOPT_damage_dynamics, TestFlag(kFlagDamageDynamics) ? 1 : 0);
    StoreWithinLimits(file.RACECOND_run_practice1, Get(kFieldRunPractice1));
    StoreWithinLimits(file.RACECOND_run_practice2, Get(kFieldRunPractice2));
    StoreWithinLimits(file.RACECOND_run_qualify, Get(kFieldRunQualify));
    StoreWithinLimits(file.RACECOND_run_qualify2, Get(kFieldRunQualify2));
    StoreWithinLimits(file.RACECOND_run_warmup, Get(kFieldRunWarmup));
    file.SelectSettingsMode(SETTING_MULTIPLAYER);
    return databaseTaken;
}

// Entry 0 only fills the table up so that the type itself is the index; types outside 1 to 4 take
// the literal 6.
int32_t NetSessionInfo::DataRateForConnection(int32_t type)
{
    static constexpr int32_t kRates[] = {6, 8, 12, 14, 32};
    return type >= 1 && type <= 4 ? kRates[type] : 6;
}

uint16_t NetSessionInfo::CollisionThresholdField(float seconds)
{
    const float ms = seconds * 1000.0f;
    // The negated test also catches a NaN, which would fail both ordinary comparisons and reach
    // the integer conversion.
    if (!(ms > 0.0f))
        return 0;
    if (ms > 65535.0f)
        return 65535;
    return static_cast<uint16_t>(std::lround(ms));
}

bool NetSessionInfo::FillFromPlayerFile()
{
    PlayerFile& file = gPlrFile;
    gSceneList.SelectByFile(file.SCENE_file.Get().c_str());
    const SceneEntry* entry = gSceneList.GetCurrentEntry();
    if (entry == nullptr)
    {
        TRACE_REPORT(TRACE_ERROR, "No current set in scene file manager");
        return false;
    }
    // Reduces the path to a plain name: one ending in \oval.scn gives oval. The cut to 31
    // characters leaves room for the terminator and comes before the extension is removed, so a
    // long name loses its end first.
    std::string scene = entry->mPath;
    scene = scene.substr(scene.find_last_of('\\') == std::string::npos ? 0 : scene.find_last_of('\\') + 1);
    scene = scene.substr(0, kSceneSize - 1);
    if (const size_t dot = scene.find_last_of('.'); dot != std::string::npos)
        scene.resize(dot);
    // A name that is only an extension, such as .scn, is empty by now. The record is first written
    // after this test, so a failure leaves its fields unchanged.
    if (scene.empty())
    {
        TRACE_REPORT(TRACE_ERROR, "Invalid scene selected for multiplayer game create");
        return false;
    }
    SetText(kFieldScene, scene.c_str());
    SetGameDatabase(file.GAMEOPT_gdb.Get().c_str());

    const int32_t multi = SETTING_MULTIPLAYER;
    // Keeps the low eight bits for fields that are one byte wide; 300 would become 44.
    const auto low = [](int64_t value) { return value & 0xFF; };
    Set(kFieldConnectionlessNodes, 0);
    Set(kFieldOpponents, low(file.GAMEOPT_opponents[multi].Get()));
    Set(kFieldClientNodes, 0);
    Set(kFieldMaxPlayers, low(file.MULTI_max_multi_opponents.Get()));
    Set(kFieldFuelMultiplier, low(static_cast<int64_t>(file.GAMEOPT_fuel_mult[multi].Get())));
    Set(kFieldTireWearMultiplier, low(static_cast<int64_t>(file.GAMEOPT_tire_mult[multi].Get())));
    Set(kFieldDamageMultiplier, low(file.GAMEOPT_damage_multiplier.Get()));
    Set(kFieldFailureRate, low(file.MECHFAIL_rate[multi].Get()));
    // Bits 6 and 7 stay zero. With force_physics 8, half rate on and the rest off, the value is
    // 0x008 | 0x100 = 0x108, in which ApplyToPlayerFile finds the threshold and half-rate rules
    // set. The start mode is taken from the game state, not from the profile.
    const int64_t rules = (file.MULTI_force_physics.Get() & 0x3F) | (file.DRIVEAIDS_half_rate.Get() & 1) << 8 |
                          (file.RACECOND_reconnaissance[multi].Get() & 1) << 9 |
                          (file.RACECOND_walkthrough[multi].Get() & 1) << 10 |
                          (gGameState.mStartMode & 1) << 11;
    Set(kFieldRuleBits, rules);
    Set(kFieldPitOpen, file.RACECOND_recon_pit_open.Get());
    Set(kFieldPitClosed, file.RACECOND_recon_pit_closed.Get());
    Set(kFieldCollisionThreshold, CollisionThresholdField(file.MULTI_collision_threshold.Get()));

    // The rate is limited to the option's range and stored in the profile, then read back for the
    // record, so that both carry the same number.
    PFDataInt& rate = file.MULTI_net_data_rate;
    rate.Set(std::clamp(DataRateForConnection(file.MULTI_net_connection_type.Get()), rate.mMin, rate.mMax));
    Set(kFieldServerDataRate, rate.Get());

    Set(kFieldWeather, file.RACECOND_weather[multi].Get());
    Set(kFieldForceCockpitView, file.MULTI_force_cockpit_view.Get() != 0 ? 1 : 0);
    Set(kFieldAllowAIControl, file.MULTI_allow_ai_control.Get());
    Set(kFieldTimescaleDedicated, file.MULTI_timescale_ded_sessions.Get());
    Set(kFieldFlagRules, file.RACECOND_flag_rules[multi].Get());
    PutFloat(mBytes, kRaceLength, file.GAMEOPT_race_length[multi].Get());
    Set(kFieldAllowedAids, file.MULTI_multi_allowed_aids.Get());
    Set(kFieldRunPractice1, file.RACECOND_run_practice1.Get());
    Set(kFieldRunPractice2, file.RACECOND_run_practice2.Get());
    Set(kFieldRunQualify, file.RACECOND_run_qualify.Get());
    Set(kFieldRunQualify2, file.RACECOND_run_qualify2.Get());
    Set(kFieldRunWarmup, file.RACECOND_run_warmup.Get());
    // Every machine's steward starts the race sessions at this hour; a dedicated server puts
    // its own settings' hour over it.
    Set(kFieldStartHour, file.RACECOND_race_start_hour.Get());
    Set(kFieldClassFilterIndex, file.MULTI_class_filter_index.Get());
    Set(kFieldCarFilterIndex, file.MULTI_car_filter_index.Get());
    Set(kFieldDifficultyType, file.GAMEOPT_difficulty_type.Get());
    SetFlag(kFlagDedicated, gNetComm.IsDedicated());
    SetFlag(kFlagDamageDynamics, file.GAMEOPT_damage_dynamics.Get() != 0);
    return true;
}

// Read accepts bytes without a terminator, so the search for the end stops at the array's last
// byte and the text is then 34 characters long.
std::string NetSessionInfo::GetGameDatabase() const
{
    const char* text = reinterpret_cast<const char*>(mBytes + kGameDatabase);
    return std::string(text, strnlen(text, kGameDatabaseSize));
}

} // namespace qorv
