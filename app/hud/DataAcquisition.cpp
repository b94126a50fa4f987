/*
 * Answers queries about the car being viewed: lap times, splits and gaps as text, and speed, gear,
 * warnings and flags as values. Nothing is cached here; each call reads the slots, the steward,
 * the clock and the settings again. The text methods first write a placeholder and overwrite it
 * only once a valid figure is known, so an early return still leaves printable text. Their result
 * of 0 carries no information. The overheating and low fuel queries also switch pit sounds, so
 * calling them has an effect beyond the answer.
 */
#include "app/hud/DataAcquisition.h"

#include "app/animation/FlagMarshal.h"
#include "app/core/Dictionary.h"
#include "app/core/SimClock.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitModel.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/slots/TimingGap.h"
#include "app/dynamics/HDVehicle.h"
#include "app/net/NetComm.h"
#include "app/track/AIDatabase.h"
#include "engine/util/PhysicalConstants.h"
#include "engine/util/TimeSplit.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cmath>
#include <cstdio>

namespace qorv
{

DataAcquisition gDataAcquisition;
GAME_GLOBAL(gDataAcquisition);

namespace
{

// Each placeholder has as many characters as a time of its form with one minute digit, such as "
// 1:23.456" or " 1:23.4", so the text keeps its length when a figure appears.
constexpr const char* kLongTimePlaceholder = " -:--.---";
constexpr const char* kShortTimePlaceholder = " -:--.-";
// The last completed lap stays on the running-lap display this long after the line.
constexpr float kLastLapShownSeconds = 15.0f;
// The mTimingState value in which a running lap time or a split is shown.
constexpr int32_t kLapBeingTimed = 2;
constexpr uint8_t kNoCarAtPlace = 255;

// Writes the placeholder; false when there is no buffer to write into.
bool StartTimingText(char* out, size_t size, bool shortForm)
{
    if (out == nullptr || size == 0)
        return false;
    std::snprintf(out, size, "%s", shortForm ? kShortTimePlaceholder : kLongTimePlaceholder);
    return true;
}

// Asserts only; the writes themselves are bounded by snprintf whatever the size.
void CheckLapBuffer(size_t size)
{
    DIALOG_ASSERT_TEXT(size > static_cast<size_t>(LAP_TIME_FORMAT_STRING_LEN) + 1,
                       "Buffer size too small for timing string");
}

// Asserts that there is a viewed car but can still return null, so callers test the result before
// using it.
Slot* ViewedCar()
{
    Slot* slot = gDynMan.PCurrentOrNull();
    DIALOG_ASSERT_TEXT(slot != nullptr, "No current driver available for data acquisition");
    return slot;
}

// sign, then minutes and seconds rounded to the form's decimals.
void WriteMinutesSeconds(char* out, size_t size, char sign, float seconds, bool shortForm)
{
    int32_t minutes = 0;
    float left = 0.0f;
    // One decimal for the short form and three for the long one, matching the formats below:
    // 83.456 seconds in the long form becomes 1 and 23.456, written "1:23.456" after the sign.
    SplitShownMinutesSeconds(seconds, shortForm ? 1 : 3, minutes, left);
    std::snprintf(out, size, shortForm ? "%c%.1d:%04.1f" : "%c%.1d:%06.3f", sign, minutes, left);
}

// The car at the head of the running order, or null when the order is empty.
const Slot* Leader()
{
    // Place 0 is the head of the order; the marker for an empty place must be caught before it is
    // used as a slot number.
    const uint8_t id = gSteward.mPlaces[0];
    if (id == kNoCarAtPlace)
        return nullptr;
    return gDynMan.PAbsoluteSlot(id);
}

// The car the best lap and split texts compare with: the leader with "Times Comparison" bit 0
// or in the time trial (and, except for the short best lap, the driver duel), else the viewed
// car. Null when the leader is wanted and there is none.
const Slot* ReferenceCar(const Slot& viewed, bool withDriverDuel)
{
    const int32_t mode = gPlrFile.GAMEOPT_settings_type.Get();
    const bool leader = (gPlrFile.GAMEOPT_times_comparison.Get() & 1) != 0 || mode == SETTING_TIMETRIAL ||
                        (withDriverDuel && mode == SETTING_DRIVERDUEL);
    return leader ? Leader() : &viewed;
}

} // namespace

int32_t DataAcquisition::FormatLapTime(char* out, size_t size, bool shortForm) const
{
    CheckLapBuffer(size);
    if (!StartTimingText(out, size, shortForm))
        return 0;
    const Slot* viewed = ViewedCar();
    if (viewed == nullptr)
        return 0;
    const Score& score = viewed->mScore;
    const float elapsed = static_cast<float>(gSimClock.mTime) - score.mLapStartET;
    // Laps are indexed from 0, so the last completed one is mLaps - 1; -1 stands for none and
    // fails the test for a positive time below.
    const float lastLap = score.mLaps >= 1 ? score.GetLapTime(score.mLaps - 1) : -1.0f;
    if (elapsed < kLastLapShownSeconds && lastLap > 0.0f)
        WriteMinutesSeconds(out, size, ' ', lastLap, shortForm);
    else if (score.mTimingState == kLapBeingTimed && elapsed >= 0.0f && score.mFinishStatus == FINISH_RUNNING)
        WriteMinutesSeconds(out, size, ' ', elapsed, shortForm);
    return 0;
}

int32_t DataAcquisition::FormatBestLap(char* out, size_t size, bool shortForm) const
{
    CheckLapBuffer(size);
    if (!StartTimingText(out, size, shortForm))
        return 0;
    const Slot* viewed = ViewedCar();
    if (viewed == nullptr)
        return 0;
    const Slot* reference = ReferenceCar(*viewed, !shortForm);
    if (reference == nullptr)
        return 0;
    // Index 0 holds the best lap; a value of 0 or less means no time is set and keeps the
    // placeholder.
    const float best = reference->mScore.GetSectorTime(0);
    if (best > 0.0f)
        WriteMinutesSeconds(out, size, ' ', best, shortForm);
    return 0;
}

// Compares the viewed car's current time at its sector line with the reference car's time for the
// same line. An own time of 31.25 s against 30.5 s gives "+0:00.750": plus is slower, minus is
// faster. Both times must be above zero, or the placeholder stays.
int32_t DataAcquisition::FormatSplit(char* out, size_t size, bool shortForm) const
{
    if (!StartTimingText(out, size, shortForm))
        return 0;
    // Taken straight from the manager, so having no viewed car here raises no assertion.
    const Slot* viewed = gDynMan.PCurrentOrNull();
    if (viewed == nullptr || viewed->mScore.mTimingState != kLapBeingTimed)
        return 0;
    const Slot* reference = ReferenceCar(*viewed, true);
    if (reference == nullptr)
        return 0;
    // The sector number indexes the score's times, so it is checked against NUM_SECTORS first.
    const int32_t line = viewed->mScore.mSector;
    if (line < 0 || line >= NUM_SECTORS)
        return 0;
    const float referenceTime = reference->mScore.GetSectorTime(line);
    const float ownTime = viewed->mScore.GetCurrentSectorValue(line);
    if (referenceTime <= 0.0f || ownTime <= 0.0f)
        return 0;
    const float d = ownTime - referenceTime;
    WriteMinutesSeconds(out, size, d >= 0.0f ? '+' : '-', std::fabs(d), shortForm);
    return 0;
}

// An endurance event always gives 0, ahead of the other sources. An active network session then
// overrides the local options; if its info cannot be read, the local lap count is used, or 0 when
// the distance is not set in laps.
int32_t DataAcquisition::GetShownRaceLaps()
{
    if (gPlrFile.GAMEOPT_endurance_event.Get() != 0)
        return 0;
    NetSessionInfo info;
    if (gNetComm.IsActive() && gNetComm.GetSessionInfo(info))
        return info.GetRaceLaps();
    return gPlrFile.GAMEOPT_race_distance_in_laps.Get() != 0 ? gPlrFile.GAMEOPT_race_laps[SETTING_CURRENT].Get() : 0;
}

// Gives either a distance in metres or a number of whole laps, with the other left at 0. False
// means a car is missing or the one called ahead has fewer laps counted. The gap can come out
// slightly negative just after a pass, so callers take its absolute value.
bool DataAcquisition::GetTrackGap(const Slot* ahead, const Slot* behind, float& gap, int32_t& laps)
{
    gap = 0.0f;
    laps = 0;
    if (ahead == nullptr || behind == nullptr)
        return false;
    const int32_t lapsA = ahead->mScore.mLaps;
    const int32_t lapsB = behind->mScore.mLaps;
    // The running order's track distances: metres along the lap, refreshed with the order.
    const float distA = ahead->mScore.mTrackDist;
    const float distB = behind->mScore.mTrackDist;
    if (lapsA == lapsB)
    {
        gap = distA - distB;
        // With the same laps counted the car ahead can lie just past the line and the car behind
        // just before it (a grid that straddles the line, before the first crossing counts): the
        // gap runs on through the line, not back round the lap. A car passed a moment before the
        // order is refreshed keeps its small difference.
        if (-gap > 0.5f * gAIDatabase.mLapLength)
            gap += gAIDatabase.mLapLength;
        return true;
    }
    if (lapsA < lapsB)
        return false;
    // One lap more but less far round means the cars are less than a lap apart with the line
    // between them: 100 m against 4900 m on a 5000 m lap is 200 m.
    if (lapsA == lapsB + 1 && distA < distB)
    {
        gap = gAIDatabase.mLapLength - distB + distA;
        return true;
    }
    // The last lap counts only if the car ahead has also drawn level round the track: 7 laps
    // against 5 is 2 laps, or 1 when its track distance is the smaller.
    laps = lapsA - lapsB - (distA < distB ? 1 : 0);
    return true;
}

// The neighbours come from the viewed car's score, and both cars must still be running. The sign
// tells the side, not the size: minus for the car ahead, plus for the car behind.
int32_t DataAcquisition::FormatGap(char* out, size_t size, bool ahead, bool shortForm) const
{
    if (!StartTimingText(out, size, shortForm))
        return 0;
    Slot* viewed = ViewedCar();
    if (viewed == nullptr || viewed->mScore.mFinishStatus != FINISH_RUNNING)
        return 0;
    const Slot* other = ahead ? viewed->mScore.mAhead : viewed->mScore.mBehind;
    if (other == nullptr || other->mScore.mFinishStatus != FINISH_RUNNING)
        return 0;
    // GetTrackGap needs the leading car of the pair first, so the roles swap with the side asked
    // for.
    const Slot* front = ahead ? other : viewed;
    const Slot* back = ahead ? viewed : other;
    float gap = 0.0f;
    int32_t laps = 0;
    if (!GetTrackGap(front, back, gap, laps))
        return 0;
    const char sign = ahead ? '-' : '+';
    if (laps >= 1)
    {
        std::snprintf(out, size, " %c%d %s", sign, laps, gDictionary.Translate(laps == 1 ? "LAP" : "LAPS"));
        return 0;
    }
    // Distance turns into time at the speed of the car behind, for either side.
    const float seconds = GapDistanceToSeconds(std::fabs(gap), back->mVehicle.GetSpeed());
    int32_t minutes = 0;
    float left = 0.0f;
    // Split with the same decimals as WriteMinutesSeconds uses, so the minutes tested here are
    // those it would print. A 4.2 s gap ahead reads "-4.2" in the short form and "-0:04.200" in
    // the long one.
    SplitShownMinutesSeconds(seconds, shortForm ? 1 : 3, minutes, left);
    if (shortForm && minutes == 0)
        std::snprintf(out, size, "%c%03.1f", sign, left);
    else
        WriteMinutesSeconds(out, size, sign, seconds, shortForm);
    return 0;
}

int32_t DataAcquisition::GetGear() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr ? viewed->mVehicle.mGear : 0;
}

float DataAcquisition::GetSpeedKmh() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr ? viewed->mVehicle.GetSpeed() * 3.6f : 0.0f;
}

float DataAcquisition::GetSpeedMph() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr ? viewed->mVehicle.GetSpeedMph() : 0.0f;
}

float DataAcquisition::GetEngineRpm() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr ? viewed->mVehicle.mEngineSpeed * static_cast<float>(kRadPerSecToRpm) : 0.0f;
}

// The oil temperature belongs to gHDVehicle, so only the player's own car can be reported hot, and
// only with mechanical failures switched on. The sound is switched only while the viewed car is
// under player control; otherwise it keeps its last setting.
bool DataAcquisition::IsEngineOverheating() const
{
    const Slot* viewed = ViewedCar();
    if (viewed == nullptr)
        return false;
    const bool hot = viewed == gDynMan.PPlayerOrNull() && gHDVehicle.mOilTemp > gHDVehicle.mOilLimit &&
                     gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Get() != 0;
    if (viewed->mVehicle.GetControl() == CONTROL_PLAYER)
        gPitSounds.SetEngineOverheating(hot);
    return hot;
}

int32_t DataAcquisition::GetPitState() const
{
    const Slot* viewed = ViewedCar();
    if (viewed == nullptr)
        return 0;
    const int32_t state = viewed->mVehicle.mPitModel.mState;
    // A range test that relies on the order of the pit states: everything from a request to the
    // service counts as 1.
    return state >= PITSTATE_REQUESTED && state <= PITSTATE_SERVICE ? 1 : 0;
}

bool DataAcquisition::IsFuelLow() const
{
    const Slot* viewed = ViewedCar();
    if (viewed == nullptr)
        return false;
    const int32_t multiplier = gPlrFile.GAMEOPT_fuel_mult[SETTING_CURRENT].Get();
    const Vehicle& car = viewed->mVehicle;
    // The limit grows with the fuel multiplier: at 2 it is 10 percent, so a 100 litre tank is low
    // under 10 litres. A multiplier of 0 never warns, and the capacity test comes first to avoid
    // dividing by zero.
    const bool low = multiplier >= 1 && car.mFuelCapacity > 0.0f &&
                     car.mFuel / car.mFuelCapacity < 0.05f * static_cast<float>(multiplier);
    if (car.GetControl() == CONTROL_PLAYER)
        gPitSounds.SetLowFuel(low);
    return low;
}

bool DataAcquisition::HasPenalty() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr && viewed->mScore.mNumStopGos > 0;
}

bool DataAcquisition::IsDisqualified() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr && viewed->mScore.mFinishStatus == FINISH_DQ;
}

bool DataAcquisition::IsYellowFlag() const
{
    const Slot* viewed = ViewedCar();
    if (viewed == nullptr)
        return false;
    const float distance = viewed->mScore.mTrackDist;
    // Yellow counts when it is shown in the car's own sector or at the flag ahead.
    return gSteward.GetSectorFlag(distance) == POST_FLAG_YELLOW ||
           gSteward.GetFlagAhead(distance) == POST_FLAG_YELLOW;
}

bool DataAcquisition::IsBlueFlag() const
{
    const Slot* viewed = ViewedCar();
    return viewed != nullptr && viewed->mScore.mBlueFlag != 0;
}

// From here on, the methods fix the flags of the shared formatters, so that they all take just a
// buffer and its size.
int32_t DataAcquisition::FormatCurrentLapTime(char* out, size_t size) const
{
    return FormatLapTime(out, size, false);
}

int32_t DataAcquisition::FormatCurrentLapTimeShort(char* out, size_t size) const
{
    return FormatLapTime(out, size, true);
}

int32_t DataAcquisition::FormatBestLapTime(char* out, size_t size) const
{
    return FormatBestLap(out, size, false);
}

// Differs from the long form in more than decimals: in a driver duel this one stays with the
// viewed car's best lap unless the comparison option picks the leader.
int32_t DataAcquisition::FormatBestLapTimeShort(char* out, size_t size) const
{
    return FormatBestLap(out, size, true);
}

int32_t DataAcquisition::FormatSplitGap(char* out, size_t size) const
{
    return FormatSplit(out, size, false);
}

int32_t DataAcquisition::FormatSplitGapShort(char* out, size_t size) const
{
    return FormatSplit(out, size, true);
}

// The first flag picks the car ahead or behind, the second the short form.
int32_t DataAcquisition::FormatGapAhead(char* out, size_t size) const
{
    return FormatGap(out, size, true, false);
}

int32_t DataAcquisition::FormatGapAheadShort(char* out, size_t size) const
{
    return FormatGap(out, size, true, true);
}

int32_t DataAcquisition::FormatGapBehind(char* out, size_t size) const
{
    return FormatGap(out, size, false, false);
}

int32_t DataAcquisition::FormatGapBehindShort(char* out, size_t size) const
{
    return FormatGap(out, size, false, true);
}

} // namespace qorv
