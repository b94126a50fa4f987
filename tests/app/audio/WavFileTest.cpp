/*
 * Checks the wave header reader on images built in memory. Both tests start from a valid image
 * made by the wave writer and patch it at fixed byte offsets. One spoils a single thing per case
 * and expects a refusal, the other adds a chunk and a partial frame and expects the format to be
 * read.
 */
#include "app/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using qorv::WavFormat;

std::vector<uint8_t> GoodWave()
{
    return qorv::MakeWavImage(2, 16, 22050, std::vector<int16_t>(20, 7));
}

// Stores the low byte first, as RIFF does: 81 becomes 51 00 00 00 in hex. Nothing checks bounds,
// so at + 3 must lie inside the image.
void Put32(std::vector<uint8_t>& image, size_t at, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i)
        image[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void Put16(std::vector<uint8_t>& image, size_t at, uint16_t value)
{
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Offsets in the writer's layout: RIFF size 4, fmt fields from 20, data size 40, data 44.
TEST(WavFile, RefusesWhatIsNotAPcmWaveInsideItsBytes)
{
    const struct
    {
        const char* what;
        // Takes the vector itself, since a case may shorten the image as well as overwrite bytes.
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"RIFF size past the file", [](auto& w) { Put32(w, 4, static_cast<uint32_t>(w.size())); }},
        {"data size past the file", [](auto& w) { Put32(w, 40, 81); }},
        {"huge data size", [](auto& w) { Put32(w, 40, 0xFFFFFFF0u); }},
        {"no fmt chunk", [](auto& w) { std::memcpy(&w[12], "junk", 4); }},
        {"no data chunk", [](auto& w) { std::memcpy(&w[36], "dat ", 4); }},
        {"not PCM", [](auto& w) { Put16(w, 20, 3); }},
        {"rate 0", [](auto& w) { Put32(w, 24, 0); }},
        {"rate above 192 kHz", [](auto& w) { Put32(w, 24, 192001); }},
        {"no channels", [](auto& w) { Put16(w, 22, 0); }},
        {"three channels", [](auto& w) { Put16(w, 22, 3); }},
        {"24 bits", [](auto& w) { Put16(w, 34, 24); }},
        {"block size against the format", [](auto& w) { Put16(w, 32, 3); }},
        {"short fmt chunk", [](auto& w) { Put32(w, 16, 14); }},
        {"not RIFF", [](auto& w) { w[0] = 'X'; }},
        {"cut header", [](auto& w) { w.resize(11); }},
    };
    for (const auto& c : cases)
    {
        // A new image for each case, so that one case's damage can't cause the next one's refusal.
        std::vector<uint8_t> image = GoodWave();
        c.spoil(image);
        WavFormat format;
        EXPECT_FALSE(qorv::ReadWavFormat(image.data(), image.size(), format)) << c.what;
        // The rate must stay 0 even where the fmt chunk is good and only the data chunk is bad.
        EXPECT_EQ(format.rate, 0) << c.what;
    }
}

TEST(WavFile, ReadsTheFormatPastOtherChunksAndKeepsWholeFrames)
{
    std::vector<uint8_t> image = GoodWave();
    // An odd-sized chunk (with its pad byte) before "fmt ", and data of a frame and a half.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 follows "RIFF", the size and "WAVE", so this becomes the first chunk.
    image.insert(image.begin() + 12, std::begin(list), std::end(list));
    Put32(image, 4, static_cast<uint32_t>(image.size() - 8));
    // The size field has moved from 40 to 52. At 4 bytes a frame, 6 bytes hold one whole frame,
    // hence the 4 expected below.
    Put32(image, 40 + sizeof(list), 6);
    WavFormat format;
    ASSERT_TRUE(qorv::ReadWavFormat(image.data(), image.size(), format));
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.bits, 16);
    EXPECT_EQ(format.rate, 22050);
    EXPECT_EQ(format.dataOffset, 44 + static_cast<int32_t>(sizeof(list)));
    EXPECT_EQ(format.dataBytes, 4);
}

} // namespace
