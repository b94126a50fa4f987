/*
 * Loads the pit crew's recordings and decides when one may be heard. Some messages are tried at
 * once through Play, while others are stored as a due time that Update later compares with the
 * simulation clock. Radio messages share one voice channel, so one that comes up while another is
 * playing is mostly dropped rather than queued. A pending race-over report silences the rest until
 * it has had its turn. Load must have filled the sample table before anything is audible; a code
 * without a sample simply stays silent.
 */
#include "app/race/PitSounds.h"

#include "app/audio/StreamFileEntry.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/TireBrand.h"
#include "app/vehicle/TireCompound.h"
#include "engine/util/RandomTable.h"
#include "framework/GameGlobal.h"

#include <string>

namespace qorv
{

PitSounds gPitSounds;
GAME_GLOBAL(gPitSounds);

namespace
{

// Indexed by pit sound code, so the order must match the codes exactly. Several runs must also
// stay adjacent because callers add an offset to the first code: the ten places, the three
// suspension and three aero damage lines, and the three yellow sectors. A missing entry would
// leave a null pointer at the end, which Load would then append to a string.
constexpr const char* kPitSoundFiles[PIT_SOUND_MAXIMUM] = {
    "PIT\\running_first.wav",
    "PIT\\running_second.wav",
    "PIT\\running_third.wav",
    "PIT\\running_fourth.wav",
    "PIT\\running_fifth.wav",
    "PIT\\running_sixth.wav",
    "PIT\\running_seventh.wav",
    "PIT\\running_eighth.wav",
    "PIT\\running_ninth.wav",
    "PIT\\running_tenth.wav",
    "PIT\\couldnt_see_any_damage.wav",
    "PIT\\damage_get_back_to_pits.wav",
    "PIT\\pit_in_this_lap.wav",
    "PIT\\pit_limiter_on.wav",
    "PIT\\damage_aero1.wav",
    "PIT\\damage_aero2.wav",
    "PIT\\damage_aero3.wav",
    "PIT\\damage_susp1.wav",
    "PIT\\damage_susp2.wav",
    "PIT\\damage_susp3.wav",
    "PIT\\running_nowhere.wav",
    "PIT\\damage_investigate.wav",
    "PIT\\bleep.wav",
    "PIT\\damage_lost_lf.wav",
    "PIT\\damage_lost_lr.wav",
    "PIT\\damage_lost_rf.wav",
    "PIT\\damage_lost_rr.wav",
    "PIT\\damage_lost_splitter.wav",
    "PIT\\damage_lost_wing.wav",
    "PIT\\cool_brakes.wav",
    "PIT\\engine_overheating.wav",
    "PIT\\driving_wrongway.wav",
    "PIT\\tyres_worn.wav",
    "PIT\\tyres_veryworn.wav",
    "PIT\\stopgo_speeding.wav",
    "PIT\\stopgo_blue.wav",
    "PIT\\stopgo_thislap.wav",
    "PIT\\cancel_pit_request.wav",
    "PIT\\stopgo_slow_formlap.wav",
    "PIT\\yellows_in_sector_one.wav",
    "PIT\\yellows_in_sector_two.wav",
    "PIT\\yellows_in_sector_three.wav",
    "PIT\\blueflag_warning1.wav",
    "PIT\\blueflag_warning2.wav",
    "PIT\\blueflag_warning3.wav",
    "PIT\\low_on_fuel.wav",
    "PIT\\warning_cut_track1.wav",
    "PIT\\warning_cut_track2.wav",
    "PIT\\pit_long_before.wav",
    "PIT\\pit_long_after.wav",
    "PIT\\pit_ok_slow_it_up.wav",
    "PIT\\pit_slow_down.wav",
    "PIT\\pit_still_rolling.wav",
    "PIT\\pit_careful_new_tyres.wav",
    "PIT\\pit_hurry_up.wav",
    "PIT\\pit_all_clear_gogogo.wav",
    "PIT\\pit_start_her_up.wav",
    "PIT\\pit_start_her_up2.wav",
    "PIT\\pit_start_her_up3.wav",
    "PIT\\pit_cut_the_engine.wav",
    "PIT\\pit_cut_the_engine2.wav",
    "PIT\\pit_cut_the_engine3.wav",
    "PIT\\pit_watch_for_space.wav",
    "PIT\\green_flag.wav",
    "PIT\\lf_puncture.wav",
    "PIT\\rf_puncture.wav",
    "PIT\\lr_puncture.wav",
    "PIT\\rr_puncture.wav",
    "PIT\\damage_race_over.wav",
    "PIT\\drop_back.wav",
    "PIT\\driving_too_slowly.wav",
    "PIT\\full_course_yellow.wav",
    "PIT\\sent_to_back_formlap.wav",
    "PIT\\repeat_repeat.wav",
    "PIT\\race_no_points.wav",
    "PIT\\race_winner.wav",
    "PIT\\race_in_points.wav",
    "PIT\\repairs underway.wav",
    "PIT\\hurry up losing positions.wav",
    "PIT\\mechanical failure sit tight.wav",
    "PIT\\repairs complete.wav",
    "PIT\\Turn on ignition.wav",
    "PIT\\airjack.wav",
    "PIT\\airwrench.wav",
    "PIT\\airwrench2.wav",
    "PIT\\impactwrench.wav",
    "PIT\\lugwrench.wav",
    "PIT\\autorepair.wav",
    "PIT\\metalclank.wav",
    "PIT\\tooldrop.wav",
    "PIT\\fueling.wav",
    "PIT\\airgun_drop.wav",
    "PIT\\Pitstop_Wheel_on_floor.wav",
    "PIT\\wheel_on_bodywork.wav",
    "PIT\\weather_call.wav",
};

// Samples are made to play once, with no Doppler shift, centred and unplaced.
constexpr int32_t kPitSampleFlags = 15;
// A report is spoken within this many seconds; a radio answer within kAnswerDelay.
constexpr float kReportDelay = 30.0f;
constexpr float kAnswerDelay = 4.0f;
constexpr float kWeatherFirstTry = 20.0f;
constexpr float kWeatherRetry = 60.0f;
// One hour in seconds, so a call that has had its turn is rarely repeated within a race.
constexpr float kWeatherRepeat = 3600.0f;
constexpr float kWeatherMinRain = 0.2f;
// A yellow is reported only at 30 mph or more.
constexpr float kYellowMinMph = 30.0f;
constexpr int32_t kYellowFlag = 2;
// Place call-outs exist for places 1..10.
constexpr int32_t kCalledPlaces = 10;
// A wheel's report slot in the order front left, rear left, front right, rear right, by the
// damage type's wheel (front left, front right, rear left, rear right).
constexpr int32_t kReportWheelSlot[4] = {0, 2, 1, 3};
// The codes spoken for the report slots.
constexpr int32_t kPunctureCodes[4] = {64, 66, 65, 67};
// Numbers are positions in kPitSoundFiles, so they have to move with that table. Example: damage
// type 1 (front right) goes to slot 2, and kLostWheelCodes[2] is 25, damage_lost_rf.wav.
constexpr int32_t kLostWheelCodes[4] = {23, 24, 25, 26};

float RadioNow()
{
    return static_cast<float>(gSimClock.mTime);
}

float RadioVolume()
{
    return gPlrFile.SOUND_radio_comms_volume.Get();
}

float EffectsVolume()
{
    return gPlrFile.SOUND_soundfx_volume.Get();
}

// Time trial, driver duel and the driving school have no pit radio.
bool IsRadioMode()
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    return mode != 7 && mode != 8 && mode != 9;
}

// The marker is stored by plain assignment, so the exact float comparison is reliable. The second
// test is strict: a time equal to now is not due until a later update.
bool IsDue(float time, float now)
{
    return time != PitSounds::kNotPending && now > time;
}

// Splits the codes into two groups by order alone: those below PIT_SOUND_FIRST_EFFECT share the
// radio and its volume. Negative codes also count as radio here, so callers need their own range
// check.
bool IsRadioCode(int32_t code)
{
    return code < PIT_SOUND_FIRST_EFFECT;
}

// Draws a fresh delay on each call, so reporting the same thing again replaces the old due time
// with a new one.
float ReportTime()
{
    return RadioNow() + kReportDelay * gRandomTable.NextUniform();
}

} // namespace

const char* PitSounds::FileName(int32_t code)
{
    return code >= 0 && code < PIT_SOUND_MAXIMUM ? kPitSoundFiles[code] : nullptr;
}

// Returns 1 only when there is no sound system, and 0 otherwise, even if some recordings failed to
// load. The samples belong to this object until Release deletes them.
int32_t PitSounds::Load(TonkSystem* system)
{
    // Frees the samples of an earlier load first, since the loop below overwrites the pointers. It
    // also means a null system leaves the table empty.
    Release();
    if (system == nullptr)
        return 1;
    const std::string folder = gConfig.GetFolder(CONFIG_SOUNDDIR);
    for (int32_t code = 0; code < PIT_SOUND_MAXIMUM; ++code)
    {
        // Plain concatenation: the folder has to bring its own trailing separator.
        const std::string name = folder + kPitSoundFiles[code];
        const StreamFileEntry entry(name.c_str());
        TonkSound* sound = system->CreateSound(&entry, 0, kPitSampleFlags);
        // A recording that cannot be read leaves its code silent.
        if (sound != nullptr && sound->Load() != 0)
        {
            delete sound;
            sound = nullptr;
        }
        mSample[code] = sound;
    }
    return 0;
}

// Puts the pending calls, the parked place call-out and the remembered warning and flag states
// back to idle. Samples are untouched, so a message already playing goes on unless the caller also
// stops it, as Reset does.
void PitSounds::ClearTimes()
{
    mPositionCallTime = kNotPending;
    mStatusCallTime = kNotPending;
    mRequestCallTime = kNotPending;
    for (int32_t i = 0; i < 4; ++i)
    {
        mLostWheelTime[i] = kNotPending;
        mPunctureTime[i] = kNotPending;
    }
    mLostSplitterTime = kNotPending;
    mLostWingTime = kNotPending;
    mRaceOverTime = kNotPending;
    mWeatherCallTime = kNotPending;
    mPlaceCallOut = -1;
    for (int32_t& flag : mSectorFlag)
        flag = 0;
    mOverheating = 0;
    mLowFuel = 0;
}

void PitSounds::Init()
{
    ClearTimes();
}

void PitSounds::Reset()
{
    ClearTimes();
    StopAll();
}

void PitSounds::StopAll()
{
    for (TonkSound* sample : mSample)
    {
        if (sample != nullptr)
            sample->Stop();
    }
}

// Stops and unloads each sample before deleting it, then nulls the entry. That makes a second call
// harmless and lets the other methods treat the table as silent.
void PitSounds::Release()
{
    for (TonkSound*& sample : mSample)
    {
        if (sample == nullptr)
            continue;
        sample->Stop();
        sample->Unload();
        delete sample;
        sample = nullptr;
    }
}

TonkSound* PitSounds::GetSample(int32_t code) const
{
    return code >= 0 && code < PIT_SOUND_MAXIMUM ? mSample[code] : nullptr;
}

// A code that is out of range or has no sample is never busy.
bool PitSounds::IsBusy(int32_t code) const
{
    TonkSound* sample = GetSample(code);
    if (sample == nullptr)
        return false;
    // A sample asked to play starts at the sound system's next update; it counts as playing
    // from the request on, so two messages of one frame do not talk over each other.
    const VoiceSlot* voice = sample->GetVoice();
    return sample->GetStatus() != TONK_STATUS_DONE || (voice != nullptr && voice->mDirty != 0);
}

bool PitSounds::IsRadioBusy() const
{
    for (int32_t code = 0; code < PIT_SOUND_FIRST_EFFECT; ++code)
    {
        if (IsBusy(code))
            return true;
    }
    return false;
}

// Unlike IsRadioBusy this includes the effects, so a running air wrench also counts.
bool PitSounds::IsAnySampleBusy() const
{
    for (int32_t code = 0; code < PIT_SOUND_MAXIMUM; ++code)
    {
        if (IsBusy(code))
            return true;
    }
    return false;
}

// The full set of conditions for an ordinary radio message. It is false while a race-over report
// is pending, so that report cannot use this test for itself.
bool PitSounds::IsRadioFree() const
{
    return !gGameState.IsMenuMode() && RadioVolume() != 0.0f && IsRadioMode() &&
           mRaceOverTime == kNotPending && !IsRadioBusy();
}

// Covers wheels, punctures, splitter and wing only. Race over is not included; ReportSectorFlag
// tests it separately.
bool PitSounds::IsReportPending() const
{
    for (int32_t i = 0; i < 4; ++i)
    {
        if (mLostWheelTime[i] != kNotPending || mPunctureTime[i] != kNotPending)
            return true;
    }
    return mLostSplitterTime != kNotPending || mLostWingTime != kNotPending;
}

// Starts the sample without checking volume, mode or a busy radio. Callers must have made those
// checks, or messages will overlap.
void PitSounds::Speak(int32_t code, float volume)
{
    TonkSound* sample = GetSample(code);
    if (sample == nullptr)
        return;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    sample->Play(TONK_SFX_PRIO_HIGH, zero, zero, volume, 1.0f, 0);
}

// The message is lost, not delayed, if the radio is not free at this moment.
void PitSounds::SpeakWhenFree(int32_t code)
{
    if (IsRadioFree())
        Speak(code, RadioVolume());
}

// Immediate request for a radio message or an effect. Passing a slot restricts the sound to the
// player's car; a null slot skips that test. The caller is not told whether anything was played.
void PitSounds::Play(int32_t code, const Slot* slot)
{
    if (gGameState.IsMenuMode())
        return;
    const float volume = IsRadioCode(code) ? RadioVolume() : EffectsVolume();
    if (volume == 0.0f || !IsRadioMode())
        return;
    if (slot != nullptr && slot->mVehicle.GetControl() != CONTROL_PLAYER)
        return;
    // Applies to effects as well as radio messages: until the race-over report has had its turn,
    // no other code gets through.
    if (mRaceOverTime != kNotPending && code != PIT_SOUND_RACE_OVER)
        return;
    if (code < 0 || code >= PIT_SOUND_MAXIMUM)
        return;
    // Effects play over radio messages and over each other, but never restart themselves.
    if (IsRadioCode(code) ? IsRadioBusy() : IsBusy(code))
        return;
    // Blue flag warnings are spoken on only about half of the requests that get this far, so a
    // repeated request does not always produce one.
    if (code >= PIT_SOUND_BLUE_FIRST && code <= PIT_SOUND_BLUE_LAST && mRandom.Next() % 2 != 0)
        return;
    Speak(code, volume);
}

void PitSounds::Stop(int32_t code, const Slot* slot)
{
    if (slot != nullptr && slot->mVehicle.GetControl() != CONTROL_PLAYER)
        return;
    if (TonkSound* sample = GetSample(code))
        sample->Stop();
}

// Types 0 to 3 are lost wheels, 4 the splitter and 5 the wing; other values do nothing. Nothing is
// spoken here: the due time is picked up by UpdateReports. With the radio muted or the race over
// pending, the damage is not remembered for later.
void PitSounds::ReportDamage(int32_t type)
{
    if (RadioVolume() == 0.0f || mRaceOverTime != kNotPending)
        return;
    if (type >= 0 && type <= 3)
    {
        // A lost wheel makes the smaller losses not worth a word.
        mLostSplitterTime = kNotPending;
        mLostWingTime = kNotPending;
        for (float& time : mPunctureTime)
            time = kNotPending;
        // The slot order differs from the type order: type 2 (rear left) is stored in slot 1, type
        // 1 (front right) in slot 2.
        mLostWheelTime[kReportWheelSlot[type]] = ReportTime();
    }
    else if (type == 4)
        mLostSplitterTime = ReportTime();
    else if (type == 5)
        mLostWingTime = ReportTime();
}

// Accepts only the four puncture codes. A pending lost wheel outranks a puncture, whichever wheel
// it concerns, matching ReportDamage, which cancels pending punctures.
void PitSounds::ReportPuncture(int32_t code)
{
    if (RadioVolume() == 0.0f || mRaceOverTime != kNotPending)
        return;
    for (float time : mLostWheelTime)
    {
        if (time != kNotPending)
            return;
    }
    if (code >= PIT_SOUND_PUNCTURE_FL && code <= PIT_SOUND_PUNCTURE_RR)
        mPunctureTime[kReportWheelSlot[code - PIT_SOUND_PUNCTURE_FL]] = ReportTime();
}

// Withdraws the pending damage and weather calls and cuts off whatever is playing. Setting
// mRaceOverTime last then closes the radio to other messages until UpdateReports handles it. The
// radio volume is not tested, so the report is stored even when muted.
void PitSounds::ReportRaceOver()
{
    for (int32_t i = 0; i < 4; ++i)
    {
        mLostWheelTime[i] = kNotPending;
        mPunctureTime[i] = kNotPending;
    }
    mLostSplitterTime = kNotPending;
    mLostWingTime = kNotPending;
    mWeatherCallTime = kNotPending;
    StopAll();
    mRaceOverTime = ReportTime();
}

// Speaks only when the state goes from off to on; last holds the previous state between calls.
// Calling it repeatedly with true gives one warning, and the state must go false before the next.
void PitSounds::SetWarning(uint8_t& last, bool state, int32_t code)
{
    // Returning before last is stored keeps the edge while muted: a condition that began in
    // silence is still announced once the volume is up. A menu or a mode without radio does use
    // the edge up.
    if (RadioVolume() == 0.0f)
        return;
    if (state && last == 0 && !gGameState.IsMenuMode() && IsRadioMode() && mRaceOverTime == kNotPending)
    {
        // A busy radio uses the edge up: the warning is not said later.
        if (!IsRadioBusy())
            Speak(code, RadioVolume());
    }
    last = state ? 1 : 0;
}

void PitSounds::SetEngineOverheating(bool state)
{
    SetWarning(mOverheating, state, PIT_SOUND_OVERHEATING);
}

void PitSounds::SetLowFuel(bool state)
{
    SetWarning(mLowFuel, state, PIT_SOUND_LOW_FUEL);
}

// Announces a sector turning yellow and remembers its flag so the same yellow is not repeated.
// Many calls are ignored on purpose, so it relies on being called again with the current flag.
void PitSounds::ReportSectorFlag(int32_t sector, int32_t flag)
{
    // Every early return keeps the stored flag, so a later call reports the same yellow.
    if (RadioVolume() == 0.0f || mRaceOverTime != kNotPending)
        return;
    if (mRandom.Next() % 2 != 0)
        return;
    // Yellows have the lowest priority: they give way to pending reports, any playing sample, a
    // used-up engine and any non-zero race flag.
    if (IsReportPending() || IsAnySampleBusy() || gHDVehicle.IsEngineLifeUsedUp() || gSteward.mRaceFlag != 0)
        return;
    if (flag == kYellowFlag)
    {
        const Slot* player = gDynMan.PPlayerOrNull();
        // Without a player the speed counts as 0, which is below the limit, so the yellow is
        // neither spoken nor stored.
        const float mph = player != nullptr ? player->mVehicle.GetSpeedMph() : 0.0f;
        if (mph < kYellowMinMph)
            return;
    }
    int32_t index;
    switch (sector)
    {
    case XID_SECTOR1:
        index = 0;
        break;
    case XID_SECTOR2:
        index = 1;
        break;
    case XID_FINISH:
        index = 2;
        break;
    default:
        return;
    }
    // With stored flag 0, a first yellow (2) is spoken and stored; further 2s stay silent until a
    // call with another flag gets through to the store below. The flag is stored even if the radio
    // was not free to speak.
    if (flag == kYellowFlag && mSectorFlag[index] != kYellowFlag)
        SpeakWhenFree(PIT_SOUND_YELLOW_SECTOR1 + index);
    mSectorFlag[index] = flag;
}

// Call it regularly, as due times are only checked here. Muting does not cancel them: they stay
// pending and overdue ones come up together when the volume returns.
void PitSounds::Update()
{
    // Without radio volume the radio controls do nothing either.
    if (RadioVolume() == 0.0f)
        return;
    // Answers to the player come before reports, so an answer that starts now makes the radio busy
    // and a report due in the same update is dropped.
    UpdateControls();
    UpdateReports();
    if (gGameState.IsRaceSession())
    {
        // Arms the timer only when none is running; otherwise each update would push the call
        // another 20 seconds away.
        if (gWeather.mTrackWasWet != 0 && mWeatherCallTime == kNotPending)
            mWeatherCallTime = RadioNow() + kWeatherFirstTry;
        UpdateWeatherCall();
    }
}

// Each request gets a bleep at once and an answer after a random delay of up to kAnswerDelay.
// Another press before the answer restarts that delay instead of adding a second answer.
void PitSounds::UpdateControls()
{
    const float now = RadioNow();
    if (gHWInput.GetControl(CF_PIT_IN_REQUEST) != 0)
    {
        SpeakWhenFree(PIT_SOUND_BLEEP);
        mRequestCallTime = now + kAnswerDelay * gRandomTable.NextUniform();
    }
    if (IsDue(mRequestCallTime, now))
        AnswerPitRequest();
    if (gHWInput.GetControl(CF_PIT_REQUEST_POSITION) != 0)
    {
        SpeakWhenFree(PIT_SOUND_BLEEP);
        mPositionCallTime = now + kAnswerDelay * gRandomTable.NextUniform();
    }
    if (IsDue(mPositionCallTime, now))
        AnswerPosition();
    if (gHWInput.GetControl(CF_PIT_REQUEST_STATUS) != 0)
    {
        SpeakWhenFree(PIT_SOUND_BLEEP);
        mStatusCallTime = now + kAnswerDelay * gRandomTable.NextUniform();
    }
    if (IsDue(mStatusCallTime, now))
        AnswerStatus();
}

void PitSounds::AnswerPitRequest()
{
    mRequestCallTime = kNotPending;
    // About one time in ten the crew asks for a repeat and the request itself is not carried out,
    // so the pit state stays as it was.
    if (mRandom.Next() % 10 == 5)
    {
        SpeakWhenFree(PIT_SOUND_SAY_AGAIN);
        return;
    }
    Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr)
        return;
    PitModel& pit = player->mVehicle.mPitModel;
    // The toggle may leave the state alone; comparing with the earlier value keeps the crew from
    // confirming something that did not happen.
    const int32_t before = pit.mState;
    pit.TogglePlayerRequest();
    if (pit.mState == before)
        return;
    // The state and the driver's strategy change even when the radio is busy and the confirmation
    // goes unheard.
    if (pit.mState == PITSTATE_REQUESTED)
    {
        SpeakWhenFree(PIT_SOUND_PIT_THIS_LAP);
        player->mDriver.CheckPitStrategy();
    }
    else if (pit.mState == PITSTATE_NONE)
    {
        SpeakWhenFree(PIT_SOUND_CANCEL_REQUEST);
        player->mDriver.ClearPitRequest();
    }
}

void PitSounds::AnswerPosition()
{
    mPositionCallTime = kNotPending;
    if (!gGameState.IsRaceSession())
        return;
    if (mRandom.Next() % 10 == 5)
    {
        SpeakWhenFree(PIT_SOUND_SAY_AGAIN);
        return;
    }
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr)
        return;
    const int32_t place = player->mScore.mPlace;
    // Place 3 gives PIT_SOUND_RUNNING_FIRST + 2; place 11 and beyond share the one "nowhere"
    // message.
    if (place <= kCalledPlaces)
        Play(PIT_SOUND_RUNNING_FIRST + place - 1, nullptr);
    else
        SpeakWhenFree(PIT_SOUND_RUNNING_NOWHERE);
}

void PitSounds::AnswerStatus()
{
    mStatusCallTime = kNotPending;
    if (mRandom.Next() % 10 == 5)
    {
        SpeakWhenFree(PIT_SOUND_SAY_AGAIN);
        return;
    }
    // A second draw, reached only if the first did not ask for a repeat. With evenly spread
    // numbers about 81 of 100 requests get a real answer.
    if (mRandom.Next() % 10 == 5)
    {
        SpeakWhenFree(PIT_SOUND_INVESTIGATE);
        return;
    }
    const double suspension = gHDVehicle.GetMaxSuspensionBend();
    const float body = gHDVehicle.GetBodyDamage();
    // Suspension damage is tested first and hides body damage: with both present only the
    // suspension is mentioned. The remainder 0 to 2 picks one of three recordings.
    if (suspension > 0.0)
        Play(PIT_SOUND_DAMAGE_SUSPENSION + mRandom.Next() % 3, nullptr);
    else if (body > 0.0f)
        Play(PIT_SOUND_DAMAGE_AERO + mRandom.Next() % 3, nullptr);
    else
        SpeakWhenFree(PIT_SOUND_NO_DAMAGE);
}

// Bleeps now and parks the place message for UpdateReports, which tries it at each update until
// the radio is free. Only one is held, so a newer place replaces one not yet spoken.
void PitSounds::CallOutPlace(int32_t place)
{
    Play(PIT_SOUND_BLEEP, nullptr);
    mPlaceCallOut = place >= 1 && place <= kCalledPlaces ? PIT_SOUND_RUNNING_FIRST + place - 1
                                                         : PIT_SOUND_RUNNING_NOWHERE;
}

void PitSounds::UpdateReports()
{
    const float now = RadioNow();
    if (mPlaceCallOut >= 0 && IsRadioFree())
    {
        Speak(mPlaceCallOut, RadioVolume());
        mPlaceCallOut = -1;
    }
    // Points at the member holding the due time, so the loop can clear it after use.
    struct Due
    {
        float* time;
        int32_t code;
    };
    // The order is the priority when several fall due in one update: the first one spoken makes
    // the radio busy, and the later ones are dropped. Race over therefore comes first, then
    // punctures, lost wheels, splitter and wing.
    const Due reports[] = {
        {&mRaceOverTime, PIT_SOUND_RACE_OVER},    {&mPunctureTime[0], kPunctureCodes[0]},
        {&mPunctureTime[1], kPunctureCodes[1]},   {&mPunctureTime[2], kPunctureCodes[2]},
        {&mPunctureTime[3], kPunctureCodes[3]},   {&mLostWheelTime[0], kLostWheelCodes[0]},
        {&mLostWheelTime[1], kLostWheelCodes[1]}, {&mLostWheelTime[2], kLostWheelCodes[2]},
        {&mLostWheelTime[3], kLostWheelCodes[3]}, {&mLostSplitterTime, PIT_SOUND_LOST_SPLITTER},
        {&mLostWingTime, PIT_SOUND_LOST_WING},
    };
    for (const Due& report : reports)
    {
        if (!IsDue(*report.time, now))
            continue;
        // Spelled out instead of using IsRadioFree, because the race-over time is still set while
        // its own report is being spoken.
        const bool waitsForRaceOver = report.code != PIT_SOUND_RACE_OVER && mRaceOverTime != kNotPending;
        // A report that falls due while the radio is busy is dropped.
        if (!gGameState.IsMenuMode() && RadioVolume() != 0.0f && IsRadioMode() && !IsRadioBusy() &&
            !waitsForRaceOver)
            Speak(report.code, RadioVolume());
        *report.time = kNotPending;
    }
}

// Calls for wet tyres when it rains and the car is not on them at both ends. Each attempt sets the
// next time, after a minute if no call was warranted and after an hour otherwise.
void PitSounds::UpdateWeatherCall()
{
    const float now = RadioNow();
    if (!IsDue(mWeatherCallTime, now))
        return;
    TireBrand* brand = gHDVehicle.mTireBrand;
    const TireCompound* front = brand != nullptr ? brand->GetCompound(gHDVehicle.mFrontCompound) : nullptr;
    const TireCompound* rear = brand != nullptr ? brand->GetCompound(gHDVehicle.mRearCompound) : nullptr;
    // A car without its brand or compounds cannot be told what to fit: try again later.
    if (front == nullptr || rear == nullptr)
    {
        mWeatherCallTime = now + kWeatherRetry;
        return;
    }
    const Slot* player = gDynMan.PPlayerOrNull();
    const int32_t laps = player != nullptr ? player->mScore.mLaps : 0;
    // The zero test avoids a division by zero on the first lap. With 20 laps set, 10 completed
    // gives 2 and is not yet past half; 11 gives less than 2 and is.
    const bool pastHalf = laps != 0 && gSteward.mMaxLaps / laps < 2;
    // Both axles need a wet compound to suppress the call; one dry axle is enough to be told.
    if (pastHalf || gWeather.GetRain() <= kWeatherMinRain || (front->WetWeather && rear->WetWeather))
    {
        mWeatherCallTime = now + kWeatherRetry;
        return;
    }
    // Uses the effects volume and checks only its own sample, so it can play over a radio message.
    // Since Update stops early when the radio is muted, both volumes must be up for it to be
    // heard.
    if (!gGameState.IsMenuMode() && EffectsVolume() != 0.0f && IsRadioMode() &&
        mRaceOverTime == kNotPending && !IsBusy(PIT_SOUND_WEATHER_CALL))
        Speak(PIT_SOUND_WEATHER_CALL, EffectsVolume());
    // The hour starts even if the conditions above kept the call silent.
    mWeatherCallTime = now + kWeatherRepeat;
}

} // namespace qorv
