/*
 * Parses a RIFF/WAVE header into a format record, and builds such a file in memory. The parser
 * gets its bytes through a read callback, so one chunk walk serves a file and a memory image
 * alike; the image overload wraps pointer and size in a context and calls the other. A local
 * record collects the fields and is handed over once both chunks were found, so a refused file
 * leaves the caller with a default one.
 */
#include "app/audio/WavFile.h"

#include "engine/util/LittleEndian.h"

#include <cstring>

namespace qorv
{

namespace
{

constexpr int32_t kWavMaximumRate = 192000;
// Chunks walked before a file is taken as hostile.
constexpr int32_t kWavMaximumChunks = 4096;

uint16_t WavU16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

struct WavImage
{
    const uint8_t* data;
    size_t size;
};

bool WavImageReadAt(void* context, int32_t offset, void* destination, int32_t bytes)
{
    const auto* image = static_cast<const WavImage*>(context);
    // Negative numbers are refused before the casts, which would turn them into huge sizes.
    if (offset < 0 || bytes < 0 || static_cast<size_t>(offset) + static_cast<size_t>(bytes) > image->size)
        return false;
    std::memcpy(destination, image->data + offset, static_cast<size_t>(bytes));
    return true;
}

bool WavReadFmt(WavReadAt read, void* context, int32_t offset, uint32_t chunkBytes, WavFormat& format)
{
    uint8_t fmt[16];
    if (chunkBytes < sizeof(fmt) || !read(context, offset, fmt, sizeof(fmt)))
        return false;
    const uint16_t tag = WavU16(fmt);
    const int32_t channels = WavU16(fmt + 2);
    const uint32_t rate = GetU32(fmt, 4);
    const int32_t blockAlign = WavU16(fmt + 12);
    const int32_t bits = WavU16(fmt + 14);
    // Tag 1 is plain PCM; the rate limit also keeps the cast to int32_t below lossless.
    if (tag != 1 || (channels != 1 && channels != 2) || rate == 0 || rate > kWavMaximumRate ||
        (bits != 8 && bits != 16))
        return false;
    format.channels = channels;
    format.bits = bits;
    format.rate = static_cast<int32_t>(rate);
    // A block align of 0 is let through; otherwise it must match, so stereo 16-bit needs 4.
    return blockAlign == 0 || blockAlign == format.FrameBytes();
}

} // namespace

bool ReadWavFormat(WavReadAt read, void* context, int32_t size, WavFormat& result)
{
    result = WavFormat{};
    WavFormat format;
    uint8_t header[12];
    if (read == nullptr || size < 12 || !read(context, 0, header, sizeof(header)))
        return false;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    // The stored size leaves out the first 8 bytes: a 44-byte file stores 36. The sum is 64-bit so
    // that a huge stored size cannot wrap.
    const int64_t riffEnd = 8 + static_cast<int64_t>(GetU32(header, 4));
    if (riffEnd > size)
        return false;
    bool haveFormat = false;
    bool haveData = false;
    int64_t offset = 12;
    for (int32_t chunk = 0; chunk < kWavMaximumChunks && offset + 8 <= riffEnd && !(haveFormat && haveData);
         ++chunk)
    {
        uint8_t chunkHeader[8];
        if (!read(context, static_cast<int32_t>(offset), chunkHeader, sizeof(chunkHeader)))
            return false;
        const uint32_t chunkBytes = GetU32(chunkHeader, 4);
        const int64_t body = offset + 8;
        // Past this test body and length lie within size, so the casts to int32_t below lose
        // nothing.
        if (body + chunkBytes > riffEnd)
            return false;
        if (std::memcmp(chunkHeader, "fmt ", 4) == 0 && !haveFormat)
        {
            if (!WavReadFmt(read, context, static_cast<int32_t>(body), chunkBytes, format))
                return false;
            haveFormat = true;
        }
        else if (std::memcmp(chunkHeader, "data", 4) == 0 && !haveData)
        {
            format.dataOffset = static_cast<int32_t>(body);
            format.dataBytes = static_cast<int32_t>(chunkBytes);
            haveData = true;
        }
        // Chunks are padded to an even length.
        offset = body + chunkBytes + (chunkBytes & 1u);
    }
    if (!haveFormat || !haveData)
        return false;
    // A cut-off last frame is dropped: 10 bytes of 4-byte frames become 8. WavReadFmt accepted the
    // format, so the divisor is at least 1.
    format.dataBytes -= format.dataBytes % format.FrameBytes();
    result = format;
    return true;
}

std::vector<uint8_t> MakeWavImage(int32_t channels, int32_t bits, int32_t rate, const std::vector<int16_t>& samples)
{
    const uint32_t sampleBytes = static_cast<uint32_t>(bits / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * sampleBytes;
    std::vector<uint8_t> image;
    auto text = [&image](const char* four) {
        for (int32_t i = 0; i < 4; ++i)
            image.push_back(static_cast<uint8_t>(four[i]));
    };
    auto u32 = [&image](uint32_t value) {
        for (int32_t i = 0; i < 4; ++i)
            image.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    auto u16 = [&image](uint32_t value) {
        image.push_back(static_cast<uint8_t>(value));
        image.push_back(static_cast<uint8_t>(value >> 8));
    };
    text("RIFF");
    // 36 is 4 for "WAVE", 24 for the "fmt " chunk and 8 for the "data" header. The pad byte counts
    // here but not in the data size: three 8-bit samples give 40 here and 3 there.
    u32(36 + dataBytes + (dataBytes & 1u));
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels) * sampleBytes);
    u16(static_cast<uint32_t>(channels) * sampleBytes);
    u16(static_cast<uint32_t>(bits));
    text("data");
    u32(dataBytes);
    for (int16_t sample : samples)
    {
        // Keeps the high byte and moves it to unsigned: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bits == 8)
            image.push_back(static_cast<uint8_t>((sample >> 8) + 128));
        else
            u16(static_cast<uint16_t>(sample));
    }
    if ((dataBytes & 1u) != 0)
        image.push_back(0);
    return image;
}

bool ReadWavFormat(const uint8_t* image, size_t size, WavFormat& format)
{
    // Offsets are int32_t in the reader, so a larger image is refused before its size is cast.
    if (image == nullptr || size > 0x7FFFFFFF)
    {
        format = WavFormat{};
        return false;
    }
    WavImage context{image, size};
    return ReadWavFormat(WavImageReadAt, &context, static_cast<int32_t>(size), format);
}

} // namespace qorv
