// What a race steward would note of the cars' driving, looked at after every frame:
// spins (the car's heading turned more than 90 degrees from its velocity above walking pace, not
// in reverse gear and not a car rolling back from rest), how far a car strayed beyond the track's edge, the
// laps each car completed with their times, and the retirements with their reasons. The race test and the
// race benchmark read the same figures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

struct CarQuality
{
    int32_t slot = 0;
    int32_t spins = 0;
    // Metres beyond the edge at the worst moment, 0 when never off.
    float worstOffTrack = 0.0f;
    // Where along the lap and when (seconds from Begin) that worst moment was.
    float worstOffDistance = 0.0f;
    float worstOffTime = 0.0f;
    // Where along the lap each spin began, metres, and when (seconds from Begin).
    std::vector<float> spinDistances;
    std::vector<float> spinTimes;
    std::vector<float> lapTimes;
    // The retirement reason's name, empty while the car runs, and whether the car was in the
    // pit lane when it retired (the pit crew's call, not the driving).
    std::string retired;
    bool retiredInPits = false;
    // Where along the lap and when (seconds from Begin) the car retired.
    float retiredDistance = 0.0f;
    float retiredTime = 0.0f;

    float BestLap() const;
    float MedianLap() const;
};

class RaceQuality
{
public:
    // Watches every car of the running session from now on: the computer-driven cars and the
    // player's car, which the race's harness drives by its computer driver.
    void Begin(double now);
    void Look(double now);
    // Forgets the laps seen so far (a formation lap, which no score counts): laps are timed
    // again from each car's next crossing of the line.
    void ForgetLaps();

    const std::vector<CarQuality>& Cars() const { return mCars; }
    int32_t CarLaps() const;
    int32_t Spins() const;
    // The largest median lap over best lap of the cars with two laps or more, less one.
    float WorstMedianOverBest() const;
    float WorstOffTrack() const;
    // Retirements out on the track whose reason is not a mechanical failure the race drew.
    int32_t UnplannedRetirements() const;
    // One line per car and a summary, for a log.
    std::string Report() const;

private:
    struct Seen
    {
        float lastDistance = 0.0f;
        double lapStart = -1.0;
        bool spinning = false;
        // The car set off from rest against its heading (rolling back off its grid spot or
        // down a slope in neutral): it moves backwards without having turned, which is no spin.
        bool fromRest = true;
        bool rollingBack = false;
        bool inPits = false;
        bool finishedAtLapStart = false;
    };
    std::vector<CarQuality> mCars;
    std::vector<Seen> mSeen;
    double mBegin = 0.0;
};

} // namespace test
