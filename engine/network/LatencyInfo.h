// One peer's latency readings, keyed by its IPv4 address alone (every port of one host shares
// them), in milliseconds.
#pragma once

#include <cstdint>

struct LatencyInfo
{
    uint8_t address[4] = {};
    // The latest reading, and the sum and count of all since the entry was made or reset.
    int32_t last = 0;
    int32_t total = 0;
    int32_t count = 0;
};
