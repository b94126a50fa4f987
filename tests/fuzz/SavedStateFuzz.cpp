// Fuzz target for the saved game's state file. A file of any bytes either is refused whole,
// or its slots are set up from it, its session, race control, weather and cars are put in
// place, and the game saved at once gives a state the check takes again. The settings and
// the career, which a restore takes from their own files, are not part of it. Inputs shorter
// than a state file are padded with zeros, longer ones cut.
//
// The app tests include this file and run it over tests/fuzz/seeds/savedstate and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/shell/StateMan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(qorv::StateMan::kStateSize, 0);
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    qorv::StateMan& states = qorv::gStateMan;
    if (states.TakeSnapshot(bytes, "the fuzz input") != 0)
        return 0;
    states.SetUpSlots();
    states.ApplyState();
    states.CaptureState();
    if (!qorv::StateMan::CheckSnapshot(states.GetSnapshot().data(), nullptr))
        std::abort();
    return 0;
}
