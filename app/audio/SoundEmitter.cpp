/*
 * Turns the tag of a scene object into an emitter and plays that emitter's samples at the object's
 * place. CreateSoundEmitter picks the kind, Bind fixes the position and loads the samples, and
 * Tick counts down and calls Fire while the object is in view; before Bind there is no instance,
 * so nothing fires. The kinds with samples load them through LoadAmbientSound and start them
 * through PlayAt, while the zone changes the sound system's environment instead. All depend on the
 * system in gSound, and crowd and horns also on the ambience's crowd level.
 */
#include "app/audio/SoundEmitter.h"

#include "app/audio/Ambience.h"
#include "app/audio/Sound.h"
#include "app/audio/StreamFileEntry.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/player/PlayerFile.h"
#include "app/render/Presentation.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/util/StringUtil.h"

namespace qorv
{

namespace
{

// The random start keeps several emitters that loop the same file from sounding in step.
constexpr uint32_t kLoopFlags = TONK_SFX_NO_DOPPLER | TONK_SFX_RANDOM_START;
constexpr float kEmitterStartSpread = 1.5f;
// The environment a zone switches on while the listener is within 10 m of it.
constexpr float kZoneRadiusSquared = 100.0f;
constexpr float kZoneEnvironment[2] = {1.0f, 0.35f};

// The three values go unchanged to TonkSound::SetRolloff: full volume holds out to the distance
// ambient, beyond it range sets how fast the level falls and shape how steeply.
struct Rolloff
{
    float range;
    float shape;
    float ambient;
};

// "<sound folder>Ambient\<stem><number>.wav" (number < 0: "<sound folder>Ambient\<stem>"),
// created and loaded with the kind's roll-off; null without a system or when it does not load.
std::unique_ptr<TonkSound> LoadAmbientSound(const char* stem, int32_t number, int32_t mode, uint32_t flags,
                                            const Rolloff& rolloff)
{
    TonkSystem* system = gSound.mTonk;
    if (system == nullptr)
        return nullptr;
    char name[TonkSystem::kNameBufferSize];
    // The crowd passes "fans_normal_" and 1 for Ambient\fans_normal_1.wav; the pit horn passes its
    // whole file name with -1.
    if (number < 0)
        FormatOut(name, sizeof(name), "%s%s%s", gConfig.GetFolder(CONFIG_SOUNDDIR), "Ambient\\", stem);
    else
        FormatOut(name, sizeof(name), "%s%s%s%d%s", gConfig.GetFolder(CONFIG_SOUNDDIR), "Ambient\\", stem,
                  number, ".wav");
    const StreamFileEntry entry(name);
    std::unique_ptr<TonkSound> sound(system->CreateSound(&entry, mode, static_cast<int32_t>(flags)));
    // A sound that fails to load is destroyed on return, and its destructor takes it off the
    // system's list.
    if (sound == nullptr || sound->Load() != 0)
        return nullptr;
    sound->SetRolloff(rolloff.range, rolloff.shape, rolloff.ambient);
    return sound;
}

// Empty or played to its end.
bool IsIdle(const std::unique_ptr<TonkSound>& sound)
{
    // A sound that holds no voice also reports done, so one that was never started or was silenced
    // by volume 0 counts as idle.
    return sound == nullptr || sound->GetStatus() == TONK_STATUS_DONE;
}

// The velocity is zero because emitters stand still, and the last argument makes the sound take
// effect within this call. The result is 1 when the volume is silent or no voice is free; the
// emitters ignore it and try again at a later wake-up.
int32_t PlayAt(TonkSound& sound, const Vector3& at, int32_t priority, float volume)
{
    const float position[3] = {at.x, at.y, at.z};
    const float still[3] = {0.0f, 0.0f, 0.0f};
    return sound.Play(priority, position, still, volume, 1.0f, 1);
}

float SoundFxVolume()
{
    return gPlrFile.SOUND_soundfx_volume.Get();
}

} // namespace

// mInterval is declared before mTimer, so the timer starts from the corrected interval. With
// kNever the float is so large that neither the spread nor a frame's dt changes it, and the timer
// never runs out by itself.
SoundEmitter::SoundEmitter(float interval)
    : mInterval(interval > 0.0f ? interval : 1.0f),
      mTimer(mInterval + kEmitterStartSpread * gPresentationTable.NextUniform())
{
}

// The position is read once, so the emitter does not follow an object that moves afterwards.
int32_t SoundEmitter::Bind(zelkInstance* instance)
{
    if (instance == nullptr)
        return 1;
    mInstance = instance;
    // The engine's mesh centre is in world coordinates, the frame the listener is placed in.
    instance->GetMeshData(0, &mPosition.x, &mPosition.y, &mPosition.z);
    return Load();
}

void SoundEmitter::Tick(float dt, const zelkView* view)
{
    mTimer -= dt;
    if (mTimer > 0.0f)
        return;
    // The timer restarts from the full interval and drops any overshoot: with interval 1.0 a frame
    // of 2.5 s gives one wake-up, not two. It restarts before the visibility test, so an emitter
    // out of view waits a whole interval, and a pit horn triggered out of view loses that blast.
    mTimer = mInterval;
    if (mInstance != nullptr && view != nullptr && mInstance->IsInGroups(*view))
        Fire();
}

std::unique_ptr<SoundEmitter> CreateSoundEmitter(uint32_t tag)
{
    switch (tag)
    {
    case EMITTER_CROWD:
        return std::make_unique<CrowdEmitter>();
    case EMITTER_AIR_HORNS:
        return std::make_unique<AirHornEmitter>();
    case EMITTER_ENVIRONMENT_ZONE:
        return std::make_unique<EnvironmentZoneEmitter>();
    case EMITTER_ANNOUNCER:
        return std::make_unique<AnnouncerEmitter>();
    case EMITTER_PIT_HORN:
        return std::make_unique<PitHornEmitter>();
    default:
        return nullptr;
    }
}

CrowdEmitter::CrowdEmitter() : SoundEmitter(1.0f)
{
}

// Without a system the result is still 0, so the emitter is kept and Fire finds an empty slot;
// with a system, a missing file returns 1.
int32_t CrowdEmitter::Load()
{
    if (gSound.mTonk == nullptr)
        return 0;
    mSounds[0] = LoadAmbientSound("fans_normal_", 1, TonkSound::kModeLooped, kLoopFlags,
                                  {gPlrFile.SOUND_crowd_range.Get(), gPlrFile.SOUND_crowd_shape.Get(),
                                   gPlrFile.SOUND_crowd_ambient.Get()});
    return mSounds[0] != nullptr ? 0 : 1;
}

void CrowdEmitter::Release()
{
    for (std::unique_ptr<TonkSound>& sound : mSounds)
        sound.reset();
}

int32_t CrowdEmitter::Fire()
{
    // Stopping a loop that has ended gives up its voice, so the Play below takes a fresh one and
    // sets up its buffer again.
    if (mCrowdMode != 0 || IsIdle(mSounds[0]))
    {
        for (std::unique_ptr<TonkSound>& sound : mSounds)
        {
            if (sound != nullptr)
                sound->Stop();
        }
    }
    if (gGameState.mSession == GSESS_TESTDAY || gGameState.IsMenuMode() || mSounds[0] == nullptr)
        return 0;
    mCrowdMode = 0;
    // On a loop that is still running this only refreshes level and pan, without a restart. Crowd
    // level 0.5 with an effects volume of 0.8 asks for 0.4.
    PlayAt(*mSounds[0], mPosition, TONK_SFX_PRIO_HIGH, gAmbience.mCrowdLevel * SoundFxVolume());
    return 0;
}

AirHornEmitter::AirHornEmitter() : SoundEmitter(1.0f)
{
}

// A file that fails to load leaves its slot null and the emitter stays; a draw of that slot blows
// nothing.
int32_t AirHornEmitter::Load()
{
    const Rolloff rolloff{gPlrFile.SOUND_airhorn_range.Get(), gPlrFile.SOUND_airhorn_shape.Get(),
                          gPlrFile.SOUND_airhorn_ambient.Get()};
    for (int32_t i = 0; i < 3; ++i)
        mSounds[i] = LoadAmbientSound("air_horns_", i + 1, 0, TONK_SFX_NO_DOPPLER, rolloff);
    return 0;
}

void AirHornEmitter::Release()
{
    for (std::unique_ptr<TonkSound>& sound : mSounds)
        sound.reset();
}

int32_t AirHornEmitter::Fire()
{
    if (gGameState.mSession == GSESS_TESTDAY)
        return 0;
    // The crowd level scales the chance of each wake-up; at level 0 the limit is 0 and no draw
    // falls below it.
    if (gPresentationTable.NextUniform() >= gAmbience.mCrowdLevel * Ambience::kHornChance)
        return 0;
    // One sounding horn blocks all three, but only within this emitter.
    for (const std::unique_ptr<TonkSound>& sound : mSounds)
    {
        if (!IsIdle(sound))
            return 0;
    }
    if (std::unique_ptr<TonkSound>& horn = mSounds[PresentationRand() % 3])
        PlayAt(*horn, mPosition, TONK_SFX_PRIO_LOW, SoundFxVolume());
    return 0;
}

// An interval of 0.05 s checks the listener's distance up to twenty times a second.
EnvironmentZoneEmitter::EnvironmentZoneEmitter() : SoundEmitter(0.05f)
{
}

int32_t EnvironmentZoneEmitter::Fire()
{
    TonkSystem* system = gSound.mTonk;
    if (system == nullptr)
        return 0;
    Vector3 listener;
    system->GetListenerPosition(&listener.x, &listener.y, &listener.z);
    const Vector3 apart = listener - mPosition;
    // Comparing squares saves the root: a listener 6 m and 8 m away along two axes gives 36 + 64 =
    // 100, which is just outside. The emitter only switches the environment on; it never switches
    // it off.
    if (Vector3::Dot(apart, apart) < kZoneRadiusSquared)
        system->SetEnvironment(1, kZoneEnvironment[0], kZoneEnvironment[1]);
    return 0;
}

AnnouncerEmitter::AnnouncerEmitter() : SoundEmitter(5.0f)
{
}

int32_t AnnouncerEmitter::Load()
{
    if (gSound.mTonk == nullptr)
        return 0;
    mSound = LoadAmbientSound("announcer_", 1, TonkSound::kModeLooped, kLoopFlags,
                              {gPlrFile.SOUND_public_address_range.Get(),
                               gPlrFile.SOUND_public_address_shape.Get(),
                               gPlrFile.SOUND_public_address_ambient.Get()});
    return mSound != nullptr ? 0 : 1;
}

void AnnouncerEmitter::Release()
{
    mSound.reset();
}

int32_t AnnouncerEmitter::Fire()
{
    // A running loop is left alone, so a changed effects volume reaches it only at its next start,
    // unlike the crowd's.
    if (!IsIdle(mSound))
        return 0;
    mCurrent = 0;
    if (mSound != nullptr && gGameState.GetPhase() != GPHASE_WALKTHROUGH)
        PlayAt(*mSound, mPosition, TONK_SFX_PRIO_LOW, SoundFxVolume());
    return 0;
}

PitHornEmitter::PitHornEmitter() : SoundEmitter(kNever)
{
}

int32_t PitHornEmitter::Load()
{
    mSound = LoadAmbientSound("pithorn.wav", -1, 0, TONK_SFX_NO_DOPPLER,
                              {gPlrFile.SOUND_pithorn_range.Get(), gPlrFile.SOUND_pithorn_shape.Get(),
                               gPlrFile.SOUND_pithorn_ambient.Get()});
    return 0;
}

void PitHornEmitter::Release()
{
    mSound.reset();
}

// A trigger while the horn still sounds starts the blast again from its beginning, because a sound
// that is not looped restarts on each apply.
int32_t PitHornEmitter::Fire()
{
    if (mSound != nullptr)
        PlayAt(*mSound, mPosition, TONK_SFX_PRIO_HIGH, SoundFxVolume());
    return 0;
}

} // namespace qorv
