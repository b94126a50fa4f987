// Fuzz target for the detailed model's saved state: a record of any bytes either is refused by
// its check or reads into a state that writes and reads back to the very same state; inputs
// shorter than a record are padded with zeros, longer ones cut.
//
// The app tests include this file and run it over tests/fuzz/seeds/hdvehiclestate and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/dynamics/HDVehicleState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t record[qorv::HDVehicleState::kSize] = {};
    std::memcpy(record, data, std::min(size, sizeof(record)));
    qorv::HDVehicleState state;
    state.Read(record);
    if (!state.Check(7, 4, 64, 200.0, nullptr))
        return 0;
    uint8_t first[qorv::HDVehicleState::kSize];
    state.Write(first);
    qorv::HDVehicleState again;
    again.Read(first);
    uint8_t second[qorv::HDVehicleState::kSize];
    again.Write(second);
    if (std::memcmp(first, second, sizeof(first)) != 0)
        std::abort();
    return 0;
}
