// The 40 Hz driving rules on a 1,000 m ring of 100 waypoints: speeding in the pit lane,
// driving the wrong way, track cuts and the blue flags.
#include "app/support/AIWText.h"
#include "app/support/PitRadio.h"
#include "app/support/RaceField.h"

#include "app/core/GameState.h"
#include "app/hud/MessageCenter.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/race/PitSounds.h"
#include "app/race/Score.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Event.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Waypoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Places cars on a circular track and calls single rules of the player's score with a chosen time
// step. The cars do not move between the calls: the rules see only the position, the velocity and
// the step handed to them, which makes sums such as speed times seconds exact enough to predict
// the very check at which a rule acts.
class ScoreDrivingRulesTest : public ::testing::Test
{
protected:
    // A circumference of 1,000 m divided by two pi, about 159 m. With 100 waypoints the spacing
    // along the lap is 10 m.
    static constexpr float kRadius = 1000.0f / 6.2831853f;

    void SetUp() override
    {
        test::LoadAIW("lap_length=1000\n" + test::WaypointBlocks(test::CircleLoop(100, kRadius)));
        // A lap planned at 20 m/s: the precise track distance runs 0.5 s per waypoint.
        for (int32_t i = 0; i < gAIDatabase.mNumWaypoints; ++i)
        {
            gAIDatabase.GetWaypoint(i)->mMaxAllowableSpeed = 40.0f;
            // Waypoint 50 is planned at 25 s and waypoint 60 at 30 s, so 100 m of track are worth
            // 5 s; the cut tests rely on this.
            gAIDatabase.GetWaypoint(i)->mLapTime = 0.5f * static_cast<float>(i);
        }
        // 100 waypoints of 0.5 s each; the value has to agree with the lap times above, because
        // the step from the last waypoint to the first depends on it.
        gAIDatabase.mPredictedLapTime = 50.0f;
        gGameState.mSession = GSESS_RACE1;
        gGameState.mPhase = GPHASE_GREEN;
        gDynMan.SetPlayerSlot(0);
        gDynMan.SetCurrentSlot(0);
        gMessageCenter.Clear();
        gMainQueue.Clear();
        gSteward.mPitSpeedLimit = 20.0f;
        for (int32_t index = 0; index < 3; ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            slot.mVehicle.mPitModel.mInPitLane = 0;
            // The cars start equal in lap and sector. The blue flag tests change only what sets
            // one car apart from another.
            slot.mScore.mLaps = 1;
            slot.mScore.mSector = 1;
            slot.mScore.mTimingState = 0;
        }
    }
    void TearDown() override
    {
        gSteward.mPitSpeedLimit = Steward::kDefaultPitSpeed;
        for (int32_t index = 0; index < 3; ++index)
        {
            Slot& slot = *gDynMan.PSlot(index);
            slot.mVehicle.mPitModel.mInPitLane = 0;
            // The cached waypoint points into the database that is replaced below, so it is
            // dropped first.
            slot.mVehicle.mBestWaypoint = nullptr;
            slot.mScore.ClearStatus();
            slot.mScore.mBlueCar = -1;
            slot.mScore.mBlueTime = 0.0f;
        }
        gMainQueue.Clear();
        gMessageCenter.Clear();
        gAIDatabase = AIDatabase{};
    }

    // Puts the car at lap distance d (a waypoint's), offset metres outward, moving at speed along the lap (against
    // it when negative), its nose pointing the way it moves unless reversing.
    static void Place(Slot& slot, float d, float speed, bool reversing = false, float offset = 0.0f)
    {
        // Rounds to the nearest waypoint and wraps at the end of the lap: 490 gives 49, and 1000
        // gives 100, which becomes 0. The distance must not be negative, as the remainder would
        // then be a negative index.
        Waypoint* w = gAIDatabase.GetWaypoint(static_cast<int32_t>(d / 10.0f + 0.5f) % 100);
        Vector3 forward = w->mToNextCentre;
        forward.Normalize();
        slot.mVehicle.mPosition = w->mPos + w->mPerp * offset;
        slot.mVehicle.mVelocity = forward * speed;
        // The nose follows the direction of travel, and a speed of 0 counts as forward. Reversing
        // turns it once more, so a car at -9 m/s with reversing set looks along the lap while it
        // rolls against it.
        Vector3 nose = speed < 0.0f ? forward * -1.0f : forward;
        if (reversing)
            nose = nose * -1.0f;
        // The nose is the body's -z axis; y stays up.
        Matrix3& m = slot.mVehicle.mOrientation;
        // The columns are the body's axes: x to the side, y up, and z opposite to the nose. A nose
        // of (0, 0, -1) gives the identity matrix. The nose must have length 1 and lie flat, or
        // the result is no rotation.
        m(0, 0) = -nose.z;
        m(1, 0) = 0.0f;
        m(2, 0) = nose.x;
        m(0, 1) = 0.0f;
        m(1, 1) = 1.0f;
        m(2, 1) = 0.0f;
        m(0, 2) = -nose.x;
        m(1, 2) = 0.0f;
        m(2, 2) = -nose.z;
        // The car has jumped, so a waypoint remembered from its old position must not be used as
        // the place to search from.
        slot.mVehicle.mBestWaypoint = nullptr;
    }

    // The events posted since the last call.
    static std::vector<int32_t> QueuedTypes()
    {
        std::vector<int32_t> types;
        Event event;
        // Reading takes the events out of the queue, so a second call straight after this one
        // returns nothing.
        while (gMainQueue.NextEvent(event) != 0)
            types.push_back(event.GetType());
        gMainQueue.Clear();
        return types;
    }
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        // Texts come in the order of the entries, and entries that are not live are passed over.
        for (int32_t i = 0; i < MSG_MAXIMUM; ++i)
            if (gMessageCenter.GetEntry(i).IsLive())
                texts.push_back(gMessageCenter.GetEntry(i).mText);
        return texts;
    }

    static Slot& Car(int32_t index) { return *gDynMan.PSlot(index); }

    test::RaceField mField{3};
    test::PitRadio mRadio;
    // Bound to the player's score in slot 0. It is declared after mField because members are built
    // in order of declaration, and the field of cars has to exist first.
    Score& mPlayer = test::RaceField::At(0);
};

TEST_F(ScoreDrivingRulesTest, PitSpeedingIsPenalisedOnLeavingOnlyAbove7AndAHalfMetresInARace)
{
    const struct
    {
        int32_t session;
        int32_t flagRules;
        float excess;
        bool penalised;
    } cases[] = {
        // A stay of 1 s at excess m/s above the 20 m/s limit.
        {GSESS_RACE1, 2, 7.5f, false},
        {GSESS_RACE1, 2, 8.0f, true},
        {GSESS_RACE2, 1, 8.0f, true},
        {GSESS_RACE1, 0, 8.0f, false},
        {GSESS_PRACTICE1, 2, 8.0f, false},
        {GSESS_RACE1, 2, -5.0f, false},
    };
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(c.flagRules);
        Place(Car(0), 200.0f, 0.0f);
        // Replaces the velocity set by Place. The direction is not along the lap, as only the size
        // of the velocity is compared with the limit.
        Car(0).mVehicle.mVelocity = {0.0f, 0.0f, 20.0f + c.excess};
        Car(0).mVehicle.mPitModel.mInPitLane = 1;
        mPlayer.CheckDrivingRules(1.0f);
        EXPECT_EQ(mPlayer.mInPitLane, 1);
        // A car 5 m/s below the limit adds 0 and not -5, so slow driving cannot make up for
        // speeding.
        EXPECT_FLOAT_EQ(mPlayer.mPitSpeeding, c.excess > 0.0f ? c.excess : 0.0f);
        // Nothing while still in the lane.
        EXPECT_TRUE(QueuedTypes().empty());

        Car(0).mVehicle.mPitModel.mInPitLane = 0;
        // The stay is judged at the first check that finds the car outside the lane.
        mPlayer.CheckDrivingRules(1.0f);
        EXPECT_EQ(mPlayer.mInPitLane, 0);
        EXPECT_EQ(QueuedTypes(), c.penalised ? std::vector<int32_t>{ETYPE_STOPGO} : std::vector<int32_t>{})
            << c.session << " " << c.flagRules << " " << c.excess;
        EXPECT_EQ(test::PitRadio::TakeOne(), c.penalised ? 34 : -1) << c.excess;
        if (c.penalised)
        {
            EXPECT_EQ(Messages(), std::vector<std::string>{"Stop/Go Penalty: Speeding In Pitlane"});
        }
        gMessageCenter.Clear();
    }
}

TEST_F(ScoreDrivingRulesTest, EachStayInThePitLaneIsSummedAfresh)
{
    Place(Car(0), 200.0f, 0.0f);
    Car(0).mVehicle.mVelocity = {25.0f, 0.0f, 0.0f};
    for (int32_t stay = 0; stay < 2; ++stay)
    {
        Car(0).mVehicle.mPitModel.mInPitLane = 1;
        mPlayer.CheckDrivingRules(1.0f);
        mPlayer.CheckDrivingRules(0.5f);
        // 5 m/s too fast for 1 s and then for 0.5 s gives 5 + 2.5 = 7.5 m. The second stay must
        // reach the same figure and not 15.
        EXPECT_FLOAT_EQ(mPlayer.mPitSpeeding, 7.5f);
        Car(0).mVehicle.mPitModel.mInPitLane = 0;
        mPlayer.CheckDrivingRules(1.0f);
    }
    // Each stay ends exactly at the limit, which is still allowed. Had the first one been carried
    // over, the second would have brought a penalty.
    EXPECT_TRUE(QueuedTypes().empty());
}

TEST_F(ScoreDrivingRulesTest, DrivingBackwardsWarnsPast100MetresAndDisqualifiesOncePast250)
{
    const struct
    {
        int32_t mode;
        int32_t privateTestDay;
        int32_t flagRules;
        bool reversing;
        bool warned;
        bool disqualified;
    } cases[] = {
        {SETTING_RACE, 0, 2, false, true, true},
        // Reversing the player does not hear the warning; the rule still holds.
        {SETTING_RACE, 0, 2, true, false, true},
        {SETTING_RACE, 0, 0, false, true, false},
        {SETTING_TESTDAY, 1, 2, false, true, false},
        {SETTING_TESTDAY, 0, 1, false, true, true},
        {SETTING_QUICKRACE, 1, 2, false, true, true},
    };
    for (const auto& c : cases)
    {
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.GAMEOPT_private_test_day.Set(c.privateTestDay);
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(c.flagRules);
        // The row before leaves 360 m behind, which would put this one past both limits from its
        // first check.
        mPlayer.mWrongWayDist = 0.0f;
        Place(Car(0), 500.0f, -9.0f, c.reversing);
        std::vector<int32_t> warnedAt;
        std::vector<int32_t> disqualifiedAt;
        // 9 m a check: the 12th passes 100 m, the 28th 250 m; 40 checks reach 360 m.
        for (int32_t check = 1; check <= 40; ++check)
        {
            // At 9 m/s and steps of 1 s, check 11 stands at 99 m and check 12 at 108 m; check 27
            // stands at 243 m and check 28 at 252 m.
            mPlayer.CheckDrivingRules(1.0f);
            if (test::PitRadio::Take() == std::vector<int32_t>{31})
                warnedAt.push_back(check);
            // The loop runs on after the limits are passed, so a warning or disqualification given
            // twice would appear as a second number in its list.
            for (int32_t type : QueuedTypes())
                if (type == ETYPE_DISQUALIFY)
                    disqualifiedAt.push_back(check);
        }
        // The distance goes on growing after the disqualification. The tolerance allows for
        // rounding in 40 additions.
        EXPECT_NEAR(mPlayer.mWrongWayDist, 360.0f, 0.01f);
        EXPECT_EQ(warnedAt, c.warned ? std::vector<int32_t>{12} : std::vector<int32_t>{}) << c.mode << c.reversing;
        EXPECT_EQ(disqualifiedAt, c.disqualified ? std::vector<int32_t>{28} : std::vector<int32_t>{})
            << c.mode << " " << c.privateTestDay << " " << c.flagRules;
        gMessageCenter.Clear();
    }
    // Moving forward again forgets the distance.
    Place(Car(0), 500.0f, 1.0f);
    mPlayer.CheckDrivingRules(1.0f);
    // One check forward is enough, and the distance is set to 0 rather than reduced by the metre
    // driven.
    EXPECT_EQ(mPlayer.mWrongWayDist, 0.0f);
}

TEST_F(ScoreDrivingRulesTest, ACutScoresPlacesAlignmentAndOnTheMainPathDistanceAndPace)
{
    const struct
    {
        int32_t places;
        bool mainPath;
        // On the main path this counts seconds of the planned lap, and dividing it by cutET gives
        // the pace. Off the main path it has no effect, as the first rows show with 40.
        float dist;
        float cutET;
        float minAlign;
        float along;
        float score;
    } cases[] = {
        // Straight along off the main path: exactly 1, which is no cut.
        {0, false, 40.0f, 2.0f, 1.0f, 1.0f, 1.0f},
        {1, false, 40.0f, 2.0f, 1.0f, 1.0f, 1.725f},
        {0, false, 40.0f, 2.0f, 0.5f, 0.25f, -0.25f},
        // On the main path a gainless episode scores 0.675 x its seconds less.
        {0, true, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f - 0.675f * 2.0f},
        // 4 s of the planned lap in 2 s: (2 - 0.9) x 0.375 + (4 - 2) x 0.675.
        {0, true, 4.0f, 2.0f, 1.0f, 1.0f, 1.0f + 1.1f * 0.375f + 2.0f * 0.675f},
        // No time off the track: the pace is skipped, not divided by zero.
        {0, true, 5.0f, 0.0f, 1.0f, 1.0f, 1.0f + 5.0f * 0.675f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Score::ScoreTrackCut(c.places, c.mainPath, c.dist, c.cutET, c.minAlign, c.along), c.score)
            << c.places << " " << c.mainPath << " " << c.dist << " " << c.cutET;
    // Compared without tolerance, since a result a hair above 1 would turn a harmless excursion
    // into a cut.
    EXPECT_EQ(Score::ScoreTrackCut(0, false, 40.0f, 2.0f, 1.0f, 1.0f), 1.0f);
}

TEST_F(ScoreDrivingRulesTest, ACutVoidsTheLapAndARepeatedOrGrossOneInARaceCostsAStopGo)
{
    const struct
    {
        const char* name;
        int32_t session;
        int32_t mode;
        int32_t flagRules;
        int32_t cutsBefore;
        // Where the episode ends and after how many seconds off the track; 100 m are 5 s of
        // the planned lap.
        float endDist;
        float seconds;
        bool penalised;
        bool sound;
        const char* message;
        int32_t cutsAfter;
    } cases[] = {
        {"first minor cut", GSESS_RACE1, SETTING_RACE, 2, 0, 600.0f, 5.0f, false, true, nullptr, 1},
        {"second minor cut", GSESS_RACE1, SETTING_RACE, 2, 1, 600.0f, 5.0f, false, true, nullptr, 2},
        {"third cut", GSESS_RACE1, SETTING_RACE, 2, 2, 600.0f, 5.0f, true, false, nullptr, 3},
        {"gross cut", GSESS_RACE1, SETTING_RACE, 1, 0, 600.0f, 2.0f, true, false, nullptr, 1},
        {"gross cut in practice", GSESS_PRACTICE1, SETTING_RACE, 2, 0, 600.0f, 2.0f, false, true, "Lap Will Not Count",
         1},
        {"no gain", GSESS_RACE1, SETTING_RACE, 2, 0, 500.0f, 5.0f, false, false, nullptr, 0},
        // Time trial has no pit radio.
        {"time trial", GSESS_PRACTICE1, SETTING_TIMETRIAL, 0, 5, 600.0f, 5.0f, false, false,
         "Warning: Cut Track Lap Will Not Count", 6},
    };
    gGameState.SetState(GSTATE_DYN);
    for (const auto& c : cases)
    {
        gGameState.mSession = c.session;
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(c.flagRules);
        gMessageCenter.Clear();
        mPlayer.mCutCount = c.cutsBefore;
        // A timed lap has to be running, or the check at the end could not show that a cut stops
        // it from counting.
        mPlayer.mTimingState = 2;

        // 10 m outside the 6 m edge begins the episode; back on the track ends it.
        Place(Car(0), 500.0f, 20.0f, false, 10.0f);
        mPlayer.CheckTrackCut(0.025f);
        EXPECT_EQ(mPlayer.mCutActive, 1) << c.name;
        Place(Car(0), c.endDist, 20.0f);
        // The whole time off the track is handed over in one step. The 0.025 s of the check that
        // began the episode are not part of it, as mCutET equals this step exactly.
        mPlayer.CheckTrackCut(c.seconds);
        EXPECT_EQ(mPlayer.mCutActive, 0) << c.name;
        EXPECT_FLOAT_EQ(mPlayer.mCutET, c.seconds) << c.name;

        EXPECT_EQ(QueuedTypes(), c.penalised ? std::vector<int32_t>{ETYPE_STOPGO} : std::vector<int32_t>{})
            << c.name;
        // A cut that brings no penalty is answered by one of two remarks, so either code is
        // accepted.
        const std::vector<int32_t> heard = test::PitRadio::Take();
        EXPECT_EQ(heard.size(), c.sound ? 1u : 0u) << c.name;
        if (c.sound && heard.size() == 1)
        {
            EXPECT_TRUE(heard[0] == 46 || heard[0] == 47) << c.name;
        }
        const std::vector<std::string> shown = Messages();
        if (c.message != nullptr)
        {
            EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        }
        else if (!c.penalised)
        {
            EXPECT_TRUE(shown.empty()) << c.name;
        }
        // A cut is counted even when it is punished.
        EXPECT_EQ(mPlayer.mCutCount, c.cutsAfter) << c.name;
        // A cut arms the timed lap again: the running one does not count.
        EXPECT_EQ(mPlayer.mTimingState, c.cutsAfter != c.cutsBefore ? 1 : 2) << c.name;
    }
    gGameState.SetState(GSTATE_ENTER);
}

TEST_F(ScoreDrivingRulesTest, NoCutIsMeasuredUnderCautionOrOutsideTheRules)
{
    gGameState.SetState(GSTATE_DYN);
    Place(Car(0), 500.0f, 20.0f, false, 10.0f);
    mPlayer.mPhase = kScorePhaseCaution;
    // An episode is set running by hand, so the check shows that caution ends one and does not
    // merely keep it from starting.
    mPlayer.mCutActive = 1;
    mPlayer.CheckTrackCut(0.025f);
    EXPECT_EQ(mPlayer.mCutActive, 0);
    mPlayer.mPhase = GPHASE_GREEN;
    gGameState.mPhase = GPHASE_COUNTDOWN;
    mPlayer.CheckTrackCut(0.025f);
    EXPECT_EQ(mPlayer.mCutActive, 0);
    // Each obstacle is removed before the next is tried, so that only one reason can be at work.
    gGameState.mPhase = GPHASE_GREEN;
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(0);
    mPlayer.CheckTrackCut(0.025f);
    EXPECT_EQ(mPlayer.mCutActive, 0);
    gPlrFile.RACECOND_flag_rules[SETTING_CURRENT].Set(2);
    // A computer driver at the wheel begins no episode.
    Car(0).mVehicle.SetControl(CONTROL_AI, false);
    mPlayer.CheckTrackCut(0.025f);
    EXPECT_EQ(mPlayer.mCutActive, 0);
    Car(0).mVehicle.SetControl(CONTROL_PLAYER, false);
    // The car has stood off the track the whole time. That an episode begins now shows that the
    // zeros above came from the conditions and not from the position.
    mPlayer.CheckTrackCut(0.025f);
    EXPECT_EQ(mPlayer.mCutActive, 1);
    gGameState.SetState(GSTATE_ENTER);
}

// The player's car at 500 m, second in the race, and car 1 gap metres behind it (the cars
// stand on waypoints 10 m apart).
struct BlueCase
{
    const char* name;
    int32_t session;
    int32_t phase;
    float gap;
    float otherSpeed;
    int32_t otherPlace;
    int32_t otherLaps;
    int32_t otherSector;
    int32_t otherTiming;
    int32_t myTiming;
    float mySpeed;
    bool otherInPits;
    bool meInPits;
    bool flagged;
};

TEST_F(ScoreDrivingRulesTest, BlueFlagsForACloserFasterCar)
{
    // In a race the other car must be ahead in the order and on another lap or in another sector,
    // and it must be near in both distance and time. At 20 m and 30 m/s it is within 22 m but 0.67
    // s away, so no flag is shown.
    const BlueCase cases[] = {
        {"lapping", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 2, 1, 0, 0, 20.0f, false, false, true},
        {"same lap and sector", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 1, 1, 0, 0, 20.0f, false, false, false},
        {"other sector", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 1, 2, 0, 0, 20.0f, false, false, true},
        {"behind in the race", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 3, 2, 1, 0, 0, 20.0f, false, false, false},
        {"beyond 22 m", GSESS_RACE1, GPHASE_GREEN, 30.0f, 30.0f, 1, 2, 1, 0, 0, 20.0f, false, false, false},
        {"0.67 s away", GSESS_RACE1, GPHASE_GREEN, 20.0f, 30.0f, 1, 2, 1, 0, 0, 20.0f, false, false, false},
        {"crawling alongside", GSESS_RACE1, GPHASE_GREEN, 0.0f, 4.0f, 1, 2, 1, 0, 0, 20.0f, false, false, false},
        {"other in pits", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 2, 1, 0, 0, 20.0f, true, false, false},
        {"me in pits", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 2, 1, 0, 0, 20.0f, false, true, false},
        {"not green", GSESS_RACE1, GPHASE_SAFETY_CAR, 10.0f, 30.0f, 1, 2, 1, 0, 0, 20.0f, false, false, false},
        {"me stopped", GSESS_RACE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 2, 1, 0, 0, 0.5f, false, false, false},
        {"qualifying 1 s", GSESS_QUALIFY, GPHASE_GREEN, 30.0f, 30.0f, 9, 0, 1, 2, 1, 25.0f, false, false, true},
        {"qualifying 60 m", GSESS_QUALIFY2, GPHASE_GREEN, 60.0f, 60.0f, 9, 0, 1, 2, 1, 25.0f, false, false, true},
        {"qualifying 1.33 s", GSESS_QUALIFY, GPHASE_GREEN, 40.0f, 30.0f, 9, 0, 1, 2, 1, 25.0f, false, false, false},
        {"both timed", GSESS_QUALIFY, GPHASE_GREEN, 30.0f, 30.0f, 9, 0, 1, 2, 2, 25.0f, false, false, false},
        {"other untimed", GSESS_PRACTICE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 2, 1, 1, 0, 25.0f, false, false, false},
        // Half the waypoints' 40 m/s is the least speed worth a flag outside races.
        {"too slow to matter", GSESS_PRACTICE1, GPHASE_GREEN, 10.0f, 30.0f, 1, 2, 1, 2, 0, 19.0f, false, false, false},
    };
    for (const BlueCase& c : cases)
    {
        gGameState.mSession = c.session;
        gGameState.mPhase = c.phase;
        Place(Car(0), 500.0f, c.mySpeed);
        Place(Car(1), 500.0f - c.gap, c.otherSpeed);
        // The third car stands far out of reach, so a flag can only come from car 1.
        Place(Car(2), 800.0f, 30.0f);
        mPlayer.mPlace = 2;
        mPlayer.mTimingState = c.myTiming;
        Score& other = Car(1).mScore;
        other.mPlace = c.otherPlace;
        other.mLaps = c.otherLaps;
        other.mSector = c.otherSector;
        other.mTimingState = c.otherTiming;
        Car(1).mVehicle.mPitModel.mInPitLane = c.otherInPits ? 1 : 0;
        Car(0).mVehicle.mPitModel.mInPitLane = c.meInPits ? 1 : 0;
        // The old count of 3 s must be gone in both outcomes: a car newly found starts at 0, and
        // without a flag nothing is counted.
        mPlayer.mBlueTime = 3.0f;
        mPlayer.mBlueCar = -1;

        mPlayer.CheckBlueFlags(0.025f);
        EXPECT_EQ(mPlayer.mBlueFlag, c.flagged ? 1 : 0) << c.name;
        EXPECT_EQ(mPlayer.mBlueCar, c.flagged ? 1 : -1) << c.name;
        EXPECT_EQ(mPlayer.mBlueTime, 0.0f) << c.name;
    }
}

TEST_F(ScoreDrivingRulesTest, HoldingUpTheSameCarWarnsAt0_25And50SecondsAndCostsAQuietStopGoAfter75)
{
    Place(Car(0), 500.0f, 20.0f);
    Place(Car(1), 490.0f, 30.0f);
    Place(Car(2), 800.0f, 30.0f);
    mPlayer.mPlace = 2;
    Car(1).mScore.mPlace = 1;
    Car(1).mScore.mLaps = 2;
    std::vector<std::pair<int32_t, int32_t>> sounds;
    std::vector<int32_t> penalties;
    // The radio's next four draws are even: every blue-flag warning is heard.
    gPitSounds.Random().Seed(7);
    // Checks of 0.5 s: the first finds the car, the second starts the count.
    for (int32_t check = 1; check <= 160; ++check)
    {
        // After check n the count is (n - 1) x 0.5 s. It passes 25 s at check 52 with 25.5 s, 50 s
        // at check 102 and 75 s at check 152.
        mPlayer.CheckBlueFlags(0.5f);
        for (int32_t code : test::PitRadio::Take())
            sounds.emplace_back(check, code);
        for (int32_t type : QueuedTypes())
            if (type == ETYPE_STOPGO)
                penalties.push_back(check);
    }
    // The last pair shows the count beginning again after the penalty: the first warning is
    // repeated one check later.
    EXPECT_EQ(sounds, (std::vector<std::pair<int32_t, int32_t>>{
                          {2, 42}, {52, 43}, {102, 44}, {152, 35}, {153, 42}}));
    EXPECT_EQ(penalties, std::vector<int32_t>{152});
    // No "Stop/Go Penalty:" text for ignored blue flags.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScoreDrivingRulesTest, ADifferentFasterCarRestartsTheCount)
{
    Place(Car(0), 500.0f, 20.0f);
    Place(Car(1), 490.0f, 30.0f);
    Place(Car(2), 800.0f, 30.0f);
    mPlayer.mPlace = 3;
    for (int32_t index = 1; index < 3; ++index)
    {
        // Places 1 and 2 put both cars ahead of the player, who is third, so either of them can
        // bring out the flag.
        Car(index).mScore.mPlace = index;
        Car(index).mScore.mLaps = 2;
    }
    for (int32_t check = 0; check < 100; ++check)
        mPlayer.CheckBlueFlags(0.5f);
    // 100 checks give 99 steps, because the first one only finds the car.
    EXPECT_FLOAT_EQ(mPlayer.mBlueTime, 49.5f);
    // Car 1 drops back out of reach as car 2 closes in: the count starts again with it.
    Place(Car(1), 480.0f, 30.0f);
    Place(Car(2), 490.0f, 30.0f);
    mPlayer.CheckBlueFlags(0.5f);
    EXPECT_EQ(mPlayer.mBlueCar, 2);
    EXPECT_EQ(mPlayer.mBlueTime, 0.0f);
    for (int32_t check = 0; check < 100; ++check)
        mPlayer.CheckBlueFlags(0.5f);
    // Car 2 was found before this loop, so here all 100 checks count.
    EXPECT_FLOAT_EQ(mPlayer.mBlueTime, 50.0f);
    // The player has now held up cars for 99.5 s in all, more than the 75 s that cost a penalty,
    // but no single car for that long.
    EXPECT_TRUE(QueuedTypes().empty());
}

} // namespace
} // namespace qorv
