#include "engine/graphics/zelkHVXFields.h"
#include "engine/graphics/zelkHVXReader.h"
#include "engine/util/ByteScrambler.h"
#include "engine/util/StringUtil.h"

#include <cstring>

void ZelkEncodeHVXVersion(const char* text, uint8_t out[ZELK_HVX_VERSION_SIZE])
{
    char plain[ZELK_HVX_VERSION_SIZE] = {};
    CopyOut(plain, ZELK_HVX_VERSION_SIZE, text);
    ByteScrambler scrambler;
    scrambler.Init(ZELK_HVX_VERSION_SEED);
    std::memcpy(out, scrambler.Scramble(plain, ZELK_HVX_VERSION_SIZE), ZELK_HVX_VERSION_SIZE);
}

void ZelkDecodeHVXVersion(const uint8_t stored[ZELK_HVX_VERSION_SIZE], char out[ZELK_HVX_VERSION_SIZE + 1])
{
    ByteScrambler scrambler;
    scrambler.Init(ZELK_HVX_VERSION_SEED);
    std::memcpy(out, scrambler.Descramble(stored, ZELK_HVX_VERSION_SIZE, false), ZELK_HVX_VERSION_SIZE);
    out[ZELK_HVX_VERSION_SIZE] = '\0';
}
