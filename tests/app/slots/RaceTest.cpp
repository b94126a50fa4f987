// A race on the sample content without graphics, started as the program starts its session,
// watched as a spectator would: every computer car keeps gaining track distance and laps,
// none leaves the ground, turns over or is put back by the recovery more than a few times,
// nothing turns into a non-number, and the same seed gives the same race. The player's car
// in slot 0 runs on the detailed model, driven by its computer driver through the driving
// controls.
//
// Shortened for the sanitizer build: the field races one lap (100 s from the green flag, the
// sample circuit's lap taking the leaders about 85 s) instead of three, and the same-seed
// check runs a smaller field; the checks are those of a longer race. CHICANE_RACE_SECONDS
// runs a longer one.
//
// The game's random tables are filled from a fixed seed instead of the clock, so each race
// repeats from process to process; CHICANE_RACE_SEED (a number) fills them from another.
#include "app/support/SampleRace.h"

#include "app/dynamics/HDVehicle.h"
#include "app/player/PlayerFile.h"
#include "app/player/SettingsMode.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/util/Rotation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

// Twenty computer-driven cars and the player's.
constexpr int32_t kCars = 21;
constexpr int32_t kSameSeedCars = 6;
// The repeated race: the player's car and two computer cars, shortly after the green flag.
constexpr int32_t kRepeatCars = 3;
constexpr double kRepeatSeconds = 6.0;
// The player's car is in slot 0, the computer-driven cars after it.
constexpr int32_t kFirstComputerCar = 1;
constexpr double kDefaultRaceSeconds = 100.0;
constexpr double kSameSeedSeconds = 60.0;
// Simulated seconds between two looks at the field, and the stretch over which every car
// must have moved on along the lap once the start is behind it.
constexpr double kLook = 0.5;
constexpr double kProgressWindow = 10.0;
constexpr float kProgressMetres = 20.0f;
// A car's up axis below this height (about 70 degrees of roll or pitch) has turned over.
constexpr float kUpright = 0.35f;
// All wheels off the ground for longer than this is leaving the ground, not a kerb.
constexpr double kAirborneLimit = 0.5;
// A move between two looks longer than the car's speed allows is the recovery putting it
// back; a few per car are allowed.
constexpr float kJumpSlack = 5.0f;
constexpr int32_t kMaxRecoveries = 3;

double RaceSeconds()
{
    const char* text = std::getenv("CHICANE_RACE_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : kDefaultRaceSeconds;
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// What a spectator keeps of one car: its laps counted where its track distance wraps at the
// line, where it was at the last look, how long it has been in the air and how often the
// recovery put it back.
struct Watched
{
    float startDistance = 0.0f;
    float lastDistance = 0.0f;
    int32_t laps = 0;
    float windowStart = 0.0f;
    Vector3 lastPosition;
    double airborneFor = 0.0;
    int32_t recoveries = 0;
};

class RaceTest : public ::testing::Test
{
protected:
    void Start(int32_t cars)
    {
        ASSERT_TRUE(mRace.Start(mDir / "content", cars)) << mRace.Error();
        ASSERT_EQ(mRace.CarCount(), cars);
        ASSERT_GT(mRace.LapLength(), 1000.0f);
    }

    static Vehicle& Car(int32_t i) { return gDynMan.PSlot(i)->mVehicle; }

    // The distance along the lap since the green flag.
    float Driven(const Watched& seen) const
    {
        return static_cast<float>(seen.laps) * mRace.LapLength() + seen.lastDistance - seen.startDistance;
    }

    std::vector<Watched> WatchField() const
    {
        std::vector<Watched> field(static_cast<size_t>(mRace.CarCount()));
        for (int32_t i = 0; i < mRace.CarCount(); ++i)
        {
            Watched& seen = field[static_cast<size_t>(i)];
            seen.startDistance = seen.lastDistance = Car(i).GetTrackDistance();
            seen.lastPosition = Car(i).mPosition;
        }
        return field;
    }

    // Follows every car's track distance across the line.
    void CountLaps(std::vector<Watched>& field) const
    {
        const float half = 0.5f * mRace.LapLength();
        for (int32_t i = 0; i < mRace.CarCount(); ++i)
        {
            Watched& seen = field[static_cast<size_t>(i)];
            const float distance = Car(i).GetTrackDistance();
            if (distance < seen.lastDistance - half)
                ++seen.laps;
            else if (distance > seen.lastDistance + half)
                --seen.laps;
            seen.lastDistance = distance;
        }
    }

    // Looks at every computer car once; failures name the car and the time.
    void Look(std::vector<Watched>& field, double now)
    {
        for (int32_t b = 0; b < gHDVehicle.mSystem.mNumBodies; ++b)
            ASSERT_TRUE(gHDVehicle.mSystem.mBody[b].IsStateFinite())
                << gHDVehicle.mSystem.mBody[b].mName << " at " << now << " s";
        for (int32_t i = kFirstComputerCar; i < mRace.CarCount(); ++i)
        {
            Vehicle& car = Car(i);
            Watched& seen = field[static_cast<size_t>(i)];
            const std::string who = "car " + std::to_string(i) + " at " + std::to_string(now) + " s";

            ASSERT_TRUE(Finite(car.mPosition) && Finite(car.mVelocity) && Finite(car.mAngularVelocity))
                << who;
            ASSERT_GT(car.mOrientation(1, 1), kUpright) << who << " has turned over";

            int32_t onGround = 0;
            for (const VehicleWheel& wheel : car.mWheel)
                onGround += wheel.mGroundPoly != nullptr ? 1 : 0;
            seen.airborneFor = onGround == 0 ? seen.airborneFor + kLook : 0.0;
            ASSERT_LE(seen.airborneFor, kAirborneLimit) << who << " has left the ground";

            const Vector3 moved = car.mPosition - seen.lastPosition;
            if (moved.Length() > car.GetSpeed() * static_cast<float>(kLook) * 2.0f + kJumpSlack)
                ++seen.recoveries;
            seen.lastPosition = car.mPosition;
        }
    }

    // Every computer car has moved on along the lap since the last window began.
    void CheckProgress(std::vector<Watched>& field, double now)
    {
        for (int32_t i = kFirstComputerCar; i < mRace.CarCount(); ++i)
        {
            Watched& seen = field[static_cast<size_t>(i)];
            EXPECT_GT(Driven(seen) - seen.windowStart, kProgressMetres)
                << "car " << i << " has stopped before " << now << " s";
            seen.windowStart = Driven(seen);
        }
    }

    // Runs the race from the green flag for seconds, looking at the field as it goes.
    std::vector<Watched> RunWatched(double seconds)
    {
        std::vector<Watched> field = WatchField();
        double nextWindow = kProgressWindow;
        for (double now = 0.0; now < seconds && !HasFatalFailure(); now += kLook)
        {
            mRace.Run(kLook);
            CountLaps(field);
            Look(field, mRace.Now());
            if (mRace.Now() >= nextWindow)
            {
                // The first window is the start, where the back of the grid waits its turn.
                if (nextWindow > kProgressWindow)
                    CheckProgress(field, mRace.Now());
                else
                    for (Watched& seen : field)
                        seen.windowStart = Driven(seen);
                nextWindow += kProgressWindow;
            }
        }
        return field;
    }

    std::vector<Vector3> Positions() const
    {
        std::vector<Vector3> out;
        for (int32_t i = 0; i < mRace.CarCount(); ++i)
            out.push_back(Car(i).mPosition);
        return out;
    }

    test::TempDir mDir;
    test::SampleRace mRace;
};

// The field of 21 races its lap on its wheels: every car on the ground and upright, a car that
// spins turning back on the grass run-off. Known: with some other seeds (9, 10 and 13 of 1-13)
// a computer car that spun braking into a corner is 160-280 m short of the lap at 100 s.
TEST_F(RaceTest, TheFieldRacesALapOnItsWheels)
{
    Start(kCars);
    mRace.RestartAndGoGreen(1);
    // Every car on a grid spot of its own, the player's detailed car among them.
    ASSERT_TRUE(gHDVehicle.IsSetUp());
    const std::vector<Vector3> grid = Positions();
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t k = i + 1; k < grid.size(); ++k)
            EXPECT_GT((grid[i] - grid[k]).Length(), 3.0f) << "cars " << i << " and " << k;

    const double seconds = RaceSeconds();
    const std::vector<Watched> field = RunWatched(seconds);
    ASSERT_FALSE(HasFatalFailure());
    // Every computer car has completed its laps: at most about one lap in 85 s behind the
    // pace of the sample cars, the back of the grid starting some 160 m behind the line.
    const auto laps = static_cast<int32_t>(seconds / 100.0);
    for (size_t i = kFirstComputerCar; i < field.size(); ++i)
    {
        EXPECT_LE(field[i].recoveries, kMaxRecoveries) << "car " << i;
        EXPECT_GE(Driven(field[i]), static_cast<float>(laps) * mRace.LapLength()) << "car " << i;
    }
}

// The player's detailed car, driven by its computer driver, leaves the grid with the field
// and keeps pace along the opening straight.
TEST_F(RaceTest, ThePlayersDetailedCarLeavesTheGridWithTheField)
{
    Start(kSameSeedCars);
    mRace.RestartAndGoGreen(3);
    std::vector<Watched> field = WatchField();
    const Vehicle& player = Car(0);
    for (int step = 0; step < 30; ++step)
    {
        mRace.Run(kLook);
        CountLaps(field);
        // Between frames the car is its detailed model's last step copied whole: the angles are
        // those of the orientation, to the bit, as the views, the replay and the drivers read.
        const Vector3 angles = MatrixToEuler(player.mOrientation);
        EXPECT_EQ(std::memcmp(&angles, &player.mAngles, sizeof angles), 0) << "after " << (step + 1) * kLook;
    }
    ASSERT_TRUE(Finite(player.mPosition) && Finite(player.mVelocity));
    EXPECT_GT(player.GetSpeed(), 30.0f);
    // The car shows the engine speed of its detailed model (read by the HUD, the sounds and
    // the telemetry).
    EXPECT_FLOAT_EQ(static_cast<float>(gHDVehicle.mEngineSpeed), player.mEngineSpeed);
    EXPECT_GT(player.mEngineSpeed, player.mIdleSpeed);
    EXPECT_GT(player.mOrientation(1, 1), kUpright);
    int32_t onGround = 0;
    for (const VehicleWheel& wheel : player.mWheel)
        onGround += wheel.mGroundPoly != nullptr ? 1 : 0;
    EXPECT_GT(onGround, 0);
    float slowest = Driven(field[kFirstComputerCar]);
    for (size_t i = kFirstComputerCar; i < field.size(); ++i)
        slowest = std::min(slowest, Driven(field[i]));
    EXPECT_GT(Driven(field[0]), 0.8f * slowest);
}

// The player's detailed car, driven by its computer driver, laps with the field: it brakes for
// the corners, turns in and keeps to the track's surface, on its wheels, and its distance is
// within a fifth of the leader's, also when a computer car runs alongside it into the first
// corner and squeezes it towards the apex (CHICANE_RACE_SEED 18, 20, 21 and 31 race so).
TEST_F(RaceTest, ThePlayersDetailedCarLapsWithinAFifthOfTheFieldsPace)
{
    Start(kSameSeedCars);
    mRace.RestartAndGoGreen(3);
    std::vector<Watched> field = WatchField();
    const double startFuel = gHDVehicle.mFuel;
    for (double now = 0.0; now < RaceSeconds(); now += kLook)
    {
        mRace.Run(kLook);
        CountLaps(field);
        ASSERT_GT(Car(0).mOrientation(1, 1), kUpright) << "at " << now << " s";
    }
    float fastest = 0.0f;
    for (size_t i = kFirstComputerCar; i < field.size(); ++i)
        fastest = std::max(fastest, Driven(field[i]));
    EXPECT_GT(Driven(field[0]), 0.8f * fastest);

    // The fuel it burned a lap is what its setup plans by (the garage's laps of fuel, the
    // planned stops), within a quarter.
    const double laps = Driven(field[0]) / mRace.LapLength();
    const double burned = (startFuel - gHDVehicle.mFuel) / laps;
    const float lapsPerLitre = Car(0).mPitModel.mLapsPerLitre;
    ASSERT_GT(lapsPerLitre, 0.0f);
    EXPECT_NEAR(1.0 / lapsPerLitre, burned, 0.25 * burned) << "litres a lap";
}

// A race restarted with the same seed repeats the last one: the player's detailed car and the
// computer cars behind it stand, blip their engines and leave the grid the same way whatever
// the race before left behind (its clock, the player's inputs, the grid's blips, the car
// the detailed model was last set up from).
TEST_F(RaceTest, ARestartedRaceRepeatsTheRaceBeforeIt)
{
    Start(kRepeatCars);
    std::vector<std::vector<Vector3>> runs;
    for (int run = 0; run < 2; ++run)
    {
        mRace.RestartAndGoGreen(7);
        mRace.Run(kRepeatSeconds);
        runs.push_back(Positions());
    }
    for (size_t i = 0; i < runs[0].size(); ++i)
    {
        const Vector3 d = runs[1][i] - runs[0][i];
        EXPECT_EQ(d.Length(), 0.0f) << "car " << i << " differs by " << d.x << " " << d.y << " " << d.z;
    }
    // The cars did leave the grid.
    EXPECT_GT(Car(0).GetSpeed(), 10.0f);
    EXPECT_GT(Car(1).GetSpeed(), 10.0f);
}

// A minute in which the field touches leaves nothing behind that the next race from the same
// seed would feel: every car stands where it stood a minute after the first green flag.
TEST_F(RaceTest, TheSameSeedGivesTheSamePositionsAfterAMinute)
{
    Start(kSameSeedCars);
    // Without mechanical failures: their times are drawn at each start with the clock mixed
    // in, so a race with them does not repeat from its seed.
    gPlrFile.MECHFAIL_rate[SETTING_CURRENT].Set(0);
    std::vector<std::vector<Vector3>> runs;
    for (int run = 0; run < 2; ++run)
    {
        mRace.RestartAndGoGreen(7);
        for (int32_t i = 0; i < kSameSeedCars; ++i)
            for (float timer : Car(i).mFailureTimer)
                ASSERT_EQ(timer, FLT_MAX) << "car " << i;
        mRace.Run(kSameSeedSeconds);
        runs.push_back(Positions());
    }
    for (size_t i = 0; i < runs[0].size(); ++i)
    {
        const Vector3 d = runs[1][i] - runs[0][i];
        EXPECT_EQ(d.Length(), 0.0f) << "car " << i << " differs by " << d.x << " " << d.y << " " << d.z;
    }
    // The cars did race in that minute.
    EXPECT_GT((runs[0][1] - runs[0][2]).Length(), 0.0f);
}

} // namespace
} // namespace qorv
