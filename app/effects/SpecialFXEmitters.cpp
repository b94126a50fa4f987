// The cars' requests to the emitters and marks. Each is taken and remembered; the particles
// and mark meshes they make come with the reactions.
#include "app/effects/SpecialFX.h"

#include "app/render/VehGraphics.h"

namespace qorv
{

bool SpecialFX::HasActiveWheelEffect(const TerrainMaterial& material, const WheelEffectState& state)
{
    return (material.HasReaction(RT_DUST) && state.dust != 0.0f) ||
           (material.HasReaction(RT_TIRESMOKE) && state.tireSmoke != 0.0f) ||
           ((material.HasReaction(RT_SPRAY) || material.HasReaction(RT_SPRAY2)) && state.spray != 0.0f);
}

void SpecialFX::EmitWheelEffects(const TerrainMaterial&, WheelEffectState& state, float time,
                                 const Vector3& position, const Vector3&, const HTreePoly*, int32_t slotIndex)
{
    state.lastEmitTime = time;
    state.lastEmitPoint = position;
    ++mRequests.wheelEffects;
    mRequests.lastWheelSlot = slotIndex;
    mRequests.lastWheelPoint = position;
    mRequests.lastSpray = state.spray;
}

void SpecialFX::LayWheelMarks(const TerrainMaterial&, WheelEffectState& state, const Vector3& point,
                              const Vector3&)
{
    if (state.hasMarkPoint)
    {
        const float moved = (point - state.lastMarkPoint).Length();
        if (moved <= 0.1f)
            return;
        if (moved < 20.0f)
            ++mRequests.wheelMarks;
    }
    state.lastMarkPoint = point;
    state.hasMarkPoint = true;
}

bool SpecialFX::HasEngineEffects(const EngineEffects& engine)
{
    return engine.whiteSmoke != 0.0f || engine.blackSmoke != 0.0f || engine.flames != 0.0f;
}

void SpecialFX::EmitVehicleReactions(const EngineEffects&, float, const Vector3& point, const Vector3&,
                                     int32_t)
{
    ++mRequests.engineReactions;
    mRequests.lastEnginePoint = point;
}

void SpecialFX::EmitExhaust(const ExhaustEffects& exhaust, float, const Vector3&, const Matrix3&,
                            const Vector3&, int32_t)
{
    ++mRequests.exhaust;
    mRequests.lastExhaust = exhaust.exhaust;
}

void SpecialFX::EmitSparksOrRain(const Vector3& point, int32_t count, const Vector3& velocity, int32_t spread,
                                 const HTreePoly*)
{
    ++mRequests.sparks;
    mRequests.lastSparkPoint = point;
    mRequests.lastSparkVelocity = velocity;
    mRequests.lastSparkCount = count;
    mRequests.lastSparkSpread = spread;
}

void SpecialFX::EmitContactBurst(const Vector3& point, const Vector3& velocity, const Vector3&, const void*,
                                 float size, int32_t)
{
    ++mRequests.contactBursts;
    mRequests.lastBurstPoint = point;
    mRequests.lastBurstVelocity = velocity;
    mRequests.lastBurstSize = size;
}

} // namespace qorv
