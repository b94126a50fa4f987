// Fuzz target for the sound layer's wave reader: any bytes are either refused, or give a PCM
// format of one or two channels, 8 or 16 bits and a rate up to 192 kHz, whose data of whole
// frames lies inside the bytes.
//
// The audio tests include this file and run it over tests/fuzz/seeds/wav (files of the wave
// writer) and fixed mutations of them; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "app/audio/WavFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qorv::WavFormat format;
    if (!qorv::ReadWavFormat(data, size, format))
    {
        if (format.rate != 0 || format.dataBytes != 0)
            __builtin_trap();
        return 0;
    }
    if ((format.channels != 1 && format.channels != 2) || (format.bits != 8 && format.bits != 16) ||
        format.rate <= 0 || format.rate > 192000)
        __builtin_trap();
    if (format.dataOffset < 12 || format.dataBytes < 0 || format.dataBytes % format.FrameBytes() != 0 ||
        static_cast<size_t>(format.dataOffset) + static_cast<size_t>(format.dataBytes) > size)
        __builtin_trap();
    return 0;
}
