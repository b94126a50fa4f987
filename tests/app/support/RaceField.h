// A field of cars for session tests: n taking-part slots with places 1..n, and the game,
// the player file, the game database and the network role put back afterwards.
#pragma once

#include "app/race/Score.h"

#include <cstdint>
#include <vector>

namespace test
{

class RaceField
{
public:
    explicit RaceField(int32_t cars);
    ~RaceField();
    RaceField(const RaceField&) = delete;
    RaceField& operator=(const RaceField&) = delete;

    // The score of the car at mapped index.
    static qorv::Score& At(int32_t index);
    // Start places of the cars, by mapped index.
    static std::vector<int32_t> StartPlaces();
    static std::vector<int32_t> Places();
};

} // namespace test
