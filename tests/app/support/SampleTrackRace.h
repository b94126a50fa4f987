// A race of computer-driven sample cars on the sample circuit, without the game around it:
// the circuit's ground from its shipped height-tree cache, its shipped AI file, the cars on
// their grid spots with their drivers prepared, and a 40 Hz loop that runs the AI tick and
// the simple model of every car.
#pragma once

#include "app/support/SampleCarFixture.h"

#include <cstdint>

namespace qorv
{
struct Waypoint;
}

namespace test
{

// The sample circuit without cars: its ground in gHTree from the shipped height-tree cache and
// its shipped AI file in gAIDatabase, prepared for a session; and both emptied again.
void LoadSampleCircuit();
void UnloadSampleCircuit();

class SampleTrackRace : public SampleCarFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the circuit and sets up cars computer-driven sample cars on the grid for a race of
    // laps laps, their engines running, waiting for the start.
    void StartField(int32_t cars, int32_t laps);
    // The race goes green now.
    void GoGreen();
    // Runs the 40 Hz work of every car for seconds of simulated time.
    void Run(float seconds);
    // The distance driven since the start along the lap, laps included, of the car at
    // mapped index.
    float Driven(int32_t index) const;
    // The main-path waypoint that branches into the pit lane; null without one.
    static qorv::Waypoint* PitEntry();

    static constexpr int32_t kMaxCars = 24;
    int32_t mCars = 0;
    // Per car: the lap distance at the last tick and the laps counted across the line.
    float mLastLapDist[kMaxCars] = {};
    int32_t mLaps[kMaxCars] = {};
    float mStartDist[kMaxCars] = {};
    // Race control's timing lines count the scores' laps and the pit models run; otherwise
    // each score takes the laps the car has driven.
    bool mTimedLaps = false;
};

} // namespace test
