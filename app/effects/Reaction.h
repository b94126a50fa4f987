// A reaction: one kind of particle or mark effect of the special-effects file (dust, smoke,
// spray, skid marks, sparks, rain ...), read from a REACTION line. Identical lines share one
// reaction; each has its engine particle system and a pool of per-particle records that its
// emitters draw from.
#pragma once

#include "app/effects/SpecialEffect.h"
#include "engine/graphics/zelkParticleSystem.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class FileLine;

namespace qorv
{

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
    // Makes the engine particle system in the track scene and the pool. With scaleByDetail
    // the "Special FX" level scales the count (level 0: none); without a count, no system.
    void CreateParticleSystem(bool scaleByDetail, bool secondList);
    // The next record of the ring, made active; a record still active is the oldest particle
    // and is handed out again in its place.
    SpecialEffect* ActivateEffect();
    // The last active record takes the freed place of the active list.
    void DeactivateEffect(SpecialEffect* effect);
    // The frame's step of the reaction's type; the smoke and spray types add their amount to
    // *amount when given.
    void Update(float* amount);

    // The camera jumped from oldPosition to newPosition (world): the rain moves with it.
    void ShiftRain(const Vector3& newPosition, const Vector3& oldPosition)
    {
        mLastShift = newPosition - oldPosition;
        ++mShifts;
    }
    const Vector3& GetLastShift() const { return mLastShift; }
    int32_t GetShifts() const { return mShifts; }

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
    std::vector<SpecialEffect> mEffect;
    int32_t mNextEffect = 0;
    int32_t mNumActive = 0;
    std::vector<SpecialEffect*> mActive;

private:
    void ResetNumbers();
    void ReadNames(FileLine& line);
    void ReadFlagsAndColours(FileLine& line);

    // The per-type frame steps.
    float UpdateSmokeFamily();
    float UpdateSpray();
    void RemoveRewoundMarks();
    void FadeWetMarks();
    void UpdateSparks();
    void UpdateRain();
    void UpdateShardSmoke();
    void UpdateShards();

    Vector3 mLastShift;
    int32_t mShifts = 0;
};

// A terrain material's reactions: up to eight, owned by the special-effects manager.
struct ReactionSet
{
    static constexpr int32_t kMaxReactions = 8;

    // False, leaving the set, when it is full (reported).
    bool AddReaction(Reaction* reaction);
    bool Has(int32_t type) const;

    int32_t mNumReactions = 0;
    Reaction* mReactions[kMaxReactions] = {};
};

// The Direct3D blend value of a blend name (any case); an unknown name is reported and gives
// 1 (ZERO).
int32_t ParseBlendMode(const char* name);

} // namespace qorv
