#include "engine/graphics/zelkHVXFields.h"
#include "engine/graphics/zelkHVXReader.h"
#include "engine/util/ByteScrambler.h"
#include "engine/util/StringUtil.h"

#include <array>
#include <cstring>

namespace
{

// The scrambler's key bytes for the version's fixed seed, taken once: a scrambled byte is the
// plain byte plus its key byte, and the keys depend only on the seed and the byte's place.
// Making a scrambler builds its substitution table, which cost every mesh read more than the
// rest of its header.
const std::array<uint8_t, ZELK_HVX_VERSION_SIZE>& VersionKeys()
{
    static const std::array<uint8_t, ZELK_HVX_VERSION_SIZE> keys = []
    {
        std::array<uint8_t, ZELK_HVX_VERSION_SIZE> zeros = {};
        ByteScrambler scrambler;
        scrambler.Init(ZELK_HVX_VERSION_SEED);
        std::array<uint8_t, ZELK_HVX_VERSION_SIZE> taken = {};
        std::memcpy(taken.data(), scrambler.Scramble(zeros.data(), ZELK_HVX_VERSION_SIZE), ZELK_HVX_VERSION_SIZE);
        return taken;
    }();
    return keys;
}

} // namespace

void ZelkEncodeHVXVersion(const char* text, uint8_t out[ZELK_HVX_VERSION_SIZE])
{
    char plain[ZELK_HVX_VERSION_SIZE] = {};
    CopyOut(plain, ZELK_HVX_VERSION_SIZE, text);
    const std::array<uint8_t, ZELK_HVX_VERSION_SIZE>& keys = VersionKeys();
    for (int32_t i = 0; i < ZELK_HVX_VERSION_SIZE; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) + keys[static_cast<size_t>(i)]);
}

void ZelkDecodeHVXVersion(const uint8_t stored[ZELK_HVX_VERSION_SIZE], char out[ZELK_HVX_VERSION_SIZE + 1])
{
    const std::array<uint8_t, ZELK_HVX_VERSION_SIZE>& keys = VersionKeys();
    for (int32_t i = 0; i < ZELK_HVX_VERSION_SIZE; ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(stored[i] - keys[static_cast<size_t>(i)]));
    out[ZELK_HVX_VERSION_SIZE] = '\0';
}
