/*
 * Enciphers and deciphers buffers in independent 8-byte blocks. SetKey derives the P array and the
 * S-boxes by running the cipher over its own half-built tables, so it comes before any buffer work
 * under that key. The buffer methods turn each block into two words, pass them through the block
 * methods and store them back. Those methods walk the P array forwards to encipher and backwards
 * to decipher, mixing through Round in both directions.
 */
#include "framework/BlowFish.h"

#include "framework/DialogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::uint32_t kBlockBytes = 8;

std::uint32_t LoadWord(const unsigned char* bytes)
{
    // Built byte by byte, so neither the host's byte order nor the alignment matters: bytes 78 56
    // 34 12 give 0x12345678. Widening before the shift keeps a top byte of 0x80 or more out of an
    // int's sign bit.
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

void StoreWord(unsigned char* bytes, std::uint32_t word)
{
    bytes[0] = static_cast<unsigned char>(word);
    bytes[1] = static_cast<unsigned char>(word >> 8);
    bytes[2] = static_cast<unsigned char>(word >> 16);
    bytes[3] = static_cast<unsigned char>(word >> 24);
}

} // namespace

// The tables start zeroed so that an object used before SetKey gives a fixed result
// rather than reading indeterminate memory.
BlowFish::BlowFish()
    : m_pArray(std::make_unique<std::uint32_t[]>(kPArrayWords)),
      m_sBoxes(std::make_unique<std::uint32_t[]>(kSBoxWords))
{
}

BlowFish::~BlowFish() = default;

void BlowFish::SetKey(const unsigned char* key, std::int32_t keyLength)
{
    DIALOG_ASSERT(key != nullptr);
    DIALOG_ASSERT(keyLength > 0);
    // A failed assert returns when the user chooses to continue, so the values are tested again
    // here.
    if (key == nullptr || keyLength <= 0)
    {
        return;
    }

    // Starting from the initial tables keeps an earlier key from mixing into this one.
    std::copy_n(s_initialPArray, kPArrayWords, m_pArray.get());
    std::copy_n(s_initialSBoxes, kSBoxWords, m_sBoxes.get());

    // j runs on from word to word and wraps at the key's end: key bytes A B C give the words ABCA,
    // BCAB, CABC. The first byte lands in the top bits, the reverse of LoadWord.
    std::int32_t j = 0;
    for (int i = 0; i < kPArrayWords; ++i)
    {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
        {
            word = word << 8 | key[j];
            j = (j + 1) % keyLength;
        }
        m_pArray[i] ^= word;
    }

    // Each pass enciphers the previous result with the entries replaced so far, and the pair
    // carries over from the P array into the S-boxes. The order of these two loops is therefore
    // part of the key schedule.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (int i = 0; i < kPArrayWords; i += 2)
    {
        EncryptBlock(&left, &right);
        m_pArray[i] = left;
        m_pArray[i + 1] = right;
    }
    for (int i = 0; i < kSBoxWords; i += 2)
    {
        EncryptBlock(&left, &right);
        m_sBoxes[i] = left;
        m_sBoxes[i + 1] = right;
    }
}

inline std::uint32_t BlowFish::Round(std::uint32_t x) const
{
    const std::uint32_t* s = m_sBoxes.get();
    // Each byte of x indexes its own 256-word box: 0x01020304 reads s[1], s[258], s[515] and
    // s[772]. The sums wrap modulo 2^32.
    return ((s[x >> 24] + s[256 + (x >> 16 & 0xFF)]) ^ s[512 + (x >> 8 & 0xFF)]) + s[768 + (x & 0xFF)];
}

void BlowFish::EncryptBlock(std::uint32_t* left, std::uint32_t* right) const
{
    const std::uint32_t* p = m_pArray.get();
    std::uint32_t l = *left;
    std::uint32_t r = *right;
    // Each line is two rounds: the swap between them is folded into the operand order.
    l ^= p[0];
    r ^= Round(l) ^ p[1];
    l ^= Round(r) ^ p[2];
    r ^= Round(l) ^ p[3];
    l ^= Round(r) ^ p[4];
    r ^= Round(l) ^ p[5];
    l ^= Round(r) ^ p[6];
    r ^= Round(l) ^ p[7];
    l ^= Round(r) ^ p[8];
    r ^= Round(l) ^ p[9];
    l ^= Round(r) ^ p[10];
    r ^= Round(l) ^ p[11];
    l ^= Round(r) ^ p[12];
    r ^= Round(l) ^ p[13];
    l ^= Round(r) ^ p[14];
    r ^= Round(l) ^ p[15];
    l ^= Round(r) ^ p[16];
    r ^= p[17];
    *left = r;
    *right = l;
}

void BlowFish::DecryptBlock(std::uint32_t* left, std::uint32_t* right) const
{
    const std::uint32_t* p = m_pArray.get();
    std::uint32_t l = *left;
    std::uint32_t r = *right;
    // The halves were stored crossed, so this left word is the one last combined with p[17]. The
    // same XOR removes it, and each later line undoes one step; Round needs no inverse.
    l ^= p[17];
    r ^= Round(l) ^ p[16];
    l ^= Round(r) ^ p[15];
    r ^= Round(l) ^ p[14];
    l ^= Round(r) ^ p[13];
    r ^= Round(l) ^ p[12];
    l ^= Round(r) ^ p[11];
    r ^= Round(l) ^ p[10];
    l ^= Round(r) ^ p[9];
    r ^= Round(l) ^ p[8];
    l ^= Round(r) ^ p[7];
    r ^= Round(l) ^ p[6];
    l ^= Round(r) ^ p[5];
    r ^= Round(l) ^ p[4];
    l ^= Round(r) ^ p[3];
    r ^= Round(l) ^ p[2];
    l ^= Round(r) ^ p[1];
    r ^= p[0];
    *left = r;
    *right = l;
}

std::uint32_t BlowFish::PaddedLength(std::uint32_t count)
{
    // Works because the block size is a power of two: 13 becomes 20, then 16, while 16 stays 16
    // and 0 stays 0.
    return (count + kBlockBytes - 1) & ~(kBlockBytes - 1);
}

std::uint32_t BlowFish::EncryptBuffer(const void* input, void* output, std::uint32_t count) const
{
    const auto* in = static_cast<const unsigned char*>(input);
    auto* out = static_cast<unsigned char*>(output);
    unsigned char block[kBlockBytes];
    // A 64-bit offset cannot wrap when count is close to the 32-bit limit.
    for (std::uint64_t offset = 0; offset < count; offset += kBlockBytes)
    {
        // The last partial block is completed with zeros in a copy, so nothing past count is read.
        const std::uint32_t taken = std::min<std::uint64_t>(kBlockBytes, count - offset);
        // For a count of 13 the passes take 8 and 5 bytes.
        std::memcpy(block, in + offset, taken);
        std::memset(block + taken, 0, kBlockBytes - taken);
        std::uint32_t left = LoadWord(block);
        std::uint32_t right = LoadWord(block + 4);
        EncryptBlock(&left, &right);
        StoreWord(out + offset, left);
        StoreWord(out + offset + 4, right);
    }
    return PaddedLength(count);
}

void BlowFish::DecryptBuffer(const void* input, void* output, std::uint32_t count) const
{
    const auto* in = static_cast<const unsigned char*>(input);
    auto* out = static_cast<unsigned char*>(output);
    for (std::uint64_t offset = 0; offset < count; offset += kBlockBytes)
    {
        // Both words are loaded before either is stored, which lets input and output be the same
        // buffer.
        std::uint32_t left = LoadWord(in + offset);
        std::uint32_t right = LoadWord(in + offset + 4);
        DecryptBlock(&left, &right);
        StoreWord(out + offset, left);
        StoreWord(out + offset + 4, right);
    }
}
