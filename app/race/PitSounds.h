// The pit radio of the player's car and the tool noises of a pit stop: one sample per sound
// code (0..81 radio messages at "Radio Comms Volume", 82..94 effects at "SoundFX Volume"),
// the play gating (only the local player, never under the menus or in time trial, driver
// duel and the driving school, one radio message at a time), the reports spoken after a
// random delay, the answers to the three radio controls and the weather call in races.
// Without a sound system every sample stays null and only the bookkeeping runs. Main thread
// only.
#pragma once

#include "framework/GameRand.h"

#include <cstdint>

namespace qorv
{

class Slot;
class TonkSound;
class TonkSystem;

enum PitSoundCode : int32_t
{
    PIT_SOUND_RUNNING_FIRST = 0,
    PIT_SOUND_NO_DAMAGE = 10,
    PIT_SOUND_PIT_THIS_LAP = 12,
    PIT_SOUND_DAMAGE_AERO = 14,
    PIT_SOUND_DAMAGE_SUSPENSION = 17,
    PIT_SOUND_RUNNING_NOWHERE = 20,
    PIT_SOUND_INVESTIGATE = 21,
    PIT_SOUND_BLEEP = 22,
    PIT_SOUND_LOST_WHEEL = 23,
    PIT_SOUND_LOST_SPLITTER = 27,
    PIT_SOUND_LOST_WING = 28,
    PIT_SOUND_OVERHEATING = 30,
    PIT_SOUND_CANCEL_REQUEST = 37,
    PIT_SOUND_YELLOW_SECTOR1 = 39,
    PIT_SOUND_BLUE_FIRST = 42,
    PIT_SOUND_BLUE_LAST = 44,
    PIT_SOUND_LOW_FUEL = 45,
    // The crew's calls around the box.
    PIT_SOUND_LONG_BEFORE = 48,
    PIT_SOUND_LONG_AFTER = 49,
    PIT_SOUND_SLOW_IT_UP = 50,
    PIT_SOUND_SLOW_DOWN = 51,
    PIT_SOUND_STILL_ROLLING = 52,
    PIT_SOUND_CAREFUL_NEW_TYRES = 53,
    PIT_SOUND_HURRY_UP = 54,
    PIT_SOUND_ALL_CLEAR = 55,
    PIT_SOUND_START_ENGINE = 57,
    PIT_SOUND_CUT_ENGINE = 61,
    PIT_SOUND_WATCH_FOR_SPACE = 62,
    PIT_SOUND_PUNCTURE_FL = 64,
    PIT_SOUND_PUNCTURE_RR = 67,
    PIT_SOUND_RACE_OVER = 68,
    PIT_SOUND_SAY_AGAIN = 73,
    PIT_SOUND_RACE_WINNER = 75,
    PIT_SOUND_REPAIRS_UNDERWAY = 77,
    PIT_SOUND_REPAIRS_LOSING_PLACES = 78,
    PIT_SOUND_REPAIRS_SIT_TIGHT = 79,
    PIT_SOUND_REPAIRS_COMPLETE = 80,
    PIT_SOUND_TURN_ON_IGNITION = 81,
    // The crew's tools: jacks, wrenches, repairs, fuel.
    PIT_SOUND_FIRST_EFFECT = 82,
    PIT_SOUND_AIRJACK = 82,
    PIT_SOUND_AIRWRENCH = 83,
    PIT_SOUND_AIRWRENCH2 = 84,
    PIT_SOUND_IMPACT_WRENCH = 85,
    PIT_SOUND_AUTOREPAIR = 87,
    PIT_SOUND_METAL_CLANK = 88,
    PIT_SOUND_TOOL_DROP = 89,
    PIT_SOUND_FUELING = 90,
    PIT_SOUND_WEATHER_CALL = 94,
    PIT_SOUND_MAXIMUM = 95,
};

class PitSounds
{
public:
    // A report's time while nothing is pending.
    static constexpr float kNotPending = 3.4028235e38f;

    // The file of a code under the sound folder ("PIT\bleep.wav"); null outside 0..94.
    static const char* FileName(int32_t code);

    // Creates every code's sample from the sound folder; 1 (every sample null) without a
    // system. Samples from an earlier load are released first.
    int32_t Load(TonkSystem* system);
    void Init();
    // As Init, and every sample stops.
    void Reset();
    // Stops and deletes every sample; before the system shuts down.
    void Release();
    void Update();

    // Plays a code for a slot (null: for nobody in particular); a request that may not play
    // now is dropped.
    void Play(int32_t code, const Slot* slot);
    void Stop(int32_t code, const Slot* slot);
    // A lost wheel (types 0..3: front left, front right, rear left, rear right), splitter (4)
    // or rear wing (5) of the player's car, reported after a random delay.
    void ReportDamage(int32_t type);
    // A puncture of the player's car, code 64..67 (front left, front right, rear left, rear
    // right), reported after a random delay unless a lost wheel is pending.
    void ReportPuncture(int32_t code);
    // The player's car is out of the race: every other report is dropped and the radio waits
    // for this one.
    void ReportRaceOver();
    // The warnings speak once on each change to true.
    void SetEngineOverheating(bool state);
    void SetLowFuel(bool state);
    // The worst marshal flag of the sector (XID_ id) the player drives in.
    void ReportSectorFlag(int32_t sector, int32_t flag);
    // The arcade mode's call at the line: a bleep, then the player's place (1..10, "nowhere"
    // beyond) as soon as the bleep has left the radio free.
    void CallOutPlace(int32_t place);

    // The sample of a code, null when it has none.
    TonkSound* GetSample(int32_t code) const;
    // Playing, or asked to start at the sound system's next update.
    bool IsBusy(int32_t code) const;
    // The draws of the radio's own generator (the C library's formula), seedable in tests.
    GameRandSequence& Random() { return mRandom; }

    TonkSound* mSample[PIT_SOUND_MAXIMUM] = {};
    float mPositionCallTime = kNotPending;
    float mStatusCallTime = kNotPending;
    float mRequestCallTime = kNotPending;
    // Front left, rear left, front right, rear right.
    float mLostWheelTime[4] = {kNotPending, kNotPending, kNotPending, kNotPending};
    float mLostSplitterTime = kNotPending;
    float mLostWingTime = kNotPending;
    // Front left, rear left, front right, rear right.
    float mPunctureTime[4] = {kNotPending, kNotPending, kNotPending, kNotPending};
    float mRaceOverTime = kNotPending;
    float mWeatherCallTime = kNotPending;
    // The place call waiting for the bleep before it; -1 when none.
    int32_t mPlaceCallOut = -1;
    // Last flag reported for the first, second and third sector.
    int32_t mSectorFlag[3] = {};
    uint8_t mOverheating = 0;
    uint8_t mLowFuel = 0;

private:
    void ClearTimes();
    void StopAll();
    // Plays a sample at a volume; nothing when the code has none.
    void Speak(int32_t code, float volume);
    // Speaks a radio code when the radio is free.
    void SpeakWhenFree(int32_t code);
    bool IsRadioBusy() const;
    bool IsAnySampleBusy() const;
    bool IsRadioFree() const;
    bool IsReportPending() const;
    void SetWarning(uint8_t& last, bool state, int32_t code);
    // The due reports, in their fixed order.
    void UpdateReports();
    void UpdateControls();
    void UpdateWeatherCall();
    void AnswerPitRequest();
    void AnswerPosition();
    void AnswerStatus();

    GameRandSequence mRandom;
};

extern PitSounds gPitSounds;

} // namespace qorv
