// Fuzz target for the bit reader of received messages. The first byte of the input chooses
// the field widths, the rest is the message: reading fields, seeking and skipping never
// reads past the message, a read that does not fit sets the overflow and reads 0 from then
// on, and the fields read, written again by the bit writer, read back the same.
//
// The framework tests include this file and run it over tests/fuzz/seeds/bitbuffer and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "framework/MemoryInBitBuffer.h"
#include "framework/MemoryOutBitBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint32_t widthSeed = data[0];
    const uint8_t* message = data + 1;
    const auto bits = static_cast<uint32_t>((size - 1) * 8);

    // Fields of 1 to 32 bits, their widths following the seed and the message's own bytes.
    qorv::MemoryInBitBuffer in;
    in.setData(message, bits);
    std::vector<uint32_t> widths;
    std::vector<uint32_t> values;
    uint32_t at = 0;
    for (size_t i = 0; !in.hasOverflow() && i < 4 * size + 8; ++i)
    {
        const uint32_t width = 1 + (widthSeed + 7 * i + (i < size ? data[i] : 0)) % 32;
        const uint32_t value = in.readBits(width);
        if (width < 32 && value >> width != 0)
            std::abort();
        if (in.hasOverflow())
        {
            if (value != 0 || at + width <= bits)
                std::abort();
            break;
        }
        at += width;
        if (in.getBitPosition() != at || at > bits)
            std::abort();
        widths.push_back(width);
        values.push_back(value);
    }
    if (in.readBits(1 + widthSeed % 32) != 0 && in.hasOverflow())
        std::abort();

    // Seeks and skips anywhere, then byte reads, stay inside the message.
    qorv::MemoryInBitBuffer moved;
    moved.setData(message, bits);
    for (const uint32_t position : {bits / 2, bits, bits + 1, widthSeed, UINT32_MAX})
    {
        moved.seekBits(position);
        moved.skipBits(widthSeed);
        uint8_t bytes[8];
        moved.read(bytes, sizeof(bytes));
        moved.readBits(32);
    }

    // The same fields written again read back the same, bit for bit.
    qorv::MemoryOutBitBuffer out;
    out.setCapacity(bits);
    for (size_t i = 0; i < widths.size(); ++i)
        out.writeBits(values[i], widths[i]);
    if (out.hasOverflow() || out.getBitPosition() != at)
        std::abort();
    out.flush();
    qorv::MemoryInBitBuffer again;
    again.setData(out.getData(), at);
    for (size_t i = 0; i < widths.size(); ++i)
    {
        if (again.readBits(widths[i]) != values[i])
            std::abort();
    }
    if (again.hasOverflow())
        std::abort();
    return 0;
}
