// The driver's character from the driver records, the working factors made from it, the car's
// performance level for the session, and the pace that drifts during a session.
#include "app/track/Driver.h"

#include "app/core/DataNumber.h"
#include "app/core/GameState.h"
#include "app/core/Trace.h"
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/RandomTable.h"
#include "framework/GameGlobal.h"
#include "framework/GameRand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qorv
{

// Builds an AI driver's working numbers in two stages: defaults overlaid by the driver's record,
// then factors scaled by the strength setting, the track data, the weather and one random draw.
// LoadAttributes has to come first, with session, weather and track data in place, because the
// pace methods work from the mBasePace and mPaceSpread it leaves. UpdatePace, RampPracticePace and
// ApplyColdBrain then move mPace, while ApplyPerformanceFactor acts on the car instead. The
// drivers share sPaceDropCount, which makes a new pace drop less likely the more are under way.
int32_t Driver::sPaceDropCount = 0;
static const GameGlobal sGameGlobal_DriverPaceDropCount(Driver::sPaceDropCount, "Driver::sPaceDropCount");

namespace
{

// The driver record's keys in the order they are read; each sets its member when the record
// has it.
struct AttributeKey
{
    const char* key;
    float Driver::*member;
};

// A value that is not a number reads as 0.
float ReadAttribute(const DataNode& record, const char* key, float fallback)
{
    const DataNode* child = record.FindChild(key);
    if (child == nullptr)
        return fallback;
    return ReadDataFloat(key, child->GetValue()).value;
}

// The integer value of "AI Driver Strength", a percentage.
int32_t Strength()
{
    return gPlrFile.GAMEOPT_ai_driver_strength.Get();
}

bool IsQualifyingSession(int32_t session)
{
    return session == GSESS_QUALIFY || session == GSESS_QUALIFY2;
}

constexpr float kNight = 0.02f;
// Night is before 4:00 and after 20:00.
constexpr float kNightEnds = 14400.0f;
constexpr float kNightStarts = 72000.0f;
// The factor may equal the lower bound but must stay below the upper one, which is why
// ApplyPerformanceFactor holds it just under 1.25.
constexpr float kLowestFactor = 0.5f;
constexpr float kFactorBound = 1.25f;

} // namespace

// Raw record values are converted in place, so the order of the steps matters: a member such as
// mRaceAbility means one thing before its conversion and another after. A second call starts again
// from the defaults and draws new random numbers.
void Driver::LoadAttributes()
{
    // Without a slot or a matching record the defaults below stand, and the derived factors are
    // still worked out from them.
    const DriverInfo* info = mSlot != nullptr ? &mSlot->GetDriverInfo(mSlot->mCurrentDriver) : nullptr;
    const DataNode* record = info != nullptr ? gGameDatabase.Find(info->mName) : nullptr;

    float startsDry = 0.0f;
    float startsWet = 0.0f;
    mStartStalls = 0.0f;
    mQualifyingAbility = 8.0f;
    mTrackAggression = 0.7f;
    mMinRacingSkill = 0.9f;
    mComposure = 0.01f;
    mRainAbility = 4.0f;
    mRaceAbility = 4.0f;
    mPassing = 88.0f;
    mCorneringAdd = 1.5f;
    mRaceColdBrainMin = 0.95f;
    mRaceColdBrainTime = 120.0f;
    mQualColdBrainMin = 0.9f;
    mQualColdBrainTime = 240.0f;
    mCorneringMult = 0.965f;
    mTCGripThreshold = 0.7f;
    mTCThrottleFract = 1.2f;
    mTCResponse = 0.0f;
    mCrash = 2.4f;
    mCompletedLapsPercent = 95.0f;
    std::strcpy(mScript, "default.scp");
    mConsistency = 2.0f;
    // DecideLine reads the lane at the start: 0 shifts the car to the negative side, 2 to the
    // positive side, and 1 leaves it where it is.
    mStartLane = GameRand() % 3;

    if (record != nullptr)
    {
        startsDry = ReadAttribute(*record, "StartsDry", startsDry);
        startsWet = ReadAttribute(*record, "StartsWet", startsWet);
        static constexpr AttributeKey kKeys[] = {
            {"StartStalls", &Driver::mStartStalls},
            {"QualifyingAbility", &Driver::mQualifyingAbility},
            {"TrackAggression", &Driver::mTrackAggression},
            {"MinRacingSkill", &Driver::mMinRacingSkill},
            {"Composure", &Driver::mComposure},
            {"RainAbility", &Driver::mRainAbility},
            {"RaceAbility", &Driver::mRaceAbility},
            {"Passing", &Driver::mPassing},
            {"CorneringAdd", &Driver::mCorneringAdd},
            {"RaceColdBrainMin", &Driver::mRaceColdBrainMin},
            {"RaceColdBrainTime", &Driver::mRaceColdBrainTime},
            {"QualColdBrainMin", &Driver::mQualColdBrainMin},
            {"QualColdBrainTime", &Driver::mQualColdBrainTime},
            {"CorneringMult", &Driver::mCorneringMult},
            {"TCGripThreshold", &Driver::mTCGripThreshold},
            {"TCThrottleFract", &Driver::mTCThrottleFract},
            {"TCResponse", &Driver::mTCResponse},
            {"Crash", &Driver::mCrash},
            {"CompletedLaps%", &Driver::mCompletedLapsPercent},
        };
        // The member's present value is the fallback, so the defaults must already be set when
        // this loop runs.
        for (const AttributeKey& entry : kKeys)
            this->*entry.member = ReadAttribute(*record, entry.key, this->*entry.member);
        mTCGripThreshold = std::clamp(mTCGripThreshold, 0.0f, 1.0f);
        mTCThrottleFract = std::clamp(mTCThrottleFract, 0.0f, 128.0f);
        mTCResponse = std::clamp(mTCResponse, 0.0f, 128.0f);
        if (const DataNode* script = record->FindChild("Script"))
        {
            // A longer name is cut to what the record holds.
            std::strncpy(mScript, script->GetValue(), sizeof(mScript) - 1);
            // strncpy writes no terminator when the name fills the buffer.
            mScript[sizeof(mScript) - 1] = '\0';
        }
        mConsistency = ReadAttribute(*record, "Consistency", mConsistency);
    }

    // The consistency term raises the qualifying value and lowers the race pace.
    const float v = gRandomTable.NextUniform() * mConsistency;
    mRaceAbility += v;
    // Maps the record's scale, where lower is better, to a fraction where higher is better: 8 with
    // v = 0 gives 14 / 22 = 0.64.
    mQualifyingAbility = (22.0f - mQualifyingAbility) / 22.0f + v / 22.0f;

    // A minimum of 1 makes the loss in ApplyColdBrain zero. It has to be set before the minimum is
    // copied to mColdBrainMin below.
    if (gPlrFile.GAMEOPT_arcade_mode.Get())
    {
        mRaceColdBrainMin = 1.0f;
        mQualColdBrainMin = 1.0f;
    }
    mColdBrainStart = 0.0f;
    // The session picks the length, depth and shape of the cold phase. ProcessEvents later
    // restarts it on event 5 with the non-race shape, but keeps the time and minimum chosen here.
    if (gGameState.IsRaceSession())
    {
        mColdBrainRace = 1;
        mColdBrainTime = mRaceColdBrainTime;
        mColdBrainMin = mRaceColdBrainMin;
    }
    else
    {
        mColdBrainRace = 0;
        mColdBrainTime = mQualColdBrainTime;
        mColdBrainMin = mQualColdBrainMin;
    }

    mCorneringAdd -= 0.5f * v;
    TRACE_LINE_OUTSIDE_SESSION(TRACE_ERROR, "Race Ability: %f   CorneringAdd: %f", mRaceAbility, mCorneringAdd);

    // DecideLine scales its follow distance by 2 minus this value, so the upper bound keeps that
    // term from turning negative.
    mTrackAggression = std::clamp(gPlrFile.GAMEOPT_ai_realism.Get() * 0.5f * mTrackAggression, 0.01f, 2.0f);

    const float strengthAdjust = gAIDatabase.mStrengthAdjust;
    const float wetness = gWeather.GetOnPathWetness();
    // From a percentage to a fraction, once: UpdateRainFactor uses the converted value.
    mRainAbility = mRainAbility * 0.01f * strengthAdjust;
    mRainFactor = 1.0f - wetness * mRainAbility;

    // Needs mRaceAbility still on the record's scale, as a percentage lost. An ability of 4 with
    // an adjustment of 1 gives a base of 0.96 and a spread of 0.5 * 0.05 = 0.025, so the pace
    // drifts between 0.935 and 0.985. The base is lowered where the top of that range would pass
    // 1.
    mBasePace = (1.0f - mRaceAbility * 0.01f) * strengthAdjust;
    mPaceSpread = 0.5f * std::max(0.05f, 0.67f * (1.0f - mBasePace));
    if (mBasePace + mPaceSpread > 1.0f)
        mBasePace = 1.0f - mPaceSpread;

    const int32_t strength = Strength();
    // Only now does the ability become a fraction, 4 giving 18 / 22 = 0.82. A strength of 90 then
    // scales it by 0.9 squared, 0.81.
    mRaceAbility = (22.0f - mRaceAbility) / 22.0f;
    if (strength < 100)
    {
        const float scale = static_cast<float>(strength) * 0.01f;
        mRaceAbility *= scale * scale;
        mQualifyingAbility *= scale * scale;
    }

    mPace = mBasePace;
    mPassing = std::min(1.0f, mPassing * 0.001f + 0.9f);

    const float start =
        wetness * startsWet + (1.0f - wetness) * startsDry + static_cast<float>(GameRand() % 200) * 0.01f;
    // The result lies between 1.0 and 1.4, since a negative sum counts as no gain. A dry value of
    // 3 with a draw of 150 makes 4.5, is held at 4 and gives 1.4.
    mStartSkill = std::max(1.0f, 1.0f + 0.1f * std::clamp(start, -4.0f, 4.0f));
    // A strength of 80 gives 0.85 and 94 gives 0.99; below 70 the cap falls under 0.75.
    mThrottleCap = strength >= 95 ? 1.0f : 0.75f + static_cast<float>(strength - 70) * 0.01f;
}

void Driver::ApplyPerformanceFactor()
{
    const AIDatabase& track = gAIDatabase;
    const float strength = static_cast<float>(Strength());
    // Two straight lines meet at strength 100: 70 gives the worst adjustment, 85 the midpoint
    // between worst and middle, 100 the middle and 120 the best.
    const float a =
        strength <= 100.0f
            ? track.mWorstAdjust + (strength - 70.0f) / 30.0f * (track.mMidAdjust - track.mWorstAdjust)
            : track.mMidAdjust + (strength - 100.0f) * 0.05f * (track.mBestAdjust - track.mMidAdjust);
    const float timeOfDay = gSteward.GetTimeOfDay();
    const float night = timeOfDay > kNightStarts || timeOfDay < kNightEnds ? kNight : 0.0f;
    float factor = a;
    if (IsQualifyingSession(gGameState.mSession))
        factor = (track.mQualRatio - night) * a;
    else if (gGameState.IsRaceSession())
        factor = (track.mRaceRatio - night) * a;

    // Track data can drive the factor outside what the car takes: it is held inside.
    if (!(factor >= kLowestFactor && factor < kFactorBound))
    {
        const float held =
            std::isnan(factor) || factor < kLowestFactor ? kLowestFactor : std::nextafter(kFactorBound, 0.0f);
        TRACE_LINE(TRACE_ERROR, "Performance factor %f of slot %d is held at %f", factor, mSlotId, held);
        factor = held;
    }
    if (mSlot != nullptr)
        mSlot->mVehicle.SetCheatLevel(factor);
}

void Driver::UpdatePace()
{
    // No drop is under way: the leader eases off towards the bottom of the range, the others climb
    // towards its top by their composure.
    if (mPaceDrop == 0.0f)
    {
        const int32_t place = mSlot != nullptr ? mSlot->mScore.mPlace : 0;
        if (place <= 1)
            mPace = std::max(mBasePace - mPaceSpread, mPace - 0.01f);
        else
            mPace = std::min(mBasePace + mPaceSpread, mPace + mComposure);
        const float n = static_cast<float>(gNumVehicles);
        if (n > 0.0f)
        {
            const float behind = n - static_cast<float>(place);
            const float calm = n - static_cast<float>(sPaceDropCount);
            // Chance in a thousand per call, highest for cars near the front. In a field of 20,
            // second place with no drops under way gives 50 * 0.81 = 40.5; with ten under way it
            // is a quarter of that.
            const float chance = 50.0f * (behind * behind / (n * n)) * (calm * calm / (n * n));
            if (chance > static_cast<float>(GameRand() % 1000))
            {
                ++sPaceDropCount;
                mPaceDrop = mComposure;
            }
        }
        return;
    }
    mPace -= mPaceDrop;
    // The drop runs on call after call until the pace reaches this floor, which lies below the
    // normal range with the default values; the climb then starts from there.
    const float floor = mBasePace * mMinRacingSkill;
    if (mPace < floor)
    {
        mPace = floor;
        mPaceDrop = 0.0f;
        --sPaceDropCount;
    }
}

void Driver::RampPracticePace(int32_t lapsCompleted)
{
    // The gain is added on each call: 0.012 after four laps, 0.03 from the tenth on.
    mPace =
        std::min(mBasePace + mPaceSpread, mPace + static_cast<float>(std::min(lapsCompleted, 10)) * 0.003f);
}

void Driver::UpdateRainFactor()
{
    mRainFactor = std::max(0.5f, 1.0f - gWeather.GetOnPathWetness() * mRainAbility);
}

// In a race the factor sinks from 1 to the minimum over one span and recovers over the next;
// otherwise it starts at the minimum and recovers within one span. Outside that time mPace is left
// alone. A span of zero returns before any division.
void Driver::ApplyColdBrain(float now)
{
    mColdBrainFactor = 1.0f;
    const float t = now - mColdBrainStart;
    if (!(t > 0.0f))
        return;
    const float span = mColdBrainTime;
    const float loss = 1.0f - mColdBrainMin;
    float h;
    if (mColdBrainRace != 0)
    {
        if (t < span)
            h = 1.0f - loss * t / span;
        else if (t < 2.0f * span)
            h = 1.0f - loss * (2.0f * span - t) / span;
        else
            return;
    }
    else if (t < span)
        h = 1.0f - loss * (span - t) / span;
    else
        return;
    mColdBrainFactor = h;
    // Replaces whatever UpdatePace had reached, in whole percents of the base pace: a minimum of
    // 0.95 and a span of 120, at 60 into a race, give 0.975 and so 97 percent.
    mPace = std::trunc(100.0f * h) * mBasePace * 0.01f;
}

} // namespace qorv
