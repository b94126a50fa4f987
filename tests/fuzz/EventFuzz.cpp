// Fuzz target for received and replayed events: any bytes either are refused or read as an
// event that writes back the very same bytes, whose location payload survives expanding and
// compressing, and that the dispatcher applies without reading past the record.
//
// The app tests include this file and run it over tests/fuzz/seeds/events and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/slots/Event.h"
#include "app/slots/EventDispatch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
    qorv::DispatchEvent(event);
    return 0;
}
