/*
 * Builds one car's sounds and records which of them should play. Init unloads, then Load applies
 * the kept default script, lays the car's own sound file over it and creates a sound for each type
 * and view that ends up with a name. From then on callers write requests into a per-car table made
 * at the first one; the last request for a type replaces earlier ones. Stopping or switching the
 * view clears the requests and stops the loops of the view in use. The default script and the
 * distance roll-offs are global and shared between cars.
 */
#include "app/audio/VehSound.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSystem.h"
#include "app/core/Config.h"
#include "app/net/NetComm.h"
#include "app/player/VehMan.h"
#include "app/slots/Slot.h"
#include "framework/DataReport.h"
#include "framework/DialogAssert.h"
#include "framework/GameGlobal.h"
#include "platform/DataPath.h"
#include "platform/FileStamp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace qorv
{

VehSoundDistance gVehSoundDistance[VSGROUP_MAXIMUM] = {{75.0f, 0.5f, 2.5f}, {70.0f, 0.5f, 2.5f}, {20.0f, 0.5f, 2.5f}};
GAME_GLOBAL(gVehSoundDistance);

namespace
{

// "default.aud", read once and applied to every car's own fresh sets (the names and every
// car's engine, drive-line and brake values come from it). Kept while the file's stamp stays.
struct VehSoundDefaults
{
    // Shared, so a caller still applying the script keeps it alive when a changed file makes the
    // cache drop its own reference.
    std::shared_ptr<const VehSoundScript> mScript;
    std::string mPath;
    platform::FileStamp mStamp;
    // A missing file is tried again at every load, but reported once a run.
    bool mFailureReported = false;
};

VehSoundDefaults gVehSoundDefaults;
GAME_GLOBAL(gVehSoundDefaults);

std::shared_ptr<const VehSoundScript> DefaultSoundScript()
{
    VehSoundDefaults& kept = gVehSoundDefaults;
    const std::string path = std::string(gConfig.GetFolder(CONFIG_SEASONDIR)) +
                             gConfig.GetFolder(CONFIG_VEHICLESDIR) + "default.aud";
    // Stamped before it is read: a file changed while it is read is read again next time.
    platform::FileStamp stamp;
    const bool stamped = platform::StampOf(platform::ResolveDataPath(path), stamp);
    // The path is compared as well as the stamp, so changing the season or vehicle folder cannot
    // bring back the script of another file.
    if (kept.mScript != nullptr && stamped && path == kept.mPath && stamp == kept.mStamp)
        return kept.mScript;
    // Dropped before the read, so if the file will not open nothing stale stays behind and the
    // next load tries again.
    kept.mScript.reset();
    std::string text;
    if (!VehSound::ReadSoundFileText(path.c_str(), text))
    {
        if (!kept.mFailureReported)
        {
            kept.mFailureReported = true;
            SayDataError("Unable to load default vehicle sound effects file \"" + path +
                         "\": the cars have no default sounds");
        }
        return nullptr;
    }
    std::shared_ptr<const VehSoundScript> script = VehSound::ParseSoundText(text.data(), text.size(), path);
    // Kept only under a stamp: without one it serves this car alone.
    if (stamped)
    {
        kept.mScript = script;
        kept.mPath = path;
        kept.mStamp = stamp;
    }
    return script;
}

constexpr float kDefaultTrannyRampRPM = 1200.0f;
// Turns file brake speeds into stored ones: 18 becomes 60. ReadBrakePair and the brake ramp key
// use the same factor, so both must change together.
constexpr float kBrakeSpeedScale = 10.0f / 3.0f;

} // namespace

VehSound::VehSound()
{
    // The array has no initialiser in the class, so it must be filled here before IsActive can
    // read it.
    std::fill(std::begin(mActive), std::end(mActive), uint8_t{1});
    ResetDriveAndBrakes();
}

VehSound::~VehSound()
{
    Unload();
}

// Puts back the built-in drive-line and brake values. Unload calls it too, so values from an
// earlier sound file do not carry over when the next one leaves those keys out.
void VehSound::ResetDriveAndBrakes()
{
    mDriveLineSpeed = 0.0f;
    mDriveLineTorque = 0.0f;
    mInvTrannyRampSpeed = 1.0f / (kDefaultTrannyRampRPM * kVehSoundRpmToRps);
    mBrakeRamp = 3.0f * kBrakeSpeedScale;
    // Works out to a blend from 60 to 70 with a reciprocal of 0.1; the fade below runs from 120 to
    // 140 with 0.05.
    mBrakeBlendLow = 18.0f * kBrakeSpeedScale;
    mBrakeBlendHigh = 21.0f * kBrakeSpeedScale;
    mInvBrakeBlend = 1.0f / (mBrakeBlendHigh - mBrakeBlendLow);
    mBrakeFadeLow = 36.0f * kBrakeSpeedScale;
    mBrakeFadeHigh = 42.0f * kBrakeSpeedScale;
    mInvBrakeFade = 1.0f / (mBrakeFadeHigh - mBrakeFadeLow);
    // A reciprocal, equal to BrakePressure=0.125 in a sound file.
    mInvBrakePressure = 8.0f;
}

int32_t VehSound::Init()
{
    DIALOG_ASSERT(mInitialized == 0 && "Vehicle sounds already initialized, redundant call to VehSound::Init");
    // Must come before Load, which refuses to run while either set still holds sounds.
    Unload();
    Load();
    std::fill(std::begin(mActive), std::end(mActive), uint8_t{1});
    for (EngineSoundSet& set : mEngineSets)
    {
        if (set.mSounds == nullptr)
            continue;
        // Needs Load to have run: the rev entries and the sounds handed over here both come from
        // the sound files.
        set.mCoast.SetFadeWidths(set.BlockSounds(VS_COAST_ENGINE_1));
        set.mPower.SetFadeWidths(set.BlockSounds(VS_POWER_ENGINE_1));
        set.mFree.SetFadeWidths(set.BlockSounds(VS_FREE_ENGINE_1));
    }
    mSplutterTimeLeft = 0.0f;
    mBackfireDraws = 0;
    mInitialized = 1;
    return 0;
}

void VehSound::Unload()
{
    for (EngineSoundSet& set : mEngineSets)
    {
        if (set.mSounds != nullptr)
            set.Reset();
    }
    mInitialized = 0;
    ResetDriveAndBrakes();
}

// Returning 0 does not mean that any sound exists: a dedicated server stops after making empty
// tables, and types without a name get no sound.
int32_t VehSound::Load()
{
    VehSoundNames inside;
    VehSoundNames outside;
    if (mEngineSets[kInside].mSounds != nullptr || mEngineSets[kOutside].mSounds != nullptr)
    {
        DIALOG_ASSERT(!"Vehicle sounds not deallocated before load attempt");
        return 1;
    }
    for (EngineSoundSet& set : mEngineSets)
        set.mSounds = std::make_unique<std::unique_ptr<TonkSound>[]>(VS_MAXIMUM);
    if (gNetComm.IsDedicated())
        return 0;

    // Defaults first, so a name in the car's file replaces the default one while types it does not
    // mention keep theirs.
    if (const std::shared_ptr<const VehSoundScript> defaults = DefaultSoundScript())
        ApplySoundScript(*defaults, inside, outside);
    if (mSlot != nullptr)
    {
        const int32_t index = gVehMan.FindIndex(mSlot->mVehicleFile);
        if (const VehData* vehicle = index >= 0 ? gVehMan.GetVehicle(index) : nullptr)
            ReadSoundFile(vehicle->mSoundFile.c_str(), inside, outside);
    }
    // Added before the sounds are created, because each is loaded right away and its file is
    // sought in these folders.
    if (gSound.mTonk != nullptr)
        gSound.mTonk->AddSearchPath(gConfig.GetFolder(CONFIG_VEHICLESOUND));
    CreateTypeSounds(inside, outside);
    return 0;
}

void VehSound::CreateTypeSounds(const VehSoundNames& inside, const VehSoundNames& outside)
{
    for (int32_t t = 0; t < VS_MAXIMUM; ++t)
    {
        const VehSoundTypeInfo& info = GetVehSoundTypeInfo(t);
        // Looked up after the scripts were applied, since they may change the shared table:
        // EngineRange=90 makes this car's engine sounds use 90 instead of 75.
        const VehSoundDistance& distance = gVehSoundDistance[info.mGroup];
        const StreamFileEntry* entries[2] = {&inside[t], &outside[t]};
        for (int32_t view = kInside; view <= kOutside; ++view)
        {
            // The pointer stays null here, so users of the table must test each entry, as
            // StopAllSounds does.
            if (entries[view]->mName.c_str()[0] == '\0' || gSound.mTonk == nullptr)
                continue;
            TonkSound* sound =
                gSound.mTonk->CreateSound(entries[view], info.mLooped ? TonkSound::kModeLooped : 0, 0);
            if (sound == nullptr)
                continue;
            // The set owns the sound from here on, whatever Load makes of its file.
            mEngineSets[view].mSounds[t].reset(sound);
            // A sound whose file is missing stays silent; the sound layer says nothing more.
            sound->Load();
            sound->SetRolloff(distance.mRange, distance.mShape, distance.mAmbient);
        }
    }
}

void VehSound::SetState(const Vector3& position, const Matrix3& orientation, const Vector3& velocity,
                        float engineSpeed, float engineLoad)
{
    mPosition = position;
    mOrientation = orientation;
    mVelocity = velocity;
    mEngineSpeed = engineSpeed;
    mEngineLoad = engineLoad;
}

void VehSound::SetClutch(float value)
{
    DIALOG_ASSERT((value >= 0.0F) && (value <= 1.0F));
    // Clamped as well as asserted, so 1.2 is stored as 1.
    for (EngineSoundSet& set : mEngineSets)
        set.mEngagement = std::clamp(value, 0.0f, 1.0f);
}

void VehSound::SetGear(int32_t gear)
{
    // Negative gears count as engaged too; only 0 is neutral.
    for (EngineSoundSet& set : mEngineSets)
        set.mEngaged = gear != 0 ? 1 : 0;
}

void VehSound::SetRevRange()
{
    // An empty or reversed range gives 0 instead of a division by zero; 900 and 100 give 1 / 800 =
    // 0.00125.
    mInvRevRange = mRevMax - mRevMin > 0.0f ? 1.0f / (mRevMax - mRevMin) : 0.0f;
}

void VehSound::SetRevRange(float maximum, float minimum)
{
    mRevMax = maximum;
    mRevMin = minimum;
    SetRevRange();
}

void VehSound::PlaySound(int32_t type, int32_t priority, float volume, float pitch)
{
    if (!IsVehSoundType(type))
    {
        DIALOG_ASSERT((type > VS_NONE) && (type < VS_MAXIMUM));
        return;
    }
    mActive[type] = 1;
    // A player-controlled car goes one step up, so priority 1 is stored as 2.
    if (mSlot != nullptr && mSlot->mVehicle.GetControl() == CONTROL_PLAYER)
        ++priority;
    DIALOG_ASSERT((priority >= TONK_SFX_PRIO_LOW) && (priority <= TONK_SFX_PRIO_VERYHIGH));
    SoundRequest& request = Request(type);
    request.mRequested = 1;
    request.mPriority = std::clamp(priority, static_cast<int32_t>(TONK_SFX_PRIO_LOW),
                                   static_cast<int32_t>(TONK_SFX_PRIO_VERYHIGH));
    // Scaled when requested: 0.8 at a car volume of 0.5 is stored as 0.4, which is also what
    // GetRequestedVolume returns.
    request.mVolume = volume * mCarVolume;
    request.mPitch = pitch;
    // Clears a position left by an earlier PlaySoundAt; that method sets its own only after this
    // call.
    request.mHasPosition = 0;
}

void VehSound::PlaySoundAt(int32_t type, int32_t priority, float volume, float pitch, const Vector3& localPosition)
{
    PlaySound(type, priority, volume, pitch);
    // PlaySound drops a bad type without telling its caller, so the type is tested again before it
    // indexes the table.
    if (!IsVehSoundType(type))
        return;
    SoundRequest& request = Request(type);
    request.mHasPosition = 1;
    request.mPosition = localPosition;
}

void VehSound::StopSound(int32_t type)
{
    if (!IsVehSoundType(type))
    {
        DIALOG_ASSERT((type > VS_NONE) && (type < VS_MAXIMUM));
        return;
    }
    // No table means nothing was ever requested, so none is made just to clear an entry.
    if (mRequests != nullptr)
        mRequests[type].mRequested = 0;
    mActive[type] = 1;
}

float VehSound::GetRequestedVolume(int32_t type) const
{
    if (!IsVehSoundType(type))
    {
        DIALOG_ASSERT((type > VS_NONE) && (type < VS_MAXIMUM));
        return 0.0f;
    }
    return mRequests != nullptr && mRequests[type].mRequested != 0 ? mRequests[type].mVolume : 0.0f;
}

const SoundRequest& VehSound::GetRequest(int32_t type) const
{
    static const SoundRequest sNoSoundRequest;
    if (!IsVehSoundType(type))
        return sNoSoundRequest;
    // The table is made here too, so that the request stays where it was asked for: a caller
    // may keep it while later requests fill it. Every car's sounds live in a slot, never const.
    return const_cast<VehSound*>(this)->Request(type);
}

// Does no range check: callers must test the type first.
SoundRequest& VehSound::Request(int32_t type)
{
    if (mRequests == nullptr)
        mRequests = std::make_unique<SoundRequest[]>(VS_MAXIMUM);
    return mRequests[type];
}

void VehSound::StopAllSounds()
{
    ++mStops;
    for (int32_t t = 0; t < VS_MAXIMUM; ++t)
    {
        mActive[t] = 1;
        if (mRequests != nullptr)
            mRequests[t].mRequested = 0;
    }
    const EngineSoundSet& set = ViewSet();
    if (set.mSounds == nullptr)
        return;
    for (int32_t t = 0; t < VS_MAXIMUM; ++t)
    {
        TonkSound* sound = set.mSounds[t].get();
        // One-shots are left to play to their end.
        if (sound != nullptr && sound->GetMode() == TonkSound::kModeLooped)
            sound->Stop();
    }
}

void VehSound::SetInsideFlag(uint8_t flag)
{
    DIALOG_ASSERT((flag != mInsideFlag) && "Don't change inside flag directly, please");
    // Has to precede the flag change: StopAllSounds finds its set through mInsideFlag and would
    // otherwise stop the new view's loops, leaving the old ones running.
    StopAllSounds();
    mInsideFlag = flag;
}

} // namespace qorv
