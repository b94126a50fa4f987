// The light stream cipher of scrambled files: each byte is shifted by a key byte that
// depends only on the seed and on the number of bytes processed since Init, so a stream
// scrambles the same whether it goes in one call or in many. All scramblers share one
// substitution table, built when the first is created and freed with the last.
#pragma once

#include "engine/util/ByteScramblerBase.h"

#include <cstdint>
#include <memory>

class ByteScrambler : public ByteScramblerBase
{
public:
    // The most bytes one Scramble or Descramble call takes.
    static constexpr int32_t kWorkBufferSize = 1024;
    // "SCR1" read as a little-endian number.
    static constexpr int32_t kKindId = 0x31524353;

    ByteScrambler();
    ~ByteScrambler() override;
    ByteScrambler(const ByteScrambler&) = delete;
    ByteScrambler& operator=(const ByteScrambler&) = delete;

    void Init(int32_t seed) override;
    int32_t GetKindId() const override;
    const char* GetName() const override;

    // Init with the last seed: the key stream starts again.
    virtual void Reset();

    // Scrambles length bytes (0 to kWorkBufferSize) of data into the work buffer and returns
    // it; valid until the next call. Null, with nothing processed, before the first Init or
    // for a length out of range.
    virtual const uint8_t* Scramble(const void* data, int32_t length);
    // The inverse of Scramble; with lineFeedToZero every descrambled line feed becomes 0.
    virtual const uint8_t* Descramble(const void* data, int32_t length, bool lineFeedToZero);

private:
    const uint8_t* Process(const void* data, int32_t length, bool scramble, bool lineFeedToZero);

    int32_t mSeed = 0;
    uint8_t mCounter = 0; // bytes processed since Init, modulo 256
    uint32_t mState = 0;
    std::unique_ptr<uint8_t[]> mpWork;
};
