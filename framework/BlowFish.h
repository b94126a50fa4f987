// The Blowfish block cipher (64-bit blocks, 16 rounds) in electronic codebook mode, shared by
// the enciphered data files and the online lobby. Files written by one build and messages
// between peers depend on the buffer conventions below staying exactly as they are.
#pragma once

#include <cstdint>
#include <memory>

class BlowFish
{
public:
    BlowFish();
    ~BlowFish();
    BlowFish(const BlowFish&) = delete;
    BlowFish& operator=(const BlowFish&) = delete;

    // Rekeys from the initial tables. Key bytes past the 72nd have no effect; a key shorter than
    // 72 bytes repeats. An empty or missing key is reported and leaves the object as it was.
    void SetKey(const unsigned char* key, std::int32_t keyLength);

    void EncryptBlock(std::uint32_t* left, std::uint32_t* right) const;
    void DecryptBlock(std::uint32_t* left, std::uint32_t* right) const;

    // count rounded up to a multiple of the 8-byte block.
    static std::uint32_t PaddedLength(std::uint32_t count);

    // Each 8-byte block is two little-endian words, bytes 0-3 the left half. A last partial
    // block is completed with zero bytes; no input byte past count is read, and output must
    // hold PaddedLength(count) bytes. Input and output may be the same buffer. The length is
    // not recorded: the caller keeps it. Returns the padded length.
    std::uint32_t EncryptBuffer(const void* input, void* output, std::uint32_t count) const;
    // Deciphers every block that count touches, so both buffers must hold count rounded up to
    // a multiple of 8; the padding bytes come back as they were enciphered.
    void DecryptBuffer(const void* input, void* output, std::uint32_t count) const;

private:
    static constexpr int kPArrayWords = 18;
    static constexpr int kSBoxWords = 4 * 256;
    // The fractional hexadecimal digits of pi, P first, then S0 to S3 (BlowFishTables.cpp).
    static const std::uint32_t s_initialPArray[kPArrayWords];
    static const std::uint32_t s_initialSBoxes[kSBoxWords];

    // Inlined into each of a block's sixteen rounds, which are the whole of its work (a call
    // for some of them cost 3 % more).
    [[gnu::always_inline]] std::uint32_t Round(std::uint32_t x) const;

    std::unique_ptr<std::uint32_t[]> m_pArray; // kPArrayWords
    std::unique_ptr<std::uint32_t[]> m_sBoxes; // S0 to S3, 256 words each, one after the other
};
