// Fuzz target for received and replayed events: any bytes either are refused or read as an
// event that writes back the very same bytes, whose location payload survives expanding and
// compressing, and that the dispatcher applies without reading past the record, on race
// control and on a client. Bytes of a steward's saved state's size are restored as one: a
// state is refused or taken back to save as a sound state again.
//
// The app tests include this file and run it over tests/fuzz/seeds/events and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/core/GameState.h"
#include "app/race/Steward.h"
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == qorv::Steward::kStateSize)
    {
        qorv::Steward steward;
        if (steward.RestoreState(data))
        {
            std::vector<uint8_t> saved(size);
            steward.SaveState(saved.data());
            if (!qorv::Steward::IsStateSound(saved.data()))
                std::abort();
        }
        return 0;
    }
    qorv::Event event;
    if (!event.ReadPacked(data, size))
        return 0;
    std::vector<uint8_t> written(event.PackedSize());
    if (event.WritePacked(written.data(), written.size()) != size ||
        !std::equal(written.begin(), written.end(), data))
        std::abort();
    if (event.IsCompressedZipLoc())
    {
        event.ExpandZipLoc();
        if (!event.IsExpandedZipLoc())
            std::abort();
        event.CompressZipLoc();
        if (!event.IsCompressedZipLoc())
            std::abort();
    }
    const int32_t mode = qorv::gGameState.mMode;
    qorv::DispatchEvent(event);
    qorv::gGameState.mMode = qorv::GMODE_SERVER ^ mode;
    qorv::DispatchEvent(event);
    qorv::gGameState.mMode = mode;
    return 0;
}
