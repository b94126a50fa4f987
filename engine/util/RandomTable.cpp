#include "engine/util/RandomTable.h"

#include "framework/GameGlobal.h"
#include "framework/GameRand.h"
#include "platform/Clock.h"
#include "platform/CycleCounter.h"

#include <bit>

RandomTable gRandomTable;
GAME_GLOBAL(gRandomTable);

namespace
{

// 1/32767 and 2/32767 as floats: GameRand's full range maps onto [0, 1] and [-1, 1], ends included.
constexpr float kUniformScale = 3.0518509e-05F;
constexpr float kSignedScale = 6.1037019e-05F;
// 1/sqrt(8): the bit count of 32 random bits has variance 8.
constexpr float kBellScale = 0.35355338F;

uint32_t CycleCounterLow()
{
    uint32_t high = 0;
    uint32_t low = 0;
    platform::ReadCycleCounter(&high, &low);
    return low;
}

} // namespace

void RandomTable::Init()
{
    Fill(platform::TickCountMs());
    mSeeded = false;
    mState = CycleCounterLow();
}

void RandomTable::Init(uint32_t seed)
{
    Fill(seed);
    mSeeded = true;
    mState = seed;
}

void RandomTable::Fill(uint32_t seed)
{
    mIndex = 0;
    qorv::GameSrand(seed);
    for (float& value : mUniform)
        value = static_cast<float>(qorv::GameRand()) * kUniformScale;
    for (float& value : mSigned)
        value = static_cast<float>(qorv::GameRand()) * kSignedScale - 1.0F;
}

int32_t RandomTable::NextInt()
{
    // A seeded table leaves the clock out, so that its draws repeat with the seed.
    const uint32_t cycles = mSeeded ? 0u : CycleCounterLow();
    mState = (mState + 2u) * 219837u;
    const float u = NextUniform();
    const uint32_t clock = mSeeded ? 0u : platform::TickCountMs();
    const uint32_t ticks = clock - static_cast<uint32_t>(static_cast<int32_t>(u * -3499.01F));
    const uint32_t r = static_cast<uint32_t>(qorv::GameRand());
    return static_cast<int32_t>((cycles + mState) + ticks * (2u * r + 1u));
}

float RandomTable::NextBell()
{
    const int bits = std::popcount(static_cast<uint32_t>(NextInt()));
    const float jitter = NextSigned();
    return (jitter * 0.5F + static_cast<float>(bits - 16)) * kBellScale;
}
