/*
 * Fills a particle record from a shared table and a shared integer sequence; each call takes a set
 * number of values in a set order, so adding, dropping or reordering a draw changes this record
 * and those made after it.
 */
#include "app/effects/SpecialEffect.h"

#include "engine/util/RandomTable.h"
#include "framework/DialogAssert.h"
#include "framework/GameRand.h"

#include <cmath>

namespace qorv
{

namespace
{

// Each randomised value lies within +-20 % of its mean.
constexpr float kEffectSpread = 0.2f;
constexpr int32_t kRainStreakEntries = 16;

} // namespace

void SpecialEffect::Init(float duration, float attack, float sustain, float decay, float distribProbability,
                         float distribFactor, RandomTable& table, GameRandSequence& integers)
{
    life = duration * (1.0f + kEffectSpread * table.NextSigned());
    const float attackPhase = attack * (1.0f + kEffectSpread * table.NextSigned());
    float sustainPhase = sustain * (1.0f + kEffectSpread * table.NextSigned());
    float decayPhase = decay * (1.0f + kEffectSpread * table.NextSigned());
    // The attack phase is left out of the stretch. With duration 3, phases 1, 2 and 1, factor 2
    // and zero signed draws, life becomes 6 and total 1 + 4 + 2 = 7.
    if (table.NextUniform() < distribProbability)
    {
        life *= distribFactor;
        sustainPhase *= distribFactor;
        decayPhase *= distribFactor;
    }
    attackEnd = attackPhase;
    sustainEnd = attackPhase + sustainPhase;
    total = sustainEnd + decayPhase;
    // An empty phase stores 0 instead of dividing by zero.
    inverseAttack = attackPhase != 0.0f ? 1.0f / attackPhase : 0.0f;
    inverseDecay = decayPhase != 0.0f ? 1.0f / decayPhase : 0.0f;

    alpha = 214.0f + 40.0f * table.NextSigned();
    const long a = std::lround(alpha);
    // clang-format off
    DIALOG_ASSERT((a >= 0) && (a <= 254) && "Unexpected RoundToLong() behavior");
    // clang-format on
    color = (static_cast<uint32_t>(a) & 0xFFu) << 24 | 0xFFFFFFu;
    sizeFactor = 1.0f + kEffectSpread * table.NextSigned();

    // The first draw becomes the last component, so the locals keep the draw order apart from the
    // component order.
    const float r1 = table.NextSigned();
    const float r2 = table.NextSigned();
    const float r3 = table.NextSigned();
    direction = {r3, r2, r1};
    if (direction.IsZero())
        direction = {0.0f, 1.0f, 0.0f};
    else
        direction.Normalize();
    blurIndex = integers.Next() % kRainStreakEntries;
}

} // namespace qorv
