/*
 * Checks a Blowfish cipher against known vectors, then the way it treats buffers, padding and
 * keys. SetKey has to come first; the block calls then work on two 32-bit words, while the buffer
 * calls read each 4-byte half as a little-endian word. A partial last block is filled up with
 * zeros, so output buffers need the padded length and the caller has to remember the real one.
 * Blocks are enciphered independently of each other, and the key stays in force until a valid new
 * one replaces it.
 */
#include "framework/BlowFish.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using CipherBytes = std::vector<unsigned char>;

// Takes two digits per byte. The bound i + 1 < size handles an empty text without wrapping and
// ignores a single digit left at the end.
CipherBytes FromHex(const std::string& hex)
{
    CipherBytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        bytes.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The published vectors are big-endian; a buffer holds each 4-byte half the other way round.
CipherBytes SwapHalves(CipherBytes block)
{
    std::reverse(block.begin(), block.begin() + 4);
    std::reverse(block.begin() + 4, block.end());
    return block;
}

std::uint32_t BigEndianWord(const CipherBytes& bytes, std::size_t at)
{
    // Widening before the shift matters: a byte of 0x80 or more, promoted to int, would not fit
    // after a shift by 24.
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
}

std::uint32_t LittleEndianWord(const CipherBytes& bytes, std::size_t at)
{
    // Bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

CipherBytes LittleEndianBytes(std::uint32_t word)
{
    // Each cast keeps the low eight bits, which makes this the inverse of LittleEndianWord.
    return {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
            static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
}

void Key(BlowFish& cipher, const CipherBytes& key)
{
    cipher.SetKey(key.data(), static_cast<std::int32_t>(key.size()));
}

CipherBytes Encrypted(const BlowFish& cipher, const CipherBytes& plain)
{
    // The output is sized by the padded length, 16 for 13 bytes, while the cipher is told the real
    // count and does the filling itself.
    CipherBytes out(BlowFish::PaddedLength(static_cast<std::uint32_t>(plain.size())));
    cipher.EncryptBuffer(plain.data(), out.data(), static_cast<std::uint32_t>(plain.size()));
    return out;
}

CipherBytes Patterned(std::size_t count, unsigned seed)
{
    CipherBytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Wraps at 256. As 31 is odd, no value repeats within 256 bytes, so neighbouring blocks
        // differ.
        bytes[i] = static_cast<unsigned char>(i * 31 + seed);
    }
    return bytes;
}

struct Vector
{
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's electronic-codebook test vectors for Blowfish.
const Vector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
};

// The same author's vectors for keys of 1 to 24 bytes: the first n bytes of this key
// encipher FEDCBA9876543210.
const char* const kLongKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
// Entry n - 1 belongs to the key of n bytes.
const char* const kByKeyLength[] = {
    "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
    "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
    "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
    "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
    "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
};

} // namespace

TEST(BlowFish, PublishedVectorsOnBlocks)
{
    for (const Vector& vector : kEcbVectors)
    {
        SCOPED_TRACE(vector.key);
        BlowFish cipher;
        Key(cipher, FromHex(vector.key));
        const CipherBytes plain = FromHex(vector.plain);
        const CipherBytes expected = FromHex(vector.cipher);

        // The block calls take the words as published, so no bytes are swapped here.
        std::uint32_t left = BigEndianWord(plain, 0);
        std::uint32_t right = BigEndianWord(plain, 4);
        cipher.EncryptBlock(&left, &right);
        EXPECT_EQ(BigEndianWord(expected, 0), left);
        EXPECT_EQ(BigEndianWord(expected, 4), right);
        // The block calls work in place, so this starts from the enciphered words and must return
        // to the plain ones.
        cipher.DecryptBlock(&left, &right);
        EXPECT_EQ(BigEndianWord(plain, 0), left);
        EXPECT_EQ(BigEndianWord(plain, 4), right);
    }
}

TEST(BlowFish, PublishedVectorsInBuffersHaveEachHalfByteReversed)
{
    for (const Vector& vector : kEcbVectors)
    {
        SCOPED_TRACE(vector.key);
        BlowFish cipher;
        Key(cipher, FromHex(vector.key));
        const CipherBytes plain = SwapHalves(FromHex(vector.plain));
        const CipherBytes expected = SwapHalves(FromHex(vector.cipher));

        CipherBytes out(8);
        EXPECT_EQ(8u, cipher.EncryptBuffer(plain.data(), out.data(), 8));
        EXPECT_EQ(expected, out);
        // Input and output are the same buffer, which the cipher has to allow.
        cipher.DecryptBuffer(out.data(), out.data(), 8);
        EXPECT_EQ(plain, out);
    }
}

TEST(BlowFish, PublishedVectorsForEveryKeyLength)
{
    const CipherBytes longKey = FromHex(kLongKey);
    const CipherBytes plain = FromHex("FEDCBA9876543210");
    for (std::size_t length = 1; length <= std::size(kByKeyLength); ++length)
    {
        SCOPED_TRACE(length);
        BlowFish cipher;
        // Called directly, since only the first bytes of the long key are to be used.
        cipher.SetKey(longKey.data(), static_cast<std::int32_t>(length));
        EXPECT_EQ(SwapHalves(FromHex(kByKeyLength[length - 1])), Encrypted(cipher, SwapHalves(plain)));
    }
}

TEST(BlowFish, PaddedLengthRoundsUpToWholeBlocks)
{
    const std::uint32_t cases[][2] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {13, 16}, {16, 16}, {17, 24}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], BlowFish::PaddedLength(c[0])) << c[0];
    }
}

TEST(BlowFish, EmptyAndWholeBlockBuffersWriteNoPadding)
{
    BlowFish cipher;
    Key(cipher, FromHex("0123456789ABCDEF"));
    const CipherBytes plain = Patterned(8, 1);

    // The 0xEE bytes act as guards: a write outside the expected range changes them.
    CipherBytes out(16, 0xEE);
    EXPECT_EQ(0u, cipher.EncryptBuffer(plain.data(), out.data(), 0));
    EXPECT_EQ(CipherBytes(16, 0xEE), out);
    cipher.DecryptBuffer(out.data(), out.data(), 0);
    EXPECT_EQ(CipherBytes(16, 0xEE), out);

    EXPECT_EQ(8u, cipher.EncryptBuffer(plain.data(), out.data(), 8));
    // A whole block gets no padding block after it, unlike schemes such as PKCS #7 that always add
    // some.
    EXPECT_EQ(CipherBytes(8, 0xEE), CipherBytes(out.begin() + 8, out.end()));
    // The same block goes through the word interface, which shows that the buffer call reads and
    // writes little-endian words.
    std::uint32_t left = LittleEndianWord(plain, 0);
    std::uint32_t right = LittleEndianWord(plain, 4);
    cipher.EncryptBlock(&left, &right);
    CipherBytes expected = LittleEndianBytes(left);
    const CipherBytes rightBytes = LittleEndianBytes(right);
    expected.insert(expected.end(), rightBytes.begin(), rightBytes.end());
    EXPECT_EQ(expected, CipherBytes(out.begin(), out.begin() + 8));
}

TEST(BlowFish, PartialLastBlockIsZeroFilledInPlaceAndOutOfPlace)
{
    BlowFish cipher;
    Key(cipher, FromHex("FEDCBA9876543210"));
    const CipherBytes plain = Patterned(13, 5);

    // The second block must be bytes 8-12 and three zeros, enciphered on their own.
    CipherBytes tail(plain.begin() + 8, plain.end());
    // Five bytes remain after the first block and three zeros complete it.
    tail.resize(8, 0);
    const CipherBytes firstBlock = Encrypted(cipher, CipherBytes(plain.begin(), plain.begin() + 8));
    const CipherBytes secondBlock = Encrypted(cipher, tail);

    CipherBytes inPlace = plain;
    // Bytes 13 to 15 hold 0xEE, which must be replaced by zeros before enciphering; bytes 16 to 23
    // are guards.
    inPlace.resize(24, 0xEE);
    EXPECT_EQ(16u, cipher.EncryptBuffer(inPlace.data(), inPlace.data(), 13));

    const CipherBytes input = plain; // exactly 13 bytes, so a read past them is caught by the sanitizer
    CipherBytes outOfPlace(24, 0xEE);
    EXPECT_EQ(16u, cipher.EncryptBuffer(input.data(), outOfPlace.data(), 13));
    // The zero filling must not touch the caller's input when the output is elsewhere.
    EXPECT_EQ(plain, input);

    for (const CipherBytes* out : {&inPlace, &outOfPlace})
    {
        EXPECT_EQ(firstBlock, CipherBytes(out->begin(), out->begin() + 8));
        EXPECT_EQ(secondBlock, CipherBytes(out->begin() + 8, out->begin() + 16));
        EXPECT_EQ(CipherBytes(8, 0xEE), CipherBytes(out->begin() + 16, out->end()));
    }

    CipherBytes restored(16);
    // A count of 13 still deciphers both blocks and writes 16 bytes, so the target needs the
    // padded length and the filling zeros come back.
    cipher.DecryptBuffer(outOfPlace.data(), restored.data(), 13);
    CipherBytes expected = plain;
    expected.resize(16, 0);
    EXPECT_EQ(expected, restored);
}

TEST(BlowFish, ShortInputIsReadNoFurtherThanItsCount)
{
    BlowFish cipher;
    Key(cipher, FromHex("0123456789ABCDEF"));
    const CipherBytes five = {1, 2, 3, 4, 5}; // heap block of exactly five bytes
    CipherBytes out(8);
    EXPECT_EQ(8u, cipher.EncryptBuffer(five.data(), out.data(), 5));
    EXPECT_EQ(Encrypted(cipher, {1, 2, 3, 4, 5, 0, 0, 0}), out);
}

TEST(BlowFish, DecryptRestoresEveryLengthAndEqualBlocksEncipherAlike)
{
    BlowFish cipher;
    Key(cipher, FromHex(kLongKey));
    // Lengths below, at and just above one block, then longer ones with and without a partial last
    // block.
    for (std::uint32_t count : {1u, 7u, 8u, 9u, 64u, 1000u, 1536u})
    {
        SCOPED_TRACE(count);
        const CipherBytes plain = Patterned(count, count);
        CipherBytes buffer = Encrypted(cipher, plain);
        // Without this, a cipher that merely copied its input would pass the round trip.
        EXPECT_NE(CipherBytes(plain.begin(), plain.begin() + std::min(count, 8u)),
                  CipherBytes(buffer.begin(), buffer.begin() + std::min(count, 8u)));
        cipher.DecryptBuffer(buffer.data(), buffer.data(), count);
        CipherBytes expected = plain;
        expected.resize(buffer.size(), 0);
        EXPECT_EQ(expected, buffer);
    }

    const CipherBytes repeated = {9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    const CipherBytes out = Encrypted(cipher, repeated);
    // Equal plain blocks give equal cipher blocks, since nothing is carried from one to the next.
    EXPECT_EQ(CipherBytes(out.begin(), out.begin() + 8), CipherBytes(out.begin() + 8, out.end()));
}

TEST(BlowFish, ShortKeysRepeatAndBytesPastTheSeventySecondAreUnused)
{
    const CipherBytes plain = Patterned(32, 3);
    // Each call uses a fresh object, so no key can influence the next result.
    const auto keyed = [&plain](const CipherBytes& key)
    {
        BlowFish cipher;
        Key(cipher, key);
        return Encrypted(cipher, plain);
    };

    // Key setup takes 18 words, or 72 bytes, and starts the key again when it runs out; one byte
    // therefore equals 72 copies of it.
    EXPECT_EQ(keyed({0xA5}), keyed(CipherBytes(72, 0xA5)));
    EXPECT_EQ(keyed({0x00}), keyed(CipherBytes(8, 0x00)));
    // Shows that the key matters at all; the equalities alone would hold for a cipher that ignored
    // it.
    EXPECT_NE(keyed({0xA5}), keyed({0xA6}));

    CipherBytes abc;
    for (int i = 0; i < 24; ++i)
    {
        abc.insert(abc.end(), {'a', 'b', 'c'});
    }
    EXPECT_EQ(keyed({'a', 'b', 'c'}), keyed(abc));

    CipherBytes long1 = Patterned(72, 11);
    CipherBytes long2 = long1;
    // The keys agree in their first 72 bytes and then differ in both content and length.
    long1.resize(100, 0x11);
    long2.resize(90, 0x77);
    EXPECT_EQ(keyed(long1), keyed(long2));
}

TEST(BlowFish, RekeyingEqualsAFreshObject)
{
    const CipherBytes plain = Patterned(40, 17);
    BlowFish rekeyed;
    Key(rekeyed, FromHex("0123456789ABCDEF"));
    const CipherBytes first = Encrypted(rekeyed, plain);
    // Setup alters the cipher's tables, so a new key must start from their initial state and not
    // from what the first key left.
    Key(rekeyed, FromHex("F0E1D2C3"));

    BlowFish fresh;
    Key(fresh, FromHex("F0E1D2C3"));
    EXPECT_EQ(Encrypted(fresh, plain), Encrypted(rekeyed, plain));
    EXPECT_NE(first, Encrypted(rekeyed, plain));
}

TEST(BlowFish, EmptyOrMissingKeyIsReportedAndChangesNothing)
{
    const CipherBytes plain = Patterned(16, 2);
    const CipherBytes key = FromHex("0123456789ABCDEF");
    BlowFish cipher;
    Key(cipher, key);
    const CipherBytes before = Encrypted(cipher, plain);

    // Placed after the valid key, so the count covers only the three refused calls.
    test::BoxProbe probe(platform::BOX_RESULT_YES);
    cipher.SetKey(key.data(), 0);
    EXPECT_EQ(test::AssertBoxText("keyLength > 0"), probe.LastText());
    cipher.SetKey(key.data(), -3);
    cipher.SetKey(nullptr, 8);
    EXPECT_EQ(test::AssertBoxText("key != nullptr"), probe.LastText());
    EXPECT_EQ(3u, probe.Count());
    // The refused calls left the earlier key in force.
    EXPECT_EQ(before, Encrypted(cipher, plain));
}
