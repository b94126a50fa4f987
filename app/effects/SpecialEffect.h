// One particle's record in a reaction's pool. Its envelope, life, size factor and direction
// are drawn once per session; emitters change only its times, place, motion, opacity and
// ground data.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

class RandomTable;

namespace qorv
{

class GameRandSequence;

struct SpecialEffect
{
    // The table values and integers one Init draws, whatever it draws them for.
    static constexpr int32_t kTableDraws = 10;
    static constexpr int32_t kIntegerDraws = 1;

    // Draws the record's randomness from table (signed s and uniform u in this order): life
    // and the three phases each x (1 + 0.2 s); with u below distribProbability, life, sustain
    // and decay x distribFactor; alpha 214 + 40 s; size 1 + 0.2 s; the direction from three
    // more signed values; then the rain streak from integers.
    void Init(float duration, float attack, float sustain, float decay, float distribProbability,
              float distribFactor, RandomTable& table, GameRandSequence& integers);

    // Particle number in the engine system (its place in the pool).
    int32_t index = -1;
    // Place in the reaction's active list; -1 while inactive.
    int32_t active = -1;
    // Seconds of the effect clock.
    float startTime = 0.0f;
    float endTime = 0.0f;
    float life = 0.0f;
    // Envelope: attack end A, sustain end A + S, total A + S + D, with 1/A and 1/D (0 for
    // an empty phase).
    float attackEnd = 0.0f;
    float sustainEnd = 0.0f;
    float total = 0.0f;
    float inverseAttack = 0.0f;
    float inverseDecay = 0.0f;
    // Opacity 0..255.
    float alpha = 0.0f;
    Vector3 position;
    Vector3 velocity;
    // Whose flow the particle meets: -1 none, a car's slot ID, 104 every car.
    int32_t emitterID = -1;
    // Unit vector fixed at creation.
    Vector3 direction;
    // The surface normal under the particle.
    Vector3 groundNormal;
    // Rain: the drop's streak entry 0..15.
    int32_t blurIndex = 0;
    // ARGB, from alpha at creation.
    uint32_t color = 0;
    // Ground plane constant (sparks, shards) or a wet skid's first end's opacity 0..1.
    float planeDistance = 0.0f;
    // A wet skid's second end's opacity 0..1.
    float endOpacity = 0.0f;
    // 1 +- 0.2; spray keeps its emission speed here.
    float sizeFactor = 1.0f;
};

} // namespace qorv
