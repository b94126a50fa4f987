// The RIFF/WAVE reader of the sound layer: uncompressed PCM, 8 or 16 bits, one or two
// channels. Anything else, and every size that reaches past the file, is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorv
{

struct WavFormat
{
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t rate = 0;
    // Where the sample data starts and how many bytes of whole frames it holds.
    int32_t dataOffset = 0;
    int32_t dataBytes = 0;

    int32_t FrameBytes() const { return channels * (bits / 8); }
};

// Reads bytes at an offset of the file; false when not all of them could be read.
using WavReadAt = bool (*)(void* context, int32_t offset, void* destination, int32_t bytes);

// The format of a file of `size` bytes read through read.
bool ReadWavFormat(WavReadAt read, void* context, int32_t size, WavFormat& format);
// The format of a whole file image.
bool ReadWavFormat(const uint8_t* image, size_t size, WavFormat& format);

// A whole PCM wave file: the "fmt " and "data" chunks around interleaved samples (8-bit
// values are stored as unsigned bytes, 16-bit ones little-endian).
std::vector<uint8_t> MakeWavImage(int32_t channels, int32_t bits, int32_t rate, const std::vector<int16_t>& samples);

} // namespace qorv
