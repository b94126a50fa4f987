// The driver's attributes from the driver records: defaults, the working values, the random
// consistency term, the AI strength, the car's performance level, and the pace over a session.
#include "app/support/LifeCycleTrace.h"

#include "app/core/GameState.h"
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "engine/util/RandomTable.h"
#include "framework/GameRand.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qorv
{
namespace
{

// Load() sets the random table to this index and then reads the draw back from the same index, so
// an expected value can be worked out from the number the load used.
constexpr int32_t kTableIndex = 37;
constexpr uint32_t kSeed = 4242;

// Each test puts a record in the game database or sets fields directly, calls one Driver method
// and compares the fields it leaves. The options, session, weather, track factors and database are
// globals, so SetUp brings them to a neutral state and TearDown puts them back. The driver's own
// fields are not put back, so a test has to load or set what it reads.
class DriverAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStrength = gPlrFile.GAMEOPT_ai_driver_strength.Get();
        mRealism = gPlrFile.GAMEOPT_ai_realism.Get();
        mArcade = gPlrFile.GAMEOPT_arcade_mode.Get();
        mSession = gGameState.mSession;
        // The time of day stands at the session's start time until the session starts.
        mPhaseStart = gSteward.mPhaseStart;
        // The performance level test relies on this: with no phase started, the time of day is
        // whatever it writes to mStartTimeOfDay.
        gSteward.mPhaseStart = FLT_MAX;
        // The name has to match the node name in Record(), which is how a load finds the record.
        mSlot.SetDriverName(0, "Test Driver", false);
        mSlot.mCurrentDriver = 0;
        mDriver.SetOwner(&mSlot);
        gPlrFile.GAMEOPT_ai_driver_strength.Set(100);
        gPlrFile.GAMEOPT_ai_realism.Set(0.7f);
        gPlrFile.GAMEOPT_arcade_mode.mValue = 0;
        // The order must follow the members of mTrack. All six are floats, so two swapped entries
        // would still compile and TearDown would restore the wrong factors.
        mTrack = {gAIDatabase.mStrengthAdjust, gAIDatabase.mWorstAdjust, gAIDatabase.mMidAdjust,
                  gAIDatabase.mBestAdjust,     gAIDatabase.mQualRatio,   gAIDatabase.mRaceRatio};
        // At 1 the track leaves the pace unscaled; the wet case sets 0.8 to show its effect.
        gAIDatabase.mStrengthAdjust = 1.0f;
        gGameState.mSession = GSESS_RACE1;
        gWeather.SetCurrentConditions({});
        gGameDatabase.Clear();
    }
    void TearDown() override
    {
        // Written to the field directly, so the saved number goes back exactly as it was read.
        gPlrFile.GAMEOPT_ai_driver_strength.mValue = mStrength;
        gPlrFile.GAMEOPT_ai_realism.Set(mRealism);
        gPlrFile.GAMEOPT_arcade_mode.mValue = static_cast<uint8_t>(mArcade);
        gGameState.mSession = mSession;
        gSteward.mPhaseStart = mPhaseStart;
        gWeather.SetCurrentConditions({});
        gGameDatabase.Clear();
        gSteward.mStartTimeOfDay = 43200.0f;
        // The count is static and shared by all drivers, so a drop left counted by one test would
        // carry into the next.
        Driver::sPaceDropCount = 0;
        gAIDatabase.mStrengthAdjust = mTrack.mStrengthAdjust;
        gAIDatabase.mWorstAdjust = mTrack.mWorstAdjust;
        gAIDatabase.mMidAdjust = mTrack.mMidAdjust;
        gAIDatabase.mBestAdjust = mTrack.mBestAdjust;
        gAIDatabase.mQualRatio = mTrack.mQualRatio;
        gAIDatabase.mRaceRatio = mTrack.mRaceRatio;
    }

    // A driver record of these keys and values.
    static void Record(const std::vector<std::pair<const char*, const char*>>& keys)
    {
        // The values are children of the driver's node and are given as text, so the load's
        // parsing is tested too. A second record in the same test needs a Clear() first, or the
        // earlier keys stay in the database.
        DataNode* node = gGameDatabase.AddNode("Test Driver", nullptr, nullptr, nullptr);
        for (const auto& [key, value] : keys)
            gGameDatabase.AddNode(key, value, nullptr, node);
    }

    // Loads with the random table and the integer generator at fixed places; the uniform draw.
    float Load()
    {
        // Both generators are pinned right before the load; any draw taken in between would shift
        // the values the tests expect.
        gRandomTable.SetIndex(kTableIndex);
        GameSrand(kSeed);
        mDriver.LoadAttributes();
        return gRandomTable.UniformAt(kTableIndex);
    }

    Slot& mSlot = gSlots[3];
    Driver& mDriver = gSlots[3].mDriver;
    int32_t mStrength = 0;
    float mRealism = 0.0f;
    int32_t mArcade = 0;
    int32_t mSession = 0;
    float mPhaseStart = FLT_MAX;
    // The track's factors before the test.
    struct
    {
        float mStrengthAdjust, mWorstAdjust, mMidAdjust, mBestAdjust, mQualRatio, mRaceRatio;
    } mTrack = {};
};

TEST_F(DriverAttributesTest, ADriverWithoutARecordGetsTheDefaultsAndTheRandomTerms)
{
    const float u = Load();
    // The random term at the default consistency is the draw times 2. Tests that want exact
    // numbers set Consistency to 0, which removes it.
    const float v = u * 2.0f;
    // The same seed replays the integers the load drew. The order matters: the lane takes the
    // first draw and the start skill the second.
    GameSrand(kSeed);
    const int32_t lane = GameRand() % 3;
    const int32_t startDraw = GameRand() % 200;

    EXPECT_EQ(mDriver.mStartLane, lane);
    EXPECT_FLOAT_EQ(mDriver.mCorneringAdd, 1.5f - 0.5f * v);
    EXPECT_FLOAT_EQ(mDriver.mQualifyingAbility, (22.0f - 8.0f) / 22.0f + v / 22.0f);
    const float basePace = 1.0f - (4.0f + v) * 0.01f;
    // With v = 0 the base pace is 0.96, and 0.67 x 0.04 = 0.0268 is below the floor of 0.05, so
    // the spread is 0.025. The cap on the next check keeps base plus spread from passing 1.
    const float spread = 0.5f * std::max(0.05f, 0.67f * (1.0f - basePace));
    EXPECT_FLOAT_EQ(mDriver.mPaceSpread, spread);
    EXPECT_FLOAT_EQ(mDriver.mBasePace, std::min(basePace, 1.0f - spread));
    EXPECT_FLOAT_EQ(mDriver.mPace, mDriver.mBasePace);
    EXPECT_FLOAT_EQ(mDriver.mRaceAbility, (22.0f - (4.0f + v)) / 22.0f);
    EXPECT_FLOAT_EQ(mDriver.mPassing, 0.988f);
    EXPECT_FLOAT_EQ(mDriver.mTrackAggression, 0.7f * 0.5f * 0.7f);
    // The draw is at most 199, giving 1.99, so the cap of 4 is not reached here.
    EXPECT_FLOAT_EQ(mDriver.mStartSkill, 1.0f + 0.1f * std::min(4.0f, startDraw * 0.01f));
    EXPECT_FLOAT_EQ(mDriver.mCorneringMult, 0.965f);
    EXPECT_FLOAT_EQ(mDriver.mTCThrottleFract, 1.2f);
    EXPECT_STREQ(mDriver.mScript, "default.scp");
    // A race: the race shape of the warm-up.
    EXPECT_EQ(mDriver.mColdBrainRace, 1);
    EXPECT_FLOAT_EQ(mDriver.mColdBrainTime, 120.0f);
    EXPECT_FLOAT_EQ(mDriver.mColdBrainMin, 0.95f);
}

// The aggression cases fit raw x 0.5 x realism, held to 0.01 to 2: 2 gives 2 x 0.5 x 0.7 = 0.7, 10
// would give 3.5 and is held at 2, and 0.01 would give 0.0035 and is raised to 0.01. A race
// ability of 10 gives a base pace of 1 - 10 x 0.01 = 0.9. Text that is not a number reads as 0.
TEST_F(DriverAttributesTest, RecordValuesBecomeWorkingValues)
{
    struct Case
    {
        const char* key;
        const char* value;
        // A pointer to member lets one table check a different field in each row.
        float Driver::*member;
        float expected;
    };
    // Consistency 0: no random term.
    const Case cases[] = {
        {"TrackAggression", "0.01", &Driver::mTrackAggression, 0.01f},
        {"TrackAggression", "10", &Driver::mTrackAggression, 2.0f},
        {"TrackAggression", "2", &Driver::mTrackAggression, 0.7f},
        {"TCGripThreshold", "-1", &Driver::mTCGripThreshold, 0.0f},
        {"TCThrottleFract", "500", &Driver::mTCThrottleFract, 128.0f},
        {"TCResponse", "3", &Driver::mTCResponse, 3.0f},
        {"Passing", "200", &Driver::mPassing, 1.0f},
        {"Passing", "50", &Driver::mPassing, 0.95f},
        {"CorneringAdd", "2.5", &Driver::mCorneringAdd, 2.5f},
        {"Crash", "abc", &Driver::mCrash, 0.0f},
        {"CompletedLaps%", "80", &Driver::mCompletedLapsPercent, 80.0f},
        {"RaceAbility", "10", &Driver::mBasePace, 0.9f},
        {"QualifyingAbility", "0", &Driver::mQualifyingAbility, 1.0f},
        {"RainAbility", "50", &Driver::mRainAbility, 0.5f},
    };
    for (const Case& c : cases)
    {
        // Without this the keys of the previous case would still be there for the same driver.
        gGameDatabase.Clear();
        Record({{c.key, c.value}, {"Consistency", "0"}});
        Load();
        EXPECT_FLOAT_EQ(mDriver.*c.member, c.expected) << c.key << " " << c.value;
    }
}

TEST_F(DriverAttributesTest, AScriptNameIsCutToWhatTheRecordHolds)
{
    Record({{"Script", "a_very_long_script_name.scp"}});
    Load();
    // 19 characters are kept, which with the terminator fill 20 bytes.
    EXPECT_STREQ(mDriver.mScript, "a_very_long_script_");
    gGameDatabase.Clear();
    // A shorter name after the long one shows that no tail of the earlier name is left behind.
    Record({{"Script", "fast.scp"}});
    Load();
    EXPECT_STREQ(mDriver.mScript, "fast.scp");
}

TEST_F(DriverAttributesTest, StrengthWetnessAndArcadeShapeTheFactors)
{
    struct Case
    {
        int32_t strength;
        float throttleCap;
        float abilityScale;
    };
    // The cap fits strength / 100 + 0.05, at most 1: 80 gives 0.85, while 95 just reaches 1. The
    // ability scale is the square of strength / 100, also at most 1: 0.95 x 0.95 = 0.9025.
    const Case cases[] = {
        {120, 1.0f, 1.0f}, {100, 1.0f, 1.0f}, {95, 1.0f, 0.9025f}, {80, 0.85f, 0.64f}, {70, 0.75f, 0.49f}};
    Record({{"Consistency", "0"}});
    for (const Case& c : cases)
    {
        // The profile keeps the strength at 80 or more; a value below still reads as the scale says.
        gPlrFile.GAMEOPT_ai_driver_strength.mValue = c.strength;
        Load();
        EXPECT_FLOAT_EQ(mDriver.mThrottleCap, c.throttleCap) << c.strength;
        // 18 / 22 is the default race ability, (22 - 4) / 22, without the random term.
        EXPECT_FLOAT_EQ(mDriver.mRaceAbility, 18.0f / 22.0f * c.abilityScale) << c.strength;
    }

    // Half wet: the rain factor from the rain ability scaled by the strength factor; a start in
    // the wet from the wet start value.
    gGameDatabase.Clear();
    // The two start values have opposite signs, so a start skill of 1 + 40 x 0.01 = 1.4 can only
    // come from the wet one.
    Record({{"Consistency", "0"}, {"StartsDry", "-40"}, {"StartsWet", "40"}});
    gAIDatabase.mStrengthAdjust = 0.8f;
    gWeather.SetCurrentConditions({0.0f, 0.0f, 1.0f, 0.0f, 20.0f, 20.0f});
    Load();
    EXPECT_FLOAT_EQ(mDriver.mRainFactor, 1.0f - 4.0f * 0.01f * 0.8f);
    EXPECT_FLOAT_EQ(mDriver.mStartSkill, 1.4f);
    // The player's strength is still 70 from the last case above; the base pace takes the track's
    // 0.8 and not that setting.
    EXPECT_FLOAT_EQ(mDriver.mBasePace, 0.96f * 0.8f);

    // Arcade mode and a qualifying session: no cold brain, the qualifying shape.
    gPlrFile.GAMEOPT_arcade_mode.mValue = 1;
    gGameState.mSession = GSESS_QUALIFY;
    Load();
    EXPECT_EQ(mDriver.mColdBrainRace, 0);
    EXPECT_FLOAT_EQ(mDriver.mColdBrainTime, 240.0f);
    // A minimum of 1 leaves the warm-up curve flat, so the pace is not lowered.
    EXPECT_FLOAT_EQ(mDriver.mColdBrainMin, 1.0f);
}

TEST_F(DriverAttributesTest, TheLoadIsTracedOutsideARunningSession)
{
    if (!test::TraceCapture::Start())
        GTEST_SKIP() << "the trace log was opened elsewhere by an earlier test of this process";
    Record({{"Consistency", "0"}, {"RaceAbility", "3"}, {"CorneringAdd", "2"}});
    // The text captured so far is dropped, so the search below looks at this load's trace.
    test::TraceCapture::Take();
    Load();
    // The trace shows the record's raw ability, 3, and not the working value (22 - 3) / 22.
    EXPECT_NE(test::TraceCapture::Take().find("Race Ability: 3.000000   CorneringAdd: 2.000000"),
              std::string::npos);
}

// The levels fit straight lines from the worst factor at strength 70 through the middle one at 100
// to the best at 120: 85 gives 0.95 and 110 gives 1.05. Practice and warm-up take no session
// ratio. The two night cases lose 0.02 by subtraction: 0.99 - 0.02 = 0.97, where a product would
// give 0.9702.
TEST_F(DriverAttributesTest, ThePerformanceLevelFollowsStrengthSessionAndTimeOfDay)
{
    gAIDatabase.mWorstAdjust = 0.9f;
    gAIDatabase.mMidAdjust = 1.0f;
    gAIDatabase.mBestAdjust = 1.1f;
    gAIDatabase.mQualRatio = 1.005f;
    gAIDatabase.mRaceRatio = 0.99f;
    struct Case
    {
        int32_t strength;
        int32_t session;
        float timeOfDay;
        float level;
    };
    const Case cases[] = {
        {100, GSESS_PRACTICE1, 43200.0f, 1.0f}, {85, GSESS_PRACTICE1, 43200.0f, 0.95f},
        {110, GSESS_WARMUP, 43200.0f, 1.05f},   {100, GSESS_RACE1, 43200.0f, 0.99f},
        {100, GSESS_RACE2, 82800.0f, 0.97f},    {100, GSESS_QUALIFY2, 3600.0f, 0.985f},
        {100, GSESS_QUALIFY, 14400.0f, 1.005f},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GAMEOPT_ai_driver_strength.Set(c.strength);
        gGameState.mSession = c.session;
        gSteward.mStartTimeOfDay = c.timeOfDay;
        // Every case starts from the same level and not from the result of the one before.
        mSlot.mVehicle.mCheatLevel = 1.0f;
        mDriver.ApplyPerformanceFactor();
        EXPECT_FLOAT_EQ(mSlot.mVehicle.mCheatLevel, c.level) << c.strength << " " << c.session;
    }
}

TEST_F(DriverAttributesTest, APerformanceLevelOutsideWhatTheCarTakesIsHeldInside)
{
    // At strength 100 the middle factor alone sets the level, so this asks for 3 and the later 0.1
    // asks for far too little. The upper limit is exclusive, just under 1.25, while the lower one,
    // 0.5, can be reached.
    gAIDatabase.mMidAdjust = 3.0f;
    gGameState.mSession = GSESS_PRACTICE1;
    mSlot.mVehicle.mCheatLevel = 1.0f;
    mDriver.ApplyPerformanceFactor();
    EXPECT_LT(mSlot.mVehicle.mCheatLevel, 1.25f);
    EXPECT_GT(mSlot.mVehicle.mCheatLevel, 1.2499f);
    gAIDatabase.mMidAdjust = 0.1f;
    mDriver.ApplyPerformanceFactor();
    EXPECT_FLOAT_EQ(mSlot.mVehicle.mCheatLevel, 0.5f);
}

TEST_F(DriverAttributesTest, TheLeaderEasesOffAndAPaceDropStopsAtTheMinimumSkill)
{
    // These give a band of 0.95 +/- 0.03, so 0.92 to 0.98, and a floor for drops of 0.95 x 0.9 =
    // 0.855, well below the band.
    mDriver.mBasePace = 0.95f;
    mDriver.mPaceSpread = 0.03f;
    mDriver.mComposure = 0.01f;
    mDriver.mMinRacingSkill = 0.9f;
    mDriver.mPace = 0.95f;
    mDriver.mPaceDrop = 0.0f;
    // The place is judged against the number of cars, so 10 makes place 10 the last. The checks
    // below are EXPECTs, which do not leave the test, so the restore at the end is reached.
    const int32_t cars = gNumVehicles;
    gNumVehicles = 10;

    // Whatever the draw for a pace drop, the leader's own easing stops at the bottom of its band.
    mSlot.mScore.mPlace = 1;
    for (int32_t i = 0; i < 10; ++i)
    {
        // A drop drawn in one pass is cancelled before the next, or it would take the pace below
        // the band.
        mDriver.mPaceDrop = 0.0f;
        Driver::sPaceDropCount = 0;
        mDriver.UpdatePace();
        EXPECT_GE(mDriver.mPace, 0.92f - 1e-6f);
    }
    EXPECT_FLOAT_EQ(mDriver.mPace, 0.92f);

    // The last car: no chance of a drop; it pushes to the top of its band.
    mSlot.mScore.mPlace = 10;
    mDriver.mPaceDrop = 0.0f;
    for (int32_t i = 0; i < 10; ++i)
        mDriver.UpdatePace();
    EXPECT_FLOAT_EQ(mDriver.mPace, 0.98f);
    EXPECT_EQ(Driver::sPaceDropCount, 0);

    // A drop in progress takes the pace down by the composure each time, to base x minimum.
    Driver::sPaceDropCount = 1;
    mDriver.mPaceDrop = 0.02f;
    for (int32_t i = 0; i < 3; ++i)
        mDriver.UpdatePace();
    // Three updates take 0.98 down to 0.92, 0.02 at a time.
    EXPECT_NEAR(mDriver.mPace, 0.92f, 1e-5f);
    EXPECT_EQ(Driver::sPaceDropCount, 1);
    // The updates give 0.90, 0.88 and 0.86; the fourth would give 0.84, is held at 0.855 and ends
    // the drop.
    for (int32_t i = 0; i < 4; ++i)
        mDriver.UpdatePace();
    EXPECT_FLOAT_EQ(mDriver.mPace, 0.95f * 0.9f);
    EXPECT_EQ(mDriver.mPaceDrop, 0.0f);
    EXPECT_EQ(Driver::sPaceDropCount, 0);
    gNumVehicles = cars;
}

TEST_F(DriverAttributesTest, TheColdBrainCurveInRaceAndQualifying)
{
    mDriver.mBasePace = 0.9f;
    mDriver.mColdBrainStart = 100.0f;
    mDriver.mColdBrainTime = 100.0f;
    mDriver.mColdBrainMin = 0.8f;
    struct Case
    {
        uint8_t race;
        float now;
        float factor;
        bool applies;
    };
    // The times keep 100 x factor away from whole numbers (92.6, 80.2, 86.6, 98.2), so float error
    // cannot change the truncated percent. In a race, 37 s in gives 1 - 0.2 x 0.37 = 0.926, and
    // 263 gives the same on the way back up.
    const Case cases[] = {
        // Races: falling from 1 to the minimum, rising back over the same time.
        {1, 100.0f, 1.0f, false},
        {1, 137.0f, 0.926f, true},
        {1, 199.0f, 0.802f, true},
        {1, 263.0f, 0.926f, true},
        {1, 300.0f, 1.0f, false},
        // Other sessions: rising from the minimum to 1.
        {0, 133.0f, 0.866f, true},
        {0, 191.0f, 0.982f, true},
        {0, 200.0f, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        mDriver.mColdBrainRace = c.race;
        // A value the curve cannot produce, as its lowest pace is 0.8 x 0.9 = 0.72; finding 0.5
        // afterwards means the pace was left alone.
        mDriver.mPace = 0.5f;
        mDriver.ApplyColdBrain(c.now);
        EXPECT_NEAR(mDriver.mColdBrainFactor, c.factor, 1e-5f) << int(c.race) << " " << c.now;
        // The factor is cut to whole percents before it scales the base pace: 0.926 becomes 92,
        // giving 0.828.
        const float pace = c.applies ? std::trunc(100.0f * c.factor) * 0.9f * 0.01f : 0.5f;
        EXPECT_NEAR(mDriver.mPace, pace, 1e-5f) << int(c.race) << " " << c.now;
    }

    // The practice ramp and the rain factor.
    mDriver.mPace = 0.9f;
    mDriver.mPaceSpread = 0.05f;
    mDriver.RampPracticePace(4);
    // The ramp adds 0.003 a unit, so 4 add 0.012. The 30 units below add just 0.03, as much as 10
    // would, and the last call stops at base plus spread, 0.95.
    EXPECT_NEAR(mDriver.mPace, 0.912f, 1e-6f);
    mDriver.RampPracticePace(30);
    EXPECT_NEAR(mDriver.mPace, 0.942f, 1e-6f);
    mDriver.RampPracticePace(30);
    EXPECT_FLOAT_EQ(mDriver.mPace, 0.95f);
    mDriver.mRainAbility = 0.8f;
    gWeather.SetCurrentConditions({0.0f, 1.0f, 1.0f, 1.0f, 10.0f, 10.0f});
    mDriver.UpdateRainFactor();
    EXPECT_FLOAT_EQ(mDriver.mRainFactor, 0.5f);
}

} // namespace
} // namespace qorv
