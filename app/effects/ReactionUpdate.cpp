// A reaction's frame step, chosen by its type: the smoke family and spray follow their emission
// data and flow over the cars; shards, shard smoke, sparks and rain integrate their motion.
#include "app/camera/CamMan.h"
#include "app/camera/CameraDef.h"
#include "app/effects/EffectClock.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/player/PlayerFile.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"
#include "framework/DialogAssert.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

namespace
{

// Sparks, drops and shards meet the cars within this distance in x and in z.
constexpr float kBodyReach = 4.0f;
// 4 times the square root of 2: the most that the x + z keys of two points can differ when they
// are 4 apart on the flat.
constexpr float kBodySearch = 5.656854f;
constexpr float kGravity = 9.81f;
// Time that turns a velocity into a length: a speed of 16 makes a streak half a unit long.
constexpr float kStreakStep = 1.0f / 32.0f;
// The emitter value of a particle that flows over every car.
constexpr int32_t kEveryCar = 104;

// Null when no slot is current; callers must test for it.
Vehicle* CurrentCar()
{
    Slot* slot = gDynMan.PCurrentOrNull();
    return slot != nullptr ? &slot->RVehicle() : nullptr;
}

// Tests a square in x and z and ignores height, so a car far above or below still passes.
bool Within(const Vector3& a, const Vector3& b, float reach)
{
    return std::fabs(a.x - b.x) < reach && std::fabs(a.z - b.z) < reach;
}

// Calls visit for every car of the frame's flow table whose key lies within range of the
// point's.
template <typename Visit> void ForCarsAround(const Vector3& point, float range, Visit&& visit)
{
    // The range compares only x + z, so visited cars can be far away along the other diagonal.
    // Visitors do their own distance test. The point is read once, before the first visit, so a
    // visitor may move it without changing which cars are visited.
    int32_t count = 0;
    Vehicle* const* cars = gSortedFlowKeys.FindRange(point.x + point.z, range, &count);
    for (int32_t i = 0; i < count; ++i)
        visit(*cars[i]);
}

// The envelope's opacity at age a as a colour word, opacity kept within 0..254.
uint32_t EnvelopeColour(const SpecialEffect& effect, float now)
{
    // The phases are ages since the start, tested from the last to the first. With alpha 200,
    // sustainEnd 2 and inverseDecay 0.5, an age of 3 gives 200 * (1 - 0.5) = 100.
    const float age = now - effect.startTime;
    float opacity;
    if (age > effect.sustainEnd)
        opacity = effect.alpha * (1.0f - (age - effect.sustainEnd) * effect.inverseDecay);
    else if (age > effect.attackEnd)
        opacity = effect.alpha;
    else
        opacity = age * effect.inverseAttack * effect.alpha;
    // Clamping comes before the cast, since a negative opacity past the end of the decay would
    // otherwise turn into a large unsigned value.
    const long rounded = std::clamp(std::lround(opacity), 0L, 254L);
    return static_cast<uint32_t>(rounded) << 24 | 0xFFFFFFu;
}

bool Expired(const SpecialEffect& effect, float now)
{
    // The first test catches particles emitted after the current time, as happens when a replay is
    // rewound.
    return effect.startTime > now || effect.endTime < now;
}

// Sparks and drops stop at the bodies of the cars the option names: bit 0 the current car,
// bit 1 the others.
template <typename Clip> void ForBodiesMet(const Vector3& position, int32_t option, Clip&& clip)
{
    Vehicle* current = CurrentCar();
    // Option 1 needs no search, as the current car is at hand. Below 2 nothing else is tested, so
    // 0 lets particles pass through all cars; 2 skips the current car and 3 includes it.
    if (option == 1)
    {
        if (current != nullptr && Within(current->mPosition, position, kBodyReach))
            clip(*current);
        return;
    }
    if (option < 2)
        return;
    ForCarsAround(position, kBodySearch,
                  [&](Vehicle& car)
                  {
                      if (&car == current && (option & 1) == 0)
                          return;
                      if (Within(car.mPosition, position, kBodyReach))
                          clip(car);
                  });
}

// Moves the effect by dt under gravity; true, with the effect set back onto its ground plane,
// when it went below the plane.
bool FallOntoGround(SpecialEffect& effect, float dt)
{
    // The position moves with the old velocity before gravity changes it.
    effect.position = effect.position + effect.velocity * dt;
    effect.velocity.y -= std::fabs(dt) * kGravity;
    const Vector3& n = effect.groundNormal;
    // Height is measured along the plane's normal. With a plane distance of 2 and a height of 1.7,
    // the effect is moved 0.3 along the normal. Velocity is left to the caller, which decides how
    // to bounce.
    const float height = Vector3::Dot(effect.position, n);
    if (height >= effect.planeDistance)
        return false;
    effect.position = effect.position + n * (effect.planeDistance - height);
    return true;
}

} // namespace

// Adds to amount rather than setting it, so one total can be gathered over several reactions; a
// null pointer drops the result. Only the smoke family and spray can produce more than 0.
void Reaction::Update(float* amount)
{
    float produced = 0.0f;
    switch (mType)
    {
    case RT_DUST:
    case RT_WHITESMOKE:
    case RT_TIRESMOKE:
    case RT_BLACKSMOKE:
    case RT_FLAMES:
    case RT_EXHAUST:
        produced = UpdateSmoke();
        break;
    case RT_SPRAY:
    case RT_SPRAY2:
        produced = UpdateSpray();
        break;
    case RT_SKID:
    case RT_SOFTSKID:
    case RT_WALLSKID:
        UpdateSkids();
        break;
    case RT_WETSKID:
        UpdateWetSkids();
        break;
    case RT_GROOVE:
    case RT_WETGROOVE:
    case RT_DSRACELINE:
    case RT_PARTICLE:
        break;
    case RT_SPARK:
        UpdateSparks();
        break;
    case RT_RAIN:
        UpdateRain();
        break;
    case RT_SHARDSMOKE:
        UpdateShardSmoke();
        break;
    case RT_SHARDS1:
    case RT_SHARDS2:
        UpdateShards();
        break;
    default:
        DIALOG_ASSERT(!"Invalid reaction type");
        return;
    }
    if (amount != nullptr)
        *amount += produced;
}

// Returns the first live record at or after slot i, removing expired ones on the way. Removal puts
// the last active record into slot i, so the same slot is tested again: with A, B, C and A
// expired, C is tested next. Callers advance i only past a live record, and null ends their loops.
SpecialEffect* Reaction::NextLive(int32_t i, float now)
{
    while (i < mNumActive)
    {
        SpecialEffect& effect = *mActive[static_cast<size_t>(i)];
        if (!Expired(effect, now))
            return &effect;
        DeactivateEffect(&effect);
    }
    return nullptr;
}

// Works out each position afresh from the emission point, velocity and age, and keeps pushes in
// local copies. Nothing accumulates between frames, so the result depends on the clock and the
// cars' places, not on earlier updates.
float Reaction::UpdateSmoke()
{
    if (mParticleSystem == nullptr)
        return 0.0f;
    const float now = EffectNow();
    const bool smokeFlow = gPlrFile.GRAPHIC_smoke_flow.Get() != 0;
    const Vehicle* current = CurrentCar();
    float amount = 0.0f;
    for (int32_t i = 0; SpecialEffect* live = NextLive(i, now); ++i)
    {
        SpecialEffect& effect = *live;
        const float age = now - effect.startTime;
        Vector3 position = effect.position + effect.velocity * age;
        Vector3 scale = mScale + mGrowth * (age * effect.sizeFactor);
        // Position and height are captured by reference, so each car pushes the particle from
        // where the previous one left it. Only pushes by the current car count towards the
        // returned amount.
        const auto push = [&](Vehicle& car)
        {
            if (!Within(car.mFlowCentre, position, gReactionFlow.reach))
                return;
            const float pushed = FlowPush(position, scale.y, effect.groundNormal, car.mFlowCentre, false);
            if (&car == current)
                amount += pushed;
        };
        // A negative emitter takes no part in the flow. With the setting on, the particle flows
        // over the cars other than its emitter, or over all of them for kEveryCar.
        if (effect.emitterID >= 0 && smokeFlow)
        {
            ForCarsAround(position, gReactionFlow.searchRange,
                          [&](Vehicle& car)
                          {
                              if (effect.emitterID == kEveryCar || car.mSlotIndex != effect.emitterID)
                                  push(car);
                          });
        }
        else if (effect.emitterID >= 0)
        {
            DIALOG_ASSERT(effect.emitterID < (104));
            // With the setting off, only the emitter's own car pushes. kEveryCar is not a slot
            // number, so it must not reach the lookup.
            if (effect.emitterID < kEveryCar)
                push(gDynMan.PAbsoluteSlot(effect.emitterID)->RVehicle());
        }
        Place(effect, position, scale, EnvelopeColour(effect, now));
    }
    return amount;
}

float Reaction::UpdateSpray()
{
    DIALOG_ASSERT(mType == RT_SPRAY || mType == RT_SPRAY2);
    if (mParticleSystem == nullptr)
        return 0.0f;
    const float now = EffectNow();
    const int32_t flow = gPlrFile.GRAPHIC_rainspray_flow.Get();
    Vehicle* current = CurrentCar();
    float amount = 0.0f;
    for (int32_t i = 0; SpecialEffect* live = NextLive(i, now); ++i)
    {
        SpecialEffect& effect = *live;
        const float age = now - effect.startTime;
        Vector3 position = effect.position + effect.velocity * age;
        // Growth follows a power of the age as a fraction of the duration: a quarter of the way
        // with mPower 0.5 gives 0.5. The floor at 0 keeps pow from a negative base, which gives
        // NaN for a fractional power.
        const float g = std::pow(std::max(age * mInverseDuration, 0.0f), mPower);
        Vector3 scale = mScale + (mGrowth + mGrowthVel * effect.sizeFactor) * g;
        // Raises the centre by half the height so the lower edge sits on the path. This comes
        // before the flow, because FlowPush measures from the lower end.
        position.y += scale.y * 0.5f;
        if (flow == 1)
        {
            if (current != nullptr && Within(current->mFlowCentre, position, gReactionFlow.reach))
            {
                // The depth in the body box is taken before FlowPush moves the particle, or the
                // amount would describe the pushed place. This is the only flow setting under
                // which spray returns an amount.
                amount += PointBoxDepth(position, scale, BodyBoxOf(*current));
                FlowPush(position, scale.y, effect.groundNormal, current->mFlowCentre, true);
            }
        }
        else if (flow >= 2)
        {
            ForCarsAround(position, gReactionFlow.searchRange,
                          [&](Vehicle& car)
                          {
                              // Setting 2 leaves the current car out; higher settings include it.
                              // These pushes use the plain sphere, without the extra spray offset.
                              if ((flow == 2 && &car == current) ||
                                  !Within(car.mFlowCentre, position, gReactionFlow.reach))
                                  return;
                              FlowPush(position, scale.y, effect.groundNormal, car.mFlowCentre, false);
                          });
        }
        Place(effect, position, scale, EnvelopeColour(effect, now));
    }
    return amount;
}

// Unlike UpdateSmoke, this changes the stored position and velocity by one step, so it must run
// once per frame step.
void Reaction::UpdateShardSmoke()
{
    if (mParticleSystem == nullptr)
        return;
    const float now = EffectNow();
    const float dt = EffectStep();
    for (int32_t i = 0; SpecialEffect* live = NextLive(i, now); ++i)
    {
        SpecialEffect& effect = *live;
        effect.position = effect.position + effect.velocity * dt;
        // Drag acts only on the flat speed: a step of 0.1 keeps 85 percent of it, and the rise
        // goes on unchanged.
        effect.velocity.x *= 1.0f - 1.5f * dt;
        effect.velocity.z *= 1.0f - 1.5f * dt;
        const float age = now - effect.startTime;
        Place(effect, effect.position, mScale + mGrowth * (age * effect.sizeFactor), EnvelopeColour(effect, now));
    }
}

void Reaction::UpdateShards()
{
    if (mParticleSystem == nullptr)
        return;
    const float now = EffectNow();
    const float dt = EffectStep();
    const Vehicle* current = CurrentCar();
    for (int32_t i = 0; SpecialEffect* live = NextLive(i, now); ++i)
    {
        SpecialEffect& effect = *live;
        Vector3& p = effect.position;
        Vector3& v = effect.velocity;
        if (FallOntoGround(effect, dt))
        {
            // Ground contact slows the shard much more than air does. A fall at -5 bounces up at
            // 2, while one no faster than 1.5 ends with no vertical speed, which stops endless
            // small hops.
            v.x *= 1.0f - 3.5f * dt;
            v.z *= 1.0f - 3.5f * dt;
            v.y = v.y < -1.5f ? -0.4f * v.y : 0.0f;
        }
        else
        {
            v.x *= 1.0f - 0.75f * dt;
            v.z *= 1.0f - 0.75f * dt;
        }
        if (current != nullptr && Within(current->mPosition, p, kBodyReach))
            ClipSegmentToBox(p + v * kStreakStep, p, BodyBoxOf(*current));
        // Only the position is sent; the shard's size and colour are not touched in this step.
        mParticleSystem->SetParticlePosition(effect.index, p.x, p.y, p.z);
    }
}

void Reaction::UpdateSparks()
{
    DIALOG_ASSERT((mType == RT_SPARK) || (mType == RT_RAIN));
    const CameraDef* camera = gCamMan.GetActiveCamera();
    // The camera is needed because streaks are drawn from the velocity relative to it.
    if (mParticleSystem == nullptr || camera == nullptr)
        return;
    const float now = EffectNow();
    const float dt = EffectStep();
    const int32_t flow = gPlrFile.GRAPHIC_spark_flow.Get();
    for (int32_t i = 0; SpecialEffect* live = NextLive(i, now); ++i)
    {
        SpecialEffect& effect = *live;
        Vector3& p = effect.position;
        Vector3& v = effect.velocity;
        if (FallOntoGround(effect, dt))
        {
            const Vector3& n = effect.groundNormal;
            // Mirrors the velocity in the ground plane, given a unit normal: (3, -4, 0) on level
            // ground becomes (3, 4, 0). The next line halves it to (1.5, 2, 0), or doubles it when
            // time runs backwards, the inverse of that loss.
            v = v - n * (2.0f * Vector3::Dot(v, n));
            v = v * (dt >= 0.0f ? 0.5f : 2.0f);
        }
        ForBodiesMet(p, flow, [&](const Vehicle& car) { ClipSegmentToBox(p + v * kStreakStep, p, BodyBoxOf(car)); });
        // A spark that moves exactly with the camera has no streak length.
        SetStreakQuad(*this, effect, (v - camera->mVelocity) * kStreakStep);
    }
}

void Reaction::UpdateRain()
{
    DIALOG_ASSERT(mType == RT_RAIN);
    const CameraDef* camera = gCamMan.GetActiveCamera();
    // Runs before the loop, which reads the displacement and half width of the shared streaks, and
    // also when there is no particle system.
    UpdateRainStreaks(*this, camera != nullptr ? &camera->mVelocity : nullptr);
    if (mParticleSystem == nullptr)
        return;
    const float now = EffectNow();
    const float dt = EffectStep();
    const int32_t flow = gPlrFile.GRAPHIC_raindrop_flow.Get();
    for (int32_t i = 0; SpecialEffect* live = NextLive(i, now); ++i)
    {
        SpecialEffect& effect = *live;
        Vector3& p = effect.position;
        // Drops move only vertically and have no ground test here; their end time removes them.
        p.y += dt * effect.velocity.y;
        ForBodiesMet(p, flow,
                     [&](const Vehicle& car)
                     {
                         // The segment starts one streak step back along the fall: a speed of -24
                         // puts it 0.75 above the drop.
                         const Vector3 from{p.x, p.y - effect.velocity.y * kStreakStep, p.z};
                         ClipSegmentToBox(from, p, BodyBoxOf(car));
                     });
        // The mask wraps the index only while the streak count is a power of two: with 8 streaks,
        // index 13 would pick 5.
        const RainStreak& streak = gRainStreaks[effect.blurIndex & (kRainStreakCount - 1)];
        SetStreakQuadWithSide(*this, effect, streak.displacement, streak.halfWidth);
    }
}

} // namespace qorv
