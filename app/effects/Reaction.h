// A reaction: one kind of particle or mark effect of the special-effects file (dust, smoke,
// spray, skid marks, sparks, rain ...), read from a REACTION line. Identical lines share one
// reaction; each has its engine particle system and a pool of per-particle records that its
// emitters draw from.
#pragma once

#include "app/effects/MarkPoint.h"
#include "app/effects/SpecialEffect.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/util/RandomTable.h"
#include "engine/util/Vector3.h"
#include "framework/GameRand.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class FileLine;

namespace qorv
{

class HTreePoly;
struct WheelEffectState;

// Description flags of a REACTION line (the engine's particle description words).
enum ReactionShapeFlag : uint32_t
{
    RPF_PLANE = 0x1,
    RPF_BOX = 0x2,
    RPF_CROSS = 0x4,
    RPF_MTSFILE = 0x8,
    RPF_STAMPS = 0x10,
    RPF_BILLBOARDS = 0x20,
    RPF_DEFORMABLE = 0x200,
    RPF_SINGLESIDED = 0x800,
};

enum ReactionVertexFlag : uint32_t
{
    RVF_NOSHADE = 0x4,
    RVF_FLATSHADE = 0x8,
    RVF_GOURAUDSHADE = 0x10,
    RVF_ALPHACHANNEL = 0x20,
    RVF_SPECULAR = 0x40,
    RVF_ENVIRMAP = 0x80,
    RVF_GLOBALSHADOW = 0x4000,
};

enum ReactionPixelFlag : uint32_t
{
    RXF_NOREDUCEDETAIL = 0x1,
    RXF_CHROMAKEY = 0x80,
};

// The player's vehicle-flow options as the particle updates use them, refreshed by every
// particle-system creation.
struct ReactionFlow
{
    float offset = 2.5f;
    float radiusSquared = 9.0f;
    float reach = 5.5f;
    float searchRange = 5.5f * 1.4142135f;
};

extern ReactionFlow gReactionFlow;
// The SPRAY2 trail's spacing in metres (DISTBETWEENPARTICLES): one value for all reactions,
// the last line read.
extern float gDistBetweenParticles;

class Reaction
{
public:
    Reaction() = default;
    Reaction(const Reaction&) = delete;
    Reaction& operator=(const Reaction&) = delete;

    // Reads a REACTION line: the numbers go back to their defaults and a new description is
    // made before the line's keywords apply. False, with the type left -1, when the type
    // keyword is missing or unknown (reported).
    bool Parse(FileLine& line);
    // Interchangeable: the same type, sizes, growths, spray values and envelope, and
    // descriptions that agree in everything drawn. DISTRIB, MAX and EMISSIVE take no part.
    bool IsSame(const Reaction& compare) const;
    // Makes the engine particle system in the track scene and sets the pool up. With
    // scaleByDetail the "Special FX" level scales the count (level 0: none); without a count,
    // no system. Each of the pool's records is made when the ring first reaches it, with the
    // randomness it would have drawn here: the shared table and integer generator move on now
    // as if every record had drawn.
    void CreateParticleSystem(bool scaleByDetail, bool secondList);
    // The next record of the ring, made active; a record still active is the oldest particle
    // and is handed out again in its place.
    SpecialEffect* ActivateEffect();
    // The last active record takes the freed place of the active list.
    void DeactivateEffect(SpecialEffect* effect);
    // The frame's step of the reaction's type; the smoke and spray types add their amount to
    // *amount when given.
    void Update(float* amount);

    // Emitters; each does nothing while the reaction has no pool. Times are seconds of the
    // effect clock; hint is the height-tree triangle to try first for the ground.
    // One particle; onGround sets it on the ground under the point, growing upwards.
    void EmitParticle(float time, const Vector3& position, const Vector3& velocity, float intensity,
                      const HTreePoly* hint, bool onGround, int32_t emitterID);
    // count particles at one point, without flow, fully transparent until their first update.
    void EmitParticles(float time, const Vector3& position, const Vector3& velocity, float intensity,
                       const HTreePoly* hint, int32_t count, bool onGround);
    // Collision shards thrown out around direction, in colour.
    void EmitShards(float time, const Vector3& position, const Vector3& baseVelocity, const Vector3& direction,
                    float intensity, int32_t count, uint32_t colour);
    // One spray particle on the ground, OFFSETVEL metres along the velocity; nothing below 1 m/s.
    void EmitSpray(float time, const Vector3& position, const Vector3& velocity, float intensity,
                   const HTreePoly* hint, int32_t emitterID);
    // count >> the detail shift sparks scattered by spread (1/128 m and 1/64 m/s per unit);
    // nothing without an active camera.
    void EmitSparksOrRain(const Vector3& position, int32_t count, const Vector3& velocity, int32_t spread,
                          const HTreePoly* hint);
    // The frame's rain drops around centre (jittered; the caller sees the change) for a rain
    // level 0..1.
    void EmitRain(Vector3& centre, float rainLevel);
    // The camera jumped from one place to another: the drops move with it.
    void ShiftRain(const Vector3& from, const Vector3& to);

    // Marks. One segment quad from one end to the other (skids, grooves, the race line); a wet
    // skid's first end is faded by the frame's step and written back into from.
    int32_t AddMark(MarkPoint& from, const MarkPoint& to);
    // One quad in the wall's plane at position, SCALE x wide and SCALE y high, opacity 0..1.
    int32_t AddWallSkid(const Vector3& position, const Vector3& normal, float opacity, uint32_t colour,
                        const Vector3* direction);
    // Deactivates every active record, the newest first.
    void ClearMarks();

    int32_t mIndex = -1;
    int32_t mType = -1;
    // The "Special FX" level's right shift of the particle count.
    int32_t mShift = 0;
    Vector3 mScale{1.0f, 1.0f, 1.0f};
    Vector3 mGrowth;
    Vector3 mGrowthVel;
    float mDuration = 10.0f;
    float mAttack = 3.0f;
    float mSustain = 3.0f;
    float mDecay = 3.0f;
    float mDistribProbability = 0.0f;
    float mDistribFactor = 1.0f;
    float mInverseDuration = 0.0f;
    float mPower = 0.25f;
    // m/s; kept in [1, FLT_MAX].
    float mRampSpeed = 16.0f;
    float mOffsetVel = 0.0f;
    std::unique_ptr<zelkParticleParams> mParticleData;
    // Owned by the scene; null when the reaction has none.
    zelkParticleSystem* mParticleSystem = nullptr;
    int32_t mNumEffects = 0;
    // The records the ring has reached, made one by one as it reaches them (a deque: never
    // moved once made, and no room taken for the ones not reached); mActive is empty until
    // the first.
    std::deque<SpecialEffect> mEffect;
    int32_t mNextEffect = 0;
    int32_t mNumActive = 0;
    std::vector<SpecialEffect*> mActive;

private:
    // The pool's next record, drawn from what the creation set aside.
    void MakeRecord();
    // The shared table as it stood at the system's creation, at the next record's index, and
    // the integer generator's place for it; null once every record is made or without a system.
    std::unique_ptr<RandomTable> mPoolTable;
    GameRandSequence mPoolIntegers;

    void ResetNumbers();
    void ReadNames(FileLine& line);
    void ReadFlagsAndColours(FileLine& line);

    // The per-type frame steps.
    float UpdateSmoke();
    float UpdateSpray();
    void UpdateSkids();
    void UpdateWetSkids();
    void UpdateSparks();
    void UpdateRain();
    void UpdateShardSmoke();
    void UpdateShards();
    // The active record at index i or, retiring the expired ones found there first (the last
    // active record moves into a retired one's place), the next live one; null past the end.
    SpecialEffect* NextLive(int32_t i, float now);

    // A record of the ring started at time for its envelope's length.
    SpecialEffect* StartEffect(float time);
    // The particle's engine position, scale and colour.
    void Place(const SpecialEffect& effect, const Vector3& position, const Vector3& scale, uint32_t colour);
    // Whether the reaction's type is one the caller may use; a wrong one (a peer's files differ)
    // is reported once a session.
    bool CheckType(bool right, const char* what);
    bool mTypeReported = false;
};

// A terrain material's reactions: up to eight, owned by the special-effects manager.
struct ReactionSet
{
    static constexpr int32_t kMaxReactions = 8;

    // False, leaving the set, when it is full (the reader says so, naming the line).
    bool AddReaction(Reaction* reaction);
    bool Has(int32_t type) const;

    // A wheel's surface effects, which the wheel state drives: dust, tyre smoke, spray and
    // the spray trail, throttled by time and distance and by the effects level. hint goes
    // to the emitters unchanged; slotID is the car's.
    void EmitWheelEffects(WheelEffectState& state, float time, const Vector3& position, const Vector3& velocity,
                          const HTreePoly* hint, int32_t slotID) const;
    // Whether the state drives one of the set's wheel effects.
    bool HasWheelEffects(const WheelEffectState& state) const;
    // Extends the wheel's skid marks from its last mark point to point (moved more than 0.1 m;
    // a jump of 20 m or more starts afresh) and remembers the point and the colours; on the
    // null device it lays none and the next mark starts afresh.
    void EmitWheelMarks(WheelEffectState& state, const Vector3& point, const Vector3& normal) const;
    // Whether EmitWheelMarks lays marks, the only use of its normal: effects are generated and
    // pictures drawn.
    static bool LaysWheelMarks();

    int32_t mNumReactions = 0;
    Reaction* mReactions[kMaxReactions] = {};
};

// The Direct3D blend value of a blend name (any case); an unknown name is reported and gives
// 1 (ZERO).
int32_t ParseBlendMode(const FileLine& line, const char* name);

} // namespace qorv
