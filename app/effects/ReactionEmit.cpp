// The reactions' emitters: smoke-family particles, spray, collision shards, sparks and rain.
#include "app/camera/CamMan.h"
#include "app/camera/CameraDef.h"
#include "app/core/Trace.h"
#include "app/effects/EffectClock.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "engine/util/RandomTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qorv
{

namespace
{

// Rain drops live 19/48 s; about the pool's count times sqrt(rain) drops are alive in steady rain.
constexpr float kDropLife = 0.39583334f;
// The reciprocal of kDropLife, so the two must change together: a pool of 1000 in full rain starts
// about 2526 drops a second, each living 0.396 s, which keeps about 1000 alive.
constexpr float kDropsPerSecond = 2.5263157f;
// Drops start this high above the camera's point.
constexpr float kDropHeight = 8.0f;
// A streak stands for 1/32 s of motion: 16 m/s relative to the camera gives a displacement of half
// a metre.
constexpr float kStreakTime = 1.0f / 32.0f;
constexpr float kPi = 3.14159265f;

// A smoke-family particle's start: its place, motion and opacity, and the ground under it;
// onGround sets its foot on the ground and lets it grow upwards.
void SetOut(const Reaction& reaction, SpecialEffect& effect, const Vector3& position, const Vector3& velocity,
            float intensity, const HTreePoly*& hint, bool onGround)
{
    effect.position = position;
    effect.velocity = velocity;
    // A draw of 0.5 at intensity 0.5 gives (190 + 32) * 0.5 = 111.
    effect.alpha = (190.0f + 64.0f * gRandomTable.NextUniform()) * intensity;
    const EffectGround ground = FindEffectGround(position, hint);
    effect.groundNormal = ground.normal;
    if (onGround)
    {
        // The position is the particle's centre, so it goes half a height above the ground. It
        // then rises at half the rate of growth, which keeps the foot in place while the top
        // climbs. The caller's vertical velocity is replaced.
        effect.position.y = ground.height + reaction.mScale.y * 0.5f;
        effect.velocity.y = effect.sizeFactor * reaction.mGrowth.y * 0.5f;
    }
}

} // namespace

bool Reaction::CheckType(bool right, const char* what)
{
    if (right)
        return true;
    // A reaction chosen by index from another machine whose files differ: once a session.
    if (!mTypeReported)
        TRACE_LINE(TRACE_ERROR, "Reaction %d of type %d cannot emit %s: the machines' effect files differ", mIndex,
                   mType, what);
    // Kept per reaction, so each wrong one is reported once and later calls fail quietly.
    mTypeReported = true;
    return false;
}

SpecialEffect* Reaction::StartEffect(float time)
{
    // Emitters that go through here need no pool test of their own, but they must stop on null.
    if (mNumEffects <= 0 || mParticleSystem == nullptr)
        return nullptr;
    SpecialEffect* effect = ActivateEffect();
    if (effect == nullptr)
        return nullptr;
    effect->startTime = time;
    // The record's own total sets the end: started at 5 with a total of 9, it ends at 14.
    effect->endTime = time + effect->total;
    return effect;
}

void Reaction::Place(const SpecialEffect& effect, const Vector3& position, const Vector3& scale, uint32_t colour)
{
    // The record's index names its particle in the engine system. There is no null test here, so
    // call this only after a record was obtained.
    mParticleSystem->SetParticlePosition(effect.index, position.x, position.y, position.z);
    mParticleSystem->SetParticleScale(effect.index, scale.x, scale.y, scale.z);
    mParticleSystem->SetParticleColor(effect.index, colour);
}

void Reaction::EmitParticle(float time, const Vector3& position, const Vector3& velocity, float intensity,
                            const HTreePoly* hint, bool onGround, int32_t emitterID)
{
    SpecialEffect* effect = StartEffect(time);
    if (effect == nullptr)
        return;
    SetOut(*this, *effect, position, velocity, intensity, hint, onGround);
    effect->emitterID = emitterID;
    // Uses the record's position, not the argument, because SetOut may have moved it to the
    // ground. The particle starts opaque.
    Place(*effect, effect->position, mScale, 0xFFFFFFFFu);
}

void Reaction::EmitParticles(float time, const Vector3& position, const Vector3& velocity, float intensity,
                             const HTreePoly* hint, int32_t count, bool onGround)
{
    // A count above the pool's size hands the oldest records out again, so the call overwrites its
    // own first particles. Place and velocity are the same for all, while the opacity is drawn for
    // each.
    for (int32_t i = 0; i < count; ++i)
    {
        SpecialEffect* effect = StartEffect(time);
        if (effect == nullptr)
            return;
        // Each ground query starts from the triangle the previous one found.
        SetOut(*this, *effect, position, velocity, intensity, hint, onGround);
        effect->emitterID = -1;
        Place(*effect, effect->position, mScale, 0xFFFFFFu);
    }
}

void Reaction::EmitShards(float time, const Vector3& position, const Vector3& baseVelocity, const Vector3& direction,
                          float intensity, int32_t count, uint32_t colour)
{
    const HTreePoly* hint = nullptr;
    // Only the horizontal part of the direction counts. A zero direction gives heading 0, along
    // +x.
    const float heading = std::atan2(direction.z, direction.x);
    for (int32_t i = 0; i < count; ++i)
    {
        SpecialEffect* effect = StartEffect(time);
        if (effect == nullptr)
            return;
        effect->position = position;
        // The draws come from the shared table, so adding, removing or reordering one changes the
        // values everything after it receives.
        const float speed = gRandomTable.NextUniform() * intensity * 10.0f;
        const float s = gRandomTable.NextSigned();
        // The square root pushes shards away from the middle of the fan: a draw of 0.25 turns 45
        // degrees, 0.5 about 64 and 1 a full 90, with the sign choosing the side.
        const float turn = std::sqrt(std::fabs(s)) * kPi * 0.5f;
        const float angle = s >= 0.0f ? heading + turn : heading - turn;
        const float lift = 3.0f + 3.0f * intensity * gRandomTable.NextSigned();
        effect->velocity = baseVelocity + Vector3{std::cos(angle) * speed, lift, std::sin(angle) * speed};
        const EffectGround ground = FindEffectGround(position, hint);
        effect->groundNormal = ground.normal;
        // The plane through the ground point below the shard: a point is above it when its dot
        // product with the normal exceeds this value.
        effect->planeDistance = Vector3::Dot(ground.normal, {position.x, ground.height, position.z});
        const float u1 = gRandomTable.NextUniform();
        const float u2 = gRandomTable.NextUniform();
        const float u3 = gRandomTable.NextUniform();
        // Each axis gets its own share of SCALE: a draw of 0.2 gives 0.4 of it, and a draw of 0
        // still leaves a quarter.
        const Vector3 scale{mScale.x * (0.25f + 0.75f * u1), mScale.y * (0.25f + 0.75f * u2),
                            mScale.z * (0.25f + 0.75f * u3)};
        // The top byte is forced to full, so any opacity in the caller's colour is ignored.
        Place(*effect, position, scale, colour | 0xFF000000u);
    }
}

void Reaction::EmitSpray(float time, const Vector3& position, const Vector3& velocity, float intensity,
                         const HTreePoly* hint, int32_t emitterID)
{
    const float speed = velocity.Length();
    // This also keeps the division by speed below away from zero.
    if (speed < 1.0f)
        return;
    if (!CheckType(mType == RT_SPRAY || mType == RT_SPRAY2, "spray"))
        return;
    SpecialEffect* effect = StartEffect(time);
    if (effect == nullptr)
        return;
    float alpha = (190.0f + 64.0f * gRandomTable.NextUniform()) * intensity;
    // Below the ramp speed the spray fades in proportion: 8 m/s with a ramp of 16 halves the
    // opacity.
    if (speed < mRampSpeed)
        alpha *= speed / mRampSpeed;
    effect->alpha = alpha;
    effect->emitterID = emitterID;
    // Dividing by speed makes OFFSETVEL a distance: 0.5 moves the point half a metre along the
    // motion at any speed, and a negative value moves it back. The ground is then looked up at the
    // moved point.
    const Vector3 point = position + velocity * (mOffsetVel / speed);
    const EffectGround ground = FindEffectGround(point, hint);
    effect->groundNormal = ground.normal;
    effect->position = {point.x, ground.height, point.z};
    effect->velocity = velocity * 0.1f;
    // For spray the record's size factor is replaced by the speed at emission.
    effect->sizeFactor = speed;
    Place(*effect, effect->position, mScale, 0xFFFFFFu);
}

void Reaction::EmitSparksOrRain(const Vector3& position, int32_t count, const Vector3& velocity, int32_t spread,
                                const HTreePoly* hint)
{
    if (!CheckType(mType == RT_SPARK || mType == RT_RAIN, "sparks"))
        return;
    if (mNumEffects <= 0 || mParticleSystem == nullptr)
        return;
    const float positionSpread = static_cast<float>(spread) / 128.0f;
    const float velocitySpread = static_cast<float>(spread) / 64.0f;
    const float now = EffectNow();
    // Half a frame of travel: at 30 m/s and a step of 0.02 s this is 0.3 m, so a signed draw
    // scatters sparks along the path covered in the frame.
    const Vector3 halfStep = velocity * (0.5f * EffectStep());
    // One ground query serves the whole burst, so all its sparks share one plane.
    const EffectGround ground = FindEffectGround(position, hint);
    // Without ground under the point the sparks never touch one.
    const float plane = ground.found ? ground.height * ground.normal.y + ground.normal.x * position.x +
                                           ground.normal.z * position.z
                                     : -FLT_MAX;
    const CameraDef* camera = gCamMan.GetActiveCamera();
    // Leaves before any record is taken, since the streaks need the camera's velocity.
    if (camera == nullptr)
        return;
    // The shift rounds down: 10 with a shift of 2 gives 2 sparks, and 3 gives none.
    const int32_t sparks = count >> mShift;
    for (int32_t i = 0; i < sparks; ++i)
    {
        SpecialEffect* effect = ActivateEffect();
        if (effect == nullptr)
            return;
        effect->startTime = now;
        // Uses the record's life, where StartEffect uses its total, so the record is activated
        // directly.
        effect->endTime = now + effect->life;
        const float s = gRandomTable.NextSigned();
        const float s1 = gRandomTable.NextSigned();
        const float s2 = gRandomTable.NextSigned();
        const float s3 = gRandomTable.NextSigned();
        effect->position = position + halfStep * s + Vector3{s1, s2, s3} * positionSpread;
        const float s4 = gRandomTable.NextSigned();
        const float s5 = gRandomTable.NextSigned();
        const float s6 = gRandomTable.NextSigned();
        effect->velocity = velocity + Vector3{s4, s5, s6} * velocitySpread;
        effect->groundNormal = ground.normal;
        effect->planeDistance = plane;
        // The streak follows the motion relative to the camera: a spark moving along with it has
        // no displacement.
        SetStreakQuad(*this, *effect, (effect->velocity - camera->mVelocity) * kStreakTime);
    }
}

void Reaction::EmitRain(Vector3& centre, float rainLevel)
{
    if (!CheckType(mType == RT_RAIN, "rain"))
        return;
    centre.x += 2.0f * gRandomTable.NextSigned();
    centre.z += 2.0f * gRandomTable.NextSigned();
    const CameraDef* camera = gCamMan.GetActiveCamera();
    // Runs before any drop is made, because the loop below reads the streaks it refreshes.
    UpdateRainStreaks(*this, camera != nullptr ? &camera->mVelocity : nullptr);
    if (mNumEffects <= 0 || mParticleSystem == nullptr)
        return;
    const float level = std::clamp(rainLevel, 0.0f, 1.0f);
    // The root lifts light rain: a level of 0.25 gives half the drops, and half the opacity too.
    const float r = std::sqrt(level);
    const float now = EffectNow();
    // A pool of 1000, a step of 0.02 s and a root of 0.5 give 25.3, rounded to 25, then 12 with a
    // shift of 1. Fractions are not carried over, so very light rain with short steps can start
    // none.
    const int32_t drops =
        static_cast<int32_t>(std::lround(static_cast<float>(mNumEffects) * EffectStep() * r * kDropsPerSecond)) >>
        mShift;
    for (int32_t i = 0; i < drops; ++i)
    {
        SpecialEffect* effect = ActivateEffect();
        if (effect == nullptr)
            return;
        effect->startTime = now;
        effect->endTime = now + kDropLife;
        // The cursor is shared and carries on from frame to frame, so successive drops take
        // successive places of the disc and wrap at its end.
        gRainDisc.cursor = (gRainDisc.cursor + 1) % RainDisc::kCount;
        effect->position = {centre.x + gRainDisc.x[gRainDisc.cursor], centre.y + kDropHeight,
                            centre.z + gRainDisc.z[gRainDisc.cursor]};
        // The mask works as a wrap only while kRainStreakCount is a power of two.
        const RainStreak& streak = gRainStreaks[effect->blurIndex & (kRainStreakCount - 1)];
        effect->velocity = {0.0f, streak.fallSpeed, 0.0f};
        // With a root of 0.5 and a record alpha of 200 this gives 80. The clamp keeps the value
        // within the colour's top byte.
        const long opacity = std::clamp(std::lround(r * 0.8f * effect->alpha), 0L, 254L);
        effect->color = static_cast<uint32_t>(opacity) << 24 | 0xFFFFFFu;
        SetStreakQuadWithSide(*this, *effect, streak.displacement, streak.halfWidth);
    }
}

void Reaction::ShiftRain(const Vector3& from, const Vector3& to)
{
    if (!CheckType(mType == RT_RAIN, "rain"))
        return;
    const float s = gRandomTable.NextSigned();
    const float s2 = gRandomTable.NextSigned();
    // One offset for all drops keeps their pattern, with a single horizontal jitter added to the
    // jump.
    const Vector3 offset = to - from + Vector3{2.0f * s, 0.0f, 2.0f * s2};
    for (int32_t i = 0; i < mNumActive; ++i)
        mActive[static_cast<size_t>(i)]->position = mActive[static_cast<size_t>(i)]->position + offset;
    // The loop changes only the records; the rain's frame step then runs on them at their new
    // places.
    UpdateRain();
}

} // namespace qorv
