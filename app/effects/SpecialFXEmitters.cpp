// What the cars do, turned into reactions: each wheel's dust, smoke, spray and skid marks, the
// exhaust, the engine's smoke and flames and the shards of a collision.
#include "app/effects/EffectClock.h"
#include "app/effects/SpecialFX.h"

#include "app/player/PlayerFile.h"
#include "app/render/Render.h"
#include "app/render/VehGraphics.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/slots/SlotLimits.h"
#include "framework/DialogAssert.h"
#include "engine/util/RandomTable.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// The emitter value of a particle that flows over every car.
constexpr int32_t kFlowEveryCar = 104;
// Below these "Special FX" levels' marks an emitter runs only every 20th physics tick.
constexpr int32_t kGateWheel = 2;
constexpr int32_t kGateSpray = 1;
constexpr int32_t kGateVehicle = 2;
constexpr int32_t kGateTicks = 20;
// Throttles: seconds, and squared metres across the ground.
constexpr float kPuffTime = 0.15f;
// Compared with squared distances, so no root is taken: 1.0 is 1 m, 0.09 for the exhaust is 0.3 m
// and 0.16 for the flames is 0.4 m.
constexpr float kPuffDistanceSq = 1.0f;
constexpr float kExhaustTime = 0.05f;
constexpr float kExhaustDistanceSq = 0.09f;
constexpr float kFlameTime = 0.06f;
constexpr float kFlameDistanceSq = 0.16f;
// The second flame, from "Special FX" High, trails the first by this step.
constexpr float kFlameTrail = 0.0125f;
constexpr float kMinTrailSpacing = 0.01f;

// The level itself still counts as gated: with the setting at 2 a wheel's dust waits for the 20th
// tick, at 3 it does not. Replay playback opens the gate whatever the setting. A caller that is
// turned away leaves its throttle state alone, so the effect is still due when the gate next
// opens.
bool GatedOut(int32_t level)
{
    return gPlrFile.GRAPHIC_special_fx.Get() <= level && !IsReplayPlayingBack() &&
           gDynMan.mTickPhase % kGateTicks != 0;
}

// Every car when both options are on, the emitting car when one is, none when both are off.
int32_t FlowValue(bool emitterFlow, int32_t slotID)
{
    const bool smoke = gPlrFile.GRAPHIC_smoke_flow.Get() != 0;
    if (emitterFlow && smoke)
        return kFlowEveryCar;
    return emitterFlow || smoke ? slotID : -1;
}

bool Due(float time, float lastTime, const Vector3& point, const Vector3& lastPoint, float seconds,
         float distanceSq)
{
    const float dx = point.x - lastPoint.x;
    const float dz = point.z - lastPoint.z;
    return time - lastTime > seconds || dx * dx + dz * dz > distanceSq;
}

// The point with x and z each moved by up to reach, x drawn first.
Vector3 Jittered(const Vector3& point, float reach)
{
    Vector3 out = point;
    out.x += reach * gRandomTable.NextSigned();
    out.z += reach * gRandomTable.NextSigned();
    return out;
}

// White with the intensity in the top byte, the alpha. An intensity of 0.5 at scale 254 gives 127,
// so 0x7FFFFFFF; full wetness at 63.5 rounds up to 64, about a quarter as strong as a full skid.
// The clamp keeps values below 0 or above 254 from spilling over the byte.
uint32_t MarkColour(float intensity, float scale)
{
    const long alpha = std::clamp(std::lround(intensity * scale), 0L, 254L);
    return static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
}

// Lays spray at even spacing along the path, however far the car moved between calls. The trail is
// kept in the slot and not in the wheel's state, so calls for different wheels of one car continue
// the same trail.
void EmitSprayTrail(Reaction& reaction, const WheelEffectState& state, float time, const Vector3& position,
                    const Vector3& velocity, const HTreePoly* hint, int32_t slotID)
{
    if (slotID < 0 || slotID >= kSlotCount)
        return;
    Slot& slot = *gDynMan.PAbsoluteSlot(slotID);
    SpraySlotState& trail = slot.mSprayTrail;
    // A position exactly on the stored point gives no direction to lay along, so nothing is laid
    // and the trail stays as it is.
    if (position.x == trail.lastPoint.x && position.y == trail.lastPoint.y && position.z == trail.lastPoint.z)
        return;
    // Returning before the trail is touched keeps the old point, so the next call that gets
    // through goes on from there.
    if (GatedOut(kGateSpray) || slot.mTrailSuppressed != 0)
        return;
    // The loop below ends by taking the spacing off the distance. With a spacing of 0 the distance
    // would never shrink and a whole pool would be laid on one spot.
    const float spacing = std::max(gDistBetweenParticles, kMinTrailSpacing);
    Vector3 point = position;
    float distance = 0.0f;
    Vector3 step = position - trail.lastPoint;
    // Nothing carried means the trail has no pending point: it starts at the position itself, with
    // one particle. The test is for non-zero rather than positive because that first particle
    // leaves minus one spacing behind.
    if (trail.carried != 0.0f)
    {
        point = trail.lastPoint;
        distance = step.Length() + trail.carried;
    }
    if (!step.IsZero())
        step.Normalize();
    step = step * spacing;
    // One call lays at most a pool's worth: a long jump shows as the newest stretch.
    const int32_t most = std::max(reaction.mNumEffects, 1);
    // With spacing 1, 1 carried and the last point 3 m back, the distance is 4: particles go down
    // at 0, 1 and 2 m, the distance falls to 1 and the loop stops. The next point is then 3 m on,
    // with 1 carried again. The body runs at least once, so a call that gets this far lays at
    // least one particle.
    for (int32_t laid = 0; laid < most; ++laid)
    {
        Vector3 at = Jittered(point, 0.8f);
        at.y += 0.1f;
        reaction.EmitSpray(time, at, velocity, state.spray, hint, slotID);
        point = point + step;
        distance -= spacing;
        if (!(distance > spacing))
            break;
    }
    // The stored point is where the next particle is due, not where the last one was laid, and it
    // has no jitter in it, so the random offsets do not add up along the trail.
    trail.carried = distance;
    trail.lastPoint = point;
}

} // namespace

bool SpecialFX::HasEngineEffects(const EngineEffects& engine)
{
    return engine.whiteSmoke != 0.0f || engine.blackSmoke != 0.0f || engine.flames != 0.0f;
}

// Tells whether EmitWheelEffects would find a reaction for what the wheel is doing: a sliding
// wheel on a material without a matching reaction still gives false. The caller must have asked
// the replay manager first, which is only asserted here, while EmitWheelEffects tests it again.
bool ReactionSet::HasWheelEffects(const WheelEffectState& state) const
{
    DIALOG_ASSERT(gReplayMan.EffectsShouldBeGenerated());
    // A wheel rolling without a slide or spray drives none: its set is not walked.
    if (state.dust == 0.0f && state.tireSmoke == 0.0f && state.spray == 0.0f)
        return false;
    for (int32_t i = 0; i < mNumReactions; ++i)
    {
        const int32_t type = mReactions[i]->mType;
        if ((type == RT_DUST && state.dust != 0.0f) || (type == RT_TIRESMOKE && state.tireSmoke != 0.0f) ||
            ((type == RT_SPRAY || type == RT_SPRAY2) && state.spray != 0.0f))
            return true;
    }
    return false;
}

// Dust and tyre smoke share one throttle per wheel. Once a reaction of the set has emitted, the
// next dust or smoke reaction in the same call sees 0 s and 0 m gone and waits, so the order in
// the set decides which one shows. The two kinds of spray do not use that throttle.
void ReactionSet::EmitWheelEffects(WheelEffectState& state, float time, const Vector3& position,
                                   const Vector3& velocity, const HTreePoly* hint, int32_t slotID) const
{
    if (!gReplayMan.EffectsShouldBeGenerated())
        return;
    for (int32_t i = 0; i < mNumReactions; ++i)
    {
        Reaction& reaction = *mReactions[i];
        switch (reaction.mType)
        {
        case RT_DUST:
        case RT_TIRESMOKE:
        {
            const float intensity = reaction.mType == RT_DUST ? state.dust : state.tireSmoke;
            if (intensity == 0.0f || GatedOut(kGateWheel) ||
                !Due(time, state.lastEmitTime, position, state.lastEmitPoint, kPuffTime, kPuffDistanceSq))
                break;
            // The true position is stored, not the jittered one, so the throttle measures how far
            // the wheel really moved.
            state.lastEmitPoint = position;
            state.lastEmitTime = time;
            const Vector3 at = Jittered(position, 0.25f);
            reaction.EmitParticle(time, at, velocity * 0.1f, intensity, hint, true,
                                  FlowValue(gPlrFile.GRAPHIC_tire_emitter_flow.Get() != 0, slotID));
            break;
        }
        case RT_SPRAY:
            if (state.spray == 0.0f || GatedOut(kGateSpray))
                break;
            // Runs on every call the gate lets through, with no limit by time or distance, unlike
            // the evenly spaced trail of RT_SPRAY2.
            reaction.EmitSpray(time, Jittered(position, 0.25f), velocity, state.spray, hint, slotID);
            break;
        case RT_SPRAY2:
            if (state.spray != 0.0f)
                EmitSprayTrail(reaction, state, time, position, velocity, hint, slotID);
            break;
        default:
            break;
        }
    }
}

bool ReactionSet::LaysWheelMarks()
{
    return gReplayMan.EffectsShouldBeGenerated() && Render::DrawsPictures();
}

// Draws each mark as a strip from the wheel's last point to this one, blending from the last
// colour to the new. The caller's state carries the strip's end from call to call, so each wheel
// needs a state of its own.
void ReactionSet::EmitWheelMarks(WheelEffectState& state, const Vector3& point, const Vector3& normal) const
{
    if (!gReplayMan.EffectsShouldBeGenerated())
        return;
    // Nobody would ever see a mark laid on the null device (no window); should pictures be
    // drawn later, the wheel's marks start afresh there.
    if (!Render::DrawsPictures())
    {
        state.hasMarkPoint = false;
        return;
    }
    const Vector3 d = point - state.lastMarkPoint;
    const float movedSq = d.LengthSquared();
    // Moves up to 0.1 m are skipped without storing the point, so slow movement adds up until it
    // is long enough for a strip.
    if (state.hasMarkPoint && movedSq <= 0.01f)
        return;
    // At right angles to both the ground's normal and the travel, so the strip lies flat on the
    // ground with markHalfWidth to each side.
    Vector3 side = Vector3::Cross(normal, d);
    if (!side.IsZero())
        side.Normalize();
    side = side * state.markHalfWidth;
    // White with alpha 0. A type the material has no reaction for keeps this value, so when the
    // wheel reaches a material that has one, its mark fades in from nothing.
    uint32_t skid = 0xFFFFFFu;
    uint32_t softSkid = 0xFFFFFFu;
    uint32_t wetSkid = 0xFFFFFFu;
    // A first contact, or a jump of 20 m or more, draws no strip across the gap; the new point is
    // only stored as a start.
    if (state.hasMarkPoint && movedSq < 400.0f)
    {
        for (int32_t i = 0; i < mNumReactions; ++i)
        {
            Reaction& reaction = *mReactions[i];
            uint32_t* last = nullptr;
            uint32_t colour = 0;
            switch (reaction.mType)
            {
            case RT_SKID:
                colour = skid = MarkColour(state.hardSkidAlpha, 254.0f);
                last = &state.lastSkidColour;
                break;
            case RT_SOFTSKID:
                colour = softSkid = MarkColour(state.softSkidAlpha, 254.0f);
                last = &state.lastSoftSkidColour;
                break;
            case RT_WETSKID:
                colour = wetSkid = MarkColour(state.wetness, 63.5f);
                last = &state.lastWetSkidColour;
                break;
            default:
                continue;
            }
            // Skipped only when both ends are invisible. With one end visible the strip is drawn,
            // which is how a mark fades in and out.
            if ((*last >> 24) == 0 && (colour >> 24) == 0)
                continue;
            MarkPoint from{state.lastMarkPoint, state.lastMarkSide, *last};
            reaction.AddMark(from, {point, side, colour});
        }
    }
    // Stored after the loop, so two reactions of the same type in one set both start from the same
    // previous colour.
    state.lastMarkPoint = point;
    state.lastMarkSide = side;
    state.hasMarkPoint = true;
    state.lastSkidColour = skid;
    state.lastSoftSkidColour = softSkid;
    state.lastWetSkidColour = wetSkid;
}

// One throttle serves all the car's exhausts, measured at the car's position: they puff together,
// after 0.05 s or 0.3 m.
void SpecialFX::EmitExhaust(ExhaustEffects& exhaust, float time, const Vector3& position, const Matrix3& orientation,
                            const Vector3& velocity, int32_t slotID)
{
    Reaction* reaction = mReactionSlot[RS_EXHAUST];
    if (reaction == nullptr || exhaust.scale == 0.0f || exhaust.numExhausts <= 0 || exhaust.exhaust == 0.0f ||
        GatedOut(kGateVehicle))
        return;
    if (!Due(time, exhaust.lastTime, position, exhaust.lastPoint, kExhaustTime, kExhaustDistanceSq))
        return;
    // The record holds four exhausts at most.
    const int32_t count = std::min(exhaust.numExhausts, ExhaustEffects::kMaxExhausts);
    // Flows over the emitting car at most, never over every car as FlowValue allows.
    const int32_t flow = gPlrFile.GRAPHIC_smoke_flow.Get() != 0 ? slotID : -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 point = position + Matrix3Transform(orientation, exhaust.points[i]);
        // The stored direction is a second point in the car's own space, so the difference of the
        // two is what gets rotated.
        const Vector3 direction = Matrix3Transform(orientation, exhaust.directions[i] - exhaust.points[i]);
        reaction->EmitParticle(time, Jittered(point, 0.1f), direction + velocity * 0.1f,
                               exhaust.exhaust * exhaust.scale, nullptr, false, flow);
    }
    exhaust.lastPoint = position;
    exhaust.lastTime = time;
}

// White smoke, black smoke and flames use entries 0, 1 and 2 of the last times and points, so none
// of them holds another back. Flames come last because their early return ends the method.
void SpecialFX::EmitVehicleReactions(EngineEffects& engine, float time, const Vector3& point,
                                     const Vector3& velocity, int32_t slotID)
{
    if (GatedOut(kGateVehicle))
        return;
    const int32_t flow = FlowValue(gPlrFile.GRAPHIC_engine_emitter_flow.Get() != 0, slotID);
    Vector3 drift = velocity * 0.1f;
    drift.y += 0.25f;
    const float levels[2] = {engine.whiteSmoke, engine.blackSmoke};
    Reaction* smokes[2] = {mReactionSlot[RS_WHITESMOKE], mReactionSlot[RS_BLACKSMOKE]};
    for (int32_t m = 0; m < 2; ++m)
    {
        if (levels[m] == 0.0f || smokes[m] == nullptr ||
            !Due(time, engine.lastTime[m], point, engine.lastPoint[m], kPuffTime, kPuffDistanceSq))
            continue;
        smokes[m]->EmitParticle(time, Jittered(point, 0.25f), drift, levels[m], nullptr, false, flow);
        engine.lastPoint[m] = point;
        engine.lastTime[m] = time;
    }
    Reaction* flames = mReactionSlot[RS_FLAMES];
    if (engine.flames == 0.0f || flames == nullptr ||
        !Due(time, engine.lastTime[2], point, engine.lastPoint[2], kFlameTime, kFlameDistanceSq))
        return;
    flames->EmitParticle(time, Jittered(point, 0.4f), drift, engine.flames, nullptr, false, flow);
    // Placed where the point was 0.0125 s ago and dated to match: at 40 m/s that is 0.5 m behind
    // the first, filling the gap between two flames. The gate above ends at the same level, so the
    // pair is emitted at full rate.
    if (gPlrFile.GRAPHIC_special_fx.Get() >= 3)
        flames->EmitParticle(time - kFlameTrail, Jittered(point - velocity * kFlameTrail, 0.4f), drift,
                             engine.flames, nullptr, false, flow);
    engine.lastPoint[2] = point;
    engine.lastTime[2] = time;
}

// The level thins out the numbers but not the force: strength 4 at level 2 gives a root of 2 and d
// of 1.2, so 9 smoke particles and up to 28 shards of each kind, while the shards still get 3 and
// 2 from the root alone. No gate applies, since a collision cannot wait for a later tick.
void SpecialFX::EmitCollisionShards(const Vector3& position, const Vector3& baseVelocity, const Vector3& direction,
                                    float time, float strength, uint32_t colour)
{
    static constexpr float kLevelScale[] = {0.4f, 0.5f, 0.6f, 0.8f, 1.0f};
    const int32_t level = std::clamp(gPlrFile.GRAPHIC_special_fx.Get(), 0, 4);
    // A strength below 0 is no hit.
    const float root = std::sqrt(std::max(strength, 0.0f));
    const float d = root * kLevelScale[level];
    // Counts stop at the pool: more would only recycle the shards just thrown.
    const auto countFor = [&](const Reaction& reaction, float perUnit)
    { return static_cast<int32_t>(std::min(perUnit * d, static_cast<float>(reaction.mNumEffects))); };
    if (Reaction* smoke = mReactionSlot[RS_SHARDSMOKE])
        smoke->EmitParticles(time, position, baseVelocity, 0.1f, nullptr, countFor(*smoke, 8.0f), true);
    if (Reaction* shards = mReactionSlot[RS_SHARDS1])
        shards->EmitShards(time, position, baseVelocity, direction, 1.5f * root, countFor(*shards, 24.0f), colour);
    if (Reaction* shards = mReactionSlot[RS_SHARDS2])
        shards->EmitShards(time, position, baseVelocity, direction, root, countFor(*shards, 24.0f), colour);
}

void SpecialFX::EmitSparksOrRain(const Vector3& point, int32_t count, const Vector3& velocity, int32_t spread,
                                 const HTreePoly* hint)
{
    // FillReactionSlots leaves the slot null when no reaction of its type was loaded, and the call
    // then does nothing.
    if (Reaction* sparks = mReactionSlot[RS_SPARK])
        sparks->EmitSparksOrRain(point, count, velocity, spread, hint);
}

} // namespace qorv
