/*
 * Turns the running game into one fixed-layout byte image, the snapshot, and writes that image to
 * the profile's folder with its companion files. SaveState drives it: it keeps a copy of the
 * snapshot, lets CaptureState overwrite the snapshot in place and hands the result to WriteFiles;
 * a reason coming back makes it swap the copy in again. The getters and formatters for the menus
 * decode values straight from the same snapshot, so they show the last save made or file read. The
 * snapshot is built on first use, and until something fills it its in-use byte stays 0 and
 * IsCurrentStateValid reports false.
 */
#include "app/shell/StateMan.h"

#include "app/camera/CamMan.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/GameTypes.h"
#include "app/core/SavedStateReport.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitModel.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/shell/DamageState.h"
#include "app/shell/SavedFiles.h"
#include "app/shell/SlotState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"
#include "app/vehicle/VehicleSnapshot.h"
#include "engine/util/FileUtil.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace qorv
{

StateMan gStateMan;
GAME_GLOBAL(gStateMan);

namespace
{

// Counts the terminator, so the longest path that can be built has 255 characters.
constexpr size_t kStateManMaxPath = 256;

// A settings type without a case gives an empty text, which leaves the realism alone in the file
// name, as in "GameSIM.sve". Time trial and driver duel share one text and therefore one state
// file.
const char* ModeText(const PlayerFile& player)
{
    switch (player.GAMEOPT_settings_type.Get())
    {
    case SETTING_TESTDAY:
        return "PRACT";
    case SETTING_QUICKRACE:
        return "QUICK";
    case SETTING_RACE:
        return player.GAMEOPT_endurance_event.Get() != 0 ? "24H" : "WEEKEND";
    case SETTING_CHAMPIONSHIP:
        return "CHAMP";
    case SETTING_MULTIPLAYER:
        return "MULTI";
    case SETTING_TIMETRIAL:
    case SETTING_DRIVERDUEL:
        return "TIMET";
    default:
        return "";
    }
}

} // namespace

// Const so that the getters can call it, which is why mSnapshot is mutable. Once the vector is
// filled its address changes only when SaveState or TakeSnapshot swaps another one in; pointers
// taken from it must not be kept across either.
std::vector<uint8_t>& StateMan::Snapshot() const
{
    if (!mSnapshot.empty())
        return mSnapshot;
    // Every slot record's vehicle, pit-model and damage states start as constructed.
    mSnapshot.assign(kStateSize, 0);
    uint8_t damage[DamageState::kSize];
    DamageState().Write(damage);
    uint8_t vehicle[VehicleSnapshot::kSize];
    VehicleSnapshot().Write(vehicle);
    // The pit model's state takes over 22 KB, so it goes on the heap and not on the stack.
    const auto pit = std::make_unique<uint8_t[]>(PitModel::kStateSize);
    PitModel().SaveState(pit.get());
    // The bound is inclusive because the auxiliary record lies directly behind the race records:
    // 3,536 + 104 x 34,872 = 3,630,224, which is kAuxiliarySlot. Index 104 therefore fills the
    // safety car's record.
    for (size_t record = 0; record <= kMaxRaceVehicles; ++record)
    {
        uint8_t* at = mSnapshot.data() + kSlots + record * SlotState::kSize;
        std::memcpy(at + SlotState::kVehicleBlock, vehicle, sizeof vehicle);
        std::memcpy(at + SlotState::kPitModelBlock, pit.get(), PitModel::kStateSize);
        std::memcpy(at + SlotState::kCondition, damage, sizeof damage);
        std::memcpy(at + SlotState::kStoredCondition, damage, sizeof damage);
    }
    return mSnapshot;
}

// With a restore still pending the state file is read and applied once more, so the settings and
// slots come from the file again before the session starts. The result is not looked at: a refused
// read leaves the snapshot and the pending flag as they were.
void StateMan::Setup()
{
    TRACE_LINE(TRACE_PROGRESS, "Entered StateMan::Setup()");
    if (mRestorePending)
        ReadState(true);
    // A negative timer tells Update that its first pass is still to come.
    mRestoreTimer = -1.0f;
}

// A championship at realism 2 gives "GameSIMCHAMP.sve" and an endurance race at realism 1 gives
// "GamePRO24H.sve", while arcade mode gives "GameARCADE.sve" whatever the other options are. Since
// the name follows the options, changing them points saving and reading at another file.
void StateMan::GetStateFileName(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return;
    std::string middle;
    if (gPlrFile.GAMEOPT_arcade_mode.Get() != 0)
    {
        middle = "ARCADE";
    }
    else
    {
        const int32_t realism = gPlrFile.GAMEOPT_difficulty_type.Get();
        middle = realism == 0 ? "ARC" : realism == 1 ? "PRO" : "SIM";
        middle += ModeText(gPlrFile);
    }
    std::snprintf(buffer, size, "Game%s.sve", middle.c_str());
}

void StateMan::GetStateFilePath(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0)
        return;
    char folder[kStateManMaxPath];
    char name[kStateManMaxPath];
    gPlrFile.GetProfileFolderName(folder, sizeof folder);
    GetStateFileName(name, sizeof name);
    char path[kStateManMaxPath];
    // The folder's text runs straight into "Save", so it must bring its own trailing separator.
    // snprintf returns the length the whole path needs; 256 or more means it was cut, and an empty
    // path is handed out instead of one that names a different file.
    const int written = std::snprintf(path, sizeof path, "%s%s\\%s", folder, "Save", name);
    CopyOut(buffer, size, written > 0 && static_cast<size_t>(written) < sizeof path ? path : "");
}

// "GameSIMCHAMP.sve" with "Gar.sve" becomes "GameSIMCHAMPGar.sve". The state file's name ends in
// ".sve", so the last dot is that of the name even when a folder contains one.
std::string StateMan::CompanionPath(const char* statePath, const char* suffix)
{
    std::string path = statePath;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        path.erase(dot);
    return path + suffix;
}

// The offset counts from the start of the snapshot, not of a block. Clearing the field first
// removes the tail of a longer earlier text, and copying at most 127 characters leaves a zero at
// the end.
void StateMan::PutText(size_t offset, const char* text)
{
    uint8_t* field = Snapshot().data() + offset;
    std::memset(field, 0, kTextSize);
    if (text != nullptr)
        std::memcpy(field, text, strnlen(text, kTextSize - 1));
}

// The pointer leads into the snapshot itself, so the text changes with the next capture and is
// gone once the snapshot is replaced. A field without a terminator reads as empty.
const char* StateMan::GetText(size_t offset) const
{
    const char* field = reinterpret_cast<const char*>(Snapshot().data() + offset);
    return std::memchr(field, '\0', kTextSize) != nullptr ? field : "";
}

// The layout written here is the one RestoreSettings reads, so a field changed in one has to
// change in the other. PutText takes offsets from the start of the snapshot, the other calls
// offsets within the settings block.
void StateMan::StoreSettings()
{
    const PlayerFile& p = gPlrFile;
    uint8_t* block = Snapshot().data() + kSettings;
    PutText(kSettings + kTrackFile, p.SCENE_file.Get().c_str());
    PutText(kSettings + kAIDatabaseFile, p.SCENE_ai_database_file.Get().c_str());
    PutText(kSettings + kVehicleFile, p.DRIVER_vehicle_file.Get().c_str());
    PutText(kSettings + kGameDatabase, p.GAMEOPT_gdb.Get().c_str());
    PutInt(block, SET_RECONNAISSANCE, p.RACECOND_reconnaissance[SETTING_CURRENT].Get());
    PutInt(block, SET_WALKTHROUGH, p.RACECOND_walkthrough[SETTING_CURRENT].Get());
    PutInt(block, SET_START_MODE, p.RACECOND_start_mode.Get());
    // A flag takes one byte; the three bytes up to the next field are not written.
    block[SET_FULL_COURSE_YELLOWS] = p.RACECOND_full_course_yellows[SETTING_CURRENT].Get() != 0 ? 1 : 0;
    PutInt(block, SET_FLAG_RULES, p.RACECOND_flag_rules[SETTING_CURRENT].Get());
    PutInt(block, SET_WEATHER, p.RACECOND_weather[SETTING_CURRENT].Get());
    block[SET_TIMESCALED_WEATHER] = p.RACECOND_timescaled_weather[SETTING_CURRENT].Get() != 0 ? 1 : 0;
    PutInt(block, SET_DAMAGE_MULTIPLIER, p.GAMEOPT_damage_multiplier.Get());
    PutInt(block, SET_RACE_SESSION, p.GAMEOPT_race_session.Get());
    PutInt(block, SET_DIFFICULTY, p.GAMEOPT_difficulty.Get());
    PutFloat(block, SET_AI_REALISM, p.GAMEOPT_ai_realism.Get());
    PutInt(block, SET_AI_STRENGTH, p.GAMEOPT_ai_driver_strength.Get());
    PutInt(block, SET_SETTINGS_TYPE, p.GAMEOPT_settings_type.Get());
    PutInt(block, SET_DIFFICULTY_TYPE, p.GAMEOPT_difficulty_type.Get());
    PutInt(block, SET_RACE_LAPS, p.GAMEOPT_race_laps[SETTING_CURRENT].Get());
    PutInt(block, SET_RACE_TIME, p.GAMEOPT_race_time[SETTING_CURRENT].Get());
    PutFloat(block, SET_RACE_LENGTH, p.GAMEOPT_race_length[SETTING_CURRENT].Get());
    PutFloat(block, SET_ENDURANCE_LENGTH, p.GAMEOPT_endurance_race_length.Get());
    PutInt(block, SET_FUEL_MULT, p.GAMEOPT_fuel_mult[SETTING_CURRENT].Get());
    PutInt(block, SET_TIRE_MULT, p.GAMEOPT_tire_mult[SETTING_CURRENT].Get());
    PutU32(block, SET_CLASS_FILTER, p.GAMEOPT_class_filter_index.Get());
    PutFloat(block, SET_FRONT_EXCHANGE, p.GAMEOPT_front_wheels_exchange_threshold.Get());
    PutFloat(block, SET_REAR_EXCHANGE, p.GAMEOPT_rear_wheels_exchange_threshold.Get());
}

// Overwrites the snapshot in place, so whatever is not written keeps its earlier content, such as
// the records from count upwards. Readers must therefore go by the stored number of vehicles and
// not by what a record holds.
void StateMan::CaptureState()
{
    uint8_t* s = Snapshot().data();
    PutFloat(s, kVersion, gGameState.mStateVersion);
    PutInt(s, kPhase, gGameState.mPhase);
    PutInt(s, kGameState, gGameState.GetState());
    PutInt(s, kSession, gGameState.mSession);
    s[kMenuMode] = gGameState.IsMenuMode() ? 1 : 0;
    PutFloat(s, kTimeOfDay, gSteward.GetTimeOfDay());
    StoreSettings();
    gSteward.SaveState(s + kStewardBlock);
    gSafetyCar.GetState(s + kSafetyCarBlock);
    gWeather.SaveSnapshot(s + kWeatherBlock);

    const int32_t count = std::min(gDynMan.NumVehicles(), kMaxRaceVehicles);
    auto record = std::make_unique<SlotState>();
    for (int32_t index = 0; index < count; ++index)
    {
        uint8_t* at = s + kSlots + static_cast<size_t>(index) * SlotState::kSize;
        // The record starts from the bytes already in the snapshot, so that anything the slot
        // leaves unwritten keeps its value and does not pick up the previous slot's, as one buffer
        // serves the whole loop.
        std::memcpy(record->mBytes, at, SlotState::kSize);
        gDynMan.PSlot(index)->SaveState(*record);
        std::memcpy(at, record->mBytes, SlotState::kSize);
    }
    Slot& auxiliary = gDynMan.RASlot(AV_SAFETY_CAR);
    if (auxiliary.mVehicle.GetControl() != CONTROL_NONE)
    {
        std::memcpy(record->mBytes, s + kAuxiliarySlot, SlotState::kSize);
        auxiliary.SaveState(*record);
        std::memcpy(s + kAuxiliarySlot, record->mBytes, SlotState::kSize);
    }
    // The detailed model's state when it serves the player's car: its 900 bytes, then zeros.
    const Slot* player = gDynMan.PPlayerOrNull();
    // Cleared first, so that a state from an earlier save cannot stay behind when the detailed
    // model does not serve the player now. The reading side takes a block of zeros as no state.
    std::memset(s + kDetailedBlock, 0, kDetailedBlockSize);
    if (player != nullptr && player->ServedByDetailedModel())
    {
        HDVehicleState detailed;
        gHDVehicle.SaveState(detailed);
        detailed.Write(s + kDetailedBlock);
    }
    // ApplyState and Update use this flag to decide whether the AI or the player gets the car
    // back.
    s[kPlayerUnderAI] = player != nullptr && player->mVehicle.GetControl() == CONTROL_AI ? 1 : 0;
    const char* camera = gCamMan.GetActiveCameraName();
    PutText(kCameraName, camera != nullptr ? camera : "");
    PutInt(s, kCameraType, gCamMan.UpdateActiveCamType());
    PutInt(s, kViewedSlot, gDynMan.GetCurrentSlotID());
    s[kInUse] = 1;
    // The capped count is stored, so it matches the number of records written above.
    PutInt(s, kNumVehicles, count);
    // The garage's setup in use and whether it has unsaved changes.
    PutText(kSetupName, gGarageAutoLoadData.GetCurrentSetupName().c_str());
    // A setup still waiting to be read is read first, so that the changed flag taken next belongs
    // to it.
    gGarageAutoLoadData.LoadPendingSetup();
    s[kSetupModified] = gSetupModel.mChanged ? 1 : 0;
}

// An empty reason stands for success throughout. The capture has to go into the live snapshot
// because WriteFiles takes its bytes from there, hence the copy made beforehand and the swap back
// on failure.
void StateMan::SaveState()
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "StateMan::SaveState()");
    // A failed save leaves the snapshot as the last good save made it.
    std::vector<uint8_t> previous = Snapshot();
    std::string why;
    char path[kStateManMaxPath];
    GetStateFilePath(path, sizeof path);
    if (path[0] == '\0')
        why = "the state file's path is too long";
    else
    {
        CaptureState();
        why = WriteFiles(path);
    }
    if (!why.empty())
    {
        mSnapshot.swap(previous);
        ReportSavedStateProblem("the game could not be saved to \"%s\": %s; nothing was changed", path,
                                why.c_str());
    }
}

std::string StateMan::WriteFiles(const char* path)
{
    std::string folder = path;
    // Relies on a backslash in the path, which GetStateFilePath puts in behind "Save"; without one
    // rfind would return npos and erase would throw.
    folder.erase(folder.rfind('\\'));
    MakeDirectoryPath(folder.c_str());

    // Everything the save writes is gathered first: the snapshot, the garage's setup and in
    // a championship the career, which is written itself before it is copied.
    // The garage's setup is the temporary one the player's car loads; without one, a copy
    // from an earlier save would not belong to this state and goes.
    // Under the menus over a session the garage may hold changes the car has not taken yet:
    // the copy keeps the setup the garage shows.
    if (gGameState.mMenuMode)
        gGarageAutoLoadData.ReloadSetup();
    std::vector<SavedFile> files;
    std::vector<uint8_t> setup;
    const std::string& setupPath = gGarageAutoLoadData.GetTempSetupPath();
    const bool hasSetup = ReadWholeFile(setupPath.c_str(), setup);
    // The entry is listed even when no setup could be read; its false flag is what makes an
    // earlier copy go.
    files.push_back({CompanionPath(path, "Gar.sve"), std::move(setup), hasSetup});
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP)
    {
        if (!gPlrFile.SaveCareer())
            return "the championship's career file cannot be written";
        char career[kStateManMaxPath];
        std::vector<uint8_t> bytes;
        if (gPlrFile.GetCareerFileName(career, sizeof career) != 0 || !ReadWholeFile(career, bytes))
            return "the championship's career file cannot be read";
        files.push_back({CompanionPath(path, "Chp.sve"), std::move(bytes), true});
    }
    files.push_back({path, Snapshot(), true});
    return SaveTogether(files);
}

// The version is compared exactly, which works because the stored number is a bit copy of
// mStateVersion. TakeSnapshot applies the same two tests to a file.
bool StateMan::IsCurrentStateValid() const
{
    return Snapshot()[kInUse] != 0 && GetFloat(Snapshot().data(), kVersion) == gGameState.mStateVersion;
}

int32_t StateMan::GetNumVehicles() const
{
    return GetInt(Snapshot().data(), kNumVehicles);
}

// The place is the first integer of the score block. A record of zeros would pass for the
// player's, since control 0 is the player, but a snapshot not yet filled has a count of 0 and the
// loop does not reach one.
int32_t StateMan::GetPlayerPlace() const
{
    const int32_t count = std::min(GetNumVehicles(), kMaxRaceVehicles);
    for (int32_t index = 0; index < count; ++index)
    {
        const uint8_t* record = Snapshot().data() + kSlots + static_cast<size_t>(index) * SlotState::kSize;
        if (record[SlotState::kControl] == CONTROL_PLAYER)
            return GetInt(record, SlotState::kScoreBlock);
    }
    return 0;
}

int32_t StateMan::GetRaceSession() const
{
    return GetInt(Snapshot().data(), kSettings + SET_RACE_SESSION);
}

// An end time of 7,200 with 1,800 elapsed leaves 5,400; the result turns negative once the end has
// passed.
float StateMan::GetSessionTimeLeft() const
{
    const uint8_t* steward = Snapshot().data() + kStewardBlock;
    return GetFloat(steward, kStewardEndTime) - GetFloat(steward, kStewardElapsed);
}

const char* StateMan::GetVehicleFile() const
{
    return GetText(kSettings + kVehicleFile);
}

const char* StateMan::GetTrackFile() const
{
    return GetText(kSettings + kTrackFile);
}

const char* StateMan::GetGameDatabaseName() const
{
    return GetText(kSettings + kGameDatabase);
}

float StateMan::GetSessionTime() const
{
    return GetFloat(Snapshot().data(), kTimeOfDay);
}

int32_t StateMan::GetSession() const
{
    return GetInt(Snapshot().data(), kSession);
}

void StateMan::FormatPlace(char* buffer, size_t size) const
{
    const int32_t place = GetPlayerPlace();
    if (GetRaceSession() == 0 || place <= 0)
        CopyOut(buffer, size, "");
    else
        std::snprintf(buffer, size, "%d/%d", place, GetNumVehicles());
}

void StateMan::FormatTimeLeft(char* buffer, size_t size) const
{
    const float left = GetSessionTimeLeft();
    const bool openEnded = GetFloat(Snapshot().data() + kStewardBlock, kStewardEndTime) == FLT_MAX;
    // The negated comparison also catches a value that is not a number. An end time of FLT_MAX
    // means the session has no end, so there is nothing to count down.
    if (!(left > 0.0f) || openEnded)
    {
        CopyOut(buffer, size, "--:--:--");
        return;
    }
    // The cap of 359,999 seconds is 99:59:59, which keeps the hours at two digits and the
    // conversion within range. 5,400 seconds give "01:30:00"; fractions are dropped, so half a
    // second shows as "00:00:00".
    const int32_t seconds = static_cast<int32_t>(std::min(left, 359999.0f));
    std::snprintf(buffer, size, "%.2d:%.2d:%.2d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace qorv
