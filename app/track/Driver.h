// The AI driver part of a slot: the driving state the race phases and the safety car set.
// Following the racing line, the traffic decisions and the pit strategy come with the AI
// drivers.
#pragma once

#include <cstdint>

namespace qorv
{

class Driver
{
public:
    // Path reset whenever race control re-places the car or its control changes: the
    // steering starts afresh.
    void ResetState();
    // Takes the car out of the race. Resetting its pit model, stopping the vehicle and
    // removing it from the track order come with race control and the vehicle model.
    void TakeOutOfRace() { mOutOfRace = true; }
    void ClearOutOfRace() { mOutOfRace = false; }
    bool IsOutOfRace() const { return mOutOfRace; }

    // The start stage: 2 from the green flag of a race until the road first bends, 1 until
    // it is straight again, then 0.
    int32_t mStartRun = 0;
    // Steering input -1 .. 1.
    float mSteering = 0.0f;

private:
    bool mOutOfRace = false;
};

} // namespace qorv
