// The AI tick on the sample circuit with one car: finding the path again, the look-ahead at
// a fork, the speed class, the wrong-direction and progress checks with reversing, a dead
// engine's brakes, and the player's car that only tracks the path and keeps its reach.
#include "app/support/SampleTrackRace.h"

#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qorv
{
namespace
{

class DriverTickTest : public test::SampleTrackRace
{
protected:
    void SetUp() override
    {
        SampleTrackRace::SetUp();
        StartField(1, 3);
        GoGreen();
        Run(1.0f);
        ASSERT_EQ(Car().mDriver.mDrivingReleased, 1);
    }
    static Slot& Car() { return gSlots[0]; }
    static Driver& AI() { return gSlots[0].mDriver; }
    // One AI tick at the next 40 Hz step, the car held where it is.
    static void Tick()
    {
        gSimClock.mTime += 0.025;
        AI().Update();
    }
    // Puts the car on w's driving line, pointing along it, offset sideways, moving at speed.
    static void PutAt(const Waypoint& w, float offset, float speed)
    {
        Vehicle& v = Car().mVehicle;
        const Vector3 angles{0.0f, w.mHeading, 0.0f};
        v.SetPosition(w.mPathPoint + w.mPerp * offset + Vector3{0.0f, 0.6f, 0.0f}, angles);
        v.mVelocity = Vector3{-std::sin(w.mHeading), 0.0f, -std::cos(w.mHeading)} * speed;
        v.mAngularVelocity = {};
    }
};

TEST_F(DriverTickTest, ACarFarFromItsWaypointFindsItAgainFromTheWholeList)
{
    Waypoint* before = AI().CurrentWaypoint();
    ASSERT_NE(before, nullptr);
    // 60 m along the lap ahead: more than 3200 m^2 from the old waypoint.
    Waypoint* target = before;
    float along = 0.0f;
    while (along < 60.0f)
    {
        along += target->mDistToNext;
        target = target->next;
    }
    PutAt(*target, 0.0f, 0.0f);
    Tick();
    const Waypoint* now = AI().CurrentWaypoint();
    ASSERT_NE(now, nullptr);
    EXPECT_LT(std::fabs(now->mLapDist - target->mLapDist), 25.0f);
}

TEST_F(DriverTickTest, TheLookAheadFollowsTheWantedBranchAndTheSpeedClassTheLane)
{
    Waypoint* entry = PitEntry();
    ASSERT_NE(entry, nullptr);
    Waypoint* approach = entry->prev->prev;
    for (const int32_t wanted : {BID_MAIN, BID_PIT})
    {
        AI().mWantedBranch = wanted;
        AI().ForgetPath();
        PutAt(*approach, 0.0f, 10.0f);
        Tick();
        bool onLane = false;
        for (const Waypoint* w : AI().mLookAhead)
            onLane = onLane || (w != nullptr && w->mBranchID == BID_PIT);
        EXPECT_EQ(onLane, wanted == BID_PIT);
        EXPECT_EQ(AI().mSpeedClass, 1);
    }
    // In the pit lane 10 m/s is class 2.
    Waypoint* lane = entry->branch->next->next;
    AI().mBranch = BID_PIT;
    AI().ForgetPath();
    PutAt(*lane, 0.0f, 10.0f);
    Tick();
    EXPECT_EQ(AI().mBranch, BID_PIT);
    EXPECT_EQ(AI().mSpeedClass, 2);
}

// The review after a crossing of the line under the chequered flag: a race car that crossed
// it just before the leader took the flag has its last lap to run and stays out; one that has
// taken the flag heads for the pit lane.
TEST_F(DriverTickTest, UnderTheChequeredFlagOnlyACarThatTookTheFlagHeadsIn)
{
    ASSERT_TRUE(gGameState.IsRaceSession());
    const int32_t phase = gGameState.mPhase;
    gGameState.mPhase = GPHASE_CHECKERED;
    for (const int32_t status : {FINISH_RUNNING, FINISH_FINISHED})
    {
        Car().mScore.mFinishStatus = status;
        AI().mWantedBranch = BID_MAIN;
        AI().mNextReview = static_cast<float>(gSimClock.mTime);
        Tick();
        EXPECT_EQ(AI().mWantedBranch, status == FINISH_RUNNING ? BID_MAIN : BID_PIT) << status;
    }
    Car().mScore.mFinishStatus = FINISH_RUNNING;
    gGameState.mPhase = phase;
}

TEST_F(DriverTickTest, ACarSlidingSidewaysSlowsToFindThePathAfterElevenTicks)
{
    Waypoint* w = AI().CurrentWaypoint()->next;
    Vehicle& v = Car().mVehicle;
    AI().mStuckCount = 0;
    AI().mCheckTime = static_cast<float>(gSimClock.mTime) + 100.0f;
    for (int32_t tick = 1; tick <= 11; ++tick)
    {
        PutAt(*w, 0.0f, 0.0f);
        const float slide = w->mHeading + 0.6f;
        v.mVelocity = Vector3{-std::sin(slide), 0.0f, -std::cos(slide)};
        Tick();
        EXPECT_EQ(AI().mDriveState, tick < 11 ? 0 : 1) << tick;
    }
}

// A car moving more than 0.5 rad away from where it faces counts towards being stuck (5 a
// tick), any other takes one off; the cases lie on both sides of the limit, both ways round,
// and with yaws beyond half a turn, whose difference from the bearing wraps once.
TEST_F(DriverTickTest, OnlyACarMovingMoreThanHalfARadianAwayFromItsHeadingCountsAsSliding)
{
    Waypoint* w = AI().CurrentWaypoint()->next;
    Vehicle& v = Car().mVehicle;
    constexpr float kTurn = 6.2831855f;
    struct Case
    {
        float turns; // whole turns added to the yaw
        float slide; // rad from the heading
        float speed;
        bool sliding;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 20.0f, false},  {0.0f, 0.3f, 20.0f, false},  {0.0f, -0.44f, 20.0f, false},
        {0.0f, 0.46f, 20.0f, false}, {0.0f, 0.49f, 20.0f, false}, {0.0f, -0.49f, 20.0f, false},
        {0.0f, 0.51f, 20.0f, true},  {0.0f, -0.51f, 20.0f, true}, {0.0f, 3.0f, 20.0f, true},
        {0.0f, 0.6f, 0.4f, false},   {1.0f, 0.3f, 20.0f, false},  {2.0f, 0.0f, 20.0f, true},
        {-2.0f, 0.2f, 20.0f, true},
    };
    for (const Case& c : cases)
    {
        PutAt(*w, 0.0f, 0.0f);
        const float yaw = std::remainder(w->mHeading, kTurn) + c.turns * kTurn;
        v.SetPosition(v.mPosition, Vector3{0.0f, yaw, 0.0f});
        const float direction = w->mHeading + c.slide;
        v.mVelocity = Vector3{-std::sin(direction), 0.0f, -std::cos(direction)} * c.speed;
        AI().mDriveState = 0;
        AI().mStuckCount = 10;
        AI().mCheckTime = static_cast<float>(gSimClock.mTime) + 100.0f;
        Tick();
        EXPECT_EQ(AI().mStuckCount, c.sliding ? 15 : 9) << c.turns << " " << c.slide << " " << c.speed;
    }
}

// The run to the first corner ends in two steps: the path ahead bending by more than 0.05 rad
// takes it to its second state, a straight path after that (less than 0.01 rad) ends it. The
// places alternate, so a bend kept from the place before would show.
TEST_F(DriverTickTest, TheRunToTheFirstCornerEndsAtABendAndTheStraightAfterIt)
{
    const auto bendAt = [](const Waypoint* p)
    {
        const Waypoint* a = p->next;
        const Waypoint* b = a != nullptr ? a->next : nullptr;
        if (a == nullptr || b == nullptr)
            return -1.0f;
        const Vector3 d32 = a->mPathPoint - b->mPathPoint;
        const Vector3 d21 = p->mPathPoint - a->mPathPoint;
        return std::fabs(AngleDifference(std::atan2(-d32.x, -d32.z), std::atan2(-d21.x, -d21.z)));
    };
    // Places whose look-ahead bends (or runs straight) from two waypoints before to two after.
    const auto find = [&](bool bending)
    {
        Waypoint* w = AI().CurrentWaypoint();
        for (int32_t n = 0; n < 2000; ++n, w = w->next)
        {
            bool all = true;
            const Waypoint* p = w->prev != nullptr && w->prev->prev != nullptr ? w->prev->prev : w;
            for (int32_t k = 0; k < 5 && all && p != nullptr; ++k, p = p->next)
            {
                const float bend = bendAt(p);
                all = bending ? bend > 0.1f : bend >= 0.0f && bend < 0.005f;
            }
            if (all)
                return w;
        }
        return static_cast<Waypoint*>(nullptr);
    };
    Waypoint* bend = find(true);
    Waypoint* straight = find(false);
    ASSERT_NE(bend, nullptr);
    ASSERT_NE(straight, nullptr);
    struct Case
    {
        Waypoint* at;
        int32_t runBefore;
        int32_t runAfter;
    };
    const Case cases[] = {
        {bend, 2, 1}, {straight, 1, 0}, {bend, 1, 1}, {straight, 2, 2}, {bend, 2, 1}, {straight, 1, 0},
    };
    for (const Case& c : cases)
    {
        AI().mDriveState = 0;
        AI().mStuckCount = 0;
        AI().mCheckTime = static_cast<float>(gSimClock.mTime) + 100.0f;
        PutAt(*c.at, 0.0f, 10.0f);
        AI().mStartRun = c.runBefore;
        Tick();
        EXPECT_EQ(AI().mStartRun, c.runAfter) << (c.at == bend ? "bend " : "straight ") << c.runBefore;
    }
}

TEST_F(DriverTickTest, TooLittleProgressReversesAndTheReversingEnds)
{
    Waypoint* w = AI().CurrentWaypoint()->next;
    const auto check = [&](float moved, int32_t stateBefore)
    {
        AI().mDriveState = stateBefore;
        PutAt(*w, 0.0f, 0.0f);
        // Pointing 2 rad away from the waypoint keeps a reversing car reversing until the check.
        Car().mVehicle.SetPosition(Car().mVehicle.mPosition, Vector3{0.0f, w->mHeading + 2.0f, 0.0f});
        AI().mCheckPosition = Car().mVehicle.mPosition - w->mDir * moved;
        AI().mCheckTime = static_cast<float>(gSimClock.mTime);
        Tick();
        return AI().mDriveState;
    };
    EXPECT_EQ(check(0.5f, 0), 6);
    EXPECT_EQ(check(1.5f, 6), 7);
    EXPECT_EQ(check(0.5f, 6), 6);
}

// The run to the first corner caps a car at its own speed less 6 m/s behind a car close
// ahead; a car that slid or stands still has left that run, or two cars stopped nose to nose
// would brake for good.
TEST_F(DriverTickTest, ACarThatSlidOrMadeNoProgressLeavesItsRunToTheFirstCorner)
{
    // On the start straight the run stays on while the look-ahead does not bend.
    Waypoint* w = AI().CurrentWaypoint()->next;
    struct Case
    {
        float moved;
        float slide;
        int32_t state;
        int32_t run;
    };
    const Case cases[] = {
        {1.5f, 0.0f, 0, 2}, // moving on: still on the run
        {0.5f, 0.0f, 6, 0}, // no progress: reversing
        {1.5f, 0.6f, 1, 0}, // sliding: slowing to find the path
    };
    for (const Case& c : cases)
    {
        AI().mDriveState = 0;
        AI().mStartRun = 2;
        AI().mStuckCount = c.slide != 0.0f ? AI().mStuckLimit : 0;
        PutAt(*w, 0.0f, 0.0f);
        const float direction = w->mHeading + c.slide;
        Car().mVehicle.mVelocity = Vector3{-std::sin(direction), 0.0f, -std::cos(direction)};
        AI().mCheckPosition = Car().mVehicle.mPosition - w->mDir * c.moved;
        AI().mCheckTime = static_cast<float>(gSimClock.mTime);
        Tick();
        EXPECT_EQ(AI().mDriveState, c.state) << c.moved << " " << c.slide;
        EXPECT_EQ(AI().mStartRun, c.run) << c.moved << " " << c.slide;
    }
}

TEST_F(DriverTickTest, ADeadEngineBrakesByTheOffsetFromThePath)
{
    Vehicle& v = Car().mVehicle;
    Waypoint* w = AI().CurrentWaypoint()->next->next;
    const struct
    {
        float offset;
        float brakes;
    } cases[] = {{8.0f, 0.21f}, {6.0f, 0.11f}, {2.0f, 0.01f}};
    for (const auto& c : cases)
    {
        PutAt(*w, -c.offset, 0.0f);
        v.mEngineSpeed = 0.0f;
        v.mStarterTimer = 0.0f;
        v.mFailureState = 2;
        AI().ForgetPath();
        Tick();
        EXPECT_NEAR(v.mBrake, c.brakes, 1e-3f) << c.offset;
        EXPECT_EQ(v.mThrottle, 0.0f) << c.offset;
    }
    v.mFailureState = 0;
}

// A car whose rear slides at speed is caught by the steering: the front wheels turn the way the
// front of the car travels, not into the turn the line asks for, and back by a tenth of a
// second of the yaw that is bringing the car straight; a rear that grips leaves the steering
// to the line.
TEST_F(DriverTickTest, ASlidingRearIsCaughtByTurningTheFrontWheelsTheWayTheFrontTravels)
{
    Vehicle& v = Car().mVehicle;
    const Waypoint* w = AI().CurrentWaypoint()->next->next;
    const float lock = v.mMaxSteerAngle;
    ASSERT_GT(lock, 0.0f);
    // Held in place, the car would otherwise be taken for one making no progress.
    AI().mCheckTime = static_cast<float>(gSimClock.mTime) + 100.0f;
    // The steering (as a wheel angle) after enough ticks to settle, the car held at 30 m/s
    // with its axles travelling at these angles (rad) off its wheels and this yaw rate.
    const auto settle = [&](float rear, float front, float yawRate)
    {
        AI().mSteering = 0.0f;
        for (int32_t tick = 0; tick < 12; ++tick)
        {
            PutAt(*w, 0.0f, 30.0f);
            v.mAngularVelocity.y = yawRate;
            for (int32_t i = 0; i < W_MAX; ++i)
            {
                const float angle = i < W_RL ? front : rear;
                v.mWheel[i].mPointVelocity = Vector3{-30.0f * std::tan(angle), 0.0f, -30.0f};
            }
            Tick();
        }
        return AI().mSteering * lock;
    };
    const struct
    {
        float rear;
        float front;
        float yawRate;
        float steer;
    } cases[] = {
        {-0.4f, -0.15f, 0.5f, -0.15f},  // sliding: the front wheels follow the front's travel
        {-0.4f, -0.15f, -1.0f, -0.05f}, // the yaw bringing the car straight turns them back
        {0.4f, 0.15f, -1.0f, 0.15f},    // sliding the other way, that yaw still feeds the slide
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(settle(c.rear, c.front, c.yawRate), c.steer, 1e-3f) << c.rear << " " << c.yawRate;
        EXPECT_EQ(AI().mDriveState, 0);
    }
    // A rear that grips leaves the steering to the line, which runs straight on here.
    EXPECT_LT(std::fabs(settle(0.03f, 0.15f, -1.0f)), 0.1f);
    EXPECT_EQ(AI().mDriveState, 0);
    // The catch begins right at the rear's limit, twice the front tyres' peak slip: a rear a
    // hair beyond it either way is caught, one a hair or a little inside it is left to the line.
    const float limit = 2.0f / v.mWheel[W_FL].mSlipStiffness;
    ASSERT_GT(limit, 0.05f);
    ASSERT_LT(limit, 0.35f);
    const struct
    {
        float share;
        bool caught;
    } edges[] = {{1.0005f, true}, {-1.0005f, true}, {0.9995f, false}, {-0.9995f, false}, {0.99f, false}};
    for (const auto& e : edges)
    {
        // The front travels the way the rear slides, where a caught car's wheels point.
        const float front = std::copysign(0.15f, e.share);
        const float steer = settle(e.share * limit, front, 0.0f);
        if (e.caught)
            EXPECT_NEAR(steer, front, 1e-3f) << e.share;
        else
            EXPECT_LT(std::fabs(steer), 0.1f) << e.share;
    }
}

TEST_F(DriverTickTest, ThePlayersCarOnlyTracksThePath)
{
    Vehicle& v = Car().mVehicle;
    v.mControl = CONTROL_PLAYER;
    v.mSteering = 0.3f;
    v.mThrottle = 0.4f;
    Waypoint* w = AI().CurrentWaypoint()->next->next->next;
    PutAt(*w, 1.0f, 20.0f);
    Tick();
    EXPECT_EQ(AI().CurrentWaypoint() != nullptr, true);
    EXPECT_FLOAT_EQ(AI().mSpeed, 20.0f);
    EXPECT_EQ(v.mSteering, 0.3f);
    EXPECT_EQ(v.mThrottle, 0.4f);
    v.mControl = CONTROL_AI;
}

// The player's car, which its computer driver may drive through the driving controls, knows
// the sides it can get to as a computer car in its place does: a driver taking every side for
// reachable lets a car alongside squeeze it past the road's margin.
TEST_F(DriverTickTest, ThePlayersCarKeepsTheReachOfAComputerCarInItsPlace)
{
    Vehicle& v = Car().mVehicle;
    const Waypoint* w = AI().CurrentWaypoint()->next->next->next;
    const auto reachAs = [&](int32_t control)
    {
        v.mControl = control;
        // Turned off the road's direction, so that straight on leads away from the line.
        v.SetPosition(w->mPathPoint + w->mPerp * -2.0f + Vector3{0.0f, 0.6f, 0.0f},
                      Vector3{0.0f, w->mHeading - 0.1f, 0.0f});
        v.mVelocity = Vector3{-std::sin(w->mHeading), 0.0f, -std::cos(w->mHeading)} * 30.0f;
        v.mAngularVelocity = {};
        AI().mReachNegative = AI().mReachStraight = AI().mReachPositive = 0.0f;
        AI().ForgetPath();
        Tick();
        return AI().mReachStraight;
    };
    const float computer = reachAs(CONTROL_AI);
    const float player = reachAs(CONTROL_PLAYER);
    v.mControl = CONTROL_AI;
    EXPECT_GT(std::fabs(computer), 1.0f);
    EXPECT_FLOAT_EQ(player, computer);
    EXPECT_LT(AI().mReachNegative, AI().mReachPositive);
}

} // namespace
} // namespace qorv
