/*
 * Squeezes the continuous effect levels of a car's graphics into small bit fields and expands them
 * again. PackTerrainState writes the whole state in one go, while each decoder reads just its own
 * bytes, so the decoders can run separately and in any order. Both directions must agree on bit
 * positions, step counts and the reversed wheel order; changing one side alone garbles the levels.
 * Precision is lost on the way, as a level comes back as one of a few steps.
 */
#include "app/vehicle/TerrainState.h"

#include "app/render/VehGraphics.h"
#include "app/slots/LocationCodec.h"
#include "engine/util/LittleEndian.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// A level 0..1 as a code of steps, rounded half up.
uint32_t Code(float level, float steps)
{
    // Clamping keeps the code within steps, so it can't spill into the neighbouring bit field.
    // With 7 steps a level of 0.5 gives 3.5 + 0.5 = 4, which decodes to 4/7, about 0.57.
    const float clamped = std::clamp(level, 0.0f, 1.0f);
    return static_cast<uint32_t>(clamped * steps + 0.5f);
}

// A level 0..1 as a code of steps with the fraction dropped.
uint32_t CutCode(float level, float steps)
{
    // With 3 steps a level of 0.99 gives 2, while 1.0 gives 3.
    return static_cast<uint32_t>(std::clamp(level, 0.0f, 1.0f) * steps);
}

uint8_t WheelCode(const WheelEffectState& effect)
{
    // Whole groups of eight, held to the two bits left in the byte: 20 particles give 2 and decode
    // to 16, and 24 or more give 3. Negative counts become 0.
    const uint32_t particles = static_cast<uint32_t>(std::min(std::max(effect.particles, 0) / 8, 3));
    return static_cast<uint8_t>(Code(effect.softSkidAlpha, 7.0f) | (Code(effect.hardSkidAlpha, 7.0f) << 3) |
                                (particles << 6));
}

// Low byte first, the order in which DecodeSparkRequest joins them; negative values travel as
// their two's complement bits.
void PutInt16(uint8_t* bytes, int32_t value)
{
    const auto bits = static_cast<uint16_t>(value);
    bytes[0] = static_cast<uint8_t>(bits);
    bytes[1] = static_cast<uint8_t>(bits >> 8);
}

} // namespace

void PackTerrainState(const VehGraphics& graphics, uint8_t* state)
{
    for (int32_t w = 0; w < W_MAX; ++w)
        state[3 - w] = WheelCode(graphics.mWheelEffect[w]);
    // Wheel 0 takes bits 12-15 and wheel 3 bits 0-3, so byte 5 carries wheels 0 and 1, byte 4
    // wheels 2 and 3.
    uint32_t glow = 0;
    for (int32_t w = 0; w < W_MAX; ++w)
        glow |= Code(graphics.mWheel[w].brakeGlowIntensity, 15.0f) << (12 - 4 * w);
    state[4] = static_cast<uint8_t>(glow);
    state[5] = static_cast<uint8_t>(glow >> 8);
    // White smoke and the exhaust are cut, not rounded.
    state[6] = static_cast<uint8_t>(
        CutCode(graphics.mEngine.whiteSmoke, 3.0f) | (Code(graphics.mEngine.blackSmoke, 3.0f) << 2) |
        (Code(graphics.mEngine.flames, 3.0f) << 4) | (CutCode(graphics.mExhaust.exhaust, 3.0f) << 6));
    // Cleared before the early returns, so a state without changed effects carries an empty mask
    // and not what the caller's buffer held.
    for (int32_t i = 7; i < kTerrainStateSize; ++i)
        state[i] = 0;
    if (!graphics.mEffectsChanged)
        return;
    uint32_t mask = 0;
    const EffectPoint* last = nullptr;
    for (int32_t i = 0; i < VehGraphics::kNumEffectPoints; ++i)
    {
        if (graphics.mEffect[i].count == 0)
            continue;
        mask |= 1u << i;
        // There is room for one record's count, spread and velocity, so the highest-numbered
        // record in use speaks for every point in the mask.
        last = &graphics.mEffect[i];
    }
    PutU32(state, 8, mask);
    if (last == nullptr)
        return;
    state[7] =
        static_cast<uint8_t>(std::min<int32_t>(last->count, 15) * 16 + std::min<int32_t>(last->spread, 15));
    const float velocity[3] = {last->vector.x, last->vector.y, last->vector.z};
    for (int32_t k = 0; k < 3; ++k)
        PutInt16(state + 12 + 2 * k, PackSigned(velocity[k], 64.0f, 511.98f, 32767));
}

uint8_t TerrainWheelCode(const uint8_t* state, int32_t wheel)
{
    return state[3 - wheel];
}

void DecodeWheelCode(uint8_t code, WheelEffectState& effect)
{
    effect.hardSkidAlpha = static_cast<float>((code >> 3) & 7) / 7.0f;
    effect.softSkidAlpha = static_cast<float>(code & 7) / 7.0f;
    // Smoke and dust aren't packed; they follow the hard and the light slide level.
    effect.tireSmoke = effect.hardSkidAlpha;
    effect.dust = effect.softSkidAlpha;
    effect.particles = (code >> 6) * 8;
    effect.spray = 0.0f;
}

void DecodeBrakeGlow(const uint8_t* state, float glow[4])
{
    const uint32_t word = static_cast<uint32_t>(state[4]) | (static_cast<uint32_t>(state[5]) << 8);
    for (int32_t w = 0; w < W_MAX; ++w)
        glow[w] = static_cast<float>((word >> (12 - 4 * w)) & 15u) / 15.0f;
}

void DecodeEngineEffects(const uint8_t* state, EngineEffects& engine, ExhaustEffects& exhaust)
{
    const uint8_t byte = state[6];
    engine.whiteSmoke = static_cast<float>(byte & 3) / 3.0f;
    engine.blackSmoke = static_cast<float>((byte >> 2) & 3) / 3.0f;
    engine.flames = static_cast<float>((byte >> 4) & 3) / 3.0f;
    exhaust.exhaust = static_cast<float>((byte >> 6) & 3) / 3.0f;
}

SparkRequest DecodeSparkRequest(const uint8_t* state)
{
    SparkRequest request;
    // Drops bits beyond the effect points, so no set bit names a record that doesn't exist.
    request.mask = GetU32(state, 8) & ((1u << VehGraphics::kNumEffectPoints) - 1u);
    request.count = state[7] >> 4;
    request.spread = state[7] & 15;
    // The cast to int16_t brings back the sign: bytes 0xC0 and 0xFF join to 0xFFC0, which is -64
    // and gives -1.0.
    const auto component = [state](int32_t k) {
        return static_cast<float>(static_cast<int16_t>(state[12 + 2 * k] | (state[13 + 2 * k] << 8))) / 64.0f;
    };
    request.velocity = {component(0), component(1), component(2)};
    return request;
}

} // namespace qorv
