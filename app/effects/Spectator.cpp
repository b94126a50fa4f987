/*
 * Swaps a figure between two motions by how well it faces passing cars. Load must succeed first,
 * because it hands both states their owner, picks this figure's thresholds and starts the idle
 * state. From then on the Update of each state calls GetCarAlignment with its own threshold and
 * changes the owner's state when the result crosses it. The thresholds and the idle timing come
 * from the shared random table, so figures loaded from the same files do not move in step.
 */
#include "app/effects/Spectator.h"

#include "app/animation/SkeletalMotion.h"
#include "app/core/Trace.h"
#include "app/race/Score.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "app/vehicle/Vehicle.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/RandomTable.h"

#include <algorithm>
#include <cmath>

namespace qorv
{
namespace
{

// Cars farther than 100 m are not watched.
constexpr float kSpectatorRangeSquared = 10000.0f;
// The figure is drawn up to this distance.
constexpr float kSpectatorLodOut = 150.0f;

} // namespace

void SpectatorIdleState::Enter(AnimState*)
{
    // Play has to come first, since it yields the playing instance whose time and speed are then
    // changed. Without an instance or a loaded motion there is nothing to vary.
    MotionInstance* playing = Play();
    if (playing == nullptr || mMotion == nullptr)
        return;
    // A uniform draw of 0.25 on a motion of length 8 starts it at 2.
    playing->mCurrentTime = gRandomTable.NextUniform() * mMotion->mLength;
    playing->mInfo.mSpeed = 1.0f + 0.1f * gRandomTable.NextSigned();
}

void SpectatorIdleState::Update(float)
{
    // Passing the threshold as the limit ends the search at the first car that reaches it, which
    // is enough for this comparison.
    if (mOwner->GetCarAlignment(mOwner->mEnterThreshold) >= mOwner->mEnterThreshold)
        mOwner->SetState(&mOwner->mWatching);
}

void SpectatorWatchingState::Update(float)
{
    // With no car in range the alignment is 0, so the figure goes back to idle as long as the exit
    // threshold is not negative.
    if (mOwner->GetCarAlignment(mOwner->mExitThreshold) <= mOwner->mExitThreshold)
        mOwner->SetState(&mOwner->mIdle);
}

bool Spectator::Load(const char* actorFile, zelkInstance* instance, const std::vector<std::string>* motions)
{
    // The check comes before the base class loads anything, because both names are indexed below.
    if (motions == nullptr || motions->size() < 2)
    {
        TRACE_LINE(TRACE_ERROR, "Spectator %s needs an idle and a watching motion",
                   actorFile != nullptr ? actorFile : "");
        return false;
    }
    if (!CharacterObject::Load(actorFile, instance, motions))
        return false;
    if (zelkMesh* mesh = instance->GetMeshCount() > 0 ? instance->GetMesh(0) : nullptr)
    {
        mesh->mLodIn = 0.0f;
        mesh->mLodOut = kSpectatorLodOut;
    }
    // The states reach the spectator through mOwner without a null check, so it must be set before
    // SetState makes one of them current.
    mIdle.mOwner = this;
    mWatching.mOwner = this;
    // A motion that fails to load does not fail the figure; its settings are touched only after a
    // successful load.
    if (mIdle.Load(mActor, (*motions)[0].c_str(), true))
        mIdle.mSettings->mBlendIn = 0.6f;
    if (mWatching.Load(mActor, (*motions)[1].c_str(), true))
        mWatching.mSettings->mNumLoops = 1;
    // For signed draws within -1 to 1 the enter threshold lies in 0.45 to 0.75 and the exit
    // threshold in 0.05 to 0.35, so the ranges never meet and the gap between them is kept.
    mEnterThreshold = 0.6f + 0.15f * gRandomTable.NextSigned();
    mExitThreshold = 0.2f + 0.15f * gRandomTable.NextSigned();
    SetState(&mIdle);
    return true;
}

void Spectator::Reset()
{
    SetState(&mIdle);
}

float Spectator::GetCarAlignment(float limit) const
{
    if (mInstance == nullptr)
        return 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float pitch = 0.0f;
    float heading = 0.0f;
    float roll = 0.0f;
    mInstance->GetPositionAndOrientation(&x, &y, &z, &pitch, &heading, &roll);
    // Starting from 0 makes cars behind the figure count the same as no car at all.
    float best = 0.0f;
    for (int32_t i = 0; i < gNumVehicles; ++i)
    {
        Slot* slot = gDynMan.PSlot(i);
        if (slot == nullptr || slot->PScore()->mFinishStatus == FINISH_DNF)
            continue;
        Vector3 d = Vector3{x, y, z} - slot->mVehicle.mPosition;
        const float squared = Vector3::Dot(d, d);
        if (squared > kSpectatorRangeSquared)
            continue;
        // A car exactly at the figure's position has no direction; skipping the division leaves d
        // zero and its alignment 0.
        if (squared > 0.0f)
        {
            // The length includes the height difference, so a car well above or below scores less
            // than one on the level. At heading 0, a level car 10 m away towards negative z gives
            // d.z = 1 and an alignment of 1.
            const float length = std::sqrt(squared);
            d.x /= length;
            d.z /= length;
        }
        best = std::max(best, std::cos(heading) * d.z + std::sin(heading) * d.x);
        // After this early stop the result need not be the highest of all cars; it only tells that
        // the limit was reached.
        if (best >= limit)
            break;
    }
    return best;
}

} // namespace qorv
