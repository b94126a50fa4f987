/*
 * Checks a scrambler that changes bytes by a stream started from a seed, against stored bytes,
 * split calls and refused lengths. Init has to come before any work. Scramble and Descramble move
 * the stream on by the bytes they handle, so undoing a text with the same object needs a Reset or
 * a new Init first. A helper runs both directions and copies the result into a string.
 */
#include "engine/util/ByteScrambler.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The stored scrambled bytes match this seed only, so the two have to change together.
constexpr int32_t kSeed = 0x5EED1234;

// The 256 byte values come once each before the text, so a value handled wrongly cannot go
// unnoticed; with the two lines this makes 288 bytes.
std::string GoldenPlain()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes + "Credits 125000\nChallenge 3 Gold\n";
}

// The result is copied by its length, since it may hold zero bytes. A refused call gives null,
// which a string cannot be built from, so a marker is returned instead.
std::string Apply(ByteScrambler& scrambler, const std::string& bytes, bool scramble,
                  bool lineFeedToZero = false)
{
    const int32_t length = static_cast<int32_t>(bytes.size());
    const uint8_t* out = scramble ? scrambler.Scramble(bytes.data(), length)
                                  : scrambler.Descramble(bytes.data(), length, lineFeedToZero);
    return out != nullptr ? std::string(reinterpret_cast<const char*>(out), bytes.size())
                          : std::string("<null>");
}

} // namespace

TEST(ByteScrambler, MatchesTheStoredScrambledBytes)
{
    const std::string golden = test::TempDir::Read(CHICANE_FIXTURES_DIR "/util/scrambled-5eed1234.bin");
    const std::string plain = GoldenPlain();
    ASSERT_EQ(plain.size(), golden.size());

    ByteScrambler scrambler;
    scrambler.Init(kSeed);
    EXPECT_EQ(golden, Apply(scrambler, plain, true));
    scrambler.Reset();
    EXPECT_EQ(plain, Apply(scrambler, golden, false));
}

TEST(ByteScrambler, PiecesEqualOneCall)
{
    std::string bytes;
    for (int i = 0; i < ByteScrambler::kWorkBufferSize; ++i)
        bytes += static_cast<char>(i * 31 + 7);

    // The totals are 10 and 1024 bytes. Splits fall on multiples of 256, just before one and
    // elsewhere, and an empty piece must leave the stream where it is.
    const struct
    {
        std::vector<size_t> pieces;
    } cases[] = {{{4, 6}}, {{1, 9, 500, 514}}, {{0, 1024}}, {{255, 1, 256, 512}}};
    for (const auto& c : cases)
    {
        size_t total = 0;
        for (size_t piece : c.pieces)
            total += piece;
        ByteScrambler whole;
        whole.Init(kSeed);
        const std::string expected = Apply(whole, bytes.substr(0, total), true);

        ByteScrambler split;
        split.Init(kSeed);
        std::string scrambled;
        size_t at = 0;
        for (size_t piece : c.pieces)
        {
            scrambled += Apply(split, bytes.substr(at, piece), true);
            at += piece;
        }
        EXPECT_EQ(expected, scrambled) << total;

        split.Reset();
        std::string descrambled;
        at = 0;
        for (size_t piece : c.pieces)
        {
            descrambled += Apply(split, scrambled.substr(at, piece), false);
            at += piece;
        }
        EXPECT_EQ(bytes.substr(0, total), descrambled);
    }
}

TEST(ByteScrambler, SeedAloneDecidesTheKeyStream)
{
    const std::string zeros(600, '\0');
    ByteScrambler first;
    first.Init(kSeed);
    const std::string stream = Apply(first, zeros, true);
    EXPECT_NE(zeros, stream);

    // Moves the stream on so that the Reset has something to undo; the Init further down likewise
    // follows a used stream.
    Apply(first, zeros, true);
    first.Reset();
    EXPECT_EQ(stream, Apply(first, zeros, true));
    first.Init(kSeed);
    EXPECT_EQ(stream, Apply(first, zeros, true));
    first.Init(kSeed + 1);
    EXPECT_NE(stream, Apply(first, zeros, true));
}

TEST(ByteScrambler, SharedTableOutlivesAllButTheLastScrambler)
{
    const std::string plain(300, 'x');
    std::string stream;
    {
        ByteScrambler scrambler;
        scrambler.Init(kSeed);
        stream = Apply(scrambler, plain, true);
    }
    // Built again after the last one went, the same.
    auto first = std::make_unique<ByteScrambler>();
    // Constructed before the first one goes, so it keeps the shared table alive. It is seeded only
    // afterwards, which shows that the table is still usable then.
    ByteScrambler second;
    first->Init(kSeed);
    EXPECT_EQ(stream, Apply(*first, plain, true));
    first.reset();
    second.Init(kSeed);
    EXPECT_EQ(stream, Apply(second, plain, true));
}

TEST(ByteScrambler, LineFeedsBecomeZeroOnlyWhenAsked)
{
    const std::string plain = "lap 1\n\nlap 2\r\n\x0a\xff";
    ByteScrambler scrambler;
    scrambler.Init(kSeed);
    const std::string scrambled = Apply(scrambler, plain, true);

    scrambler.Reset();
    EXPECT_EQ(plain, Apply(scrambler, scrambled, false, false));
    scrambler.Reset();
    std::string expected = plain;
    // Line feeds of the plain text are turned, not scrambled bytes that happen to have that value;
    // carriage returns stay.
    for (char& c : expected)
        c = c == '\n' ? '\0' : c;
    EXPECT_EQ(expected, Apply(scrambler, scrambled, false, true));
}

TEST(ByteScrambler, RefusesWorkBeyondItsBuffer)
{
    test::BoxProbe probe;
    const std::string bytes(ByteScrambler::kWorkBufferSize + 1, 'a');
    ByteScrambler scrambler;
    EXPECT_EQ(nullptr, scrambler.Scramble(bytes.data(), 4));
    EXPECT_EQ(test::AssertBoxText("( mpWork != 0 ) && \"ByteScrambler used before Init()\""),
              probe.LastText());

    scrambler.Init(kSeed);
    EXPECT_EQ(nullptr, scrambler.Scramble(bytes.data(), ByteScrambler::kWorkBufferSize + 1));
    EXPECT_EQ(nullptr, scrambler.Descramble(bytes.data(), -1, false));
    EXPECT_EQ(test::AssertBoxText("( length >= 0 && length <= kWorkBufferSize ) && "
                                  "\"ByteScrambler length out of range\""),
              probe.LastText());
    EXPECT_EQ(3u, probe.Count());

    // Nothing was processed: the stream still starts from its beginning.
    ByteScrambler fresh;
    // A refused call that had moved the stream would make these eight bytes differ from those of a
    // new scrambler.
    fresh.Init(kSeed);
    EXPECT_EQ(Apply(fresh, bytes.substr(0, 8), true), Apply(scrambler, bytes.substr(0, 8), true));
}
