// The weather over session time. Its own work comes with its subsystem;
// until then each step only writes its trace line.
#pragma once

#include <cstdint>

namespace qorv
{

class Weather
{
public:
    void Init();
    void Restart(int32_t keep);
    void Post();
    void Update();
};

extern Weather gWeather;

} // namespace qorv
