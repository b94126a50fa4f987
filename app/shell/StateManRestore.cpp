// Reading a state file back, checking it whole before anything changes, and setting the game
// up again from it: the settings and slots at once, the session's state on its first frames.
#include "app/shell/StateMan.h"

#include "app/audio/Sound.h"
#include "app/camera/CamMan.h"
#include "app/core/GameTypes.h"
#include "app/core/SavedStateReport.h"
#include "app/core/SimClock.h"
#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/hud/OnScreen.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/player/VehMan.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/replay/ReplayMan.h"
#include "app/shell/Game.h"
#include "app/shell/Options.h"
#include "app/shell/SlotState.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/GarageAutoLoad.h"
#include "app/vehicle/VehicleSetup.h"
#include "engine/util/FileUtil.h"
#include "engine/util/LittleEndian.h"
#include "engine/util/StringUtil.h"
#include "framework/DialogAssert.h"
#include "platform/DataPath.h"
#include "platform/File.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qorv
{

// These blocks pass between the snapshot and their owners as raw bytes, so an owner whose state
// changes size must stop the build before it can run into the neighbouring block.
static_assert(StateMan::kStewardBlockSize == Steward::kStateSize);
static_assert(StateMan::kSafetyCarBlockSize == SafetyCar::kStateSize);
static_assert(StateMan::kWeatherBlockSize == Weather::kSnapshotSize);
// The last block has to end exactly where the file does: 3,665,236 + 1,756 = 3,666,992.
static_assert(StateMan::kWeatherBlock + StateMan::kWeatherBlockSize == StateMan::kStateSize);
static_assert(StateMan::kSlots + kMaxRaceVehicles * SlotState::kSize == StateMan::kAuxiliarySlot);

namespace
{

constexpr size_t kStateManRestoreMaxPath = 256;
// The gear within the detailed model's state.
constexpr size_t kDetailedGear = 128;
// The HUD's mode while a restored session waits paused.
constexpr int32_t kHudPausedMode = 5;

// Record 2 starts at 3,536 + 2 x 34,872 = 73,280. The index is not checked here; callers stay
// below a vehicle count that CheckHeader has accepted.
const uint8_t* SlotRecord(const uint8_t* snapshot, int32_t index)
{
    return snapshot + StateMan::kSlots + static_cast<size_t>(index) * SlotState::kSize;
}

bool Terminated(const uint8_t* snapshot, size_t offset)
{
    return std::memchr(snapshot + offset, '\0', StateMan::kTextSize) != nullptr;
}

bool IntIn(const uint8_t* snapshot, size_t offset, int32_t low, int32_t high)
{
    const int32_t value = GetInt(snapshot, offset);
    return value >= low && value <= high;
}

// Returns the first fault, or null when the part outside the slot records can be used.
// CheckSnapshot relies on it to prove the number of vehicles before that number serves as a loop
// bound.
const char* CheckHeader(const uint8_t* s)
{
    const size_t settings = StateMan::kSettings;
    // The terminators matter because ApplyState reads the camera's name as a plain C string, which
    // would run on into the weather block without one.
    for (size_t text : {StateMan::kSetupName, StateMan::kCameraName, settings + StateMan::kTrackFile,
                        settings + StateMan::kAIDatabaseFile, settings + StateMan::kVehicleFile,
                        settings + StateMan::kGameDatabase})
        if (!Terminated(s, text))
            return "a name is not terminated";
    if (!IntIn(s, StateMan::kNumVehicles, 0, kMaxRaceVehicles))
        return "the number of vehicles is not 0 to 104";
    // Both bounds are inclusive. A viewed slot of -1 is accepted and means that ApplyState leaves
    // the view's slot alone.
    if (!IntIn(s, StateMan::kGameState, GSTATE_ENTER, GSTATE_EXIT) ||
        !IntIn(s, StateMan::kSession, GSESS_LOADING, GSESS_OVERALLRESULT) ||
        !IntIn(s, StateMan::kPhase, GPHASE_BEFORE, GPHASE_CHECKERED) ||
        !IntIn(s, settings + StateMan::SET_SETTINGS_TYPE, 0, SETTING_MAXIMUM - 1) ||
        !IntIn(s, settings + StateMan::SET_DIFFICULTY_TYPE, 0, 2) ||
        !IntIn(s, settings + StateMan::SET_START_MODE, GSTART_STANDING, GSTART_ROLLING) ||
        !IntIn(s, settings + StateMan::SET_RACE_SESSION, 0, GSESS_OVERALLRESULT) ||
        !IntIn(s, StateMan::kViewedSlot, -1, kMaxRaceVehicles))
        return "a state, session, phase, mode or slot is out of range";
    // A NaN or an infinity would otherwise go straight into the player's options through
    // RestoreSettings.
    for (size_t value : {StateMan::kTimeOfDay, settings + StateMan::SET_AI_REALISM,
                         settings + StateMan::SET_RACE_LENGTH, settings + StateMan::SET_ENDURANCE_LENGTH,
                         settings + StateMan::SET_FRONT_EXCHANGE, settings + StateMan::SET_REAR_EXCHANGE})
        if (!std::isfinite(GetFloat(s, value)))
            return "a value is not finite";
    if (!Steward::IsStateSound(s + StateMan::kStewardBlock))
        return "race control's state is damaged";
    if (!SafetyCar::IsStateSound(s + StateMan::kSafetyCarBlock))
        return "the safety car's state is damaged";
    if (!Weather::IsSnapshotSound(s + StateMan::kWeatherBlock))
        return "the weather's state is damaged";
    const uint8_t* detailed = s + StateMan::kDetailedBlock;
    // A block of zeros passes, since CaptureState writes one when the detailed model does not
    // serve the player. Otherwise the state is held against the limits of any model, because the
    // car is not set up yet; RestoreDetailedModel checks it against the real one.
    if (std::any_of(detailed, detailed + StateMan::kDetailedBlockSize, [](uint8_t b) { return b != 0; }) &&
        !HDVehicleState::CheckRecord(detailed, HDVehicleState::AnyModel(), nullptr))
        return "the detailed model's state is damaged";
    return nullptr;
}

// The auxiliary record holds a car only when the safety car was saved into it.
bool HoldsCar(const uint8_t* record)
{
    return record[SlotState::kVehFile] != '\0';
}

// A vehicle file name (without its folder) of the vehicle list, any letter case.
bool Installed(const char* unpathed)
{
    // The list holds paths and a record holds a bare file name, so just the last part of each path
    // is compared.
    for (int32_t i = 0; i < gVehMan.NumVehicles(); ++i)
    {
        if (platform::EqualsNoCase(PathFileName(gVehMan.GetVehicle(i)->mFilePath.c_str()), unpathed))
            return true;
    }
    return false;
}

// Every stored car is one of the vehicle list: a car that is no longer installed cannot be
// set up again. Null, or the fault.
const char* CheckVehicles(const uint8_t* snapshot)
{
    // Runs after CheckSnapshot, which has proved the count and the terminators of the names read
    // here. A record with an empty name passes, and SetUpSlots gives its slot no vehicle file.
    const int32_t count = GetInt(snapshot, StateMan::kNumVehicles);
    for (int32_t index = 0; index < count; ++index)
    {
        const char* file = reinterpret_cast<const char*>(SlotRecord(snapshot, index) + SlotState::kVehFile);
        if (file[0] != '\0' && !Installed(file))
            return "a car of the saved game is not installed";
    }
    return nullptr;
}

// Copies a stored record out of the snapshot for the slot operations.
std::unique_ptr<SlotState> RecordAt(const uint8_t* at)
{
    // A record is nearly 35 KB, so the copy lives on the heap and the caller owns it.
    auto record = std::make_unique<SlotState>();
    std::memcpy(record->mBytes, at, SlotState::kSize);
    return record;
}

void Refuse(const char* path, const char* why)
{
    ReportSavedStateProblem("\"%s\" cannot be restored: %s", path, why);
}

// The detailed model takes the player's state back when it serves the player's car and the
// state fits it; a state saved before the model kept one is all zeros and is not taken.
void RestoreDetailedModel(const uint8_t* block)
{
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || !player->ServedByDetailedModel() ||
        std::none_of(block, block + StateMan::kDetailedBlockSize, [](uint8_t b) { return b != 0; }))
        return;
    const char* why = nullptr;
    // This is the check against the model in use now. A misfit costs just the detailed state: it
    // is reported, and the rest of the restored game stands.
    if (!HDVehicleState::CheckRecord(block, gHDVehicle.StateLimits(), &why))
    {
        ReportSavedStateProblem("the detailed model's saved state does not fit the car: %s", why);
        return;
    }
    HDVehicleState detailed;
    detailed.Read(block);
    gHDVehicle.LoadState(detailed);
}

// Reads the whole file when it is exactly one snapshot long.
int32_t ReadSnapshotFile(const char* path, std::vector<uint8_t>& bytes)
{
    // Returns 0 with the bytes, or 2. A missing file is no fault and goes unreported, while a path
    // that is not a regular file, a failed read and a wrong size are each reported.
    bool notAFile = false;
    std::FILE* file = platform::OpenFileStream(platform::ResolveDataPath(path), "rb", &notAFile);
    if (notAFile)
        Refuse(path, "it is not a regular file");
    if (file == nullptr)
        return 2;
    // One byte more than a snapshot is asked for, so that a file that is too long shows itself: it
    // yields 3,666,993 bytes and is refused, without the file's size being queried first.
    bytes.assign(StateMan::kStateSize + 1, 0);
    const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
    // Asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || read != StateMan::kStateSize)
    {
        Refuse(path, failed ? "it cannot be read" : "its size is not that of a saved game");
        return 2;
    }
    // Drops the extra byte, as TakeSnapshot insists on the exact size.
    bytes.resize(StateMan::kStateSize);
    return 0;
}

} // namespace

bool StateMan::CheckSnapshot(const uint8_t* snapshot, const char** why)
{
    const char* fault = CheckHeader(snapshot);
    const int32_t count = GetInt(snapshot, kNumVehicles);
    // With a fault in the header the loop does not start, so a count out of range does not lead
    // past the records. It stops at the first bad record, which also keeps the reason intact,
    // since another Check would overwrite its text.
    for (int32_t index = 0; fault == nullptr && index < count; ++index)
    {
        if (!RecordAt(SlotRecord(snapshot, index))->Check(&fault))
            break;
    }
    // The safety car's record is checked when it is applied: one that fails leaves the safety
    // car as the session sets it up, and the rest of the game is restored.
    if (why != nullptr)
        *why = fault;
    return fault == nullptr;
}

// The path is worked out before anything is restored, because it depends on the options that
// RestoreSettings changes; the career's copy is then looked up beside the file that was really
// read. Settings come before slots and career, as both steps go by the restored settings type.
int32_t StateMan::ReadState(bool apply)
{
    TRACE_LINE_OUTSIDE_SESSION(TRACE_PROGRESS, "StateMan::ReadState()");
    char path[kStateManRestoreMaxPath];
    GetStateFilePath(path, sizeof path);
    std::vector<uint8_t> bytes;
    if (path[0] == '\0' || ReadSnapshotFile(path, bytes) != 0)
        return 2;
    const int32_t taken = TakeSnapshot(bytes, path);
    if (taken != 0 || !apply)
        return taken;
    RestoreSettings();
    SetUpSlots();
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP)
        RestoreCareer(path);
    // From here on Update carries the restore through, once the session runs.
    mRestorePending = true;
    return 0;
}

int32_t StateMan::TakeSnapshot(std::vector<uint8_t>& bytes, const char* source)
{
    // The size is tested first, since the in-use byte can be read only from a buffer that is long
    // enough.
    if (bytes.size() != kStateSize || bytes[kInUse] == 0)
        return 2;
    if (GetFloat(bytes.data(), kVersion) != gGameState.mStateVersion)
        return 1;
    const char* why = nullptr;
    // The vehicle list is searched only after the snapshot has passed its own checks. The
    // assignment replaces why with that second result, so whichever test failed last supplies the
    // reason.
    if (!CheckSnapshot(bytes.data(), &why) || (why = CheckVehicles(bytes.data())) != nullptr)
    {
        Refuse(source, why);
        return 2;
    }
    // The swap avoids copying 3.6 MB and leaves the previous snapshot in the caller's buffer.
    mSnapshot.swap(bytes);
    return 0;
}

// Counterpart of StoreSettings, run before the slots are set up. The values come from a snapshot
// whose texts, modes and floating-point numbers CheckHeader has accepted; flags are brought back
// to 0 or 1 whatever the byte holds.
void StateMan::RestoreSettings()
{
    PlayerFile& p = gPlrFile;
    const uint8_t* b = Snapshot().data() + kSettings;
    // The stored track is selected in the scene list first, and the player file is then filled
    // from that selection.
    gSceneList.SelectByFile(GetText(kSettings + kTrackFile));
    gSceneList.StoreCurrentInPlayerFile(&p);
    p.DRIVER_vehicle_file.Set(GetText(kSettings + kVehicleFile));
    p.RACECOND_reconnaissance[SETTING_CURRENT].Set(GetInt(b, SET_RECONNAISSANCE));
    p.RACECOND_walkthrough[SETTING_CURRENT].Set(GetInt(b, SET_WALKTHROUGH));
    p.RACECOND_start_mode.Set(GetInt(b, SET_START_MODE));
    p.RACECOND_full_course_yellows[SETTING_CURRENT].Set(b[SET_FULL_COURSE_YELLOWS] != 0 ? 1 : 0);
    p.RACECOND_flag_rules[SETTING_CURRENT].Set(GetInt(b, SET_FLAG_RULES));
    p.RACECOND_weather[SETTING_CURRENT].Set(GetInt(b, SET_WEATHER));
    p.RACECOND_timescaled_weather[SETTING_CURRENT].Set(b[SET_TIMESCALED_WEATHER] != 0 ? 1 : 0);
    p.GAMEOPT_damage_multiplier.Set(GetInt(b, SET_DAMAGE_MULTIPLIER));
    p.GAMEOPT_race_session.Set(GetInt(b, SET_RACE_SESSION));
    p.GAMEOPT_ai_realism.Set(GetFloat(b, SET_AI_REALISM));
    p.GAMEOPT_ai_driver_strength.Set(GetInt(b, SET_AI_STRENGTH));
    p.GAMEOPT_settings_type.Set(GetInt(b, SET_SETTINGS_TYPE));
    // The difficulty type resets "Difficulty": the stored one follows it.
    p.SetDifficultyType(GetInt(b, SET_DIFFICULTY_TYPE));
    p.GAMEOPT_difficulty.Set(GetInt(b, SET_DIFFICULTY));
    p.GAMEOPT_race_laps[SETTING_CURRENT].Set(GetInt(b, SET_RACE_LAPS));
    p.GAMEOPT_race_time[SETTING_CURRENT].Set(GetInt(b, SET_RACE_TIME));
    p.GAMEOPT_race_length[SETTING_CURRENT].Set(GetFloat(b, SET_RACE_LENGTH));
    p.GAMEOPT_endurance_race_length.Set(GetFloat(b, SET_ENDURANCE_LENGTH));
    p.SetGDB(GetText(kSettings + kGameDatabase));
    p.GAMEOPT_fuel_mult[SETTING_CURRENT].Set(GetInt(b, SET_FUEL_MULT));
    p.GAMEOPT_tire_mult[SETTING_CURRENT].Set(GetInt(b, SET_TIRE_MULT));
    p.GAMEOPT_class_filter_index.Set(GetU32(b, SET_CLASS_FILTER));
    p.GAMEOPT_front_wheels_exchange_threshold.Set(GetFloat(b, SET_FRONT_EXCHANGE));
    p.GAMEOPT_rear_wheels_exchange_threshold.Set(GetFloat(b, SET_REAR_EXCHANGE));
}

// Prepares the slots the next session starts with; the running state in the records follows later,
// through ApplyState. The count needs no cap here because CheckHeader has limited it to 104.
void StateMan::SetUpSlots()
{
    const int32_t count = GetNumVehicles();
    int32_t playerSlot = -1;
    for (int32_t index = 0; index < count; ++index)
    {
        const std::unique_ptr<SlotState> record = RecordAt(SlotRecord(Snapshot().data(), index));
        Slot& slot = gSlots[index];
        slot.Clear();
        slot.SetSlotID(index);
        // GetText returns null for a text that is not terminated. The records were checked for
        // that before they became the snapshot, so the first character can be read directly.
        const char* vehicleFile = record->GetText(SlotState::kVehFile, SlotState::kFileSize);
        if (vehicleFile[0] != '\0')
            slot.SetVehicleFile(vehicleFile);
        // The slot's own livery is taken back with the vehicle rendering.
        for (int32_t driver = 0; driver < 2; ++driver)
            slot.SetDriverName(driver,
                               record->GetText(SlotState::kDriverName + SlotState::kDriverNameSize * driver,
                                               SlotState::kDriverNameSize),
                               true);
        slot.mGarageSpot = record->GetGarageSpot();
        // The place given here is the record's position and not the stored one: record 0 gets
        // place 1, record 5 place 6. It is kept as the start place as well.
        slot.mScore.SetPlace(index + 1, true);
        slot.mScore.StoreStartPlace();
        // A negative ballast is raised to zero.
        slot.mVehicle.SetWeightPenalty(std::max(0.0f, GetFloat(record->mBytes, SlotState::kWeightPenalty)));
        const int32_t control = record->GetControl();
        slot.mVehicle.SetControl(control, false);
        // Should several records carry the player's control, the last one decides; with none the
        // index stays -1 and no player slot is set.
        if (control == CONTROL_PLAYER)
            playerSlot = index;
    }
    // Empties the slots behind the restored ones, so that cars of an earlier, larger field do not
    // stay: with 20 records these are slots 20 to 103.
    for (int32_t index = count; index < kMaxRaceVehicles; ++index)
        Slot::TakeCarOut(index);
    gDynMan.SetNumVehicles(count);
    gDynMan.mLocalPlayer = playerSlot >= 0;
    if (playerSlot >= 0)
        gDynMan.SetPlayerSlot(playerSlot);
    gDynMan.mSlotDataReady = true;
    // One car of the field is not an opponent, and the lower limit turns an empty field into 0
    // instead of -1. The number goes to the current settings and to those of the restored settings
    // type, which must already be in place.
    const int32_t opponents = std::max(0, count - 1);
    gPlrFile.GAMEOPT_opponents[SETTING_CURRENT].Set(opponents);
    gPlrFile.GAMEOPT_opponents[gPlrFile.GAMEOPT_settings_type.Get()].Set(opponents);
}

// A career without a file name is left untouched. LoadCareer comes last because it has to read the
// file that the copy has just replaced.
void StateMan::RestoreCareer(const char* statePath)
{
    char career[kStateManRestoreMaxPath];
    if (gPlrFile.GetCareerFileName(career, sizeof career) != 0)
        return;
    // The copy replaces the career only once it was read and written whole; without it the
    // career stays as it is.
    const std::string copy = CompanionPath(statePath, "Chp.sve");
    if (!CopyFile(copy.c_str(), career))
    {
        std::fprintf(stderr, "The championship copy \"%s\" cannot be read; the career is kept.\n",
                     copy.c_str());
        TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "StateMan::ReadState(): %s cannot be read; the career is kept",
                       copy.c_str());
        return;
    }
    gPlrFile.LoadCareer();
}

// Follows the current options, as the state file's own name does, so it matches the restored game
// only while those options stand.
std::string StateMan::GetGarageCopyPath() const
{
    char path[kStateManRestoreMaxPath];
    GetStateFilePath(path, sizeof path);
    return path[0] != '\0' ? CompanionPath(path, "Gar.sve") : "";
}

void StateMan::RestoreGarage()
{
    // The session loaded the player's car from the garage's copy (the garage takes it while a
    // restore is pending); the garage shows it again under its stored name.
    const char* name = GetText(kSetupName);
    const std::string& setup = gGarageAutoLoadData.GetTempSetupPath();
    // The stored name is set only when the setup was really loaded, so the garage does not show it
    // over a different setup.
    if (name[0] != '\0' && !setup.empty() && gGarageAutoLoadData.LoadSetup(setup.c_str(), false) == 0)
        gGarageAutoLoadData.SetCurrentSetupName(name);
    // The garage's setup is read before its flag is set, so that reading it later cannot clear it.
    gGarageAutoLoadData.LoadPendingSetup();
    gSetupModel.mChanged = Snapshot()[kSetupModified] != 0;
}

// Update calls this twice in one restore, so it must stay repeatable: it reads the snapshot
// without changing it. Session and race control go first, then the cars, then the player's
// control, and the view last.
void StateMan::ApplyState()
{
    const uint8_t* s = Snapshot().data();
    if (gPlrFile.GAMEOPT_settings_type.Get() == SETTING_CHAMPIONSHIP)
        gPlrFile.mCareer.PrepareNextEvent();
    gGame.SetPhase(GetInt(s, kPhase));
    gGameState.SetState(GetInt(s, kGameState));
    gGame.SetSession(GetInt(s, kSession));
    gSteward.RestoreState(s + kStewardBlock);
    gSafetyCar.SetState(s + kSafetyCarBlock);
    // With time-scaled weather on, the rate is the race-length factor saved in race control's
    // block; otherwise the weather runs at 1.
    gWeather.mTimeScale = gPlrFile.RACECOND_timescaled_weather[SETTING_CURRENT].Get() != 0
                              ? GetFloat(s + kStewardBlock, Steward::kStateRaceLengthFactor)
                              : 1.0f;
    gWeather.RestoreSnapshot(s + kWeatherBlock);

    // The smaller number bounds the loop, so neither a record nor a slot beyond its own end is
    // touched.
    const int32_t count = std::min(GetNumVehicles(), gDynMan.NumVehicles());
    for (int32_t index = 0; index < count; ++index)
    {
        const std::unique_ptr<SlotState> record = RecordAt(SlotRecord(s, index));
        Slot& slot = *gDynMan.PSlot(index);
        const char* stored = record->GetText(SlotState::kVehFile, SlotState::kFileSize);
        const char* unpathedVehicleFile = slot.GetUnpathedVehicleFile();
        // Records and slots are paired by index alone; the assertion catches a slot whose car is
        // not the one the state was saved from.
        DIALOG_ASSERT_TEXT(std::strcmp(unpathedVehicleFile, stored) == 0,
                           "!strcmp(unpathedVehicleFile, state->Slot[i].VehFile )");
        slot.LoadState(*record);
    }
    Slot& auxiliary = gDynMan.RASlot(AV_SAFETY_CAR);
    // Needs both sides: a record that had a safety car saved into it, and a session that has one
    // in use.
    if (HoldsCar(s + kAuxiliarySlot) && auxiliary.mVehicle.GetControl() != CONTROL_NONE)
        auxiliary.LoadState(*RecordAt(s + kAuxiliarySlot));
    RestoreDetailedModel(s + kDetailedBlock);
    Slot* player = gDynMan.PPlayerOrNull();
    const int32_t control = s[kPlayerUnderAI] != 0 ? CONTROL_AI : CONTROL_PLAYER;
    // Control is switched only where it differs, so the second call does not repeat a change
    // already made.
    if (player != nullptr && player->mVehicle.GetControl() != control)
        player->mVehicle.SetControl(control, true);
    const int32_t viewed = GetInt(s, kViewedSlot);
    if (viewed >= 0)
        gDynMan.SetCurrentSlot(viewed);
    // The camera by its name, then its type, so that a camera of the same type left unnamed
    // still puts the view where it was.
    const char* camera = reinterpret_cast<const char*>(s + kCameraName);
    if (camera[0] != '\0')
        gCamMan.SelectCameraByName(camera, false);
    gCamMan.SelectCamera(GetInt(s, kCameraType), 0);
    gCamMan.ResetActiveCamera();
}

// Works in two passes. The first, with the timer negative, restores the garage, applies the state
// and opens the race or a menu page; the second waits until the simulation clock has moved, then
// applies the state again, which overrides what the session did to it in between.
void StateMan::Update()
{
    if (!mRestorePending)
        return;
    gReplayMan.SetActivation(1);
    const uint8_t* s = Snapshot().data();
    const bool menusShown = s[kMenuMode] != 0;
    Slot* player = gDynMan.PPlayerOrNull();
    const float now = static_cast<float>(gSimClock.mTime);
    if (mRestoreTimer < 0.0f)
    {
        RestoreGarage();
        mRestoreTimer = now;
        ApplyState();
        // Read after ApplyState, so that it reflects the player's slot once its record has been
        // loaded.
        const bool running = player != nullptr && player->mScore.mFinishStatus == FINISH_RUNNING;
        if (running && !menusShown)
        {
            gOptions.EnterRace();
        }
        else
        {
            gGame.SetPaused(false);
            const int32_t session = gGameState.mSession;
            const char* page = "MONITOR_SINGLE";
            // A race session whose phase has already run out opens the results monitor instead of
            // the live one, with a separate page for endurance events. The repair page is
            // considered only when that does not apply.
            if (gGameState.IsRaceSession() && now > gSteward.mPhaseEnd)
                page = gPlrFile.GAMEOPT_endurance_event.Get() != 0 ? "ENDURANCE POST RACE MONITOR"
                                                                   : "POST RACE MONITOR";
            else if (session == GSESS_REPAIR)
                page = "REPAIRPAGE";
            gOptions.GoToPage(page);
        }
        // ApplyState has set this already; it is checked again in case entering the race or
        // changing the page took the car from the AI.
        if (s[kPlayerUnderAI] != 0 && player != nullptr && player->mVehicle.GetControl() != CONTROL_AI)
            player->mVehicle.SetControl(CONTROL_AI, true);
        const bool music = gPlrFile.GAMEOPT_arcade_mode.Get() != 0
                               ? gPlrFile.SOUND_music_on_track_arcade.Get() != 0
                               : gPlrFile.SOUND_music_on_track_sim.Get() != 0;
        if (!music)
            gSound.FadeOutMusic(2.0f);
        return;
    }
    // An unchanged clock means no simulation step has run yet: after a first pass at 12.50, a call
    // at 12.50 returns and one at 12.52 goes on.
    if (now <= mRestoreTimer)
        return;
    // Both are reset before the state is applied for the second time, so the next frame finds
    // nothing pending and a later restore begins with the first pass again.
    mRestorePending = false;
    mRestoreTimer = -1.0f;
    ApplyState();
    if (menusShown)
    {
        if (GetInt(s, kPhase) == GPHASE_WALKTHROUGH)
            gGame.SetPaused(true);
    }
    else if (player != nullptr && player->mScore.mFinishStatus == FINISH_RUNNING)
    {
        // The driver comes back to a paused car, with the HUD in the matching mode, and so does
        // not have to take over at speed.
        gGame.SetPaused(true);
        gOnScreen.SetMode(kHudPausedMode);
        // The gear is read straight from the saved block and selected after ApplyState has loaded
        // the model; a block of zeros gives gear 0.
        if (player->ServedByDetailedModel())
            gHDVehicle.SelectGear(GetInt(s + kDetailedBlock, kDetailedGear), HDVehicle::SHIFT_SEQUENTIAL);
    }
    // Undoes the activation set at the top of each pass, so it has to stay behind the last step of
    // the restore.
    gReplayMan.SetActivation(0);
}

} // namespace qorv
