// A reaction's engine particle system and its pool of particle records.
#include "app/core/Trace.h"
#include "app/effects/EffectUtil.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkScene.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"

#include <cstdio>

namespace qorv
{

ReactionFlow gReactionFlow;
GAME_GLOBAL(gReactionFlow);

namespace
{

// The "Special FX" level at which particle counts are kept whole.
constexpr int32_t kFullEffectsLevel = 4;

bool IsMarkReaction(int32_t type)
{
    return type == RT_SKID || type == RT_SOFTSKID || type == RT_WETSKID || type == RT_GROOVE ||
           type == RT_WETGROOVE || type == RT_DSRACELINE || type == RT_WALLSKID;
}

} // namespace

void Reaction::CreateParticleSystem(bool scaleByDetail, bool secondList)
{
    const float radius = gPlrFile.GRAPHIC_vehicle_flow_radius.Get();
    const float offset = gPlrFile.GRAPHIC_vehicle_flow_offset.Get();
    gReactionFlow.offset = offset;
    gReactionFlow.radiusSquared = radius * radius;
    gReactionFlow.reach = radius + offset;
    gReactionFlow.searchRange = (radius + offset) * 1.4142135f;

    if (scaleByDetail)
    {
        const int32_t level = gPlrFile.GRAPHIC_special_fx.Get();
        mShift = mType == RT_RAIN ? 0 : kFullEffectsLevel - level;
        if (level <= 0)
        {
            mNumEffects = 0;
            mNumActive = 0;
        }
        else
            mNumEffects >>= mShift;
    }
    if (mNumEffects < 1 || mParticleData == nullptr)
        return;

    zelkParticleParams& data = *mParticleData;
    std::snprintf(data.name, sizeof data.name, "Reaction%02d", mIndex);
    data.count = mNumEffects;
    data.width = 1.0f;
    data.height = 1.0f;
    data.size = 1.0f;
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr)
    {
        // Nothing draws without a track scene (a dedicated server): no system and no pool.
        mNumEffects = 0;
        return;
    }
    if (scene->CreateParticleSystem(&mParticleSystem, data, secondList) != 0)
    {
        char error[ZELK_LAST_ERROR_SIZE] = "";
        ZelkGetLastError(nullptr, nullptr, error);
        TRACE_LINE(TRACE_ERROR, "Could not create %d-particle system using MTS:%s or BMP:%s with flags 0x%08x",
                   mNumEffects, data.meshFile.c_str(), data.texName, data.flags);
        TRACE_LINE(TRACE_ERROR, "ZELK Error: %s", error);
        DIALOG_ASSERT(!"Particle system error: see log file");
        // Without a system there is no pool: the emitters find nothing to hand out.
        mParticleSystem = nullptr;
        mNumEffects = 0;
        return;
    }
    ReportUntexturedParticles(*mParticleSystem);

    mEffect.clear();
    mNextEffect = 0;
    mInverseDuration = mDuration > 0.0f ? 1.0f / mDuration : 0.0f;
    mNumActive = 0;
    mActive.clear();
    // Many reactions show no particle in a session, and few reach the end of their ring: each
    // record is drawn when first needed, from a copy of what it would have drawn from now.
    mPoolTable = std::make_unique<RandomTable>(gRandomTable);
    mPoolIntegers = GameRandNow();
    // The index wraps as drawing would: its sum is taken unsigned.
    gRandomTable.SetIndex(static_cast<int32_t>(static_cast<uint32_t>(gRandomTable.Index()) +
                                               static_cast<uint32_t>(SpecialEffect::kTableDraws * mNumEffects)));
    for (int32_t i = 0; i < SpecialEffect::kIntegerDraws * mNumEffects; ++i)
        GameRand();
    if (mType == RT_RAIN)
        BuildRainTables();
    if (IsMarkReaction(mType))
        mParticleSystem->SetDepthBias(gPlrFile.GRAPHIC_overlay_z_bias.Get());
}

void Reaction::MakeRecord()
{
    const size_t count = static_cast<size_t>(mNumEffects);
    if (mEffect.empty())
        mActive.assign(count, nullptr);
    SpecialEffect& effect = mEffect.emplace_back();
    effect.index = static_cast<int32_t>(mEffect.size()) - 1;
    effect.active = -1;
    effect.Init(mDuration, mAttack, mSustain, mDecay, mDistribProbability, mDistribFactor, *mPoolTable,
                mPoolIntegers);
    if (mEffect.size() == count)
        mPoolTable.reset();
}

SpecialEffect* Reaction::ActivateEffect()
{
    // clang-format off
    DIALOG_ASSERT((mNumEffects > 0) && "Misuse of function");
    // clang-format on
    // The ring reaches its records in turn: the next one is made when first reached.
    if (mNumEffects > 0 && mPoolTable != nullptr && mEffect.size() == static_cast<size_t>(mNextEffect))
        MakeRecord();
    if (mNumEffects <= 0 || static_cast<size_t>(mNextEffect) >= mEffect.size())
        return nullptr;
    SpecialEffect* effect = &mEffect[static_cast<size_t>(mNextEffect)];
    if (++mNextEffect >= mNumEffects)
        mNextEffect = 0;
    if (effect->active >= 0)
        return effect;
    // clang-format off
    DIALOG_ASSERT((mNumActive < mNumEffects) && "Bad special effect management");
    // clang-format on
    if (mNumActive >= mNumEffects)
        return nullptr;
    effect->active = mNumActive;
    mActive[static_cast<size_t>(mNumActive++)] = effect;
    if (mParticleSystem != nullptr)
        mParticleSystem->ActivateParticle(effect->index);
    return effect;
}

void Reaction::DeactivateEffect(SpecialEffect* effect)
{
    // clang-format off
    DIALOG_ASSERT((effect->active >= 0) && "Attempt to deactivate an inactive special effect");
    DIALOG_ASSERT((mNumActive > 0) && "Bad special effect management");
    // clang-format on
    if (effect->active < 0 || effect->active >= mNumActive)
        return;
    --mNumActive;
    SpecialEffect* last = mActive[static_cast<size_t>(mNumActive)];
    mActive[static_cast<size_t>(effect->active)] = last;
    last->active = effect->active;
    mActive[static_cast<size_t>(mNumActive)] = nullptr;
    effect->active = -1;
    if (mParticleSystem != nullptr)
        mParticleSystem->DeactivateParticle(effect->index);
}

} // namespace qorv
