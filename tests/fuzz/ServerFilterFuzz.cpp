// Fuzz target for the server filter's reader: any bytes are read as a filter record; a record
// that reads keeps every value within its field, its name terminated within the record, and
// writes back to a form that reads as the same record.
//
// The app tests include this file and run it over tests/fuzz/seeds/serverfilter and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/lobby/ServerFilter.h"
#include "framework/MemoryInBitBuffer.h"
#include "framework/MemoryOutBitBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer inputs add nothing the reader could take: a filter is at most 290 bits.
    if (size > 64)
        size = 64;
    qorv::MemoryInBitBuffer in;
    in.setData(data, static_cast<uint32_t>(size * 8));
    qorv::ServerFilter filter;
    if (!qorv::ReadServerFilter(in, filter))
        return 0;
    if (std::memchr(filter.mName, '\0', sizeof filter.mName) == nullptr || filter.mMask > 0x1FF)
        std::abort();
    for (int32_t kind = 0; kind < qorv::ServerFilter::kValueCount; ++kind)
    {
        if (filter.mValues[kind] < 0 || filter.mValues[kind] > qorv::ServerFilter::ValueCap(kind))
            std::abort();
    }
    qorv::MemoryOutBitBuffer out;
    out.setCapacity(1024);
    if (!qorv::WriteServerFilter(filter, out))
        std::abort();
    out.flush();
    qorv::MemoryInBitBuffer again;
    again.setData(out.getData(), out.getBitSize());
    qorv::ServerFilter back;
    if (!qorv::ReadServerFilter(again, back) || back.mMask != filter.mMask ||
        std::memcmp(back.mValues, filter.mValues, sizeof back.mValues) != 0 ||
        (back.mFlags[0] != 0) != (filter.mFlags[0] != 0) ||
        (back.mFlags[1] != 0) != (filter.mFlags[1] != 0) || std::strcmp(back.mName, filter.mName) != 0)
        std::abort();
    return 0;
}
