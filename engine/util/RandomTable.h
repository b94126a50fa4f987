// The game's cheap random numbers: two tables of 256 pre-drawn floats read in turn
// through one running index, plus a 32-bit integer and a bell-shaped value.
#pragma once

#include <cstdint>

class RandomTable
{
public:
    static constexpr int kSize = 256;

    // Fills both tables and seeds the integer generator; called once at start-up. The
    // tables are drawn from the millisecond tick count, so they differ from run to run.
    void Init();
    // As Init, with the tables and the integer generator drawn from seed alone: the same seed
    // gives the same draws in every process (a race that is to repeat, such as a test's).
    void Init(uint32_t seed);

    // In [0, 1]; advances the index.
    float NextUniform() { return mUniform[mIndex++ & 0xFF]; }
    // In [-1, 1]; advances the index.
    float NextSigned() { return mSigned[mIndex++ & 0xFF]; }

    // 32 bits mixed from the cycle counter, the generator state, a uniform value, the
    // tick count and GameRand (a seeded table leaves out the cycle counter and the tick
    // count); advances the index once.
    int32_t NextInt();
    // About normal with mean 0 and deviation about 1, within +-16.5 / sqrt(8); advances
    // the index twice.
    float NextBell();

    // The running index. It only grows, wrapping as a 32-bit integer; reads use its low 8 bits.
    int32_t Index() const { return static_cast<int32_t>(mIndex); }
    void SetIndex(int32_t index) { mIndex = static_cast<uint32_t>(index); }

    float UniformAt(int position) const { return mUniform[position & 0xFF]; }
    float SignedAt(int position) const { return mSigned[position & 0xFF]; }

private:
    // Fills both tables from seed and seeds GameRand with it.
    void Fill(uint32_t seed);

    // Unsigned so that growing past 2^31 - 1 wraps instead of overflowing.
    uint32_t mIndex = 0;
    float mUniform[kSize] = {};
    float mSigned[kSize] = {};
    uint32_t mState = 0;
    // Init(seed) was called: NextInt takes nothing from the clock.
    bool mSeeded = false;
};

extern RandomTable gRandomTable;
