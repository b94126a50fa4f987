// A race's start as race control runs it on the sample circuit with computer-driven cars, the
// start mode the game database names: the formation lap behind the safety car, the safety car
// coming in, the green flag, the laps counted from the start line and the finished race's
// results file. The faults it holds were seen only over a whole formation lap: a rolling start
// never went green (its safety car never drove off, and green is refused while it is out), the
// pole car raced to a safety car half a lap away at twice the formation speed, and after a
// formation lap every car began its race on lap -1 and ran a lap more than it counted.
#include "app/support/SampleContent.h"
#include "app/support/SampleRace.h"

#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/race/SafetyCar.h"
#include "app/race/Steward.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

constexpr int32_t kCars = 4;
// Simulated seconds: the start and a lap of the sample circuit fit well within these.
constexpr double kLongestToGreen = 240.0;
constexpr double kLongestToFinish = 400.0;
// One physics tick, s.
constexpr float kPhysicsTick = 1.0f / 40.0f;

// One race of the start mode on a fresh game (the game database is read once a process, so
// each start mode has a test of its own): a formation lap behind the safety car to a start
// from which every lap counts once.
void RaceFromTheStart(const char* mode, int32_t startMode)
{
    test::TempDir dir;
    test::SampleRace race;
    race.mContentEdits = [mode](const std::string& folder)
    { ASSERT_TRUE(test::SetSampleStartMode(folder, mode)); };
    // The computer drives every car, as in the unattended demonstration.
    race.mProfileOptions = [] { gPlrFile.mNoPlayer = 1; };
    ASSERT_TRUE(race.Start(dir.Path() + "/content", kCars)) << race.Error();
    gDynMan.PSlot(0)->mVehicle.SetControl(CONTROL_AI, false);
    race.RestartRace(1);
    ASSERT_EQ(gGameState.mStartMode, startMode);
    gSteward.mMaxLaps = 1;
    const float formationSpeed = gSteward.mFormationSpeed;
    Slot& pole = *gDynMan.PSlot(0);

    bool ledByTheSafetyCar = false;
    float fastestInFormation = 0.0f;
    int32_t fewestLaps = 0;
    const auto countLaps = [&fewestLaps]
    {
        for (int32_t i = 0; i < kCars; ++i)
            fewestLaps = std::min(fewestLaps, gDynMan.PSlot(i)->mScore.mLaps);
    };
    while (gGameState.mPhase < GPHASE_GREEN && race.Now() < kLongestToGreen)
    {
        race.Run(0.25);
        if (gGameState.mPhase == GPHASE_FORMATION)
        {
            ledByTheSafetyCar = ledByTheSafetyCar || gSafetyCar.mDeployed;
            fastestInFormation = std::max(fastestInFormation, pole.mVehicle.GetSpeed());
        }
        countLaps();
    }
    ASSERT_EQ(gGameState.mPhase, GPHASE_GREEN) << "no green flag in " << kLongestToGreen << " s";
    EXPECT_TRUE(ledByTheSafetyCar);
    EXPECT_FALSE(gSafetyCar.mDeployed) << "the safety car has come in";
    EXPECT_LT(fastestInFormation, 1.5f * formationSpeed);
    for (int32_t i = 0; i < kCars; ++i)
        EXPECT_EQ(gDynMan.PSlot(i)->mScore.mLaps, 0) << "car " << i << " at the green flag";

    while (gGameState.mPhase != GPHASE_CHECKERED && race.Now() < kLongestToFinish)
    {
        race.Run(0.25);
        countLaps();
    }
    ASSERT_EQ(gGameState.mPhase, GPHASE_CHECKERED);
    EXPECT_EQ(fewestLaps, 0);
    // The winner took the flag after one lap from the start line.
    const Score& winner = gDynMan.PSlot(gSteward.SlotAtPlace(0))->mScore;
    EXPECT_EQ(winner.mFinishStatus, FINISH_FINISHED);
    EXPECT_EQ(winner.mLaps, 1);
    EXPECT_LT(winner.mRaceTime, 150.0f);

    // The others finish their lap, and the session's end keeps the finished race.
    race.Run(30.0);
    // Each finisher's race time is its laps' sum within a physics tick, the first lap timed from
    // the start as the race is: a rolling start's first lap began where each car crossed the
    // line, seconds after the green flag the race time counts from.
    for (int32_t i = 0; i < kCars; ++i)
    {
        const Score& score = gDynMan.PSlot(i)->mScore;
        if (score.mFinishStatus != FINISH_FINISHED)
            continue;
        float laps = 0.0f;
        for (int32_t lap = 0; lap < score.mLaps; ++lap)
            laps += score.GetLapTime(lap);
        EXPECT_NEAR(score.mRaceTime, laps, kPhysicsTick) << "car " << i;
    }
    race.Stop();
    const std::string results = test::TempDir::Read(dir.Path() + "/content/UserData/Log/Results/raceresults.txt");
    EXPECT_EQ(results.find("RaceTime=DNF"), std::string::npos) << results;
    EXPECT_NE(results.find("Laps=1"), std::string::npos) << results;
    EXPECT_NE(results.find("[END]"), std::string::npos) << results;
}

// How far car is behind ahead on the road, the shorter way round, m.
float GapBehind(Slot& ahead, Slot& car)
{
    return gAIDatabase.WithinHalfLap(ahead.mVehicle.GetTrackDistance() - car.mVehicle.GetTrackDistance());
}

// The first car of the track order out of its grid place, or more than most metres behind the car
// one place ahead; empty for none.
std::string OutOfGridOrder(float most)
{
    std::vector<Slot*> field;
    for (int32_t i = 0; i < gDynMan.NumVehicles(); ++i)
        if (gSteward.mTrackOrder.Contains(gDynMan.PSlot(i)))
            field.push_back(gDynMan.PSlot(i));
    std::sort(field.begin(), field.end(),
              [](const Slot* a, const Slot* b) { return a->mScore.mPlace < b->mScore.mPlace; });
    for (size_t k = 1; k < field.size(); ++k)
    {
        const float behind = GapBehind(*field[k - 1], *field[k]);
        if (!(behind > 0.0f && behind <= most))
            return "place " + std::to_string(field[k]->mScore.mPlace) + " " + std::to_string(behind) +
                   " m behind the place before";
    }
    return {};
}

// A rolling start's field takes the green two by two in its grid order, a row close behind the
// row ahead. Each of its two lines keeping station on its own, the lines drifted apart (16 of 21
// cars out of their grid places, a back-row car 47 m ahead of its row-mate).
TEST(RaceStartTest, ARollingStartGoesGreenWithTheFieldTwoByTwoInGridOrder)
{
    test::TempDir dir;
    test::SampleRace race;
    race.mContentEdits = [](const std::string& folder)
    { ASSERT_TRUE(test::SetSampleStartMode(folder, "FormationRollingStart")); };
    race.mProfileOptions = [] { gPlrFile.mNoPlayer = 1; };
    ASSERT_TRUE(race.Start(dir.Path() + "/content", 12)) << race.Error();
    gDynMan.PSlot(0)->mVehicle.SetControl(CONTROL_AI, false);
    race.RestartRace(1);
    while (gGameState.mPhase < GPHASE_GREEN && race.Now() < kLongestToGreen)
        race.Run(1.0 / 40.0);
    ASSERT_EQ(gGameState.mPhase, GPHASE_GREEN) << "no green flag in " << kLongestToGreen << " s";
    EXPECT_EQ(OutOfGridOrder(20.0f), "");
}

// A formation lap before a standing start: the pole car leaves the grid behind the safety car
// and stays behind it as the safety car drives off its spot ahead of the grid. Nearer the safety
// car on the grid than the point it follows, and that point taken on the safety car's lap
// against the car's own over all laps, the pole car ran up at the formation speed, 12 m/s
// against the safety car's 6, into its tail. The full field: with fewer cars the safety car
// drives off soon enough that the pole car never reaches it.
TEST(RaceStartTest, APoleCarLeavingTheGridForAFormationLapStaysBehindTheSafetyCar)
{
    constexpr int32_t kFullField = 104;
    test::TempDir dir;
    test::SampleRace race;
    race.mContentEdits = [](const std::string& folder)
    { ASSERT_TRUE(test::SetSampleStartMode(folder, "FormationStandingStart")); };
    race.mPlayerStartsLast = true;
    ASSERT_TRUE(race.Start(dir.Path() + "/content", kFullField)) << race.Error();
    race.RestartRace(1);
    while (gGameState.mPhase != GPHASE_FORMATION && race.Now() < kLongestToGreen)
        race.Run(1.0 / 40.0);
    ASSERT_EQ(gGameState.mPhase, GPHASE_FORMATION);
    Slot* pole = nullptr;
    for (int32_t i = 0; i < kFullField; ++i)
        if (gDynMan.PSlot(i)->mScore.mStartPlace == 1)
            pole = gDynMan.PSlot(i);
    ASSERT_NE(pole, nullptr);
    Slot& safetyCar = gDynMan.RASlot(AV_SAFETY_CAR);
    const double start = race.Now();
    // Centre to centre, m: more than a car's length keeps the two apart.
    float closest = 1e9f;
    // The first seconds off the grid, where the two come closest.
    while (gGameState.mPhase == GPHASE_FORMATION && gSafetyCar.mDeployed && race.Now() < start + 10.0)
    {
        race.Run(1.0 / 40.0);
        const Vector3 apart = safetyCar.mVehicle.mPosition - pole->mVehicle.mPosition;
        closest = std::min(closest, std::sqrt(apart.x * apart.x + apart.z * apart.z));
    }
    EXPECT_GT(closest, 6.0f);
    race.Stop();
}

// A race of cars cars from a start of race control in the start mode, the player's car on pole
// left standing (nobody at its controls): to the green flag.
void RunToTheGreenWithPoleStanding(test::SampleRace& race, const std::string& content, const char* mode, int32_t cars)
{
    race.mContentEdits = [mode](const std::string& folder) { ASSERT_TRUE(test::SetSampleStartMode(folder, mode)); };
    race.mPilotPlayerCar = false;
    ASSERT_TRUE(race.Start(content, cars)) << race.Error();
    race.RestartRace(1);
    while (gGameState.mPhase < GPHASE_GREEN && race.Now() < kLongestToGreen)
        race.Run(1.0 / 40.0);
}

// A car that will not move on the formation lap (the player's car on pole, nobody at its
// controls) starts from the back of the grid, the formation going on without it; the start goes
// green. Its formation lap's leader never left the grid, so the lap never ended, and a rolling
// start went green with the car still standing on pole.
TEST(RaceStartTest, ACarThatWillNotMoveOnTheFormationLapStartsFromTheBack)
{
    for (const char* mode : {"FormationStandingStart", "FormationRollingStart"})
    {
        test::TempDir dir;
        test::SampleRace race;
        constexpr int32_t kCars = 6;
        RunToTheGreenWithPoleStanding(race, dir.Path() + "/content", mode, kCars);
        ASSERT_EQ(gGameState.mPhase, GPHASE_GREEN) << mode << ": no green flag in " << kLongestToGreen << " s";
        Slot& player = *gDynMan.PSlot(0);
        EXPECT_EQ(player.mScore.mStartPlace, kCars) << mode;
        EXPECT_FALSE(gSteward.mTrackOrder.Contains(&player)) << mode;
        // On the last grid spot, out of the field's way.
        Vector3 spot;
        Vector3 angles;
        gSteward.GetGridPosition(player, spot, angles);
        Vector3 at;
        player.mVehicle.GetReferencePose(at, angles);
        EXPECT_LT((at - spot).Length(), 2.0f) << mode;
        for (int32_t i = 1; i < kCars; ++i)
            EXPECT_EQ(gDynMan.PSlot(i)->mScore.mStartPlace, i) << mode << " car " << i;
        race.Stop();
    }
}

TEST(RaceStartTest, ARollingStartGoesGreenBehindTheSafetyCarAndRacesItsLaps)
{
    RaceFromTheStart("FormationRollingStart", GSTART_ROLLING);
}

TEST(RaceStartTest, AFormationLapBeforeAStandingStartCountsNoLapOfItsOwn)
{
    RaceFromTheStart("FormationStandingStart", GSTART_FORMATION);
}

} // namespace
} // namespace qorv
