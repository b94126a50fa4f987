// The player file's driving aids, difficulty database queries, AI minimums and event presets.
#include "app/core/DataNumber.h"
#include "app/input/HWInput.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "framework/DialogAssert.h"

#include <algorithm>

namespace qorv
{

namespace
{

// Turns the selected difficulty into the levels of nine driving aids, into lower bounds for AI
// strength, realism and damage, and into fixed event settings for quick races and championships.
// The difficulty is a child of the database's "Difficulty" node picked by GAMEOPT_difficulty_type,
// and a missing node leads to fallback values instead of an error. ApplyAidRestrictions fills
// mAidLevels, which IsAidOff and GetAidLevel read, so it has to run again when an option, the
// difficulty type or the input kind changes. GAMEOPT_difficulty is a separate number that picks
// the column of the event preset tables.
constexpr int32_t kNoAid = -1;
// The position in mAidLevels of aids 0 to 10.
constexpr int32_t kAidIndex[11] = {2, 3, 8, kNoAid, kNoAid, 5, 7, 0, 1, 4, 6};
// The difficulty database's key of each position.
constexpr const char* kAidKeys[PlayerFile::kAidCount] = {
    "SteeringHelp",    "BrakeHelp", "ThrottleControl", "AntilockBrakes",  "SpinRecovery",
    "Invulnerability", "Autopit",   "OppositeLock",    "StabilityControl"};
// AI strength the difficulty asks for when it names none, and the upper bound of a strength
// the player keeps.
constexpr float kDefaultAIStrength = 70.0f;
constexpr float kMaxAIStrength = 120.0f;

// Aids 3 and 4 and numbers outside 0 to 10 give kNoAid, so callers test for it before they index
// mAidLevels. Aid 7, for example, gives position 0, "SteeringHelp".
int32_t AidIndex(int32_t aid)
{
    return aid >= 0 && aid <= 10 ? kAidIndex[aid] : kNoAid;
}

// Reads GAMEOPT_difficulty_type afresh on each call, which lets GetDifficultyText look at another
// difficulty by changing that option for a moment.
const DataNode* CurrentDifficulty(const PlayerFile& player)
{
    const DataNode* difficulty = gGameDatabase.Find("Difficulty");
    if (difficulty == nullptr)
        return nullptr;
    return difficulty->GetChild(player.GAMEOPT_difficulty_type.Get());
}

// The node's value as a number held to [minimum, maximum]; fallback when the node is absent
// or holds no number.
float NumberOr(const DataNode* node, float fallback, float minimum, float maximum)
{
    if (node == nullptr)
        return fallback;
    const NumberRead<float> read = ReadDataFloat(node->GetName(), node->GetValue(), minimum, maximum);
    // A number that had to be held to the range still counts as read; the fallback is for NoNumber
    // alone and is returned without a range check.
    return read.status == NumberStatus::NoNumber ? fallback : read.value;
}

bool IsDigitalInput(int32_t kind)
{
    return kind == 0 || kind == 1;
}

} // namespace

// An aid without a position counts as not off. The level tested is the one left by the last
// ApplyAidRestrictions, not the player's option.
bool PlayerFile::IsAidOff(int32_t aid) const
{
    const int32_t index = AidIndex(aid);
    return index != kNoAid && mAidLevels[index] == 0;
}

// With takeAllowed the result is the level in mAidLevels; without it, that level is capped by the
// player's option. With an entry of 3 and an option of 1, the results are 3 and 1. An aid without
// a position gives 3 or 0 instead.
int32_t PlayerFile::GetAidLevel(int32_t aid, uint8_t* out, bool takeAllowed) const
{
    const int32_t index = AidIndex(aid);
    int32_t level = takeAllowed ? 3 : 0;
    if (index != kNoAid)
    {
        level = mAidLevels[index];
        if (!takeAllowed)
        {
            // One index serves this array, mAidLevels and kAidKeys, so the order must match
            // kAidKeys and the array in ApplyAidRestrictions.
            const PFDataInt* const options[kAidCount] = {
                &DRIVEAIDS_steering_help,   &DRIVEAIDS_brake_help,    &DRIVEAIDS_throttle_control,
                &DRIVEAIDS_antilock_brakes, &DRIVEAIDS_spin_recovery, &DRIVEAIDS_invulnerability,
                &DRIVEAIDS_autopit,         &DRIVEAIDS_opposite_lock, &DRIVEAIDS_stability_control};
            level = std::min(level, options[index]->Get());
        }
    }
    if (out != nullptr)
        *out = static_cast<uint8_t>(level);
    return level;
}

// Null stands for a missing difficulty as well as a missing key, and NumberOr takes null, so the
// result can be passed straight to it.
const DataNode* PlayerFile::GetDifficultyValue(const char* key) const
{
    const DataNode* difficulty = CurrentDifficulty(*this);
    return difficulty != nullptr ? difficulty->FindChild(key) : nullptr;
}

// Type -1 asks about the current difficulty. Index 0 gives its name and index n the name of the
// nth child of "SettingText", so index 3 reads child 2. A negative index or a missing node gives
// null.
const char* PlayerFile::GetDifficultyText(int32_t type, int32_t index)
{
    // CurrentDifficulty takes its choice from the option, so the option is switched for the lookup
    // and put back before the return. An early return in between would leave the player on the
    // queried difficulty.
    const int32_t saved = GAMEOPT_difficulty_type.Get();
    if (type != -1)
        GAMEOPT_difficulty_type.Set(type);
    const char* text = nullptr;
    if (const DataNode* difficulty = CurrentDifficulty(*this))
    {
        if (index == 0)
        {
            text = difficulty->GetName();
        }
        else if (index > 0)
        {
            const DataNode* settings = difficulty->FindChild("SettingText");
            const DataNode* entry = settings != nullptr ? settings->GetChild(index - 1) : nullptr;
            text = entry != nullptr ? entry->GetName() : nullptr;
        }
    }
    GAMEOPT_difficulty_type.Set(saved);
    return text;
}

// Rebuilds mAidLevels from the options, then lets up to three database nodes replace single
// levels. With writeBack the result also overwrites the player's own choices in the options;
// without it they stay as chosen.
void PlayerFile::ApplyAidRestrictions(bool writeBack)
{
    PFDataInt* const options[kAidCount] = {
        &DRIVEAIDS_steering_help,   &DRIVEAIDS_brake_help,    &DRIVEAIDS_throttle_control,
        &DRIVEAIDS_antilock_brakes, &DRIVEAIDS_spin_recovery, &DRIVEAIDS_invulnerability,
        &DRIVEAIDS_autopit,         &DRIVEAIDS_opposite_lock, &DRIVEAIDS_stability_control};
    // Starting from the options drops the levels a previous difficulty imposed, which would
    // otherwise remain wherever the new one names no level.
    for (int32_t i = 0; i < kAidCount; ++i)
        mAidLevels[i] = options[i]->Get();

    const auto restrict = [this](const char* nodeName)
    {
        const DataNode* restriction = GetDifficultyValue(nodeName);
        if (restriction == nullptr)
            return;
        for (int32_t i = 0; i < kAidCount; ++i)
        {
            // An entry replaces the level whether it is higher or lower; an aid the node doesn't
            // list keeps what it had.
            if (const DataNode* level = restriction->FindChild(kAidKeys[i]))
                mAidLevels[i] = ReadDataInteger(kAidKeys[i], level->GetValue()).value;
        }
    };
    // The order decides conflicts, because a later node overwrites an earlier one. If "Assist"
    // sets SteeringHelp to 1 and "DigitalSteerAssist" sets it to 3, digital steering without mouse
    // steering ends at 3.
    restrict("Assist");
    if (IsDigitalInput(gHWInput.GetThrottleInputKind()))
        restrict("DigitalThrottleAssist");
    if (IsDigitalInput(gHWInput.GetSteeringInputKind()) && CONTROL_mouse_steering.Get() == 0)
        restrict("DigitalSteerAssist");

    if (!writeBack)
        return;
    // Autopit is not written back.
    DRIVEAIDS_steering_help.Set(mAidLevels[0]);
    DRIVEAIDS_brake_help.Set(mAidLevels[1]);
    DRIVEAIDS_spin_recovery.Set(mAidLevels[4]);
    DRIVEAIDS_stability_control.Set(mAidLevels[8]);
    DRIVEAIDS_throttle_control.Set(mAidLevels[2]);
    DRIVEAIDS_antilock_brakes.Set(mAidLevels[3]);
    DRIVEAIDS_opposite_lock.Set(mAidLevels[7]);
    DRIVEAIDS_invulnerability.Set(mAidLevels[5]);
}

// Raises strength, realism and damage to their minimums and cuts them at their maximums. With
// forceMinimums each is set to its minimum, even when the player had chosen more.
void PlayerFile::ApplyDifficultyAI(bool forceMinimums)
{
    // The higher of the difficulty's and the database's own value wins. With 85 and 90 the minimum
    // is 90; with neither present it is 70, from kDefaultAIStrength.
    const float strengthMinimum =
        std::max(NumberOr(GetDifficultyValue("AIStrength"), kDefaultAIStrength, 0.0f, kMaxAIStrength),
                 NumberOr(gGameDatabase.Find("AIStrength"), 0.0f, 0.0f, kMaxAIStrength));
    float strength = static_cast<float>(GAMEOPT_ai_driver_strength.Get());
    if (forceMinimums || strength < strengthMinimum)
        strength = strengthMinimum;
    else if (strength > kMaxAIStrength)
        strength = kMaxAIStrength;
    // The option holds whole numbers, so a minimum of 87.5 is stored as 87.
    GAMEOPT_ai_driver_strength.Set(static_cast<int32_t>(strength));

    // The option's own limits bound both database values and also stand in for absent ones, so the
    // minimum can't exceed the ceiling tested below.
    const float realismFloor = GAMEOPT_ai_realism.mMin;
    const float realismCeiling = GAMEOPT_ai_realism.mMax;
    const float realismMinimum =
        std::max(NumberOr(GetDifficultyValue("AIAggression"), realismFloor, realismFloor, realismCeiling),
                 NumberOr(gGameDatabase.Find("AIRealism"), realismFloor, realismFloor, realismCeiling));
    float realism = GAMEOPT_ai_realism.Get();
    if (forceMinimums)
        realism = realismMinimum;
    else if (realism > GAMEOPT_ai_realism.mMax)
        realism = GAMEOPT_ai_realism.mMax;
    else if (realism < realismMinimum)
        realism = realismMinimum;
    GAMEOPT_ai_realism.Set(realism);

    const float damageCeiling = static_cast<float>(GAMEOPT_damage_multiplier.mMax);
    const int32_t damageMinimum =
        std::max(static_cast<int32_t>(NumberOr(GetDifficultyValue("Damage"),
                                               static_cast<float>(GAMEOPT_damage_multiplier.mMin), 0.0f,
                                               damageCeiling)),
                 static_cast<int32_t>(NumberOr(gGameDatabase.Find("Damage"), 0.0f, 0.0f, damageCeiling)));
    int32_t damage = GAMEOPT_damage_multiplier.Get();
    if (forceMinimums || damage < damageMinimum)
        damage = damageMinimum;
    else if (damage > GAMEOPT_damage_multiplier.mMax)
        damage = GAMEOPT_damage_multiplier.mMax;
    GAMEOPT_damage_multiplier.Set(damage);
}

// Zeroes GAMEOPT_difficulty, so ApplyDifficultyPreset no longer picks a preset column, and
// refreshes mAidLevels for the new type. The aid options and the AI settings are left alone.
void PlayerFile::SetDifficultyType(int32_t type)
{
    GAMEOPT_difficulty.Set(0);
    GAMEOPT_difficulty_type.Set(type);
    ApplyAidRestrictions(false);
}

// Acts in quick race and championship modes and leaves the other modes untouched. The values go to
// the mode's own slot, not to SETTING_CURRENT.
void PlayerFile::ApplyDifficultyPreset()
{
    const int32_t mode = GAMEOPT_settings_type.Get();
    const int32_t difficulty = GAMEOPT_difficulty.Get();
    if (mode == SETTING_QUICKRACE)
    {
        const int32_t q = SETTING_QUICKRACE;
        if (difficulty > 5)
            GAMEOPT_difficulty.Set(0);
        // Difficulty 5 skips these tables but still gets the AI strength below, because the later
        // test looks for a nonzero difficulty.
        if (difficulty >= 1 && difficulty <= 4)
        {
            const int32_t d = difficulty - 1;
            constexpr int32_t kRaceLaps[4] = {3, 3, 5, 10};
            constexpr float kRaceLength[4] = {0.05f, 0.3f, 0.3f, 1.0f};
            constexpr int32_t kOpponents[4] = {3, 5, 9, 13};
            constexpr int32_t kStartingPos[4] = {4, 4, 7, 9};
            MECHFAIL_rate[q].Set(0);
            if (difficulty == 1)
            {
                RACECOND_reconnaissance[q].Set(0);
                RACECOND_walkthrough[q].Set(0);
            }
            RACECOND_safetycar_thresh[q].Set(1.0f);
            RACECOND_flag_rules[q].Set(0);
            RACECOND_weather[q].Set(1);
            RACECOND_timescaled_weather[q].Set(0);
            // Difficulty 4 keeps the player's choice between laps and other race distances; 1 to 3
            // switch to laps.
            if (difficulty != 4)
                GAMEOPT_race_distance_in_laps.Set(1);
            GAMEOPT_race_laps[q].Set(kRaceLaps[d]);
            GAMEOPT_race_time[q].Set(32767);
            GAMEOPT_race_length[q].Set(kRaceLength[d]);
            GAMEOPT_speed_comp[q].Set(1);
            GAMEOPT_opponents[q].Set(kOpponents[d]);
            GAMEOPT_fuel_mult[q].Set(difficulty == 1 ? 0 : 1);
            GAMEOPT_tire_mult[q].Set(difficulty == 1 ? 0 : 1);
            GAMEOPT_quick_race_starting_pos.Set(kStartingPos[d]);
            RACECOND_start_mode.Set(0);
        }
        if (GAMEOPT_difficulty.Get() != 0)
        {
            RACECOND_reconnaissance[q].Set(0);
            RACECOND_walkthrough[q].Set(0);
            float strength =
                NumberOr(GetDifficultyValue("AIStrength"), kDefaultAIStrength, 0.0f, kMaxAIStrength);
            // Here the database's own value replaces the difficulty's instead of competing with
            // it: 100 from the difficulty and 90 from the database give 90, where
            // ApplyDifficultyAI would take 100. The clamp then lifts anything under 70.
            if (const DataNode* global = gGameDatabase.Find("AIStrength"))
                strength = NumberOr(global, strength, 0.0f, kMaxAIStrength);
            strength = std::clamp(strength, kDefaultAIStrength, kMaxAIStrength);
            GAMEOPT_ai_driver_strength.Set(static_cast<int32_t>(strength));
        }
        return;
    }
    if (mode != SETTING_CHAMPIONSHIP)
        return;
    // Refusing 0 here also keeps the column index below from becoming -1.
    if (difficulty == 0)
    {
        DIALOG_BREAK("Difficulty 0 (custom) is not allowed in championship");
        return;
    }
    if (difficulty == 5)
    {
        DIALOG_BREAK("Difficulty 5 is not allowed in championship");
        return;
    }
    if (difficulty > 5)
    {
        GAMEOPT_difficulty.Set(0);
        return;
    }
    // Difficulty 1 reads entry 0 of each table and difficulty 4 reads entry 3.
    const int32_t d = difficulty - 1;
    constexpr float kRaceLength[4] = {0.3f, 0.3f, 0.5f, 1.0f};
    constexpr int32_t kOpponents[4] = {5, 5, 12, 24};
    constexpr int32_t kFlagRules[4] = {0, 1, 2, 2};
    const int32_t c = SETTING_CHAMPIONSHIP;
    if (difficulty == 1)
        RACECOND_weather[c].Set(1);
    GAMEOPT_race_length[c].Set(kRaceLength[d]);
    GAMEOPT_speed_comp[c].Set(1);
    GAMEOPT_opponents[c].Set(kOpponents[d]);
    GAMEOPT_fuel_mult[c].Set(difficulty == 1 ? 0 : 1);
    GAMEOPT_tire_mult[c].Set(difficulty == 1 ? 0 : 1);
    RACECOND_flag_rules[c].Set(kFlagRules[d]);
}

} // namespace qorv
