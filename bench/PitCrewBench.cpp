// One frame of a pit crew at work: 20 actors with skeletons in a stop, each playing a looping
// motion with an animation chained behind it, grounded and recorded as replay poses.
#include "app/animation/AnimationActor.h"
#include "app/animation/AnimationLoader.h"
#include "app/animation/SkeletalMotion.h"
#include "app/core/SimClock.h"
#include "app/race/PitCrew.h"
#include "app/slots/DynMan.h"
#include "app/slots/EventQueue.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace qorv;

constexpr int kCrewActors = 20;

// Everything is built once before the timed loop, so only the skeleton steps and the crew's update
// are measured; the globals changed here are put back after it.
void BM_PitCrewUpdateTwentyActorsInAStop(benchmark::State& state)
{
    gSimClock.mTime = 100.0;
    gDynMan.SetNumVehicles(1);
    Slot& car = gSlots[0];
    car.mVehicle.mPitModel.SetOwner(&car);
    car.mVehicle.mPitModel.mState = PITSTATE_SERVICE;

    // The part carries the same name as the skeleton's single node below, and its two keys move it
    // 0.5 along the third axis over the motion's 2 s.
    SkeletalMotion work("WORK", 2.0f);
    work.AddPart("Bip01").mPosition.AddKey(0.0f, {});
    work.mParts[0].mPosition.AddKey(2.0f, {0.0f, 0.0f, 0.5f});
    // The crew's skeletons and motions come from the animation manager, which releases them.
    AnimationLoader::RegisterSkeleton("MAN.SKL",
                                      []
                                      {
                                          auto man = std::make_unique<AnimationActor>("MAN");
                                          man->AddNode("Bip01", nullptr, {});
                                          return man;
                                      });
    // Both names must be registered before the loop below loads the skeleton and motions by them.
    AnimationLoader::RegisterMotion("WORK.FXM", work);
    auto crew = std::make_unique<PitCrew>();
    crew->mSlot = &car;
    crew->mInstance = new zelkInstance("PITCREWNORMAL00", 0x10000004);
    for (int i = 0; i < kCrewActors; ++i)
    {
        PitCrewActor& actor = crew->mActor[i];
        actor.mType = i == 0 ? CREW_TE : CREW_WTL;
        actor.mCrew = crew.get();
        actor.mIndex = i;
        actor.mInstance = new zelkInstance("ACTOR", 0x10);
        actor.mSkeleton = gAnimMan.LoadActor("MAN.SKL", true);
        PitAnim anim;
        anim.mMotion = gAnimMan.LoadMotion("WORK.FXM");
        anim.mCoord = CPA_WORK_START;
        anim.mLoop = -1;
        actor.AddAnim(anim);
        // The same PitAnim is reused, so the chained animation also keeps mLoop at -1; only its
        // motion and coordination code change.
        anim.mMotion = gAnimMan.LoadMotion("WORK.FXM");
        anim.mCoord = CPA_CHAIN;
        actor.AddAnim(anim);
    }
    crew->mNumActors = kCrewActors;
    crew->mLead = &crew->mActor[0];
    crew->Begin(false, false);
    crew->mStopState = 5;
    // This is the code the first animation of each actor was queued with.
    crew->TriggerAll(CPA_WORK_START);

    // Starts at the time given to gSimClock above, which itself stays at 100 during the run.
    float now = 100.0f;
    for (auto _ : state)
    {
        now += 0.016f;
        // Skeletons advance by the same 0.016 s step as now, ahead of the crew's update for that
        // frame.
        for (int i = 0; i < kCrewActors; ++i)
            crew->mActor[i].mSkeleton->UpdateSkeleton(0.016f);
        crew->Update(now);
        // The queue is emptied every frame so events cannot pile up over the run, with the timer
        // stopped to keep that cost out of the figure.
        state.PauseTiming();
        gMainQueue.Clear();
        state.ResumeTiming();
    }
    // Items are actors, 20 per iteration, so the reported rate is actor updates per second.
    state.SetItemsProcessed(state.iterations() * kCrewActors);
    // The crew goes first, because its actors still point at skeletons and motions that
    // gAnimMan.Clear() releases.
    crew.reset();
    car.mVehicle.mPitModel = PitModel{};
    gMainQueue.Clear();
    gAnimMan.Clear();
}
BENCHMARK(BM_PitCrewUpdateTwentyActorsInAStop);

} // namespace
