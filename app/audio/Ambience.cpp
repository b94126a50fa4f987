/*
 * Derives one crowd level from the session, the phase and the leader's laps, and runs the sound
 * emitters bound to tagged instances of the track scene. CreateEmitters builds the list and
 * DeleteEmitters drops it; while there is no list, Update does nothing and the crowd level stands
 * still. With a list, Update steps the level towards GetCrowdTarget on a fixed 0.4 s beat, clears
 * the sound environment and then ticks the emitters, in that order.
 */
#include "app/audio/Ambience.h"

#include "app/audio/Sound.h"
#include "app/audio/SoundEmitter.h"
#include "app/camera/CamMan.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/race/Steward.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"
#include "framework/GameGlobal.h"
#include "framework/RepeatedFailure.h"

#include <algorithm>
#include <cmath>

namespace qorv
{

Ambience gAmbience;
GAME_GLOBAL(gAmbience);

namespace
{

// Crowd levels of the sessions and phases without a formula of their own.
constexpr float kQualifyingOther = 0.34f;
constexpr float kWarmUp = 0.32f;
constexpr float kRaceBeforeStart = 0.44f;
constexpr float kRaceFormation = 0.5f;
constexpr float kRaceOther = 0.38f;
constexpr float kQuiet = 0.25f;

float Limit(float value, float low, float high)
{
    return std::clamp(value, low, high);
}

// Green in a race: loud at the start and on the last lap, 0.5 at half distance. The share of
// the race run is the leader's completed laps over the race's laps less one; a one-lap race
// counts as run, and a race without a leader as not started.
float RaceGreenTarget()
{
    // Starting at 1 gives a one-lap race the full level, and skips the division by laps less one,
    // which would be zero.
    float run = 1.0f;
    if (gSteward.mMaxLaps > 1)
    {
        const int32_t leader = gSteward.SlotAtPlace(0);
        const Slot* slot = leader >= 0 && leader < kSlotCount ? gDynMan.PAbsoluteSlot(leader) : nullptr;
        const double laps = slot != nullptr ? slot->mScore.mLaps : 0;
        run = static_cast<float>(laps / (static_cast<double>(gSteward.mMaxLaps) - 1.0));
    }
    // A parabola around half distance: run 0 gives 1.0, 0.25 gives 0.625, 0.5 gives 0.5 and 1
    // gives 1.0 again. Once the leader has done all laps, run passes 1 (10 of 10 laps is 1.11) and
    // the upper limit holds the result at 1.
    return Limit(2.0f * (0.5f - run) * (0.5f - run) + 0.5f, 0.5f, 1.0f);
}

} // namespace

Ambience::Ambience() = default;
Ambience::~Ambience() = default;

float Ambience::GetCrowdTarget() const
{
    const auto now = static_cast<float>(gSimClock.mTime);
    const float start = gSteward.mPhaseStart;
    const float end = gSteward.mPhaseEnd;
    const int32_t phase = gGameState.GetPhase();
    switch (gGameState.mSession)
    {
    case GSESS_QUALIFY:
    case GSESS_QUALIFY2:
        if (phase == GPHASE_GREEN)
        {
            // A session whose end is not after its start has no progress to follow.
            if (!(end > start))
            {
                static RepeatedFailure failure("gSteward.EndET() > gSteward.StartET()");
                failure.Report();
                return kQualifyingOther;
            }
            // Rises with the square of the elapsed share: 0.5 at the start, 0.65 at half time, and
            // held at 1 from about 91% on, since the formula itself would reach 1.1.
            const float share = (now - start) / (end - start);
            return Limit(0.6f * share * share + 0.5f, 0.5f, 1.0f);
        }
        // Dies away by 0.008 a second after the end, so it reaches the 0.25 floor after about 94
        // s; the race's 0.003 below takes 250 s.
        if (phase == GPHASE_CHECKERED)
            return Limit(1.0f - (now - end) * 0.008f, 0.25f, 1.0f);
        return kQualifyingOther;
    case GSESS_WARMUP:
        return kWarmUp;
    case GSESS_RACE1:
    case GSESS_RACE2:
        switch (phase)
        {
        case GPHASE_RECONNAISSANCE:
        case GPHASE_WALKTHROUGH:
            return kRaceBeforeStart;
        case GPHASE_FORMATION:
            return kRaceFormation;
        // The level climbs 0.03 a second: 0.55 ten seconds before the signal, 0.85 at the signal,
        // and it would touch 1 five seconds later.
        case GPHASE_COUNTDOWN:
            // In the countdown the window starts at the start signal.
            return Limit(1.0f - (start + 5.0f - now) * 0.03f, 0.5f, 1.0f);
        case GPHASE_GREEN:
            return RaceGreenTarget();
        case GPHASE_CHECKERED:
            return Limit(1.0f - (now - end) * 0.003f, 0.25f, 1.0f);
        default:
            return kRaceOther;
        }
    case GSESS_REPAIR:
    case GSESS_OVERALLRESULT:
        return kRaceOther;
    default:
        return kQuiet;
    }
}

void Ambience::UpdateCrowdLevel(float dt)
{
    const float target = GetCrowdTarget();
    // A clock gone wrong gives no target; the level stays where it is.
    if (!std::isfinite(target))
        return;
    // One beat of 0.4 s gives 0.4 / 8 = 0.05, just the cap, so going from 0 to 1 takes 20 beats or
    // 8 s.
    const float step = std::min(dt / 8.0f, kCrowdMaxMove);
    if (mCrowdLevel < target)
        mCrowdLevel = std::min(mCrowdLevel + step, target);
    else
        mCrowdLevel = std::max(mCrowdLevel - step, target);
}

void Ambience::CreateEmitters()
{
    // A second call would otherwise append another emitter for the same instances.
    DeleteEmitters();
    // The horn has to be tagged before the scan below, which picks instances by their tag.
    if (zelkInstance* horn = gSteward.GetPitHornInstance())
        horn->SetTag(EMITTER_PIT_HORN, ZELK_INSTANCE_HAS_TAG_B);
    zelkScene* scene = gVidMan.GetTrackScene();
    if (scene == nullptr)
        return;
    for (int32_t i = 0; i < scene->GetInstanceCount(); ++i)
    {
        zelkInstance* instance = scene->GetInstance(i);
        // Stays 0 for a null instance, which the test below then skips.
        uint32_t tag = 0;
        if (instance != nullptr)
            instance->GetTag(&tag, ZELK_INSTANCE_HAS_TAG_B);
        if (tag == 0)
            continue;
        std::unique_ptr<SoundEmitter> emitter = CreateSoundEmitter(tag);
        // An emitter that fails to bind is freed by its unique_ptr on the way to the next
        // instance.
        if (emitter == nullptr || emitter->Bind(instance) != 0)
            continue;
        if (mEmitters == nullptr)
            mEmitters = std::make_unique<PtrList<SoundEmitter>>();
        mEmitters->Append(emitter.release(), true);
    }
}

void Ambience::DeleteEmitters()
{
    mEmitters.reset();
}

void Ambience::Update()
{
    if (mEmitters == nullptr)
        return;
    const auto dt = static_cast<float>(gVidMan.GetRealFrameTime());
    mCrowdStepTimer -= dt;
    if (mCrowdStepTimer < 0.0f)
    {
        UpdateCrowdLevel(kCrowdStep);
        // At most one step runs per frame. After a long frame the timer is raised to 0, so missed
        // beats are dropped: 0.1 less a 1 s frame is -0.9, plus 0.4 is -0.5, held to 0.
        mCrowdStepTimer = std::max(mCrowdStepTimer + kCrowdStep, 0.0f);
    }
    // Has to come before the ticks, or it would wipe out what a zone sets in this frame.
    gSound.SetEnvironmentOff();
    const zelkView* view = gCamMan.GetActiveView();
    // Next takes no position, so the list itself keeps the place of this walk; a Tick that moved
    // it would change which emitters get their turn.
    for (SoundEmitter* emitter = mEmitters->GetAt(0); emitter != nullptr; emitter = mEmitters->Next())
        emitter->Tick(dt, view);
}

SoundEmitter* Ambience::FindEmitter(const zelkInstance* instance) const
{
    if (mEmitters == nullptr || instance == nullptr)
        return nullptr;
    return mEmitters->Find([instance](const SoundEmitter& emitter) { return emitter.mInstance == instance; });
}

int32_t Ambience::CountEmitters() const
{
    return mEmitters != nullptr ? mEmitters->Count() : 0;
}

} // namespace qorv
