// A reaction's frame step, chosen by its type. The particles' motion, fading and removal
// come with the emitters; until then each step leaves its particles as they are and the
// smoke and spray steps add no amount.
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "framework/DialogAssert.h"

namespace qorv
{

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
        produced = UpdateSmokeFamily();
        break;
    case RT_SPRAY:
    case RT_SPRAY2:
        produced = UpdateSpray();
        break;
    case RT_SKID:
    case RT_SOFTSKID:
    case RT_WALLSKID:
        RemoveRewoundMarks();
        break;
    case RT_WETSKID:
        FadeWetMarks();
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

float Reaction::UpdateSmokeFamily()
{
    return 0.0f;
}

float Reaction::UpdateSpray()
{
    return 0.0f;
}

void Reaction::RemoveRewoundMarks()
{
}

void Reaction::FadeWetMarks()
{
}

void Reaction::UpdateSparks()
{
}

void Reaction::UpdateRain()
{
}

void Reaction::UpdateShardSmoke()
{
}

void Reaction::UpdateShards()
{
}

} // namespace qorv
