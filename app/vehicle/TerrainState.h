// A car's terrain state: the levels of its surface effects packed into 18 bytes for the other
// machines and the replay. Bytes 0-3 the wheel codes of wheels 3..0 (light slide in bits 0-2,
// hard skid in bits 3-5, particles / 8 in bits 6-7), 4-5 the four brake-glow codes, 6 the
// engine's smoke and flame codes and the exhaust code, 7 a spark request's count and spread,
// 8-11 the mask of effect records that hold one, 12-17 its velocity.
#pragma once

#include "engine/util/Vector3.h"

#include <cstdint>

namespace qorv
{

class VehGraphics;
struct EngineEffects;
struct ExhaustEffects;
struct WheelEffectState;

constexpr int32_t kTerrainStateSize = 18;

// Builds the state of the graphics' effect levels and effect records.
void PackTerrainState(const VehGraphics& graphics, uint8_t* state);

// The decoded parts of a state.
uint8_t TerrainWheelCode(const uint8_t* state, int32_t wheel);
// Hard and soft skid, tyre smoke and dust, particles; spray 0.
void DecodeWheelCode(uint8_t code, WheelEffectState& effect);
// The four wheels' brake glow, 0..1.
void DecodeBrakeGlow(const uint8_t* state, float glow[4]);
void DecodeEngineEffects(const uint8_t* state, EngineEffects& engine, ExhaustEffects& exhaust);
struct SparkRequest
{
    uint32_t mask = 0;
    int32_t count = 0;
    int32_t spread = 0;
    Vector3 velocity;
};
SparkRequest DecodeSparkRequest(const uint8_t* state);

} // namespace qorv
